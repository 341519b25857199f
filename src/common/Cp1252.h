#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the 8-bit code page of the settings files.
namespace Gobelinox::Codec {

QString decodeCp1252(const QByteArray& bytes);
// Returns false (and leaves *bytes with "?" in place of each unwritable character) when the text holds a
// character that Windows-1252 cannot hold.
bool encodeCp1252(const QString& text, QByteArray* bytes);

} // namespace Gobelinox::Codec
