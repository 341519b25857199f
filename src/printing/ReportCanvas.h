#pragma once

#include "printing/ReportDocument.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

// The surface every printout draws on, in centimetres from the page's top-left corner. A printout sets fonts and
// tab stops, prints at the current line and moves down line by line; finished pages go into a Document.
//
// Position rule: the y of the current position is the baseline of the current line. A y that a printout gives
// (gotoXY, printLeft after setY, the tabbed line) is a baseline; everything else (line tops, box lines, lines
// left) follows from it, the line height and the current font.
namespace Gobelinox::Print {

enum class Paper
{
    A4,
    A5,
};

enum class Orientation
{
    Portrait,
    Landscape,
};

enum class Align : quint8
{
    Left,
    Center,
    Right,
};

// Which sides of a tab stop's cell get a thin line.
enum Box : quint8
{
    NoBox = 0,
    BoxLeft = 1,
    BoxRight = 2,
    BoxTop = 4,
    BoxBottom = 8,
    BoxAll = 15,
};

struct PageSetup
{
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    double left = 1.5, right = 1.5, top = 1.5, bottom = 1.5; // margins, cm

    double pageWidth() const;
    double pageHeight() const;
};

// Room between a cell's text and its stop's edges, so neighbouring columns never touch.
inline constexpr double kCellPadding = 0.05;

struct TabStop
{
    double left = 0;
    double width = 0;
    Align align = Align::Left;
    quint8 box = NoBox;
};

// One stop of a consecutive set: the next begins where this one ends.
struct TabDef
{
    double width = 0;
    Align align = Align::Left;
    quint8 box = NoBox;
};

// Thrown out of the printout when the user stopped it; the pages drawn so far are discarded.
class PrintAborted : public std::exception
{
public:
    const char* what() const noexcept override { return "Printout aborted"; }
};

class Canvas
{
public:
    explicit Canvas(const PageSetup& setup = {});
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // ------------------------------------------------------------------ pages
    const PageSetup& setup() const { return m_setup; }
    double pageWidth() const { return m_pageWidth; }
    double pageHeight() const { return m_pageHeight; }
    // Page width less the left and right margins.
    double usableWidth() const { return m_pageWidth - m_setup.left - m_setup.right; }
    int pageNumber() const { return m_pageNumber; }
    // Ends the page (its footer first) and starts the next at the top of the margins.
    void newPage();
    // Runs before a page ends, on newPage and at finish: the place for "Side n".
    void setFooter(std::function<void(Canvas&)> footer) { m_footer = std::move(footer); }
    // Called as each page begins, with its number; the status window shows it and may call abort().
    // Set before anything is drawn, it hears of the first page at once.
    void setPageStatus(std::function<void(int page)> status);
    // Stops the printout at the next page or at its end; every page is discarded.
    void abort() { m_aborted = true; }
    bool aborted() const { return m_aborted; }
    // Ends the last page and hands over the document. Throws PrintAborted after abort().
    Document finish();
    void setTitle(const QString& title) { m_document.title = title; }

    // ------------------------------------------------------------------ sections
    // The part of the page that lines, tab stops and lines left count in: the margins unless narrowed to a card
    // half, a sign slot or a top moved down below a header.
    double sectionLeft() const { return m_sectionLeft; }
    double sectionTop() const { return m_sectionTop; }
    double sectionRight() const { return m_sectionRight; }
    double sectionBottom() const { return m_sectionBottom; }
    double sectionWidth() const { return m_sectionRight - m_sectionLeft; }
    void setSection(double left, double top, double right, double bottom);
    void setSectionTop(double top) { m_sectionTop = top; }
    void resetSection(); // back to the margins

    // ------------------------------------------------------------------ position
    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double x) { m_x = x; }
    void setY(double baseline) { m_y = baseline; }
    void gotoXY(double x, double baseline);
    // To the section's top-left corner: the first line's box begins at the section top.
    void home();
    // Down one line (or n) and back to the section's left edge; the tab stops start over.
    void newLine(int count = 1);
    double lineTop() const;
    double lineBottom() const;
    int linesLeft() const;
    double lineHeight() const;
    // A fixed line height in cm (0.4, 0.6, 0.9 in the forms), or the font's own again.
    void setLineHeight(double cm) { m_fixedLineHeight = cm; }
    void setLineHeightFromFont() { m_fixedLineHeight.reset(); }

    // ------------------------------------------------------------------ fonts
    // By documented name: "Arial", "Times New Roman", "Calibri"; style bits of FontStyle.
    void setFont(const QString& family, double size, quint8 style = Regular);
    void setFontSize(double size);
    void setBold(bool on) { setStyleBit(Bold, on); }
    void setItalic(bool on) { setStyleBit(Italic, on); }
    void setUnderline(bool on) { setStyleBit(Underline, on); }
    void setColor(QRgb color);
    const FontEntry& font() const { return m_font; }
    double textWidth(QStringView text) const;
    double ascent() const;
    double descent() const;

    // ------------------------------------------------------------------ text
    // Each prints at the current baseline and leaves x at the text's end.
    void printLeft(const QString& text, double x);
    void printCenter(const QString& text, double x);
    void printRight(const QString& text, double x);
    void print(const QString& text) { printLeft(text, m_x); }
    void println(const QString& text);
    // Text turned 90° counter-clockwise (reading upwards), starting at (x, baseline).
    void printTurned(const QString& text, double x, double baseline);

    // ------------------------------------------------------------------ tab stops
    void clearTabs();
    // Clears the stops and sets consecutive ones from `start`.
    void setTabs(double start, std::initializer_list<TabDef> stops);
    // One more stop where the last ends (at the section's left edge when there is none).
    void addTab(double width, Align align = Align::Left, quint8 box = NoBox);
    void addTabAt(double left, double width, Align align = Align::Left, quint8 box = NoBox);
    const std::vector<TabStop>& tabs() const { return m_tabs; }
    // To the next stop of this line, drawing its box lines.
    void tab();
    // The next stop with a text in it, cut to fit the stop.
    void cell(const QString& text);
    // Fields separated by tab characters: the first at the current position, each further one as a cell;
    // then a new line.
    void tabbedLine(const QString& line);
    // Each text as a cell, then a new line.
    void row(const QStringList& cells);

    // ------------------------------------------------------------------ lines, boxes, pictures
    void setPenWidth(double cm) { m_penWidth = float(cm); }
    double penWidth() const { return m_penWidth; }
    void line(double x1, double y1, double x2, double y2);
    void frame(double left, double top, double right, double bottom);
    // A width or height of 0 or less follows from the other and the picture's proportions.
    void picture(const QImage& picture, double left, double top, double width, double height);
    // The logo file squared (the square logo rule) and drawn into the box; missing or unreadable: nothing.
    // Read once per canvas, however many pages show it.
    void logo(const QString& fileName, double left, double top, double width, double height);
    bool logoExists(const QString& fileName);
    void checkBox(bool ticked, double left, double top, double size);

    // ------------------------------------------------------------------ rich text
    // A formatted text (per-character fonts, colours, paragraph alignment) wrapped across the width from the
    // current line down, continued on new pages (with their footers) as the section fills. Properties a
    // fragment leaves unset come from the current font. Afterwards the current line is the one below it.
    void printRichText(const QTextDocument& text, double left, double width);

private:
    struct Metrics;
    const Metrics& metrics() const;
    const Metrics& metricsOf(const FontEntry& font) const;
    void setStyleBit(quint8 bit, bool on);
    void beginPage();
    void endPage();
    Page& page() { return m_document.pages.back(); }
    void addText(const QString& text, double left, double baseline, double width, quint8 flags = 0, int fontIndex = -1);
    void addShape(ItemKind kind, double x1, double y1, double x2, double y2, quint8 flags = 0);
    void drawBox(const TabStop& stop);
    void checkAbort() const;

    PageSetup m_setup;
    double m_pageWidth;
    double m_pageHeight;
    double m_sectionLeft = 0, m_sectionTop = 0, m_sectionRight = 0, m_sectionBottom = 0;
    double m_x = 0, m_y = 0;
    std::optional<double> m_fixedLineHeight;
    FontEntry m_font;
    int m_fontIndex = -1;
    float m_penWidth = 0.02f;
    std::vector<TabStop> m_tabs;
    int m_tabIndex = -1;
    int m_pageNumber = 0;
    bool m_aborted = false;
    bool m_finished = false;
    bool m_inFooter = false;
    std::function<void(Canvas&)> m_footer;
    std::function<void(int)> m_status;
    Document m_document;
    QHash<QString, QImage> m_logos;
    mutable std::vector<std::pair<FontEntry, std::unique_ptr<Metrics>>> m_metrics;
    mutable const Metrics* m_current = nullptr;
};

// Runs a printout on a fresh canvas; no document when the user stopped it.
std::optional<Document> render(const PageSetup& setup, const std::function<void(Canvas&)>& printout,
                               const std::function<void(Canvas&, int page)>& status = {});

} // namespace Gobelinox::Print
