/*
 * Checks and reshapes the addresses and texts that go into a web request, without touching the
 * network or keeping state between calls. checkedBaseUrl runs its tests in a fixed order and stops
 * at the first that fails, so the user reads one reason at a time. What it returns can have a
 * relative path appended directly. The other functions take an address apart, compare two, or
 * encode text.
 */
#include "exchange/WebAddress.h"

#include <QList>
#include <QUrl>

namespace Gobelinox::Web {

std::optional<QString> checkedBaseUrl(const QString& text, const QString& settingName, QString* error)
{
    const auto fail = [&](const QString& why) -> std::optional<QString> {
        if (error) {
            // The address is shown without its user part: that part may be a password typed into the wrong place.
            const QString shown = QUrl(text.trimmed()).toString(QUrl::RemoveUserInfo);
            *error = QStringLiteral("Indstillingen %1 (\"%2\") kan ikke bruges: %3 Ret den i programmets "
                                    "indstillingsfil.")
                         .arg(settingName, shown, why);
        }
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(QStringLiteral("adressen er tom."));
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return fail(QStringLiteral("det er ikke en gyldig adresse."));
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("adressen skal begynde med https://, så forbindelsen er krypteret."));
    if (url.host().isEmpty())
        return fail(QStringLiteral("adressen mangler et servernavn."));
    if (!url.userInfo().isEmpty() || trimmed.contains(QLatin1Char('@')))
        return fail(QStringLiteral("adressen må ikke indeholde brugernavn eller adgangskode; de angives for sig."));
    // A path appended later would land inside the query or fragment.
    if (url.hasQuery() || url.hasFragment())
        return fail(QStringLiteral("adressen må ikke indeholde \"?\" eller \"#\"."));
    url.setScheme(QStringLiteral("https"));
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url.toString(QUrl::FullyEncoded);
}

QString hostOf(const QString& url) { return QUrl(url).host(); }

QString shownAddress(const QString& url)
{
    QString text = url.trimmed();
    // Whatever stands between the scheme and the last "@" before the path is a user part, valid address or not.
    const qsizetype start = text.indexOf(QLatin1String("://"));
    const qsizetype from = start < 0 ? 0 : start + 3;
    qsizetype end = text.indexOf(QLatin1Char('/'), from);
    if (end < 0)
        end = text.size();
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at >= from)
        text.remove(from, at + 1 - from);
    return text;
}

std::optional<QString> pathSegment(const QString& text, QString* error)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..")) {
        if (error)
            *error = QStringLiteral("Skuens forkortelse \"%1\" kan ikke bruges i en adresse. Vælg skuen igen i "
                                    "oversigten fra tilmeldingssystemet.")
                         .arg(text);
        return std::nullopt;
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Separators inside a name or value are encoded too: "a&b" becomes "a%26b" and starts no new pair.
// A space becomes "%20", not "+".
QByteArray formEncode(const QList<std::pair<QString, QString>>& pairs)
{
    QByteArray body;
    for (const auto& [name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

bool sameOrigin(const QString& a, const QString& b)
{
    const QUrl x(a), y(b);
    return x.scheme().compare(y.scheme(), Qt::CaseInsensitive) == 0 &&
           x.host().compare(y.host(), Qt::CaseInsensitive) == 0 && x.port(443) == y.port(443);
}

} // namespace Gobelinox::Web
