#include "common/SafeUrl.h"

namespace Gobelinox {

bool isOpenableAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // An address typed with "?" or "#" would open a message to another address, and a mailto query can carry
    // fields some mail programs act on (an attached file): an e-mail address opens a message to it and nothing more.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty() && !url.hasQuery() && !url.hasFragment();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QUrl openableAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.scheme().isEmpty()) {
        url = trimmed.contains(QLatin1Char('@')) ? QUrl(QStringLiteral("mailto:") + trimmed, QUrl::StrictMode)
                                                 : QUrl(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    }
    return isOpenableAddress(url) ? url : QUrl();
}

} // namespace Gobelinox
