#pragma once

#include <QDate>
#include <QString>

// Danish month and weekday names from fixed tables: printouts read the same on every machine, whatever its
// language settings.
namespace Gobelinox::Print::Danish {

// "januar" … "december"; empty outside 1-12.
QString monthName(int month);
// "jan" "feb" "mar" "apr" "maj" "jun" "jul" "aug" "sep" "okt" "nov" "dec".
QString monthAbbreviation(int month);
// "mandag" … "søndag"; empty for an invalid date.
QString weekdayName(const QDate& date);
// The first letter in capitals: "Lørdag".
QString capitalised(const QString& text);
// "11. januar 2025".
QString dayMonthYear(const QDate& date);
// "11. jan 2025" (d. mmm yyyy).
QString dayShortMonthYear(const QDate& date);

} // namespace Gobelinox::Print::Danish
