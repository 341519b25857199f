#include "common/SafeUrl.h"

#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {
bool allowedScheme(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}
} // namespace

// Any text from a setting or a club record: either nothing to open, or a web page or a plain e-mail address that
// means the same after it is written out for the desktop's opener.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QUrl tolerant(text, QUrl::TolerantMode);
    if (Gobelinox::isOpenableAddress(tolerant))
        FUZZ_CHECK(allowedScheme(QUrl(tolerant.toString(QUrl::FullyEncoded))), tolerant.toString());

    const QUrl url = Gobelinox::openableAddress(text);
    if (!url.isValid())
        return 0;
    FUZZ_CHECK(allowedScheme(url) && Gobelinox::isOpenableAddress(url), url.toString());
    const QString written = url.toString(QUrl::FullyEncoded);
    for (const QChar c : written)
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7F, written); // the opener gets one plain argument
    // Read again, it reaches the same place (how path, query and fragment decode may differ, for instance bytes
    // that are no UTF-8; the text written from it then stays the same).
    const QUrl reread(written, QUrl::StrictMode);
    FUZZ_CHECK(Gobelinox::isOpenableAddress(reread), written);
    FUZZ_CHECK(reread.scheme() == url.scheme() && reread.host() == url.host() && reread.port() == url.port() &&
                   reread.userInfo() == url.userInfo(),
               written);
    FUZZ_CHECK(reread.toString(QUrl::FullyEncoded) == written, written);
    // An e-mail address opens a message to it, nothing more (no attachments or other fields from the text).
    if (url.scheme() == QLatin1String("mailto"))
        FUZZ_CHECK(!url.hasQuery() && !url.hasFragment(), written);
    else
        FUZZ_CHECK(!url.host().isEmpty(), written);
    return 0;
}
