#pragma once

#include "printing/ReportDocument.h"

#include <QPointF>

class QPainter;

namespace Gobelinox::Print {

// Draws one recorded page with a painter: the PDF writer, the printer and the preview all see the same page.
// `dotsPerInch` is how many device units make an inch of paper (the preview's zoom goes in here); `origin` is where
// the page's top-left corner lies on the device.
void paintPage(QPainter& painter, const Document& document, int pageIndex, double dotsPerInch, QPointF origin = {});

} // namespace Gobelinox::Print
