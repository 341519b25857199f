// HTML: one self-contained file, each page a sheet of its own size with every text, line and picture at its
// place. Fonts and pictures are written once as style classes, so a logo on every page is stored once.
#include "printing/FontMap.h"
#include "printing/ReportWriters.h"

#include <QBuffer>
#include <QIODevice>
#include <cmath>
#include <numbers>

namespace Gobelinox::Print {

namespace {

// Always uses a decimal point, whatever the user's locale, because CSS would reject a comma. Three
// decimals give steps of a hundredth of a millimetre.
QString cm(double value) { return QString::number(value, 'f', 3) + QLatin1String("cm"); }

// The family named in the document comes first, so a reader who has that font sees it; the family
// installed here follows as second choice when it differs.
QString familyList(const QString& documented)
{
    QString css = QLatin1Char('\'') + documented + QLatin1Char('\'');
    const QString installed = FontMap::installedFamily(documented);
    if (installed != documented)
        css += QLatin1String(",'") + installed + QLatin1Char('\'');
    return css;
}

// Where a text's box must begin so that its baseline falls on y: with line-height 1 the glyphs' height is
// centred on one em.
double baselineOffset(const FontEntry& font)
{
    const FontMap::Extent e = FontMap::extent(font);
    // Points to centimetres: 12 pt is 12 / 72 * 2.54 = 0.423 cm.
    const double em = font.size / 72.0 * 2.54;
    // With an em of 0.40, ascent 0.36 and descent 0.10 the glyphs are 0.06 taller than the box, so
    // they start 0.03 above it and the baseline lies 0.33 below its top.
    return (em - (e.ascent + e.descent)) / 2 + e.ascent;
}

// Works character by character, so the "&" of an entity it has just written is not escaped again.
// Control characters, line breaks and tabs included, become blanks, since the text style keeps
// white space as it is.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default:
            if (c.unicode() < 32)
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}

} // namespace

// Writes in document order: fixed styles, one class per font, one class per picture, then the
// pages. Items refer to fonts and pictures by index, so the class names f0, p0 and so on must be
// numbered in the order of the document's lists.
void writeHtml(const Document& document, QIODevice& device, const DocumentInfo& info)
{
    QString head;
    head += QLatin1String("<!DOCTYPE html>\n<html lang=\"da\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    head += escaped(info.title);
    head += QLatin1String("</title>\n<style>\n"
                          "body{margin:0;background:#808080}\n"
                          ".pg{position:relative;overflow:hidden;background:#fff;margin:0.5cm auto;"
                          "break-after:page;page-break-after:always}\n"
                          ".t{position:absolute;white-space:pre;line-height:1;margin:0}\n"
                          ".r{transform:rotate(-90deg)}\n"
                          ".l{position:absolute;background:#000}\n"
                          ".b{position:absolute;border:solid #000;box-sizing:border-box;text-align:center}\n"
                          ".i{position:absolute;background-size:100% 100%;"
                          "-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
                          "@page{margin:0}\n"
                          "@media print{body{background:none}.pg{margin:0}}\n");
    // Runs parallel to document.fonts, so an item's ref finds both its style class and its
    // baseline offset.
    std::vector<double> offsets;
    for (qsizetype i = 0; i < document.fonts.size(); ++i) {
        const FontEntry& f = document.fonts[i];
        offsets.push_back(baselineOffset(f));
        // The colour is cut to 24 bits and padded to six hex digits, since blue alone would
        // otherwise give "ff" instead of "0000ff". Underline and strike-out can be combined in one
        // declaration.
        head += QStringLiteral(".f%1{font-family:%2;font-size:%3pt;font-weight:%4;font-style:%5;"
                               "text-decoration:%6;color:#%7}\n")
                    .arg(i)
                    .arg(familyList(f.family))
                    .arg(f.size)
                    .arg(f.style & Bold ? QLatin1String("bold") : QLatin1String("normal"))
                    .arg(f.style & Italic ? QLatin1String("italic") : QLatin1String("normal"))
                    .arg((f.style & (Underline | StrikeOut)) == 0
                             ? QStringLiteral("none")
                             : QString((f.style & Underline) ? QStringLiteral("underline ") : QString()) +
                                   ((f.style & StrikeOut) ? QStringLiteral("line-through") : QString()))
                    .arg(QString::number(f.color & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')));
    }
    device.write(head.toUtf8());
    // The style element is still open here. The picture data goes straight to the device as bytes,
    // one picture at a time, and is not gathered in the head string.
    for (qsizetype i = 0; i < document.pictures.size(); ++i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        document.pictures[i].save(&buffer, "PNG");
        device.write(QStringLiteral(".p%1{background-image:url(data:image/png;base64,").arg(i).toUtf8());
        device.write(png.toBase64());
        device.write(")}\n");
    }
    device.write("</style>\n</head>\n<body>\n");

    for (const Page& page : document.pages) {
        // Each page is built as one string and written before the next begins, so memory holds the
        // markup of a single page.
        QString out =
            QStringLiteral("<div class=\"pg\" style=\"width:%1;height:%2\">\n").arg(cm(page.width), cm(page.height));
        for (const Item& item : page.items) {
            switch (item.kind) {
            case ItemKind::Text: {
                // An item's y is its baseline while CSS places the top of the box, hence the
                // subtraction below. A ref outside the font list gets no offset.
                const double offset = item.ref < offsets.size() ? offsets[item.ref] : 0;
                // Text turned to read upwards. The pivot lies at the left edge, one offset below
                // the top, which is exactly the point (x1, y1), so the turn leaves the start of
                // the baseline in place.
                if (item.flags == 1) {
                    out += QStringLiteral("<p class=\"t r f%1\" style=\"left:%2;top:%3;transform-origin:0 %4\">")
                               .arg(item.ref)
                               .arg(cm(item.x1), cm(item.y1 - offset), cm(offset));
                } else {
                    out += QStringLiteral("<p class=\"t f%1\" style=\"left:%2;top:%3\">")
                               .arg(item.ref)
                               .arg(cm(item.x1), cm(item.y1 - offset));
                }
                out += escaped(page.textOf(item));
                out += QLatin1String("</p>\n");
                break;
            }
            case ItemKind::Line: {
                const double pen = item.ref < document.pens.size() ? document.pens[item.ref] : 0.02;
                const double dx = item.x2 - item.x1, dy = item.y2 - item.y1;
                const double length = std::hypot(dx, dy);
                // A line is a filled bar laid out horizontally and then turned. Both the page and
                // CSS count y downwards, so the angle needs no change of sign: from (1, 1) to (1,
                // 3) the bar is 2 cm plus the pen long and turned by 90 degrees.
                const double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
                out += QStringLiteral("<div class=\"l\" style=\"left:%1;top:%2;width:%3;height:%4")
                           .arg(cm(item.x1 - pen / 2), cm(item.y1 - pen / 2), cm(length + pen), cm(pen));
                // The pivot is half a pen inside the bar's corner, which is the line's own
                // starting point. A line running straight to the right needs no turn.
                if (std::abs(angle) > 1e-6)
                    out += QStringLiteral(";transform-origin:%1 %1;transform:rotate(%2deg)")
                               .arg(cm(pen / 2))
                               .arg(angle, 0, 'f', 3);
                out += QLatin1String("\"></div>\n");
                break;
            }
            case ItemKind::CellBox: {
                const double pen = item.ref < document.pens.size() ? document.pens[item.ref] : 0.02;
                // Bits 1, 2, 4 and 8 stand for left, right, top and bottom. CSS wants top, right,
                // bottom, left, hence the order 4, 2, 8, 1 below; flags 5 draws the top and left
                // sides only.
                auto side = [&](int bit) { return cm(item.flags & bit ? pen : 0); };
                out += QStringLiteral("<div class=\"b\" style=\"left:%1;top:%2;width:%3;height:%4;"
                                      "border-width:%5 %6 %7 %8\"></div>\n")
                           .arg(cm(item.x1 - pen / 2), cm(item.y1 - pen / 2), cm(item.x2 - item.x1 + pen),
                                cm(item.y2 - item.y1 + pen), side(4), side(2), side(8), side(1));
                break;
            }
            case ItemKind::Frame:
            case ItemKind::CheckBox: {
                const double pen = item.ref < document.pens.size() ? document.pens[item.ref] : 0.02;
                const double h = item.y2 - item.y1;
                // The box grows by half a pen on each side because the border is drawn inside it,
                // which centres the border on the item's edges. The style attribute is left open
                // for the two endings below.
                out += QStringLiteral("<div class=\"b\" style=\"left:%1;top:%2;width:%3;height:%4;border-width:%5")
                           .arg(cm(item.x1 - pen / 2), cm(item.y1 - pen / 2), cm(item.x2 - item.x1 + pen), cm(h + pen),
                                cm(pen));
                // Font size and line height equal the box height, so the tick fills the box; a box
                // that is not ticked keeps the same markup without the character.
                if (item.kind == ItemKind::CheckBox)
                    out += QStringLiteral(";font-size:%1;line-height:%1\">%2</div>\n")
                               .arg(cm(h), item.flags == 1 ? QStringLiteral("&#10003;") : QString());
                else
                    out += QLatin1String("\"></div>\n");
                break;
            }
            case ItemKind::Picture:
                // The picture comes from its style class and is stretched to the item's rectangle,
                // so the rectangle alone decides the proportions.
                out += QStringLiteral("<div class=\"i p%1\" style=\"left:%2;top:%3;width:%4;height:%5\"></div>\n")
                           .arg(item.ref)
                           .arg(cm(item.x1), cm(item.y1), cm(item.x2 - item.x1), cm(item.y2 - item.y1));
                break;
            }
        }
        out += QLatin1String("</div>\n");
        device.write(out.toUtf8());
    }
    device.write("</body>\n</html>\n");
}

} // namespace Gobelinox::Print
