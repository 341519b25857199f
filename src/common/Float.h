#pragma once

#include <QString>

// Numbers in the two notations the program meets: the point notation of the settings files and Danish
// notation (point for thousands, comma for decimals) of the windows and the participant files.
namespace Gobelinox::SysUtils {

double ParseFloatText(const QString& text);
double ParseDanishFloat(const QString& text);
QString FormatFloatFixed(int width, int decimals, double number);
QString FormatDanishFloat(int width, int decimals, double number);
double RoundTo2Decimals(double x);

} // namespace Gobelinox::SysUtils
