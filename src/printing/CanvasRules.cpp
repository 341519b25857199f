/*
 * Cuts text to a width, sizes pictures and places lines of text for the report canvas, from plain
 * numbers and without keeping state. lineBox and firstBaseline undo each other, so a change to how
 * spare height is shared must be made in both. pictureBox goes through dotsPerCm to turn pixels
 * into centimetres.
 */
#include "printing/CanvasRules.h"

#include <QPainter>
#include <cmath>

namespace Gobelinox::Print::Rules {

namespace {

// Lengths on a page are compared with this much slack, so that 0.1 + 0.2 lines still fit where 0.3 do.
constexpr double slack = 1e-6;

double dotsPerCm(int dotsPerMeter) { return dotsPerMeter > 0 ? dotsPerMeter / 100.0 : 96.0 / 2.54; }

} // namespace

QString cutToWidth(const QString& text, double width, const Measure& measure)
{
    QString cut = text;
    while (!cut.isEmpty() && measure(cut) > width + slack) {
        // Chopping one unit off a surrogate pair leaves its high half at the end, so the second
        // chop takes that too.
        cut.chop(1);
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

QSizeF pictureBox(double width, double height, QSize pixels, int dotsPerMeterX, int dotsPerMeterY)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return {std::max(width, 0.0), std::max(height, 0.0)};
    const double realWidth = pixels.width() / dotsPerCm(dotsPerMeterX);
    const double realHeight = pixels.height() / dotsPerCm(dotsPerMeterY);
    if (width <= 0 && height <= 0)
        return {realWidth, realHeight};
    // 200 by 100 pixels at equal resolutions, with only a height of 3 given, become 6 by 3.
    if (width <= 0)
        return {height * realWidth / realHeight, height};
    if (height <= 0)
        return {width, width * realHeight / realWidth};
    return {width, height};
}

QImage squareLogo(const QImage& logo)
{
    int side = std::max(logo.width(), logo.height());
    if (side <= 0)
        side = 100;
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (!logo.isNull()) {
        QPainter painter(&square);
        painter.drawImage(QPoint((side - logo.width()) / 2, (side - logo.height()) / 2), logo);
    }
    square.setDotsPerMeterX(logo.isNull() ? 3780 : logo.dotsPerMeterX());
    square.setDotsPerMeterY(logo.isNull() ? 3780 : logo.dotsPerMeterY());
    return square;
}

LineBox lineBox(double baseline, double lineHeight, double ascent, double descent)
{
    // With ascent 0.6, descent 0.2 and line height 1, a baseline at 5 gives a box from 4.3 to 5.3.
    const double top = baseline - ascent - (lineHeight - ascent - descent) / 2;
    return {top, top + lineHeight};
}

double firstBaseline(double top, double lineHeight, double ascent, double descent)
{
    return top + (lineHeight - ascent - descent) / 2 + ascent;
}

int linesLeft(double lineTop, double bottom, double lineHeight)
{
    if (lineHeight <= 0)
        return 0;
    const double room = bottom - lineTop;
    if (room <= 0)
        return 0;
    // Here the slack is a fraction of a line: 0.3 / 0.1 comes out just under 3 and would otherwise
    // count as 2.
    return int(std::floor(room / lineHeight + slack));
}

} // namespace Gobelinox::Print::Rules
