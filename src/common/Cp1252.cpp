/*
 * Converts between Windows-1252 bytes and UTF-16 text. Both directions use the same table for 0x80
 * to 0x9F and copy the number unchanged elsewhere, so a decoded byte encodes back to itself.
 */
#include "common/Cp1252.h"

namespace Gobelinox::Codec {
namespace {
// 0x80..0x9F; the five bytes the code page leaves undefined map to the C1 control of the same value, as the
// platform's own conversion does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QString decodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return text;
}

bool encodeCp1252(const QString& text, QByteArray* bytes)
{
    bool ok = true;
    bytes->clear();
    bytes->reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // U+0080 fails this test and is not in the table either, because byte 0x80 stands for
        // U+20AC; it therefore counts as unwritable.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes->append(static_cast<char>(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            // The table position is the offset from 0x80: U+0192, found at 3, becomes byte 0x83.
            bytes->append(static_cast<char>(0x80 + found));
        } else {
            bytes->append('?');
            ok = false;
        }
    }
    return ok;
}

} // namespace Gobelinox::Codec
