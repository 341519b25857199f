/*
 * Turns drawing calls into page items: text, lines, boxes and pictures are measured at once and
 * recorded in centimetres on the last page of the document, never painted here. Text runs from the
 * print calls through addText, shapes through addShape, and both store an index into the
 * document's font or pen table. The current font, line height, section, baseline and tab index are
 * shared state, so the same call lands differently after any of them changes. A page ends with its
 * footer and the next begins with the position back at the section's top. Stopping travels as
 * PrintAborted, thrown only where a page begins or the document is handed over.
 */
#include "printing/ReportCanvas.h"

#include "printing/CanvasMetrics.h"
#include "printing/CanvasRules.h"
#include "printing/FontMap.h"

#include <QFileInfo>
#include <QImageReader>

namespace Gobelinox::Print {

// The paper's sides are fixed and the orientation picks which one is the width: A4 is 21.0 wide in
// portrait and 29.7 in landscape.
double PageSetup::pageWidth() const
{
    const double shortSide = paper == Paper::A4 ? 21.0 : 14.8;
    const double longSide = paper == Paper::A4 ? 29.7 : 21.0;
    return orientation == Orientation::Portrait ? shortSide : longSide;
}

double PageSetup::pageHeight() const
{
    const double shortSide = paper == Paper::A4 ? 21.0 : 14.8;
    const double longSide = paper == Paper::A4 ? 29.7 : 21.0;
    return orientation == Orientation::Portrait ? longSide : shortSide;
}

// The order matters: beginPage places the first baseline from the font and the section, so both
// must be set before it. From here until finish there is a last page for page() to return.
Canvas::Canvas(const PageSetup& setup)
    : m_setup(setup), m_pageWidth(setup.pageWidth()), m_pageHeight(setup.pageHeight())
{
    m_font.family = QStringLiteral("Arial");
    resetSection();
    beginPage();
}

Canvas::~Canvas() = default;

// ---------------------------------------------------------------------------------------------------- pages

void Canvas::checkAbort() const
{
    // abort() only sets the flag, so drawing calls between two page boundaries still complete
    // normally and the exception comes at the boundary.
    if (m_aborted)
        throw PrintAborted();
}

void Canvas::beginPage()
{
    checkAbort();
    // The finished page gives back what its growing lists reserved.
    if (!m_document.pages.empty()) {
        m_document.pages.back().items.shrink_to_fit();
        m_document.pages.back().text.squeeze();
    }
    Page page;
    page.width = float(m_pageWidth);
    page.height = float(m_pageHeight);
    m_document.pages.push_back(std::move(page));
    ++m_pageNumber;
    home();
    // The callback may call abort(), hence the second check after it; the first one keeps a
    // stopped printout from adding another page.
    if (m_status)
        m_status(m_pageNumber);
    checkAbort();
}

void Canvas::endPage()
{
    // A footer that itself starts a page must not run again for that page.
    if (!m_footer || m_inFooter)
        return;
    // The footer sets its own font, position and stops; the printout goes on with its own on the next page.
    const FontEntry font = m_font;
    const std::optional<double> lineHeight = m_fixedLineHeight;
    const std::vector<TabStop> tabs = m_tabs;
    const int tabIndex = m_tabIndex;
    const float pen = m_penWidth;
    const double x = m_x, y = m_y;
    const double left = m_sectionLeft, top = m_sectionTop, right = m_sectionRight, bottom = m_sectionBottom;
    m_inFooter = true;
    try {
        m_footer(*this);
    } catch (...) {
        // The flag must be cleared on this way out too, or later pages would end without their
        // footer.
        m_inFooter = false;
        throw;
    }
    m_inFooter = false;
    // Restored only when the footer changed it, so an unchanged font keeps its table index and its
    // measurements.
    if (!(m_font == font)) {
        m_font = font;
        m_fontIndex = -1;
        m_current = nullptr;
    }
    m_fixedLineHeight = lineHeight;
    m_tabs = tabs;
    m_tabIndex = tabIndex;
    m_penWidth = pen;
    setSection(left, top, right, bottom);
    gotoXY(x, y);
}

void Canvas::setPageStatus(std::function<void(int page)> status)
{
    m_status = std::move(status);
    // The constructor began page 1 before any callback could be set, so that page is reported
    // here, provided nothing is drawn on it yet.
    if (m_status && m_pageNumber == 1 && page().items.empty())
        m_status(1);
}

void Canvas::newPage()
{
    // The footer must run first: it belongs to the old page, and home() in beginPage measures with
    // the font and line height that endPage puts back.
    endPage();
    beginPage();
}

Document Canvas::finish()
{
    // Checked before the footer runs and again after it, since the footer gets the canvas and may
    // abort. The document is moved out, not copied, so this is the canvas's last call: afterwards
    // no page is left to draw on.
    checkAbort();
    if (!m_finished) {
        endPage();
        m_finished = true;
        m_document.pages.back().items.shrink_to_fit();
        m_document.pages.back().text.squeeze();
    }
    checkAbort();
    return std::move(m_document);
}

// ---------------------------------------------------------------------------------------------------- sections

void Canvas::setSection(double left, double top, double right, double bottom)
{
    m_sectionLeft = left;
    m_sectionTop = top;
    m_sectionRight = right;
    m_sectionBottom = bottom;
}

void Canvas::resetSection()
{
    // A4 portrait with margins of 1.5 gives a section from (1.5, 1.5) to (19.5, 28.2).
    setSection(m_setup.left, m_setup.top, m_pageWidth - m_setup.right, m_pageHeight - m_setup.bottom);
}

// ---------------------------------------------------------------------------------------------------- position

void Canvas::gotoXY(double x, double baseline)
{
    m_x = x;
    m_y = baseline;
}

void Canvas::home()
{
    m_x = m_sectionLeft;
    m_y = Rules::firstBaseline(m_sectionTop, lineHeight(), ascent(), descent());
    // -1 stands before the first stop, so the next tab() goes to stop 0.
    m_tabIndex = -1;
}

// Moves the baseline only and never starts a page; a printout that may fill the section has to ask
// linesLeft() and call newPage() itself. With a fixed height of 0.4, three lines move it 1.2 down.
void Canvas::newLine(int count)
{
    m_y += lineHeight() * count;
    m_x = m_sectionLeft;
    m_tabIndex = -1;
}

double Canvas::lineTop() const { return Rules::lineBox(m_y, lineHeight(), ascent(), descent()).top; }

double Canvas::lineBottom() const { return Rules::lineBox(m_y, lineHeight(), ascent(), descent()).bottom; }

int Canvas::linesLeft() const { return Rules::linesLeft(lineTop(), m_sectionBottom, lineHeight()); }

double Canvas::lineHeight() const { return m_fixedLineHeight ? *m_fixedLineHeight : metrics().lineSpacing; }

// ---------------------------------------------------------------------------------------------------- fonts

const Canvas::Metrics& Canvas::metricsOf(const FontEntry& font) const
{
    // Colour is left out of the comparison because it doesn't affect widths, so texts differing
    // only in colour share one entry.
    for (const auto& [entry, metrics] : m_metrics) {
        if (entry.family == font.family && entry.size == font.size && entry.style == font.style)
            return *metrics;
    }
    // Held by pointer so that m_current and returned references stay valid when the vector grows.
    m_metrics.emplace_back(font, std::make_unique<Metrics>(font));
    return *m_metrics.back().second;
}

const Canvas::Metrics& Canvas::metrics() const
{
    if (!m_current)
        m_current = &metricsOf(m_font);
    return *m_current;
}

void Canvas::setFont(const QString& family, double size, quint8 style)
{
    m_font.family = family;
    m_font.size = size;
    m_font.style = style;
    m_fontIndex = -1;
    m_current = nullptr;
}

void Canvas::setFontSize(double size)
{
    m_font.size = size;
    m_fontIndex = -1;
    m_current = nullptr;
}

void Canvas::setColor(QRgb color)
{
    m_font.color = color;
    // Only the table index is dropped; the measurements still hold for another colour.
    m_fontIndex = -1;
}

void Canvas::setStyleBit(quint8 bit, bool on)
{
    // Bold and underlined is 5; switching bold off leaves 4, and the other bits are untouched.
    m_font.style = on ? quint8(m_font.style | bit) : quint8(m_font.style & ~bit);
    m_fontIndex = -1;
    m_current = nullptr;
}

double Canvas::textWidth(QStringView text) const { return metrics().width(text); }

double Canvas::ascent() const { return metrics().ascent; }

double Canvas::descent() const { return metrics().descent; }

// ---------------------------------------------------------------------------------------------------- text

void Canvas::addText(const QString& text, double left, double baseline, double width, quint8 flags, int fontIndex)
{
    if (text.isEmpty())
        return;
    // A negative index means the current font. It is entered in the document's table only when a
    // text uses it, so fonts that are set but never printed with take no place there.
    if (fontIndex < 0) {
        if (m_fontIndex < 0)
            m_fontIndex = m_document.fontIndex(m_font);
        fontIndex = m_fontIndex;
    }
    Page& p = page();
    Item item;
    item.kind = ItemKind::Text;
    item.flags = flags;
    item.ref = quint16(fontIndex);
    item.x1 = float(left);
    item.y1 = float(baseline);
    item.x2 = float(width);
    // The start must be taken before the text is appended: on a page already holding 12
    // characters, a text of 5 gets start 12 and length 5.
    item.textStart = quint32(p.text.size());
    item.textLength = quint32(text.size());
    p.text += text;
    p.items.push_back(item);
}

void Canvas::printLeft(const QString& text, double x)
{
    const double width = textWidth(text);
    addText(text, x, m_y, width);
    m_x = x + width;
}

// Here x is the text's middle: a text 4 wide centred on 10 runs from 8 to 12 and leaves x at 12.
// An empty text records no item but still sets x.
void Canvas::printCenter(const QString& text, double x)
{
    const double width = textWidth(text);
    addText(text, x - width / 2, m_y, width);
    m_x = x + width / 2;
}

void Canvas::printRight(const QString& text, double x)
{
    const double width = textWidth(text);
    addText(text, x - width, m_y, width);
    m_x = x;
}

void Canvas::println(const QString& text)
{
    print(text);
    newLine();
}

void Canvas::printTurned(const QString& text, double x, double baseline)
{
    // The width is the text's length along its own direction, as if unturned, and the current
    // position stays where it was.
    addText(text, x, baseline, textWidth(text), 1);
}

// ---------------------------------------------------------------------------------------------------- tab stops

void Canvas::clearTabs()
{
    m_tabs.clear();
    m_tabIndex = -1;
}

void Canvas::setTabs(double start, std::initializer_list<TabDef> stops)
{
    clearTabs();
    // Each stop begins where the one before ends: from 1.5 with widths 3 and 2, the stops begin at
    // 1.5 and 4.5.
    double left = start;
    for (const TabDef& stop : stops) {
        m_tabs.push_back({left, stop.width, stop.align, stop.box});
        left += stop.width;
    }
}

void Canvas::addTab(double width, Align align, quint8 box)
{
    const double left = m_tabs.empty() ? m_sectionLeft : m_tabs.back().left + m_tabs.back().width;
    m_tabs.push_back({left, width, align, box});
}

void Canvas::addTabAt(double left, double width, Align align, quint8 box)
{
    m_tabs.push_back({left, width, align, box});
}

void Canvas::drawBox(const TabStop& stop)
{
    if (stop.box == NoBox)
        return;
    // One item for up to four lines: a ruled table is most of a form's items.
    const Rules::LineBox box = Rules::lineBox(m_y, lineHeight(), ascent(), descent());
    addShape(ItemKind::CellBox, stop.left, box.top, stop.left + stop.width, box.bottom, stop.box);
}

void Canvas::tab()
{
    // Past the last stop nothing moves and no box is drawn.
    if (m_tabIndex + 1 >= int(m_tabs.size()))
        return;
    ++m_tabIndex;
    const TabStop& stop = m_tabs[m_tabIndex];
    m_x = stop.left;
    drawBox(stop);
}

void Canvas::cell(const QString& text)
{
    // With no stop left the text follows on at the current position, uncut.
    if (m_tabIndex + 1 >= int(m_tabs.size())) {
        print(text);
        return;
    }
    tab();
    const TabStop stop = m_tabs[m_tabIndex];
    const Metrics& m = metrics();
    // Padding counts on both sides: a stop 3 wide at 2 leaves 2.9 for the text, and a
    // right-aligned one ends at 4.95.
    const QString fitted =
        Rules::cutToWidth(text, stop.width - 2 * kCellPadding, [&m](QStringView t) { return m.width(t); });
    switch (stop.align) {
    case Align::Left: printLeft(fitted, stop.left + kCellPadding); break;
    case Align::Center: printCenter(fitted, stop.left + stop.width / 2); break;
    case Align::Right: printRight(fitted, stop.left + stop.width - kCellPadding); break;
    }
    // Overrides the x the print call left, so whatever follows starts at the stop's right edge
    // however short the text was.
    m_x = stop.left + stop.width;
}

void Canvas::tabbedLine(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    print(fields.first());
    // An empty field between two tab characters still takes its stop and draws its box, which
    // keeps the columns in step. The split gives at least one field, even for an empty line.
    for (qsizetype i = 1; i < fields.size(); ++i)
        cell(fields[i]);
    newLine();
}

void Canvas::row(const QStringList& cells)
{
    for (const QString& text : cells)
        cell(text);
    newLine();
}

// ---------------------------------------------------------------------------------------------------- drawing

void Canvas::addShape(ItemKind kind, double x1, double y1, double x2, double y2, quint8 flags)
{
    Item item;
    item.kind = kind;
    item.flags = flags;
    // Shapes take the pen width current at this moment; a later setPenWidth leaves recorded items
    // alone.
    item.ref = quint16(m_document.penIndex(m_penWidth));
    item.x1 = float(x1);
    item.y1 = float(y1);
    item.x2 = float(x2);
    item.y2 = float(y2);
    page().items.push_back(item);
}

void Canvas::line(double x1, double y1, double x2, double y2) { addShape(ItemKind::Line, x1, y1, x2, y2); }

void Canvas::frame(double left, double top, double right, double bottom)
{
    addShape(ItemKind::Frame, left, top, right, bottom);
}

void Canvas::checkBox(bool ticked, double left, double top, double size)
{
    addShape(ItemKind::CheckBox, left, top, left + size, top + size, ticked ? 1 : 0);
}

void Canvas::picture(const QImage& picture, double left, double top, double width, double height)
{
    if (picture.isNull())
        return;
    const QSizeF box =
        Rules::pictureBox(width, height, picture.size(), picture.dotsPerMeterX(), picture.dotsPerMeterY());
    Item item;
    item.kind = ItemKind::Picture;
    item.ref = quint16(m_document.pictureIndex(picture));
    item.x1 = float(left);
    item.y1 = float(top);
    item.x2 = float(left + box.width());
    item.y2 = float(top + box.height());
    page().items.push_back(item);
}

bool Canvas::logoExists(const QString& fileName)
{
    if (fileName.trimmed().isEmpty())
        return false;
    auto found = m_logos.find(fileName);
    if (found == m_logos.end()) {
        QImage image;
        if (QFileInfo(fileName).isFile()) {
            QImageReader reader(fileName);
            reader.setAutoTransform(true);
            image = reader.read();
        }
        // A failed read is remembered as a null image, so a missing file isn't tried again on
        // every page; a file that turns up later goes unnoticed by this canvas.
        found = m_logos.insert(fileName, image.isNull() ? QImage() : Rules::squareLogo(image));
    }
    return !found->isNull();
}

void Canvas::logo(const QString& fileName, double left, double top, double width, double height)
{
    if (logoExists(fileName))
        picture(m_logos.value(fileName), left, top, width, height);
}

} // namespace Gobelinox::Print
