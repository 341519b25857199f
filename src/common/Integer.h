#pragma once

#include <QString>

namespace Gobelinox::SysUtils {

// The leading integer of a text: digits accumulate, a sign counts only before the first non-zero digit,
// blanks are skipped, anything else ends the scan. Wraps in 32 bits; never fails.
qint32 ParseIntLenient(const QString& text);
QString PadLeftSpaces(qint64 value, int width);
QString PadLeftZeros(qint64 value, int width);

} // namespace Gobelinox::SysUtils
