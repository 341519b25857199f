// Rich text on the canvas: our own line breaking over the canvas's measurements, so that a formatted box wraps
// and splits over pages exactly as its measured width says, with every run kept in its own font.
#include "printing/CanvasMetrics.h"
#include "printing/CanvasRules.h"
#include "printing/ReportCanvas.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace Gobelinox::Print {

namespace {

// Default tab stops of a rich-text box, as the edit boxes space them.
constexpr double tabDistance = 1.25;

// Starts from the canvas's font and overrides only what the format states, so plain text in the
// box keeps the font that was set before printing.
FontEntry fontOf(const QTextCharFormat& format, const FontEntry& base)
{
    FontEntry font = base;
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            font.family = families.first();
    }
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        font.size = format.fontPointSize();
    // Sets or clears one style bit and leaves the others alone. Clearing matters: a fragment that
    // states normal weight must take bold off a bold base font.
    auto setBit = [&font](quint8 bit, bool on) {
        font.style = on ? quint8(font.style | bit) : quint8(font.style & ~bit);
    };
    if (format.hasProperty(QTextFormat::FontWeight))
        setBit(Bold, format.fontWeight() >= QFont::DemiBold);
    if (format.hasProperty(QTextFormat::FontItalic))
        setBit(Italic, format.fontItalic());
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline))
        setBit(Underline, format.fontUnderline());
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        setBit(StrikeOut, format.fontStrikeOut());
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        font.color = format.foreground().color().rgb();
    return font;
}

enum class PieceKind
{
    Word,
    Space,
    Tab,
    Break,
};

// The run is an index into the fonts collected for the current paragraph. Tabs and breaks carry an
// empty text, since only their kind counts.
struct Piece
{
    PieceKind kind;
    QString text;
    int run;
};

// A run's text cut where words, blanks, tabs and forced line breaks meet.
void splitRun(const QString& text, int run, std::vector<Piece>& pieces)
{
    QString current;
    PieceKind currentKind = PieceKind::Word;
    auto flush = [&] {
        if (!current.isEmpty())
            pieces.push_back({currentKind, current, run});
        current.clear();
    };
    for (const QChar c : text) {
        // Tested before isSpace, which would also accept these characters. Each one becomes a
        // piece of its own, so "ab  c", a tab and "d" give Word, Space, Word, Tab, Word.
        if (c == QLatin1Char('\t') || c == QChar::LineSeparator || c == QLatin1Char('\n')) {
            flush();
            pieces.push_back({c == QLatin1Char('\t') ? PieceKind::Tab : PieceKind::Break, QString(), run});
            continue;
        }
        const PieceKind kind = c.isSpace() ? PieceKind::Space : PieceKind::Word;
        if (kind != currentKind)
            flush();
        currentKind = kind;
        current += c;
    }
    flush();
}

} // namespace

// Each paragraph is cut into fonts and pieces, the pieces are placed along a line, and flushLine
// prints the line once it is full or ends. Breaking comes before printing, because the height and
// the alignment of a line depend on everything that stands on it.
void Canvas::printRichText(const QTextDocument& text, double left, double width)
{
    double top = lineTop();
    const FontEntry base = m_font;

    // Here x counts from the left edge of the box, before the alignment offset is added.
    struct Placed
    {
        QString text;
        int run;
        double x;
        double width;
    };

    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        // Made anew for each paragraph. The run indexes in pieces and line refer to this list, so
        // the line must be flushed before the next paragraph begins.
        std::vector<FontEntry> runs;
        std::vector<Piece> pieces;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            runs.push_back(fontOf(fragment.charFormat(), base));
            splitRun(fragment.text(), int(runs.size() - 1), pieces);
        }
        // An empty paragraph still takes the height of its own font.
        const FontEntry blockFont = runs.empty() ? fontOf(block.charFormat(), base) : runs.front();
        const Qt::Alignment alignment = block.blockFormat().alignment();

        std::vector<Placed> line;
        double x = 0;
        bool lineHasWord = false;

        // Prints the pieces gathered so far as one line, moves top below it and resets the line's
        // state. It also serves lines without pieces, from an empty paragraph or two breaks in a
        // row.
        auto flushLine = [&] {
            // Trailing blanks go before the used width is summed, otherwise centred and
            // right-aligned lines would stand too far left.
            while (!line.empty() && line.back().text.trimmed().isEmpty() && !line.back().text.isEmpty())
                line.pop_back();
            double ascentMax = 0, descentMax = 0, height = 0, used = 0;
            auto take = [&](const FontEntry& f) {
                const auto& m = metricsOf(f);
                ascentMax = std::max(ascentMax, m.ascent);
                descentMax = std::max(descentMax, m.descent);
                height = std::max(height, m.lineSpacing);
            };
            if (line.empty())
                take(blockFont);
            for (const Placed& p : line) {
                take(runs[p.run]);
                used = std::max(used, p.x + p.width);
            }
            // A line that does not fit moves to a new page, unless it already stands at the top of
            // the section: one taller than the whole section is printed there rather than after an
            // empty page.
            if (top + height > m_sectionBottom + 1e-6 && top > m_sectionTop + 1e-6) {
                newPage();
                top = m_sectionTop;
            }
            // With a width of 10 and 4 used, a centred line starts at 3 and a right-aligned one at
            // 6. Other alignments start at the left edge.
            double offset = 0;
            if (alignment & Qt::AlignHCenter)
                offset = (width - used) / 2;
            else if (alignment & Qt::AlignRight)
                offset = width - used;
            // The largest ascent and descent give one baseline for the whole line, so that mixed
            // sizes stand on it together.
            const double baseline = Rules::firstBaseline(top, height, ascentMax, descentMax);
            // Neighbouring pieces of one run become one text, so the files keep whole phrases.
            for (std::size_t i = 0; i < line.size();) {
                std::size_t j = i + 1;
                QString joined = line[i].text;
                double joinedWidth = line[i].width;
                while (j < line.size() && line[j].run == line[i].run &&
                       std::abs(line[j].x - (line[j - 1].x + line[j - 1].width)) < 1e-6) {
                    joined += line[j].text;
                    joinedWidth = line[j].x + line[j].width - line[i].x;
                    ++j;
                }
                addText(joined, left + offset + line[i].x, baseline, joinedWidth, 0,
                        m_document.fontIndex(runs[line[i].run]));
                i = j;
            }
            top += height;
            line.clear();
            x = 0;
            lineHasWord = false;
        };

        for (const Piece& piece : pieces) {
            const auto& m = metricsOf(runs[piece.run]);
            switch (piece.kind) {
            case PieceKind::Break: flushLine(); break;
            // Moves to the next multiple of 1.25 beyond x: 1.3 goes to 2.5, and so does 1.25
            // itself. The small addition keeps an x that rounding left just below a stop from
            // landing on that same stop.
            case PieceKind::Tab: x = (std::floor(x / tabDistance + 1e-9) + 1) * tabDistance; break;
            case PieceKind::Space:
                // Blanks at the start of a line are dropped, unless a tab has already moved x.
                if (lineHasWord || x > 0) {
                    const double w = m.width(piece.text);
                    line.push_back({piece.text, piece.run, x, w});
                    x += w;
                }
                break;
            case PieceKind::Word: {
                double w = m.width(piece.text);
                // Only a line that holds a word is ended here; after a mere tab this would print a
                // blank line.
                if (x + w > width + 1e-6 && lineHasWord) {
                    flushLine();
                }
                QString rest = piece.text;
                // A word wider than the whole width is broken where it has to be.
                while (x + w > width + 1e-6 && rest.size() > 1) {
                    // When not even one letter fits, one is taken all the same, so that every turn
                    // shortens the rest and the loop ends. After the flush x is 0, and the rest is
                    // measured against the full width.
                    const QString head = Rules::cutToWidth(rest, width - x, [&m](QStringView t) { return m.width(t); });
                    const QString part = head.isEmpty() ? rest.left(1) : head;
                    line.push_back({part, piece.run, x, m.width(part)});
                    lineHasWord = true;
                    flushLine();
                    rest = rest.mid(part.size());
                    w = m.width(rest);
                }
                line.push_back({rest, piece.run, x, w});
                x += w;
                lineHasWord = true;
                break;
            }
            }
        }
        flushLine();
    }
    // Leaves the canvas at the left edge, on the baseline of a line in its own font below the
    // text, so that later printing goes on from there.
    m_x = m_sectionLeft;
    m_tabIndex = -1;
    m_y = Rules::firstBaseline(top, lineHeight(), ascent(), descent());
}

// Runs the printout on a fresh canvas. PrintAborted turns into an empty result; other exceptions
// pass on to the caller.
std::optional<Document> render(const PageSetup& setup, const std::function<void(Canvas&)>& printout,
                               const std::function<void(Canvas&, int page)>& status)
{
    Canvas canvas(setup);
    try {
        if (status)
            canvas.setPageStatus([&canvas, &status](int page) { status(canvas, page); });
        printout(canvas);
        return canvas.finish();
    } catch (const PrintAborted&) {
        return std::nullopt;
    }
}

} // namespace Gobelinox::Print
