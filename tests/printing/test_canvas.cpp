/*
 * Checks where the canvas and the page elements put things. A test draws on a Canvas, or lets
 * render() call it back with one, and then reads the items of the finished document; positions
 * such as lineTop() are asked of the canvas while it is being drawn on. All lengths are in
 * centimetres, counted from the top left corner of the paper. Item coordinates are compared as
 * floats or with a small tolerance, the canvas's own values more strictly.
 */
#include "printing/PageElements.h"
#include "printing/ReportCanvas.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Gobelinox::Print;

namespace {

// Gives the items in drawing order. The pointers lead into the page, so the document must outlive
// them. For a Text item x1 is the left edge, x2 the width and y1 the baseline, while for boxes and
// pictures x1, x2 and y1, y2 are the edges.
std::vector<const Item*> itemsOf(const Page& page, ItemKind kind)
{
    std::vector<const Item*> found;
    for (const Item& item : page.items) {
        if (item.kind == kind)
            found.push_back(&item);
    }
    return found;
}

// Copies the texts out, so the list does not depend on the page afterwards.
QStringList textsOf(const Page& page)
{
    QStringList texts;
    for (const Item* item : itemsOf(page, ItemKind::Text))
        texts.append(page.textOf(*item).toString());
    return texts;
}

} // namespace

// The margins are given as left, right, top, bottom. Four different values make a mix-up show: A4
// portrait must give right 21 - 2 = 19, bottom 29.7 - 4 = 25.7 and usable width 21 - 1 - 2 = 18.
TEST(Canvas, PaperOrientationAndMargins)
{
    struct Case
    {
        Paper paper;
        Orientation orientation;
        double width, height;
    } cases[] = {
        {Paper::A4, Orientation::Portrait, 21.0, 29.7},
        {Paper::A4, Orientation::Landscape, 29.7, 21.0},
        {Paper::A5, Orientation::Portrait, 14.8, 21.0},
        {Paper::A5, Orientation::Landscape, 21.0, 14.8},
    };
    for (const Case& c : cases) {
        Canvas canvas({c.paper, c.orientation, 1, 2, 3, 4});
        EXPECT_DOUBLE_EQ(canvas.pageWidth(), c.width);
        EXPECT_DOUBLE_EQ(canvas.pageHeight(), c.height);
        EXPECT_DOUBLE_EQ(canvas.sectionLeft(), 1);
        EXPECT_DOUBLE_EQ(canvas.sectionRight(), c.width - 2);
        EXPECT_DOUBLE_EQ(canvas.sectionTop(), 3);
        EXPECT_DOUBLE_EQ(canvas.sectionBottom(), c.height - 4);
        EXPECT_DOUBLE_EQ(canvas.usableWidth(), c.width - 3);
        // Nothing has been drawn, yet the document has its one page.
        const Document document = canvas.finish();
        ASSERT_EQ(document.pageCount(), 1);
        EXPECT_FLOAT_EQ(document.pages[0].width, float(c.width));
    }
}

TEST(Canvas, AGivenYIsTheBaselineAndLinesCountFromTheSectionTop)
{
    // A5 landscape is 14.8 high, less two margins of 1: the 12.8 used below.
    Canvas canvas({Paper::A5, Orientation::Landscape, 1, 1, 1, 1});
    canvas.setFont(QStringLiteral("Calibri"), 10);
    for (const double lineHeight : {0.4, 0.6, 0.9}) {
        SCOPED_TRACE(lineHeight);
        canvas.setLineHeight(lineHeight);
        // home() must follow setLineHeight(), so that the first line is placed with the new
        // height.
        canvas.home();
        EXPECT_NEAR(canvas.lineTop(), 1.0, 1e-9) << "the first line's box starts at the section top";
        EXPECT_NEAR(canvas.lineBottom(), 1.0 + lineHeight, 1e-9);
        // 12.8 cm holds 32 lines of 0.4, 21 of 0.6 and 14 of 0.9. The 1e-6 keeps an exact quotient
        // like 32 from being cut to 31 by rounding.
        EXPECT_EQ(canvas.linesLeft(), int(12.8 / lineHeight + 1e-6));
        canvas.newLine(3);
        EXPECT_NEAR(canvas.lineTop(), 1.0 + 3 * lineHeight, 1e-9);
        EXPECT_EQ(canvas.linesLeft(), int(12.8 / lineHeight + 1e-6) - 3);
    }

    // The judging card's "at top + 0.7, centred at x = 10.5": the text sits on that baseline.
    canvas.setY(3.7);
    canvas.printCenter(QStringLiteral("Bedømmelseskort"), 10.5);
    const Document document = canvas.finish();
    const Item& text = document.pages[0].items.back();
    EXPECT_FLOAT_EQ(text.y1, 3.7f);
    EXPECT_NEAR(text.x1 + text.x2 / 2, 10.5, 1e-5) << "centred on x";

    Canvas own;
    own.setFont(QStringLiteral("Arial"), 10);
    own.setLineHeightFromFont();
    // Ten points are 10 / 72 * 2.54 = 0.353 cm, and the font's line spacing adds a little to that.
    // The bounds leave room for small differences between fonts.
    EXPECT_GT(own.lineHeight(), 0.38) << "Arial 10 spaces its lines some 0.4 cm apart";
    EXPECT_LT(own.lineHeight(), 0.45);
    // setLineHeightFromFont() is not called again: the line height goes on following the font. The
    // bound 0.76 is twice the 0.38 above.
    own.setFont(QStringLiteral("Arial"), 20);
    EXPECT_GT(own.lineHeight(), 0.76) << "twice the size, twice the line";
}

TEST(Canvas, DocumentedFontsMeasureLikeTheirSubstitutes)
{
    Canvas canvas;
    canvas.setFont(QStringLiteral("Arial"), 10);
    const double arial = canvas.textWidth(QStringLiteral("Kaninudstilling"));
    canvas.setFont(QStringLiteral("Liberation Sans"), 10);
    // Exactly equal, not just near: both names must end up at the same font, or page layouts would
    // shift between machines with and without Arial.
    EXPECT_DOUBLE_EQ(canvas.textWidth(QStringLiteral("Kaninudstilling")), arial);
    canvas.setFont(QStringLiteral("Times New Roman"), 10);
    EXPECT_LT(canvas.textWidth(QStringLiteral("Kaninudstilling")), arial) << "Times is narrower than Arial";
    canvas.setFont(QStringLiteral("Arial"), 10, Bold);
    EXPECT_GT(canvas.textWidth(QStringLiteral("Kaninudstilling")), arial) << "bold is wider";
}

// Text printed next continues from x, so both calls must leave it at the right end of the text:
// for printLeft that is the start plus the width, for printRight the given x itself.
TEST(Canvas, AlignedTextLeavesXAtItsEnd)
{
    Canvas canvas;
    canvas.setFont(QStringLiteral("Arial"), 11);
    const double w = canvas.textWidth(QStringLiteral("Klasse"));
    canvas.printLeft(QStringLiteral("Klasse"), 2);
    EXPECT_NEAR(canvas.x(), 2 + w, 1e-9);
    canvas.printRight(QStringLiteral("Klasse"), 10);
    EXPECT_NEAR(canvas.x(), 10, 1e-9);
    const Document document = canvas.finish();
    const auto texts = itemsOf(document.pages[0], ItemKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_FLOAT_EQ(texts[0]->x1, 2.0f);
    EXPECT_NEAR(texts[1]->x1 + texts[1]->x2, 10, 1e-5) << "right-aligned ends at x";
}

TEST(Canvas, ConsecutiveTabStopsCellsAndBoxLines)
{
    Canvas canvas;
    canvas.setFont(QStringLiteral("Times New Roman"), 12);
    canvas.setLineHeight(0.9);
    // The first number is the left edge of the first stop, then come widths: the stops start at
    // 1.0, 3.4 and 4.4, and the last ends at 10.9, where addTab() goes on. A stop without a third
    // value has no lines.
    canvas.setTabs(1.0, {{2.4, Align::Left}, {1.0, Align::Center, BoxAll}, {6.5, Align::Right, BoxBottom}});
    ASSERT_EQ(canvas.tabs().size(), 3u);
    EXPECT_DOUBLE_EQ(canvas.tabs()[1].left, 3.4) << "each stop starts where the one before ends";
    EXPECT_DOUBLE_EQ(canvas.tabs()[2].left, 4.4);
    canvas.addTab(2.0);
    EXPECT_DOUBLE_EQ(canvas.tabs()[3].left, 10.9);

    // Read before row() draws, for comparison with the boxes afterwards.
    const double top = canvas.lineTop();
    canvas.row({QStringLiteral("Klasse: A"), QStringLiteral("Meget lang tekst"), QStringLiteral("Højre")});
    const Document document = canvas.finish();
    const Page& page = document.pages[0];
    const auto boxes = itemsOf(page, ItemKind::CellBox);
    ASSERT_EQ(boxes.size(), 2u) << "the boxed stop and the rule under the third; none for the plain first stop";
    EXPECT_EQ(boxes[0]->flags, BoxAll);
    EXPECT_EQ(boxes[1]->flags, BoxBottom);
    // A stop with only a bottom rule still records the whole cell from top to bottom; the flags
    // tell which sides are drawn.
    for (const Item* box : boxes) {
        EXPECT_NEAR(box->y1, top, 1e-5) << "box lines lie on the line's box";
        EXPECT_NEAR(box->y2, top + 0.9, 1e-5);
    }
    EXPECT_FLOAT_EQ(boxes[0]->x1, 3.4f);
    EXPECT_FLOAT_EQ(boxes[0]->x2, 4.4f);
    const auto texts = itemsOf(page, ItemKind::Text);
    ASSERT_EQ(texts.size(), 3u);
    const QString cut = page.textOf(*texts[1]).toString();
    EXPECT_TRUE(QStringLiteral("Meget lang tekst").startsWith(cut)) << "the cell cut from the end";
    // The full text has 16 characters, so fewer proves that something was cut.
    EXPECT_LT(cut.size(), 16);
    // The padding is 0.05 on each side, so a 1 cm stop leaves 0.9 for text, and the right-aligned
    // text below ends at 10.9 - 0.05 = 10.85.
    EXPECT_LE(texts[1]->x2, 1.0 - 0.1 + 1e-5) << "within the 1 cm stop less its padding";
    EXPECT_NEAR(texts[1]->x1 + texts[1]->x2 / 2, 3.9, 1e-5) << "centred in its stop";
    EXPECT_NEAR(texts[2]->x1 + texts[2]->x2, 4.4 + 6.5 - 0.05, 1e-5) << "right-aligned in its stop";
}

TEST(Canvas, TabbedLine)
{
    Canvas canvas;
    canvas.setFont(QStringLiteral("Arial"), 10);
    canvas.setTabs(5.0, {{2, Align::Left, BoxBottom}, {2, Align::Left, BoxBottom}});
    const double y = canvas.y();
    canvas.setX(1.5);
    // Two tabs lead into two stops: "En" stands in the first, and the second stays empty. The
    // empty one gives a box but no Text item, hence two texts and two boxes below.
    canvas.tabbedLine(QStringLiteral("Foran\tEn\t"));
    EXPECT_NEAR(canvas.y(), y + canvas.lineHeight(), 1e-9) << "then a new line";
    EXPECT_DOUBLE_EQ(canvas.x(), canvas.sectionLeft());
    const Document document = canvas.finish();
    const Page& page = document.pages[0];
    EXPECT_EQ(textsOf(page), QStringList({QStringLiteral("Foran"), QStringLiteral("En")}));
    EXPECT_FLOAT_EQ(itemsOf(page, ItemKind::Text)[0]->x1, 1.5f) << "the part before the first tab at x";
    EXPECT_EQ(itemsOf(page, ItemKind::CellBox).size(), 2u) << "the trailing tab still moves into the empty stop";
}

TEST(Canvas, SectionsForCardHalvesAndATopMovedDown)
{
    Canvas canvas({Paper::A4, Orientation::Portrait, 1, 1, 1, 1});
    canvas.setLineHeight(0.6);
    // Half of A4 is 14.85. The lower card's section runs from 15.85 to 28.7, which is 12.85 high
    // and holds 21 lines of 0.6.
    const double half = canvas.pageHeight() / 2;
    canvas.setSection(1, half + 1, canvas.pageWidth() - 1, canvas.pageHeight() - 1);
    canvas.home();
    EXPECT_NEAR(canvas.lineTop(), half + 1, 1e-9);
    EXPECT_EQ(canvas.linesLeft(), int((half - 2) / 0.6));
    canvas.resetSection();
    canvas.home();
    canvas.newLine(5);
    // Five lines of 0.6 put the line top at 1 + 3 = 4, which becomes the new section top. What is
    // left is 27.7 - 3 = 24.7, or 41 lines. home() is called after each change of section to move
    // to its first line.
    canvas.setSectionTop(canvas.lineTop());
    canvas.home();
    EXPECT_NEAR(canvas.lineTop(), 1 + 5 * 0.6, 1e-9) << "lines now count from below the header";
    EXPECT_EQ(canvas.linesLeft(), int((27.7 - 3.0) / 0.6 + 1e-6));
}

TEST(Canvas, FooterStatusAndAbort)
{
    QList<int> statuses;
    QList<int> footers;
    const auto document = render(
        {},
        [&footers](Canvas& canvas) {
            canvas.setFooter([&footers](Canvas& c) { footers.append(c.pageNumber()); });
            // Two breaks make three pages. The third footer therefore comes from the end of the
            // printout and not from a newPage().
            for (int i = 0; i < 2; ++i)
                canvas.newPage();
        },
        [&statuses](Canvas&, int page) { statuses.append(page); });
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_EQ(statuses, QList<int>({1, 2, 3})) << "one status per page";
    EXPECT_EQ(footers, QList<int>({1, 2, 3})) << "a footer on every page, the last too";

    // "Annuller" during page 3 of 100: no document at all, and the printout stops there.
    int pagesDrawn = 0;
    const auto stopped = render(
        {},
        [&pagesDrawn](Canvas& canvas) {
            for (int i = 0; i < 99; ++i) {
                ++pagesDrawn;
                canvas.newPage();
            }
        },
        [](Canvas& canvas, int page) {
            if (page == 3)
                canvas.abort();
        });
    EXPECT_FALSE(stopped.has_value());
    // The status for page 3 comes as that page begins, inside the second newPage(), and the abort
    // keeps that call from returning to the loop. A status given at the page's end would leave 3
    // here.
    EXPECT_EQ(pagesDrawn, 2);

    // Aborting on the last page still discards everything.
    const auto late = render({}, [](Canvas& canvas) { canvas.abort(); });
    EXPECT_FALSE(late.has_value());
}

TEST(Canvas, TheFooterLeavesThePrintoutsStateAlone)
{
    Canvas canvas;
    // The footer changes everything it can on purpose: section, font, line height, tabs and
    // position. A printout sets these once and relies on them after each page break, so newPage()
    // has to put them all back.
    canvas.setFooter([](Canvas& c) {
        c.resetSection();
        c.setSection(0, 0, c.pageWidth(), c.pageHeight());
        c.setFont(QStringLiteral("Arial"), 11);
        c.setLineHeightFromFont();
        c.clearTabs();
        c.setY(c.pageHeight() - 1);
        c.printCenter(QStringLiteral("Side %1").arg(c.pageNumber()), c.pageWidth() / 2);
    });
    canvas.setFont(QStringLiteral("Times New Roman"), 9.5, Bold);
    canvas.setLineHeight(0.4);
    canvas.setSection(2, 3, 18, 20);
    canvas.setTabs(2, {{3}, {4}});
    canvas.newPage();
    // The comparison covers family, size, style and colour.
    EXPECT_EQ(canvas.font(), (FontEntry{QStringLiteral("Times New Roman"), 9.5, Bold, qRgb(0, 0, 0)}));
    EXPECT_DOUBLE_EQ(canvas.lineHeight(), 0.4);
    EXPECT_EQ(canvas.tabs().size(), 2u);
    EXPECT_DOUBLE_EQ(canvas.sectionTop(), 3);
    EXPECT_NEAR(canvas.lineTop(), 3, 1e-9) << "the new page starts at the printout's section top";
    canvas.cell(QStringLiteral("efter"));
    const Document document = canvas.finish();
    const Page& second = document.pages[1];
    // The cell is the first item on page 2, because that page's footer is drawn only when the page
    // ends.
    const Item& cell = second.items.front();
    EXPECT_EQ(second.textOf(cell), QStringLiteral("efter"));
    // An item's ref is an index into the document's font list, not into a list of its page.
    EXPECT_EQ(document.fonts[cell.ref].family, QStringLiteral("Times New Roman"));
}

TEST(Canvas, FontsPensAndPicturesAreSharedAcrossPages)
{
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    Canvas canvas({Paper::A5, Orientation::Landscape, 1, 1, 1, 1});
    // Sets the same two fonts and draws the same logo and line on 300 pages. If each use added its
    // own entry, the lists would hold hundreds, and a written file would grow with them.
    for (int i = 0; i < 300; ++i) {
        if (i > 0)
            canvas.newPage();
        canvas.picture(logo, 1, 1, 2.3, 2.3);
        canvas.setFont(QStringLiteral("Calibri"), 15, Bold);
        canvas.printCenter(QStringLiteral("Æblehøj Kaninklub"), 10.5);
        canvas.setFont(QStringLiteral("Calibri"), 10);
        canvas.println(QString::number(i + 1));
        canvas.line(7.2, 13, 9.8, 13);
        canvas.checkBox(i % 2 == 0, 18, 2, 0.35);
    }
    const Document document = canvas.finish();
    EXPECT_EQ(document.pageCount(), 300);
    EXPECT_EQ(document.pictures.size(), 1) << "one logo, however many pages";
    // Calibri 15 bold and Calibri 10.
    EXPECT_EQ(document.fonts.size(), 2);
    EXPECT_EQ(document.pens.size(), 1);
    // Page index 299 was drawn with i = 299, which is odd, so its box is empty; index 298 is
    // ticked.
    EXPECT_EQ(itemsOf(document.pages[299], ItemKind::CheckBox)[0]->flags, 0);
    EXPECT_EQ(itemsOf(document.pages[298], ItemKind::CheckBox)[0]->flags, 1);
}

TEST(Canvas, LogoFileIsSquaredAndAMissingOneDrawsNothing)
{
    const QString file = QDir::temp().filePath(QStringLiteral("skue_canvas_logo.png"));
    QImage wide(80, 40, QImage::Format_RGB32);
    wide.fill(Qt::green);
    ASSERT_TRUE(wide.save(file));
    Canvas canvas;
    canvas.logo(file, 1, 1, 1.5, 1.5);
    // A show without a usable logo must still print: neither a missing file nor an empty path may
    // add a picture or an item.
    canvas.logo(QStringLiteral("/ingen/sådan/fil.png"), 1, 5, 1.5, 1.5);
    canvas.logo(QString(), 1, 5, 1.5, 1.5);
    const Document document = canvas.finish();
    // Removed before the checks, since a failed ASSERT leaves the test at once and the file would
    // stay behind. The document holds the picture itself by now.
    QFile::remove(file);
    ASSERT_EQ(document.pictures.size(), 1);
    // The 80 x 40 image has become a square of its longer side, so drawing it at 1.5 x 1.5 does
    // not stretch the logo.
    EXPECT_EQ(document.pictures[0].size(), QSize(80, 80));
    const auto pictures = itemsOf(document.pages[0], ItemKind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_FLOAT_EQ(pictures[0]->x2 - pictures[0]->x1, 1.5f);
    EXPECT_FLOAT_EQ(pictures[0]->y2 - pictures[0]->y1, 1.5f);
}

TEST(Canvas, TurnedText)
{
    Canvas canvas;
    canvas.printTurned(QStringLiteral("POKAL"), 2, 20);
    const Document document = canvas.finish();
    const Item& item = document.pages[0].items.back();
    // Flag 1 on a Text item marks it as turned; the point is kept as it was given.
    EXPECT_EQ(item.flags, 1);
    EXPECT_FLOAT_EQ(item.x1, 2);
    EXPECT_FLOAT_EQ(item.y1, 20);
}

TEST(Canvas, RichTextKeepsItsFontsAndSplitsOverPages)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    // Only the weight is set here. Family and size are left open, so they must come from the
    // canvas, which is set to Arial 11 below.
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("De udstillede kaniner er inddelt i følgende klasser:"), bold);
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(14);
    // The long tail forces each paragraph to wrap in the 10 cm width. The tab makes "Linje n"
    // start a text item of its own, which the check further down relies on to find the paragraphs.
    for (int i = 1; i <= 120; ++i) {
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("A\tLinje %1 ").arg(i) + QString(40, QLatin1Char('x')) +
                              QStringLiteral(" ord der skal brydes over flere linjer i kassen"),
                          plain);
    }
    cursor.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("Slut"));

    QList<int> footers;
    auto document = render({}, [&](Canvas& canvas) {
        // This footer only notes the page number and prints nothing, so it adds no text items that
        // would disturb the checks on the last page.
        canvas.setFooter([&footers](Canvas& c) { footers.append(c.pageNumber()); });
        canvas.setFont(QStringLiteral("Arial"), 11);
        canvas.printRichText(text, canvas.sectionLeft(), 10);
        canvas.println(QStringLiteral("Efter"));
    });
    ASSERT_TRUE(document);
    EXPECT_GT(document->pageCount(), 3) << "120 wrapped paragraphs do not fit one page";
    EXPECT_EQ(footers.size(), document->pageCount()) << "each page break ran the footer";

    QString all;
    int lastLine = 0;
    for (const Page& page : document->pages) {
        for (const Item* item : itemsOf(page, ItemKind::Text)) {
            // 1.5 is the default margin and 10 the width given to printRichText().
            EXPECT_LE(item->x1 + item->x2, 1.5 + 10 + 1e-4) << "within the width";
            EXPECT_LE(item->y1, 29.7 - 1.5) << "within the section";
            const QString t = page.textOf(*item).toString();
            all += t + QLatin1Char(' ');
            if (t.startsWith(QStringLiteral("Linje "))) {
                const int n = t.section(QLatin1Char(' '), 1, 1).toInt();
                // A line lost, repeated or swapped at a page break fails here. Wrapped
                // continuation lines do not start with "Linje " and are passed over.
                EXPECT_EQ(n, lastLine + 1) << "in order across pages";
                lastLine = n;
            }
        }
    }
    EXPECT_EQ(lastLine, 120);
    const Page& first = document->pages.front();
    const Item* heading = itemsOf(first, ItemKind::Text).front();
    EXPECT_EQ(document->fonts[heading->ref].family, QStringLiteral("Arial")) << "unset properties from the canvas";
    EXPECT_EQ(document->fonts[heading->ref].style & Bold, Bold);
    const Item* body = itemsOf(first, ItemKind::Text)[2];
    EXPECT_EQ(document->fonts[body->ref].family, QStringLiteral("Times New Roman"));
    EXPECT_EQ(document->fonts[body->ref].size, 14);
    EXPECT_EQ(document->fonts[body->ref].style & Bold, 0);

    const Page& last = document->pages.back();
    const auto lastTexts = itemsOf(last, ItemKind::Text);
    // The last text is "Efter", printed by the canvas after the rich text, so "Slut" is the one
    // before it.
    const Item* slut = lastTexts[lastTexts.size() - 2];
    EXPECT_EQ(last.textOf(*slut), QStringLiteral("Slut"));
    // Centred in the 10 cm given to the text, which is 1.5 + 5 = 6.5, and not on the page.
    EXPECT_NEAR(slut->x1 + slut->x2 / 2, 1.5 + 5, 1e-4) << "a centred paragraph";
    const Item* after = lastTexts.back();
    EXPECT_GT(after->y1, slut->y1) << "the canvas goes on below the text";
}

TEST(PageElements, ClubHeaderAndTitleLine)
{
    Canvas canvas;
    // With no logo the name must still stand where it does beside one: 2 cm in from the left
    // margin.
    Elements::clubHeader(canvas, QStringLiteral("Æblehøj Kaninklub"), QString());
    const double afterHeader = canvas.y();
    Elements::showTitleLine(canvas, QStringLiteral("Roskilde"), QDate(2025, 1, 11), QDate(2025, 1, 12));
    const Document document = canvas.finish();
    const Page& page = document.pages[0];
    const auto texts = itemsOf(page, ItemKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_FLOAT_EQ(texts[0]->x1, 1.5f + 2.0f);
    EXPECT_FLOAT_EQ(texts[0]->y1, 1.5f + 0.75f);
    EXPECT_EQ(document.fonts[texts[0]->ref], (FontEntry{QStringLiteral("Arial"), 11, Bold, qRgb(0, 0, 0)}));
    // The top margin of 1.5, another 1.5 for the logo's height and two lines below it.
    EXPECT_NEAR(afterHeader, 1.5 + 1.5 + 2 * canvas.lineHeight(), 1e-9);
    // Both days lie in the same month, so the month and year appear only once.
    EXPECT_EQ(page.textOf(*texts[1]), QStringLiteral("Skue i Roskilde fra 11. til 12. januar 2025"));
    EXPECT_NEAR(texts[1]->x1 + texts[1]->x2 / 2, 10.5, 1e-5) << "centred on the page";
}

TEST(PageElements, TurnedWordPicture)
{
    const QString word = QStringLiteral("   P  O  K  A  L   ");
    const QImage picture = Elements::turnedWordPicture(word, QStringLiteral("Times New Roman"), 62);
    // Font metrics in pixels depend on the resolution of the device, so they are taken from an
    // image like the one being checked. The font is the substitute that Times New Roman is
    // measured with.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSizeF(62);
    const QFontMetrics metrics(font, &probe);
    // The word is turned a quarter, so its width decides the picture's height and its height the
    // picture's width.
    EXPECT_NEAR(picture.height(), metrics.horizontalAdvance(word) + 20, 2) << "as high as the word is wide + 20";
    EXPECT_NEAR(picture.width(), metrics.height() + 10, 2) << "as wide as the word is high + 10";
    // Ink only where the turned word lies: right of x = 10 and above the last 10 rows, with the three leading
    // blanks at the bottom end (it reads upwards).
    int lowestInk = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Faint pixels at the smoothed edges of the letters do not count as ink.
            if (qAlpha(picture.pixel(x, y)) > 128) {
                EXPECT_GE(x, 10);
                lowestInk = std::max(lowestInk, y);
            }
        }
    }
    EXPECT_GT(lowestInk, 0) << "the word is drawn";
    // The blanks are measured with the same font, and the 2 rows allow for rounding. A lowestInk
    // of -1 would mean an empty picture, which the check before this one catches.
    EXPECT_LT(lowestInk, picture.height() - 10 - metrics.horizontalAdvance(QStringLiteral("   ")) + 2);
}

TEST(PageElements, PageNumberFooterOnTheLastLineOfEveryPage)
{
    Canvas canvas;
    canvas.setFooter(Elements::pageNumberFooter);
    canvas.setFont(QStringLiteral("Times New Roman"), 12);
    // The break draws the footer of page 1, and finish() that of page 2.
    canvas.newPage();
    EXPECT_EQ(canvas.font().family, QStringLiteral("Times New Roman")) << "the footer's font stays in the footer";
    const Document document = canvas.finish();
    ASSERT_EQ(document.pageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        const Page& page = document.pages[std::size_t(p)];
        ASSERT_EQ(page.items.size(), 1u);
        const Item& footer = page.items.front();
        EXPECT_EQ(page.textOf(footer), QStringLiteral("Side %1").arg(p + 1));
        EXPECT_NEAR(footer.x1 + footer.x2 / 2, 10.5, 1e-5);
        EXPECT_LT(footer.y1, 29.7 - 1.5) << "inside the section: its descent reaches the bottom margin";
        // The baseline must lie between 28.0 and 28.2, just above the lower edge of the section.
        EXPECT_GT(footer.y1, 29.7 - 1.5 - 0.2);
        EXPECT_EQ(document.fonts[footer.ref], (FontEntry{QStringLiteral("Arial"), 11, Regular, qRgb(0, 0, 0)}));
    }
}

// The mark's side is 0.9 * 0.5 = 0.45, and x moves by exactly that, from 3 to 3.45. Text that
// follows starts right at the box unless the caller adds a gap.
TEST(PageElements, CheckMarkAtTheLine)
{
    Canvas canvas;
    canvas.setLineHeight(0.5);
    canvas.setX(3);
    const double top = canvas.lineTop();
    Elements::checkMark(canvas, true);
    EXPECT_NEAR(canvas.x(), 3.45, 1e-9);
    const Document document = canvas.finish();
    const Item& box = document.pages[0].items.back();
    EXPECT_EQ(box.kind, ItemKind::CheckBox);
    EXPECT_EQ(box.flags, 1);
    EXPECT_NEAR(box.y1, top, 1e-5) << "top-aligned with the line";
    EXPECT_NEAR(box.x2 - box.x1, 0.45, 1e-5) << "0.9 line heights";
}
