#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Gobelinox::Entries {

// The lines of a text file as the imports read it: a byte-order mark selects UTF-8 or UTF-16 (little or big
// endian). Without one, bytes that are valid UTF-8 and hold letters beyond ASCII are UTF-8 (as spreadsheets and
// web exports write it); anything else is Windows-1252. Lines end with CR LF, LF or CR; a break at the very end
// gives no extra empty line.
QStringList decodeTextLines(const QByteArray& bytes);

// Reads a file; throws Gobelinox::Error with a Danish message when it cannot be read.
QStringList readTextFileLines(const QString& fileName);

} // namespace Gobelinox::Entries
