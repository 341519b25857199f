/*
 * Writes each UTF-16 unit as four hexadecimal digits and reads them back, so "A" becomes "0041".
 */
#include "common/HexText.h"

namespace Gobelinox::StrUtils {

QString EncodeHexText(const QString& text)
{
    QString hex;
    hex.reserve(text.size() * 4);
    for (const QChar ch : text)
        hex += QStringLiteral("%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return hex;
}

QString DecodeHexText(const QString& hex)
{
    QString text;
    for (qsizetype pos = 0; pos < hex.size(); pos += 4) {
        bool ok = false;
        // A group that is not hexadecimal becomes U+0000; a short last group is still read.
        const uint unit = hex.mid(pos, 4).toUInt(&ok, 16);
        text.append(QChar(static_cast<char16_t>(ok ? unit : 0)));
    }
    return text;
}

} // namespace Gobelinox::StrUtils
