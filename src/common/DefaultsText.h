#pragma once

#include <QString>
#include <optional>

// How values are kept in the defaults file: numbers in point notation with two decimals (empty for an empty
// field), and multi-line texts on one line with "<crlf>" for each line break.
namespace Gobelinox::Defaults {

QString numberToText(std::optional<double> value);
std::optional<double> textToNumber(const QString& text);
QString encodeLineBreaks(const QString& text);
QString decodeLineBreaks(const QString& text);

} // namespace Gobelinox::Defaults
