/*
 * Draws the blocks many printouts share onto a canvas and builds the Danish date and age texts
 * that go into them. The drawing functions work through the canvas's current font and position, so
 * each sets the font before it prints. The title line is built in steps: showPeriod words the
 * dates, showTitle puts the town before them, and showTitleLine centres the result. Missing dates
 * give empty texts or no value. The functions keep no state of their own between calls.
 */
#include "printing/PageElements.h"

#include "printing/DanishDates.h"
#include "printing/FontMap.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace Gobelinox::Print::Elements {

void clubHeader(Canvas& canvas, const QString& clubName, const QString& logoFile)
{
    const double left = canvas.sectionLeft();
    const double top = canvas.sectionTop();
    canvas.home();
    canvas.logo(logoFile, left, top, 1.5, 1.5);
    canvas.setFont(QStringLiteral("Arial"), 11, Bold);
    canvas.setY(top + 0.75);
    canvas.printLeft(clubName, left + 2.0);
    // Goes back to the logo's lower edge, 1.5 cm below the top, so that the two lines are counted
    // from there and not from the name's line at 0.75 cm.
    canvas.gotoXY(left, top + 1.5);
    canvas.newLine(2);
}

QString showPeriod(const QDate& from, const QDate& to)
{
    if (!from.isValid() && !to.isValid())
        return {};
    // At least one date is valid here, so the one-day form can take whichever exists; two equal
    // dates also count as one day.
    if (!from.isValid() || !to.isValid() || from == to)
        return Danish::dayMonthYear(from.isValid() ? from : to);
    QString period = QStringLiteral("fra %1. ").arg(from.day());
    // The year is compared too: 11 January 2024 to 12 January 2025 has equal months but still
    // needs both, "fra 11. januar 2024 til 12. januar 2025".
    if (from.month() != to.month() || from.year() != to.year()) {
        period += Danish::monthName(from.month()) + QLatin1Char(' ');
        if (from.year() != to.year())
            period += QString::number(from.year()) + QLatin1Char(' ');
    }
    return period + QStringLiteral("til ") + Danish::dayMonthYear(to);
}

QString showTitle(const QString& town, const QDate& from, const QDate& to)
{
    const QString period = showPeriod(from, to);
    QString title = QStringLiteral("Skue i ") + town;
    if (!period.isEmpty())
        title += QLatin1Char(' ') + period;
    return title;
}

void showTitleLine(Canvas& canvas, const QString& town, const QDate& from, const QDate& to)
{
    canvas.setFont(QStringLiteral("Arial"), 11, Bold);
    canvas.printCenter(showTitle(town, from, to), canvas.pageWidth() / 2);
    canvas.newLine(2);
}

void pageNumberFooter(Canvas& canvas)
{
    canvas.setFont(QStringLiteral("Arial"), 11);
    canvas.setY(canvas.sectionBottom() - canvas.descent());
    canvas.printCenter(QStringLiteral("Side %1").arg(canvas.pageNumber()), canvas.pageWidth() / 2);
}

QString frontPagePeriod(const QDate& from, const QDate& to)
{
    auto line = [](const QDate& d) {
        return Danish::capitalised(Danish::weekdayName(d)) + QStringLiteral(" den ") + Danish::dayShortMonthYear(d);
    };
    if (!from.isValid() && !to.isValid())
        return {};
    if (!from.isValid() || !to.isValid() || from == to)
        return line(from.isValid() ? from : to);
    return line(from) + QStringLiteral("\r\n") + line(to);
}

std::optional<int> ageInYears(const QDate& birth, const QDate& showStart)
{
    if (!birth.isValid() || !showStart.isValid())
        return std::nullopt;
    // 730 days / 365.25 = 1.998 gives 1 year, 731 days give 2.
    return int(std::trunc(double(birth.daysTo(showStart)) / 365.25));
}

QString ageText(const QDate& birth, const QDate& showStart)
{
    const std::optional<int> age = ageInYears(birth, showStart);
    return age ? QString::number(*age) : QString();
}

std::optional<int> ageInMonths(const QDate& birth, const QDate& showStart)
{
    if (!birth.isValid() || !showStart.isValid())
        return std::nullopt;
    // Counts calendar months first and takes one off while the last is incomplete: born 20
    // November 2024, shown 11 January 2025 gives 12 + 1 - 11 = 2, then 1 because 11 < 20.
    int months = (showStart.year() - birth.year()) * 12 + showStart.month() - birth.month();
    if (showStart.day() < birth.day())
        --months;
    return months;
}

QImage turnedWordPicture(const QString& word, const QString& family, double pointSize)
{
    // Drawn at the screen's 96 dpi, as the signs' pictures always were: the box it is stretched into decides
    // its printed size, the pixels only its sharpness.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The one-pixel probe supplies a resolution for the font and its metrics before the picture
    // can be sized.
    QFont font =
        FontMap::paintFont({family, pointSize, Regular, qRgb(0, 0, 0)}, probe.logicalDpiY(), probe.logicalDpiY());
    const QFontMetrics metrics(font, &probe);
    const int wordWidth = metrics.horizontalAdvance(word);
    const int wordHeight = metrics.height();
    // Width and height change places for the turned word: one 80 wide and 20 high gets a picture
    // of 30 by 100.
    QImage picture(wordHeight + 10, wordWidth + 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Moving before turning makes the word's start the pivot; afterwards x runs up the picture and
    // y to the right, so the ascent below pushes the baseline rightwards.
    painter.translate(10, picture.height() - 10);
    painter.rotate(-90);
    painter.drawText(QPointF(0, metrics.ascent()), word);
    return picture;
}

void checkMark(Canvas& canvas, bool ticked)
{
    const double size = 0.9 * canvas.lineHeight();
    canvas.checkBox(ticked, canvas.x(), canvas.lineTop(), size);
    canvas.setX(canvas.x() + size);
}

} // namespace Gobelinox::Print::Elements
