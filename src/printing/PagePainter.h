#pragma once

#include "printing/ReportDocument.h"

#include <QFont>
#include <QPointF>
#include <optional>
#include <vector>

class QPainter;

namespace Gobelinox::Print {

// Draws one recorded page with a painter: the PDF writer, the printer and the preview all see the same page.
// `dotsPerInch` is how many device units make an inch of paper (the preview's zoom goes in here); `origin` is where
// the page's top-left corner lies on the device.
void paintPage(QPainter& painter, const Document& document, int pageIndex, double dotsPerInch, QPointF origin = {});

// The same for many pages in a row: the fonts are made once for the whole document, not once per page, which
// is most of the time a 30,000-page print would otherwise spend.
class PagePainter
{
public:
    PagePainter(const Document& document, double dotsPerInch);
    void paint(QPainter& painter, int pageIndex, QPointF origin = {});

private:
    const QFont& fontFor(int ref, double deviceDpi);

    const Document& m_document;
    double m_dotsPerInch;
    double m_deviceDpi = 0;
    std::vector<std::optional<QFont>> m_fonts;
};

} // namespace Gobelinox::Print
