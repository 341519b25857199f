#pragma once

#include "printing/ReportCanvas.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <optional>

// The page elements many printouts share: the club header, the show title line, the logo, the age, the check
// mark. They take plain values, so that every printout feeds them from its own datasets.
namespace Gobelinox::Print::Elements {

// The club's logo at the section's top-left corner (1.5 cm square) and its name beside it in Arial 11 bold;
// the current line then lies two lines below the header.
void clubHeader(Canvas& canvas, const QString& clubName, const QString& logoFile);

// The show's period: "fra 11. til 12. januar 2025", "fra 30. december 2024 til 2. januar 2025", or for one day
// "11. januar 2025". A missing date never prints: one date present gives its one-day form, none gives nothing.
QString showPeriod(const QDate& from, const QDate& to);
// "Skue i Roskilde fra 11. til 12. januar 2025"; without any date just "Skue i Roskilde".
QString showTitle(const QString& town, const QDate& from, const QDate& to);
// The title centred on the page in Arial 11 bold, then two lines down.
void showTitleLine(Canvas& canvas, const QString& town, const QDate& from, const QDate& to);

// The footer of the numbered printouts: "Side n" centred on the page in Arial 11 on the section's last line.
// Install it with canvas.setFooter(Elements::pageNumberFooter) when "Medtag side nummer" is ticked.
void pageNumberFooter(Canvas& canvas);

// The front page's period: for two dates two lines "Lørdag den 11. jan 2025" and "Søndag den 12. jan 2025"
// (CR LF between), for one day (or only one date) that line alone, without dates nothing.
QString frontPagePeriod(const QDate& from, const QDate& to);

// Whole years from birth to the show's first day (days / 365.25, truncated); nothing without either date.
std::optional<int> ageInYears(const QDate& birth, const QDate& showStart);
// The same as the age column prints it: empty without a date.
QString ageText(const QDate& birth, const QDate& showStart);
// Whole months, for the judging card's "Alder".
std::optional<int> ageInMonths(const QDate& birth, const QDate& showStart);

// A word drawn upwards (turned 90° counter-clockwise) on a picture of its own, for stretching into a narrow box
// on the signs: as high as the word is wide plus 20 pixels, as wide as it is high plus 10, the word's top edge at
// x = 10 and its start 10 pixels above the bottom. Transparent around the word.
QImage turnedWordPicture(const QString& word, const QString& family, double pointSize);

// A ticked or empty box at the current position, 0.9 line heights square, its top at the line's top; the
// position moves past it.
void checkMark(Canvas& canvas, bool ticked);

} // namespace Gobelinox::Print::Elements
