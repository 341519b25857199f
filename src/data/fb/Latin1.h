#pragma once

#include <QByteArray>
#include <QString>

// The databases hold ISO8859_1 text and the connections speak it. A character outside that set would be turned
// into "?" by any naive conversion; we refuse it instead, naming the value (or the field) it came from.
namespace Gobelinox::Fb::Latin1 {

// The first character Latin-1 cannot hold, or -1.
qsizetype firstUnencodable(const QString& text);

// Latin-1 bytes of the text; throws Gobelinox::Error with a Danish message naming the field (when given) or
// quoting the text.
QByteArray encode(const QString& text, const QString& fieldName = QString());

QString decode(const char* data, qsizetype size);

} // namespace Gobelinox::Fb::Latin1
