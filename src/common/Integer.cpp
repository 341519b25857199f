/*
 * Reads a number from loosely written text and pads numbers to a column width.
 */
#include "common/Integer.h"

namespace Gobelinox::SysUtils {

// "0-5" gives -5, as a zero leaves value at 0; "1-2" gives 1.
qint32 ParseIntLenient(const QString& text)
{
    // Unsigned arithmetic wraps by definition; the result is the same two's-complement value.
    quint32 value = 0;
    bool negative = false;
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            value = value * 10u + static_cast<quint32>(ch.unicode() - '0');
        else if (ch == QLatin1Char('-') && value == 0)
            negative = true;
        else if (ch == QLatin1Char('+') && value == 0)
            negative = false;
        else if (ch != QLatin1Char(' '))
            break;
    }
    return static_cast<qint32>(negative ? 0u - value : value);
}

QString PadLeftSpaces(qint64 value, int width)
{
    // A number wider than width comes back whole.
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

// Zeros go before the sign too: -5 at width 4 gives "00-5".
QString PadLeftZeros(qint64 value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

} // namespace Gobelinox::SysUtils
