#pragma once

// The canvas's measurements of one font; shared by the canvas and its rich text.
#include "printing/FontMap.h"
#include "printing/ReportCanvas.h"

#include <QFontMetricsF>
#include <QImage>

namespace Gobelinox::Print {

namespace CanvasMeasure {

// Text is measured as if on a 1200 dpi page: fine enough that widths do not depend on any screen.
constexpr double measureDpi = 1200.0;
constexpr double cmPerDot = 2.54 / measureDpi;

inline const QImage& measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(measureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(measureDpi / 0.0254));
        return image;
    }();
    return device;
}

} // namespace CanvasMeasure

struct Canvas::Metrics
{
    explicit Metrics(const FontEntry& entry)
        : font(FontMap::paintFont(entry, CanvasMeasure::measureDpi, CanvasMeasure::measureDevice().logicalDpiY())),
          metrics(font, &CanvasMeasure::measureDevice()), ascent(metrics.ascent() * CanvasMeasure::cmPerDot),
          descent(metrics.descent() * CanvasMeasure::cmPerDot),
          lineSpacing(metrics.lineSpacing() * CanvasMeasure::cmPerDot)
    {
    }
    double width(QStringView text) const
    {
        return metrics.horizontalAdvance(text.toString()) * CanvasMeasure::cmPerDot;
    }

    QFont font;
    QFontMetricsF metrics;
    double ascent;
    double descent;
    double lineSpacing;
};

} // namespace Gobelinox::Print
