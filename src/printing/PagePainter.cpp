/*
 * Replays the recorded items of a page on a QPainter in their stored order, so later items lie
 * over earlier ones. Positions and pen widths are stored in centimetres and converted to device
 * units on the way. A PagePainter keeps its fonts from page to page, while paintPage builds one
 * for a single call and drops them again. The document is held by reference, so it must outlive
 * the PagePainter.
 */
#include "printing/PagePainter.h"

#include "printing/FontMap.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace Gobelinox::Print {

void paintPage(QPainter& painter, const Document& document, int pageIndex, double dotsPerInch, QPointF origin)
{
    PagePainter(document, dotsPerInch).paint(painter, pageIndex, origin);
}

// The font slots are counted once, here: fonts added to the document afterwards would have no
// slot, so its font table must be complete by now.
PagePainter::PagePainter(const Document& document, double dotsPerInch)
    : m_document(document), m_dotsPerInch(dotsPerInch), m_fonts(std::size_t(document.fonts.size()))
{
}

// Makes a font at its first use and keeps it in the slot of its number. The caller must have
// checked ref against the document's fonts, and the returned reference holds only until a call
// with another device resolution empties the slots.
const QFont& PagePainter::fontFor(int ref, double deviceDpi)
{
    if (deviceDpi != m_deviceDpi) {
        m_fonts.assign(m_fonts.size(), std::nullopt);
        m_deviceDpi = deviceDpi;
    }
    auto& slot = m_fonts[std::size_t(ref)];
    if (!slot)
        slot = FontMap::paintFont(m_document.fonts[ref], m_dotsPerInch, deviceDpi);
    return *slot;
}

void PagePainter::paint(QPainter& painter, int pageIndex, QPointF origin)
{
    const Document& document = m_document;
    if (pageIndex < 0 || pageIndex >= document.pageCount())
        return;
    const Page& page = document.pages[std::size_t(pageIndex)];
    // At 254 dots per inch a centimetre is 100 units, so x = 2.5 with an origin of 10 lands at
    // 260.
    const double dotsPerCm = m_dotsPerInch / 2.54;
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    auto at = [&](double x, double y) { return QPointF(origin.x() + x * dotsPerCm, origin.y() + y * dotsPerCm); };
    auto penFor = [&](int ref) {
        const double width = ref < document.pens.size() ? document.pens[ref] : 0.02;
        // The half-unit minimum keeps thin lines visible at low resolutions: at 96 dpi a 0.01 cm
        // pen would be 0.38 units and becomes 0.5, while the fallback 0.02 cm gives 0.76.
        QPen pen(Qt::black, std::max(width * dotsPerCm, 0.5));
        // Square caps reach half a pen width past the ends, which closes the corners where a
        // cell's separately drawn sides meet.
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    };
    // No font number is -1, so the first text of each page sets its font, whatever the painter
    // held before.
    int currentFont = -1;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::NoBrush);
    for (const Item& item : page.items) {
        switch (item.kind) {
        case ItemKind::Text: {
            if (item.ref >= document.fonts.size())
                break;
            // Most texts of a page share the font of the text before them.
            if (item.ref != currentFont) {
                painter.setFont(fontFor(item.ref, deviceDpi));
                currentFont = item.ref;
            }
            // Set for every text, even when the font is unchanged, because lines and boxes in
            // between replace the pen.
            painter.setPen(QColor::fromRgb(document.fonts[item.ref].color));
            const QString text = page.textOf(item).toString();
            if (item.flags == 1) {
                // The font was set before this save, so the restore undoes only the move and the
                // turn, and currentFont stays true.
                painter.save();
                painter.translate(at(item.x1, item.y1));
                painter.rotate(-90);
                painter.drawText(QPointF(0, 0), text);
                painter.restore();
            } else {
                painter.drawText(at(item.x1, item.y1), text);
            }
            break;
        }
        case ItemKind::Line:
            painter.setPen(penFor(item.ref));
            painter.drawLine(at(item.x1, item.y1), at(item.x2, item.y2));
            break;
        case ItemKind::Frame:
            painter.setPen(penFor(item.ref));
            painter.drawRect(QRectF(at(item.x1, item.y1), at(item.x2, item.y2)));
            break;
        case ItemKind::CellBox: {
            painter.setPen(penFor(item.ref));
            const QPointF topLeft = at(item.x1, item.y1), bottomRight = at(item.x2, item.y2);
            const QPointF topRight(bottomRight.x(), topLeft.y()), bottomLeft(topLeft.x(), bottomRight.y());
            // Each bit is one side: 1 left, 2 right, 4 top, 8 bottom. Flags of 5 draw the left and
            // top sides only.
            if (item.flags & 1)
                painter.drawLine(topLeft, bottomLeft);
            if (item.flags & 2)
                painter.drawLine(topRight, bottomRight);
            if (item.flags & 4)
                painter.drawLine(topLeft, topRight);
            if (item.flags & 8)
                painter.drawLine(bottomLeft, bottomRight);
            break;
        }
        case ItemKind::CheckBox: {
            const QRectF box(at(item.x1, item.y1), at(item.x2, item.y2));
            painter.setPen(penFor(item.ref));
            painter.drawRect(box);
            if (item.flags == 1) {
                QPainterPath tick;
                // The tick's points are fractions of the box, so it grows with it: in a box of 100
                // units it runs from (20, 55) down to (42, 78) and up to (82, 22).
                tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55);
                tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78);
                tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.22);
                QPen pen = penFor(item.ref);
                // Widens the pen after its minimum was applied, so the thinnest tick is 0.8 units.
                pen.setWidthF(pen.widthF() * 1.6);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter.setPen(pen);
                painter.drawPath(tick);
            }
            break;
        }
        case ItemKind::Picture:
            // The picture is stretched to fill its rectangle without keeping its proportions; one
            // whose number is beyond the table is left out.
            if (item.ref < document.pictures.size())
                painter.drawImage(QRectF(at(item.x1, item.y1), at(item.x2, item.y2)), document.pictures[item.ref]);
            break;
        }
    }
    painter.restore();
}

} // namespace Gobelinox::Print
