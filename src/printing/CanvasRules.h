#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <functional>

// The arithmetic of the report canvas, as plain functions so that tables can test it without drawing.
namespace Gobelinox::Print::Rules {

using Measure = std::function<double(QStringView)>;

// A cell's text shortened character by character from the end until it fits the width; a surrogate pair goes
// as one character, so a cut never leaves half a letter.
QString cutToWidth(const QString& text, double width, const Measure& measure);

// The box a picture is drawn into: a width of 0 or less follows from the height and the picture's proportions in
// real size (its pixels over its resolution, which may differ across and down), and likewise a missing height.
// Both missing: the picture's own size. Sizes in centimetres; dots per metre as QImage keeps them (0: 96 dpi).
QSizeF pictureBox(double width, double height, QSize pixels, int dotsPerMeterX, int dotsPerMeterY);

// The square picture a logo is drawn as: side the larger of its width and height (100 pixels when the picture is
// empty), the logo centred in it at its own size, the rest transparent. Square boxes then never distort it.
QImage squareLogo(const QImage& logo);

// One line of text at a baseline: where its box begins and ends. A set line height larger (or smaller) than the
// font's own height is shared equally above and below the glyphs, so box lines sit evenly around the text.
struct LineBox
{
    double top;
    double bottom;
};
LineBox lineBox(double baseline, double lineHeight, double ascent, double descent);
// The baseline of the first line whose box starts at `top`.
double firstBaseline(double top, double lineHeight, double ascent, double descent);
// How many lines, the current one included, still fit between the current line's top and the bottom.
int linesLeft(double lineTop, double bottom, double lineHeight);

} // namespace Gobelinox::Print::Rules
