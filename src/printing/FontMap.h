#pragma once

#include "printing/ReportDocument.h"

#include <QFont>
#include <QString>

// Printouts ask for fonts by the names the office knows (Arial, Times New Roman, Calibri, Courier New, Tahoma);
// where such a font is not installed, the metric-compatible one that is draws it, so that measured columns stay
// where they were laid out.
namespace Gobelinox::Print::FontMap {

// The installed family that draws a documented name: the name itself when installed, else its substitute.
QString installedFamily(const QString& documentedName);

// The font to draw an entry with on a device of the given logical resolution, so that it is entry.size points
// tall where the page is `dotsPerInch` device units to the inch (the preview draws at any zoom this way).
QFont paintFont(const FontEntry& entry, double dotsPerInch, double deviceLogicalDpi);

// A font's height above and below the baseline and its own line spacing, in centimetres, measured as on a
// 1200 dpi page so that no screen's pixels creep in.
struct Extent
{
    double ascent;
    double descent;
    double lineSpacing;
};
Extent extent(const FontEntry& entry);
// The width of a text in centimetres, measured alike.
double width(const FontEntry& entry, QStringView text);

} // namespace Gobelinox::Print::FontMap
