/*
 * Checks the arithmetic behind printed cells, pictures, logos and lines of text by calling the
 * Rules functions directly, with no page or database set up. Text is measured by a function the
 * test hands in, so no result depends on an installed font. The tables of cases put each case's
 * reason on the trace, so a failure names the case it came from. Lengths are in centimetres where
 * a picture's real size is involved.
 */
#include "printing/CanvasRules.h"

#include <gtest/gtest.h>

using namespace Gobelinox::Print;

namespace {

// Every character one unit wide: the cut is then easy to reason about.
double oneUnitEach(QStringView text) { return double(text.size()); }

struct CutCase
{
    const char16_t* text;
    double width;
    const char16_t* expected;
    const char* why;
};

} // namespace

TEST(CellCut, ShortensCharacterByCharacterFromTheEnd)
{
    // The text with the rabbit is six UTF-16 code units. Width 3 would end between the two halves
    // of the pair, so the cut steps back to two units; width 4 takes both halves.
    const CutCase cases[] = {
        {u"Roskilde", 8, u"Roskilde", "fits exactly: nothing is cut"},
        {u"Roskilde", 20, u"Roskilde", "room to spare"},
        {u"Roskilde", 5, u"Roski", "cut from the end, not from the start"},
        {u"Roskilde", 5.5, u"Roski", "a part of a character does not fit"},
        {u"Roskilde", 0.5, u"", "not even one character fits"},
        {u"Roskilde", -1, u"", "a stop narrower than its padding"},
        {u"", 3, u"", "nothing to cut"},
        {u"Æblehøj", 4, u"Æble", "Danish letters count as one each"},
        {u"ab\U0001F407cd", 3, u"ab", "a surrogate pair is never split: the rabbit goes whole"},
        {u"ab\U0001F407cd", 4, u"ab\U0001F407", "the pair kept when it fits (two code units, measured as two)"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Rules::cutToWidth(QString::fromUtf16(c.text), c.width, oneUnitEach), QString::fromUtf16(c.expected));
    }
}

TEST(CellCut, KeepsTheLongestPrefixThatFitsWithRealWidths)
{
    // Wide and narrow letters: "W" is 3 units, "i" 1.
    const auto measure = [](QStringView t) {
        double w = 0;
        for (const QChar c : t)
            w += c == QLatin1Char('W') ? 3 : 1;
        return w;
    };
    // The prefixes measure 1, 2, 5, 8, 9 and 10. Widths 5 and 8 are met exactly; at 7 the next "W"
    // would make 8, so the text stays at 5.
    EXPECT_EQ(Rules::cutToWidth(QStringLiteral("iiWWii"), 5, measure), QStringLiteral("iiW"));
    EXPECT_EQ(Rules::cutToWidth(QStringLiteral("iiWWii"), 7, measure), QStringLiteral("iiW"));
    EXPECT_EQ(Rules::cutToWidth(QStringLiteral("iiWWii"), 8, measure), QStringLiteral("iiWW"));
}

TEST(PictureBox, ProportionRule)
{
    // 96 dots per inch is 96 / 0.0254 = 3779.5 dots per metre, rounded to a whole number as QImage
    // stores it.
    constexpr int dpi96 = 3780; // dots per metre
    constexpr int dpi192 = 7559;
    struct Case
    {
        double width, height;
        QSize pixels;
        // Across and down can differ: 100 pixels at 7559 are 1.32 cm and at 3780 2.65 cm, so a
        // height of 2 asks for a width of 1.
        int dpmX, dpmY;
        double expectedWidth, expectedHeight;
        const char* why;
    } cases[] = {
        {2, 2, {100, 50}, dpi96, dpi96, 2, 2, "both given: the box as asked, even if it distorts"},
        {0, 2, {100, 50}, dpi96, dpi96, 4, 2, "width from height: twice as wide as high"},
        {-1, 2, {100, 50}, dpi96, dpi96, 4, 2, "a negative width counts as missing"},
        {3, 0, {100, 50}, dpi96, dpi96, 3, 1.5, "height from width"},
        {0, 2, {100, 100}, dpi192, dpi96, 1, 2, "twice the resolution across: half as wide in real size"},
        {0, 0, {96, 192}, dpi96, dpi96, 2.54, 5.08, "both missing: the picture's own size at its resolution"},
        {0, 0, {96, 96}, 0, 0, 2.54, 2.54, "no resolution stored: 96 dpi"},
        {0, 2, {0, 0}, dpi96, dpi96, 0, 2, "an empty picture never divides by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QSizeF box = Rules::pictureBox(c.width, c.height, c.pixels, c.dpmX, c.dpmY);
        // The tolerance takes up the rounded resolutions: 96 pixels at 3780 give 2.5397 and not
        // 2.54. A NaN from a division by zero would fail here too.
        EXPECT_NEAR(box.width(), c.expectedWidth, 0.01);
        EXPECT_NEAR(box.height(), c.expectedHeight, 0.01);
    }
}

TEST(SquareLogo, CentresTheLogoInASquareOfItsLargerSide)
{
    QImage wide(60, 20, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QImage square = Rules::squareLogo(wide);
    EXPECT_EQ(square.size(), QSize(60, 60));
    EXPECT_EQ(square.pixelColor(30, 30), QColor(Qt::red)) << "the middle is logo";
    // Twenty rows starting at row 20 end at row 39, so rows 19 and 40 are the nearest that must be
    // clear.
    EXPECT_EQ(square.pixelColor(30, 19).alpha(), 0) << "above the logo stays clear";
    EXPECT_EQ(square.pixelColor(30, 20), QColor(Qt::red)) << "the logo starts (60-20)/2 = 20 down";
    EXPECT_EQ(square.pixelColor(30, 39), QColor(Qt::red));
    EXPECT_EQ(square.pixelColor(30, 40).alpha(), 0);

    EXPECT_EQ(Rules::squareLogo(QImage()).size(), QSize(100, 100)) << "no picture: 100 pixels";
}

TEST(LinePositions, BaselinesLineBoxesAndLinesLeft)
{
    // A font 0.3 above and 0.1 below its baseline.
    struct Case
    {
        double lineHeight;
        // Section top, plus half of what the line height adds to the glyphs, plus the 0.3 above
        // the baseline: for 0.6 that is 1.0 + 0.1 + 0.3. With 0.3 the extra is -0.1, which gives
        // 1.0 - 0.05 + 0.3 = 1.25.
        double baselineOfFirst; // when the section starts at 1.0
        double top, bottom;     // its box
        const char* why;
    } cases[] = {
        {0.4, 1.3, 1.0, 1.4, "line height equal to the glyphs: the box is the glyphs"},
        {0.6, 1.4, 1.0, 1.6, "0.6: the extra 0.2 shared above and below"},
        {0.9, 1.55, 1.0, 1.9, "0.9"},
        {0.3, 1.25, 1.0, 1.3, "tighter than the glyphs: the box still starts at the section top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const double baseline = Rules::firstBaseline(1.0, c.lineHeight, 0.3, 0.1);
        EXPECT_NEAR(baseline, c.baselineOfFirst, 1e-9);
        // The box is worked out from the baseline just returned, so the two functions must undo
        // each other: the top comes back to 1.0 whatever the line height.
        const Rules::LineBox box = Rules::lineBox(baseline, c.lineHeight, 0.3, 0.1);
        EXPECT_NEAR(box.top, c.top, 1e-9);
        EXPECT_NEAR(box.bottom, c.bottom, 1e-9);
    }

    struct Left
    {
        // Whole lines between top and bottom, rounded down: 12.8 / 0.9 = 14.2 leaves 14.
        double top, bottom, lineHeight;
        int expected;
        const char* why;
    } left[] = {
        {1.5, 28.2, 0.6, 44, "A4 with 1.5 margins: 26.7 / 0.6 = 44.5 lines"},
        {1.0, 13.8, 0.4, 32, "A5 landscape, 1 cm margins, 0.4 lines"},
        {1.0, 13.8, 0.6, 21, "0.6: 21.3"},
        {1.0, 13.8, 0.9, 14, "0.9: 14.2"},
        {1.0, 1.3, 0.1, 3, "0.3 / 0.1 is 2.9999…: slack keeps it 3"},
        {27.9, 28.2, 0.6, 0, "less than one line left"},
        {28.5, 28.2, 0.6, 0, "below the bottom: none, not a negative count"},
        {1.0, 2.0, 0.0, 0, "no line height: no lines"},
    };
    for (const Left& c : left) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Rules::linesLeft(c.top, c.bottom, c.lineHeight), c.expected);
    }
}
