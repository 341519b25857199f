#pragma once

#include <QString>

// The legacy stored form of the herd-book password: four upper-case hexadecimal digits per UTF-16 unit.
namespace Gobelinox::StrUtils {

QString EncodeHexText(const QString& text);
QString DecodeHexText(const QString& hex);

} // namespace Gobelinox::StrUtils
