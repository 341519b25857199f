#include "common/SafeUrl.h"

namespace Gobelinox {

bool isOpenableAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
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
