// The print dialog's logic apart from its widgets (the way through its pages, the OK caption, the page set-up, the
// front-page fonts) and printing from the command line.

#include "PrintTestSupport.h"
#include "PrintoutShow.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/uGlobal.h"
#include "data/dataset/EditScope.h"
#include "printing/Catalogue.h"
#include "printing/Combined.h"
#include "printing/EntryCards.h"
#include "printing/EntryList.h"
#include "printing/ExhibitorOverview.h"
#include "printing/ForSale.h"
#include "printing/HonourPrizes.h"
#include "printing/JudgingCards.h"
#include "printing/PointsList.h"
#include "printing/PrintCommand.h"
#include "printing/PrintJobs.h"
#include "printing/ShowLists.h"
#include "printing/Statistics.h"
#include "printing/Trophies.h"
#include "printing/frmPrintWizard.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// toStdString gives UTF-8, the encoding the plain string literals here are compared in, so Danish
// letters match, and googletest prints a failed std::string comparison as readable text.
std::string str(const QString& s) { return s.toStdString(); }

// Presses OK until the dialog prints, writing down each page shown with the OK caption it carries.
QStringList walk(int option, bool frontPage)
{
    // One set of controls lives through all the presses: wizardNext takes it by reference and may
    // change the boxes on the way, as the overview test below shows, so a later press sees what an
    // earlier one left.
    WizardControls controls;
    controls.frontPage = frontPage;
    PrintPage page = PrintPage::Default;
    // The first page is written down before any press, so the list holds one entry per page and
    // then the closing word. Option 5 with a front page gives Default, Katalog, KatalogForside and
    // "print": three presses, four entries.
    QStringList seen{printPageCaption(page) + QStringLiteral(" ") + okCaption(page, option)};
    // The longest way expected below is four pages (option 15 with a front page), so ten presses
    // are ample. The limit makes a dialog that goes round in circles end in a failed comparison
    // instead of a test that hangs.
    for (int presses = 0; presses < 10; ++presses) {
        const WizardStep step = wizardNext(page, option, controls);
        // Print is the one effect that ends the walk, and it returns before step.page is read.
        // With any other effect, FillFrontPage included, the walk just moves on to the page the
        // step names.
        if (step.effect == WizardEffect::Print) {
            seen << QStringLiteral("print");
            return seen;
        }
        page = step.page;
        seen << printPageCaption(page) + QStringLiteral(" ") + okCaption(page, option);
    }
    // No expected list contains these words, so running out of presses fails the comparison and
    // the output shows the pages that were passed.
    seen << QStringLiteral("never prints");
    return seen;
}

TEST(PrintWizard, PagesAndCaptionsOnTheWayToThePrint)
{
    const QString next = QStringLiteral(">> &Næste");
    const QString ok = QStringLiteral("&OK");
    // Builds an entry in the same form as walk does, page caption, blank, OK caption. fromUtf8 is
    // needed because captions such as "Bedømmelseskort" hold letters outside ASCII.
    const auto on = [](const char* page, const QString& caption) { return QString::fromUtf8(page) + ' ' + caption; };
    struct Case
    {
        int option;
        bool frontPage;
        QStringList pages;
    };
    const Case cases[] = {
        {1, false, {on("Default", next), on("Anmeldelsesliste og ejererklæring", ok), "print"}},
        // The lists without options print at once; their pages ("Dommerliste" ...) are never shown.
        {2, false, {on("Default", ok), "print"}},
        {3, false, {on("Default", ok), "print"}},
        {4, false, {on("Default", ok), "print"}},
        // The catalogue's page says "Næste" even when OK prints from there: it cannot know the box will stay empty.
        {5, false, {on("Default", next), on("Katalog", next), "print"}},
        {5, true, {on("Default", next), on("Katalog", next), on("KatalogForside", ok), "print"}},
        {6, false, {on("Default", next), on("Pointliste", ok), "print"}},
        {7, false, {on("Default", ok), "print"}},
        {8, false, {on("Default", next), on("Pokalskilte", ok), "print"}},
        {9, false, {on("Default", ok), "print"}},
        {10, false, {on("Default", ok), "print"}},
        {11, false, {on("Default", next), on("Udstilleroversigt", ok), "print"}},
        {12, false, {on("Default", ok), "print"}},
        {13, false, {on("Default", next), on("Ærespræmieskilte", ok), "print"}},
        {14, false, {on("Default", next), on("Bedømmelseskort", ok), "print"}},
        {15, false, {on("Default", next), on("Katalog", next), on("Udstilleroversigt", ok), "print"}},
        {15,
         true,
         {on("Default", next), on("Katalog", next), on("KatalogForside", next), on("Udstilleroversigt", ok), "print"}},
        {16, false, {on("Default", ok), "print"}},
        {17, false, {on("Default", ok), "print"}},
        // "Medtag forside" matters only to the two printouts with a catalogue.
        {1, true, {on("Default", next), on("Anmeldelsesliste og ejererklæring", ok), "print"}},
        {2, true, {on("Default", ok), "print"}},
    };
    // Both lists are joined into one string, so a wrong way through the dialog is printed whole,
    // beside the expected one, rather than as a single differing page.
    for (const Case& c : cases)
        EXPECT_EQ(str(walk(c.option, c.frontPage).join(" / ")), str(c.pages.join(" / ")))
            << "option " << c.option << (c.frontPage ? " with front page" : "");
}

TEST(PrintWizard, FrontPageIsFilledOnTheWayIn)
{
    // The walk above skips over effects, so this test looks at one directly. It starts on the
    // catalogue's page with the front page ticked; OK from there must ask for the front page to be
    // filled, for both printouts that contain a catalogue.
    for (int option : {poCatalogue, poCombined1}) {
        WizardControls controls;
        controls.frontPage = true;
        EXPECT_EQ(wizardNext(PrintPage::Catalogue, option, controls).effect, WizardEffect::FillFrontPage) << option;
    }
}

TEST(PrintWizard, CatalogueAndCombinedPrintSetTheOverviewBoxes)
{
    // A row gives the state of the boxes before OK on the first page and the state wizardNext must
    // leave them in.
    struct Case
    {
        int option;
        bool available;    // the catalogue can append the overview
        bool tickedBefore; // "Tilføj udstilleroversigt med tilmeldte dyr" before OK
        bool enabledAfter; // … and after
        bool tickedAfter;
        bool onlyWithAnimals; // "Alle der har tilmeldt dyr til aktuel skue" after
    };
    const Case cases[] = {
        {poCatalogue, true, true, true, true, false},
        // Without the overview's routine the box stays off, so the catalogue never promises it.
        {poCatalogue, false, false, false, false, false},
        // The combined print appends its own overview of exhibitors with animals; the catalogue's would repeat it.
        {poCombined1, true, true, false, false, true},
        {poCombined1, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        WizardControls controls;
        controls.overviewAvailable = c.available;
        // The box starts disabled in every row, so an enabled box afterwards can only be the work
        // of wizardNext.
        controls.overviewEnabled = false;
        controls.overviewTicked = c.tickedBefore;
        // The returned step is dropped on purpose: what counts here is the change made to
        // controls, which is passed by reference.
        wizardNext(PrintPage::Default, c.option, controls);
        EXPECT_EQ(controls.overviewEnabled, c.enabledAfter) << c.option << ' ' << c.available;
        EXPECT_EQ(controls.overviewTicked, c.tickedAfter) << c.option << ' ' << c.available;
        EXPECT_EQ(controls.onlyWithAnimals, c.onlyWithAnimals) << c.option << ' ' << c.available;
    }
}

// Close ends the dialog from the first page alone. From the eight options pages it must answer
// false, since there it leads back instead of dropping what the user has chosen.
TEST(PrintWizard, CloseGoesBackFromAnOptionsPage)
{
    EXPECT_TRUE(closesDialog(PrintPage::Default));
    for (PrintPage p :
         {PrintPage::EntryList, PrintPage::Catalogue, PrintPage::CatalogueFront, PrintPage::PointsList,
          PrintPage::TrophySigns, PrintPage::ExhibitorOverview, PrintPage::HonourSigns, PrintPage::JudgingCards})
        EXPECT_FALSE(closesDialog(p)) << str(printPageCaption(p));
}

// One row of the table below: choose alters a default PrintChoice, and pageSetupFor must then give
// exactly the expected paper, orientation and margins.
struct SetupCase
{
    const char* what;
    std::function<void(PrintChoice&)> choose;
    PageSetup expected;
};

// qFuzzyCompare is relative, so against 0 it accepts nothing but 0 itself, and the labels have a
// margin of 0. Adding 1 to both sides turns it into a nearly absolute test: 0 and 1e-15 would
// differ, but 1 and 1 + 1e-15 are equal.
bool sameSetup(const PageSetup& a, const PageSetup& b)
{
    return a.paper == b.paper && a.orientation == b.orientation && qFuzzyCompare(a.left + 1, b.left + 1) &&
           qFuzzyCompare(a.right + 1, b.right + 1) && qFuzzyCompare(a.top + 1, b.top + 1) &&
           qFuzzyCompare(a.bottom + 1, b.bottom + 1);
}

// Puts a set-up on one line for the failure message, margins in the order left, right, top,
// bottom; the labels' reads "A4 portrait 0.63/0.63/1.37/0". Paper and orientation are two-way
// choices here, so a further paper size would be printed as A5 until it is added.
std::string describe(const PageSetup& s)
{
    return QStringLiteral("%1 %2 %3/%4/%5/%6")
        .arg(s.paper == Paper::A4 ? "A4" : "A5", s.orientation == Orientation::Portrait ? "portrait" : "landscape")
        .arg(s.left)
        .arg(s.right)
        .arg(s.top)
        .arg(s.bottom)
        .toStdString();
}

// The rows come in pairs that differ in one option, or in the printout's number with the same
// option, so a rule placed too early or made too wide shows up. Layout Labels37 gives the label
// margins for printout 11 but plain A4 for 15.
TEST(PrintJobs, PageSetupTakesTheFirstMatchingRow)
{
    const PageSetup a4 = {Paper::A4, Orientation::Portrait, 1.5, 1.5, 1.5, 1.5};
    const PageSetup a4Landscape = {Paper::A4, Orientation::Landscape, 1.5, 1.5, 1.5, 1.5};
    const PageSetup labels = {Paper::A4, Orientation::Portrait, 0.63, 0.63, 1.37, 0};
    // Makes a row's choose function that sets the number and leaves all options at their defaults.
    // It thereby also pins those defaults: printout(1) must come out landscape, printout(14) on
    // A5.
    const auto printout = [](int n) { return [n](PrintChoice& c) { c.printout = n; }; };
    const SetupCase cases[] = {
        {"labels 3x7", [](PrintChoice& c) { c.printout = 11, c.overviewLayout = ExhibitorLayout::Labels37; }, labels},
        {"labels 3x8", [](PrintChoice& c) { c.printout = 11, c.overviewLayout = ExhibitorLayout::Labels38; }, labels},
        {"labels 3x6", [](PrintChoice& c) { c.printout = 11, c.overviewLayout = ExhibitorLayout::Labels36; }, labels},
        {"overview list", printout(11), a4},
        // The combined print's set-up follows its own number, whatever its overview's layout.
        {"combined 1 with labels",
         [](PrintChoice& c) { c.printout = 15, c.overviewLayout = ExhibitorLayout::Labels37; }, a4},
        {"trophy signs 4", [](PrintChoice& c) { c.printout = 8, c.trophySigns.fourPerPage = true; }, a4Landscape},
        {"trophy signs 2", printout(8), a4},
        // Each kind of sign has its own choice: the honour-prize signs' four do not turn the trophy signs.
        {"trophy signs, honour's 4", [](PrintChoice& c) { c.printout = 8, c.honourSigns.fourPerPage = true; }, a4},
        {"honour signs 4", [](PrintChoice& c) { c.printout = 13, c.honourSigns.fourPerPage = true; }, a4Landscape},
        {"honour signs 2", printout(13), a4},
        {"entry list", printout(1), a4Landscape},
        {"entry list portrait", [](PrintChoice& c) { c.printout = 1, c.entryPortrait = true; }, a4},
        {"entry cards", printout(17), {Paper::A4, Orientation::Landscape, 1, 1, 1, 1}},
        {"cards A5", printout(14), {Paper::A5, Orientation::Landscape, 1, 1, 1, 1}},
        {"cards A4",
         [](PrintChoice& c) { c.printout = 14, c.cards = CardLayout::A4Two; },
         {Paper::A4, Orientation::Portrait, 1, 1, 1, 1}},
        {"catalogue", printout(5), a4},
        {"points list", printout(6), a4},
        {"combined 2", printout(16), a4},
    };
    for (const SetupCase& c : cases) {
        // A fresh choice for each row keeps an option set by one row from reaching the next.
        PrintChoice choice;
        c.choose(choice);
        const PageSetup got = pageSetupFor(choice);
        EXPECT_TRUE(sameSetup(got, c.expected))
            << c.what << ": " << describe(got) << " wanted " << describe(c.expected);
    }
}

// The printouts' own set-up agrees with the dialog's, so a printout made on its own looks like the dialog's.
TEST(PrintJobs, PageSetupAgreesWithThePrintouts)
{
    // This choice is reused at the start and the end of the test, with the number and the one
    // option that matters set anew before each comparison. The lambda further down has its own c,
    // which hides this one.
    PrintChoice c;
    c.printout = poCatalogue;
    EXPECT_TRUE(sameSetup(pageSetupFor(c), cataloguePageSetup()));
    c.printout = poJudgingCards;
    for (CardLayout layout : {CardLayout::A5, CardLayout::A4Two}) {
        c.cards = layout;
        EXPECT_TRUE(sameSetup(pageSetupFor(c),
                              judgingCardPageSetup({layout == CardLayout::A5 ? CardPaper::A5 : CardPaper::A4Two})));
    }
    // Compares the dialog's set-up for a default choice, altered by choose, with the set-up the
    // printout declares for itself. An empty choose, passed as {}, means the defaults; it has to
    // be tested first, as calling an empty std::function throws.
    const auto same = [](int printout, const std::function<void(PrintChoice&)>& choose, const PageSetup& own) {
        PrintChoice c;
        c.printout = printout;
        if (choose)
            choose(c);
        return sameSetup(pageSetupFor(c), own);
    };
    // Orientation is the one entry list option varied here; the two other flags stay false on the
    // printout's side and at their defaults in the choice.
    for (bool portrait : {false, true})
        EXPECT_TRUE(same(
            poEntryList, [portrait](PrintChoice& c) { c.entryPortrait = portrait; },
            entryListPageSetup({false, false, portrait})))
            << portrait;
    // The dialog and the overview have separate enumerations for the same four layouts. This table
    // is the pairing the test relies on, so a new layout needs a row here.
    const std::pair<ExhibitorLayout, OverviewLayout> layouts[] = {
        {ExhibitorLayout::List, OverviewLayout::List},
        {ExhibitorLayout::Labels37, OverviewLayout::Labels3x7},
        {ExhibitorLayout::Labels38, OverviewLayout::Labels3x8},
        {ExhibitorLayout::Labels36, OverviewLayout::Labels3x6}};
    for (const auto& [mine, theirs] : layouts) {
        const auto choose = [mine](PrintChoice& c) { c.overviewLayout = mine; };
        EXPECT_TRUE(same(poExhibitorOverview, choose, exhibitorOverviewPageSetup({theirs, false, false})));
        // The combined print is given the same overview layout on both sides. Since the table test
        // above wants plain A4 for printout 15 even with labels, its own set-up must disregard the
        // layout too.
        Combined1Options combined;
        combined.overview.layout = theirs;
        EXPECT_TRUE(same(poCombined1, choose, combined1PageSetup(combined)));
    }
    EXPECT_TRUE(same(poJudgesList, {}, judgesListPageSetup()));
    EXPECT_TRUE(same(poCageCardList, {}, cageCardListPageSetup()));
    EXPECT_TRUE(same(poCashierList, {}, cashierListPageSetup()));
    EXPECT_TRUE(same(poPointsList, {}, pointsListPageSetup()));
    EXPECT_TRUE(same(poTrophyList, {}, trophyListPageSetup()));
    EXPECT_TRUE(same(poStatistics, {}, statisticsPageSetup()));
    EXPECT_TRUE(same(poForSale, {}, forSalePageSetup()));
    EXPECT_TRUE(same(poHonourPrizeList, {}, honourPrizeListPageSetup()));
    EXPECT_TRUE(same(poCombined2, {}, combined2PageSetup()));
    EXPECT_TRUE(same(poEntryCards, {}, entryCardsPageSetup()));
    // Two and four signs per page are tried for both kinds of sign. The frame and the vertical
    // text are simply left on, as they are not what is compared.
    for (bool four : {false, true}) {
        c.printout = poTrophySigns;
        c.trophySigns.fourPerPage = four;
        EXPECT_TRUE(sameSetup(pageSetupFor(c), trophySignPageSetup({four, true, true}))) << four;
        c.printout = poHonourPrizeSigns;
        c.honourSigns.fourPerPage = four;
        EXPECT_TRUE(sameSetup(pageSetupFor(c), honourPrizeSignPageSetup({four, true, true}))) << four;
    }
}

TEST(PrintJobs, CaptionsInTheDialogsOrder)
{
    EXPECT_EQ(str(printoutCaption(1)), "Anmeldelsesliste og ejererklæring");
    EXPECT_EQ(str(printoutCaption(5)), "Katalog");
    EXPECT_EQ(str(printoutCaption(12)), "Ærespræmieliste");
    EXPECT_EQ(str(printoutCaption(17)), "Anmeldelseskort for skuer med udskrevne bedømmelseskort");
    // The numbers run from 1 to 17, so 0 and 18 are the nearest ones outside. Both must give an
    // empty caption instead of reading past the list.
    EXPECT_TRUE(printoutCaption(0).isEmpty());
    EXPECT_TRUE(printoutCaption(18).isEmpty());
}

// ---- front-page fonts

class FrontPageFonts : public ::testing::Test
{
protected:
    // googletest makes a new fixture object for each test, so each has its own folder, and
    // fonts.ini does not exist until the test stores something in it.
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("fonts.ini")); }
};

TEST_F(FrontPageFonts, ColourAndStyleAsStored)
{
    // The stored colour has red in its lowest byte: pure blue is 0xFF0000.
    const struct
    {
        // The mixed colour has three different bytes, so any swap of channels shows: red 0x12 goes
        // lowest, green 0x34 is shifted by 8 and blue 0x56 by 16, which gives 0x563412. Pure
        // colours alone would not reveal every mistake.
        QColor color;
        quint32 value;
    } colours[] = {{Qt::black, 0},
                   {Qt::red, 0xff},
                   {Qt::green, 0xff00},
                   {Qt::blue, 0xff0000},
                   {QColor(0x12, 0x34, 0x56), 0x563412},
                   {Qt::white, 0xffffff}};
    for (const auto& c : colours) {
        EXPECT_EQ(colorValue(c.color), c.value) << str(c.color.name());
        EXPECT_EQ(colorFromValue(c.value), c.color) << c.value;
    }
    const struct
    {
        bool bold, italic, underline, strikeOut;
        // The styles are added as bits: bold 1, italic 2, underline 4, strike-out 8. Bold with
        // underline is 1 + 4 = 5, and all four together make 15, the highest value there is.
        int bits;
    } styles[] = {{false, false, false, false, 0}, {true, false, false, false, 1}, {false, true, false, false, 2},
                  {false, false, true, false, 4},  {false, false, false, true, 8}, {true, true, true, true, 15},
                  {true, false, true, false, 5}};
    for (const auto& s : styles) {
        QFont f(QStringLiteral("Arial"), 12);
        f.setBold(s.bold);
        f.setItalic(s.italic);
        f.setUnderline(s.underline);
        f.setStrikeOut(s.strikeOut);
        EXPECT_EQ(fontStyleBits(f), s.bits);
        // The bits are laid on a new plain font, not on f, so the styles read back can come from
        // applyFontStyleBits alone.
        QFont back(QStringLiteral("Arial"), 12);
        applyFontStyleBits(back, s.bits);
        EXPECT_EQ(back.bold(), s.bold) << s.bits;
        EXPECT_EQ(back.italic(), s.italic) << s.bits;
        EXPECT_EQ(back.underline(), s.underline) << s.bits;
        EXPECT_EQ(back.strikeOut(), s.strikeOut) << s.bits;
    }
}

TEST_F(FrontPageFonts, RoundTripForEveryBox)
{
    // The row's index is the box number. All five rows differ, so a value stored under the wrong
    // element is noticed; style 12 is underline 4 plus strike-out 8.
    const struct
    {
        const char* family;
        int size;
        int style;
        QColor color;
    } fonts[frontPageBoxCount] = {{"Times New Roman", 28, 1, Qt::darkRed},
                                  {"Arial", 16, 2, Qt::blue},
                                  {"Tahoma", 14, 0, Qt::black},
                                  {"Courier New", 9, 12, QColor(0x12, 0x34, 0x56)},
                                  {"Arial", 20, 15, Qt::darkGreen}};
    {
        // The block ends the life of the writing settings object, whose destructor saves what is
        // pending to fonts.ini. The object made after it then reads what was stored.
        QSettings settings(file(), QSettings::IniFormat);
        for (int box = 0; box < frontPageBoxCount; ++box) {
            FrontPageFont f;
            f.font = QFont(QString::fromLatin1(fonts[box].family), fonts[box].size);
            applyFontStyleBits(f.font, fonts[box].style);
            f.color = fonts[box].color;
            storeFrontPageFont(settings, box, f);
        }
    }
    QSettings settings(file(), QSettings::IniFormat);
    // The stored values under each element's own key, as the program always kept them.
    EXPECT_EQ(settings.value(QStringLiteral("Navn/FontName")).toString(), QStringLiteral("Times New Roman"));
    // These lines tie box numbers to element names: row 0 is "Navn", row 1, the blue one, is
    // "Sted" and row 3 is "Info". Renumbering the boxes would attach users' stored fonts to other
    // elements.
    EXPECT_EQ(settings.value(QStringLiteral("Navn/FontSize")).toInt(), 28);
    EXPECT_EQ(settings.value(QStringLiteral("Sted/FontColor")).toLongLong(), 0xff0000);
    EXPECT_EQ(settings.value(QStringLiteral("Info/FontStyle")).toInt(), 12);
    // The whole list of groups is compared, so a stray group fails as much as a missing one. The
    // expected order is alphabetical, not the order of the boxes.
    EXPECT_EQ(settings.childGroups(),
              QStringList({QStringLiteral("Forening"), QStringLiteral("Info"), QStringLiteral("Navn"),
                           QStringLiteral("Periode"), QStringLiteral("Sted")}));
    for (int box = 0; box < frontPageBoxCount; ++box) {
        const std::optional<FrontPageFont> f = loadFrontPageFont(settings, box);
        ASSERT_TRUE(f.has_value()) << box;
        // QFont::family gives the name that was asked for, not the font the system found for it,
        // so this holds on a machine without Tahoma or Times New Roman.
        EXPECT_EQ(str(f->font.family()), fonts[box].family) << box;
        EXPECT_EQ(f->font.pointSize(), fonts[box].size) << box;
        EXPECT_EQ(fontStyleBits(f->font), fonts[box].style) << box;
        EXPECT_EQ(f->color, fonts[box].color) << box;
    }
}

// Colours as other programs may have stored them: the window text colour of the system (0x80000008, signed or
// not) and a palette-relative red (0x020000FF).
TEST_F(FrontPageFonts, StoredColourValues)
{
    const struct
    {
        // The values are decimal text, as an INI file holds them. -2147483640 is -2147483648 + 8
        // and 2147483656 is 2147483648 + 8, the same 32 bits read as signed and as unsigned;
        // 33554687 is 0x02000000 + 255.
        const char* stored;
        QColor color;
    } cases[] = {{"-2147483640", Qt::black},
                 {"2147483656", Qt::black},
                 {"33554687", Qt::red},
                 {"255", Qt::red},
                 {"16711680", Qt::blue}};
    for (const auto& c : cases) {
        QSettings settings(file(), QSettings::IniFormat);
        FrontPageFont f;
        f.font = QFont(QStringLiteral("Arial"), 12);
        storeFrontPageFont(settings, fbInfo, f);
        // A complete font is stored first and then the colour alone is overwritten, so the name,
        // size and style are good and the result depends on this value.
        settings.setValue(QStringLiteral("Info/FontColor"), QString::fromLatin1(c.stored));
        const std::optional<FrontPageFont> loaded = loadFrontPageFont(settings, fbInfo);
        ASSERT_TRUE(loaded.has_value()) << c.stored;
        EXPECT_EQ(loaded->color, c.color) << c.stored;
    }
}

TEST_F(FrontPageFonts, ABoxWithoutAKeyKeepsItsFont)
{
    QSettings settings(file(), QSettings::IniFormat);
    // A box that was never stored is an ordinary case: it gives no value and no exception, unlike
    // the malformed values of the next test.
    EXPECT_FALSE(loadFrontPageFont(settings, fbSted).has_value());
}

TEST_F(FrontPageFonts, WhatCannotBeAFontIsReportedByItsElement)
{
    const struct
    {
        // The numbers sit just outside what is accepted: size 0, style 16 (one above all four
        // bits), and colours one below the lowest signed and one above the highest unsigned 32-bit
        // value, -2147483649 and 4294967296.
        const char* key;
        const char* value;
    } bad[] = {{"FontSize", "stor"},        {"FontSize", "0"},   {"FontColor", "-2147483649"},
               {"FontColor", "4294967296"}, {"FontStyle", "16"}, {"FontName", ""}};
    for (const auto& b : bad) {
        // The settings object of the previous pass is gone by now and has saved its bad value.
        // Removing the file lets each row start from a good font with a single wrong key.
        QFile::remove(file());
        QSettings settings(file(), QSettings::IniFormat);
        FrontPageFont f;
        f.font = QFont(QStringLiteral("Arial"), 12);
        storeFrontPageFont(settings, fbSted, f);
        settings.setValue(QStringLiteral("Sted/") + QLatin1String(b.key), QString::fromLatin1(b.value));
        try {
            loadFrontPageFont(settings, fbSted);
            // Reached when nothing was thrown. It records a failure without leaving the loop, so
            // the remaining rows are still tried.
            ADD_FAILURE() << b.key << '=' << b.value << " was read as a font";
        } catch (const Error& e) {
            // The message must name both the element and the key, because a user with five boxes
            // and four values for each could not otherwise tell which entry to correct.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Indlæsning af skrifttype til \"Sted\" fejlede:\r\n")))
                << str(e.message());
            EXPECT_TRUE(e.message().contains(QLatin1String(b.key))) << str(e.message());
        }
    }
}

TEST_F(FrontPageFonts, AStoreThatCannotBeWrittenSaysSo)
{
    // A settings file whose folder is a file can never be written.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    // An ordinary file now stands where the folder would have to be, so the path below it cannot
    // be created by any user. Taking away write permission would not stop an administrator's
    // account.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings settings(dir.filePath(QStringLiteral("blocker/fonts.ini")), QSettings::IniFormat);
    FrontPageFont f;
    f.font = QFont(QStringLiteral("Arial"), 12);
    try {
        // QSettings keeps changes in memory and reports a failed write through its status once it
        // has synchronised. The exception must come from this call, so storing cannot leave the
        // writing to the destructor, where the failure would pass unseen.
        storeFrontPageFont(settings, fbNavn, f);
        ADD_FAILURE() << "stored into a file that cannot exist";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Gem af skrifttype til \"Navn\" fejlede:\r\n")))
            << str(e.message());
    }
}

TEST_F(FrontPageFonts, TheFontIsLaidOverTheWholeText)
{
    FrontPageFont f;
    f.font = QFont(QStringLiteral("Times New Roman"), 30);
    f.font.setItalic(true);
    f.color = Qt::red;
    // Two paragraphs and a bold word make several pieces of text, so a font laid on just the start
    // of the text, or on the first paragraph, would be caught below.
    const QString html = withFont(QStringLiteral("<p>Første linje</p><p>Anden <b>linje</b></p>"), f);
    QTextDocument d;
    d.setHtml(html);
    EXPECT_EQ(d.toPlainText(), QStringLiteral("Første linje\nAnden linje"));
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        // A block is split into fragments of uniform format. The second paragraph can thus hold
        // "Anden " and the bold "linje" separately, and both must carry the font, the size, the
        // slant and the colour.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // value(0) gives an empty string for an empty list, so a fragment without a font
            // family fails the comparison instead of reading out of range.
            EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
            EXPECT_EQ(format.fontPointSize(), 30);
            EXPECT_TRUE(format.fontItalic());
            EXPECT_EQ(format.foreground().color(), QColor(Qt::red));
        }
    }
}

// ---- the command line

struct ParseCase
{
    // The arguments as they stand after the program's name, and a test of the choice they lead to.
    // The checks also look at options that were not given, to see that these kept their defaults.
    QStringList arguments;
    std::function<bool(const PrintChoice&)> check;
};

TEST(PrintCommandLine, OptionsBecomeTheDialogsChoice)
{
    const auto args = [](std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* a : list)
            l << QString::fromUtf8(a);
        return l;
    };
    const ParseCase cases[] = {
        {args({"--print", "5", "--pdf", "k.pdf", "skue"}),
         [](const PrintChoice& c) { return c.printout == 5 && c.pageNumbers && !c.catalogueFrontPage; }},
        // Options may come before the printout's number.
        {args({"--forside", "--logo", "--dommere", "--print", "5", "--pdf", "k.pdf", "skue"}),
         [](const PrintChoice& c) { return c.catalogueFrontPage && c.frontPageLogo && c.catalogueJudges; }},
        {args({"--print", "6", "--per-side", "300", "--uden-sidenummer", "--txt", "p.txt", "skue"}),
         [](const PrintChoice& c) { return c.pointsPerPage == 300 && !c.pageNumbers; }},
        {args({"--print", "8", "--4-pr-side", "--uden-ramme", "--html", "s.html", "skue"}),
         [](const PrintChoice& c) {
             // The option --4-pr-side serves both kinds of sign and must act on the one being
             // printed: with printout 8 the honour-prize signs keep two per page.
             return c.trophySigns.fourPerPage && !c.trophySigns.frame && c.trophySigns.verticalText &&
                    !c.honourSigns.fourPerPage;
         }},
        {args({"--print", "13", "--uden-lodret-tekst", "--rtf", "s.rtf", "skue"}),
         [](const PrintChoice& c) { return !c.honourSigns.verticalText && c.trophySigns.verticalText; }},
        {args({"--print", "5", "--udstilleroversigt", "--pdf", "k.pdf", "skue"}),
         [](const PrintChoice& c) { return c.catalogueOverview; }},
        {args({"--print", "15", "--labels", "3x8", "--forside", "--pdf", "k.pdf", "skue"}),
         [](const PrintChoice& c) { return c.overviewLayout == ExhibitorLayout::Labels38 && c.catalogueFrontPage; }},
        {args({"--print", "11", "--kun-med-dyr", "--labels", "3x6", "--pdf", "l.pdf", "skue"}),
         [](const PrintChoice& c) {
             return c.overviewOnlyWithAnimals && c.overviewLayout == ExhibitorLayout::Labels36;
         }},
        {args({"--print", "1", "--uden-alder", "--til-salg", "--lodret", "--pdf", "a.pdf", "skue"}),
         [](const PrintChoice& c) { return c.entryOmitAge && c.entryForSale && c.entryPortrait; }},
        {args({"--print", "14", "--a4", "--stambog", "--pdf", "c.pdf", "skue"}),
         [](const PrintChoice& c) { return c.cards == CardLayout::A4Two && c.cardsHerdBook; }},
    };
    for (const ParseCase& c : cases) {
        try {
            // A refused command line throws Error. It is caught for each row, so one refusal is
            // reported with its arguments and the others are still tried.
            const PrintCommand command = parsePrintCommand(c.arguments);
            EXPECT_TRUE(c.check(command.choice)) << str(c.arguments.join(' '));
            EXPECT_EQ(command.show, QStringLiteral("skue"));
        } catch (const Error& e) {
            ADD_FAILURE() << str(c.arguments.join(' ')) << ": " << str(e.message());
        }
    }
    // The show's path is taken as written, with no folder added in front, and the writer's name is
    // the file option without its dashes.
    const PrintCommand command = parsePrintCommand({"--print", "5", "--pdf", "k.pdf", "/srv/skuer/Roskilde"});
    EXPECT_EQ(command.writer, QStringLiteral("pdf"));
    EXPECT_EQ(command.file, QStringLiteral("k.pdf"));
    EXPECT_EQ(command.show, QStringLiteral("/srv/skuer/Roskilde"));
    // Help needs no printout, file or show, although leaving out any of these is otherwise an
    // error.
    EXPECT_TRUE(parsePrintCommand({"--help"}).help);
}

TEST(PrintCommandLine, WhatCannotBeUsedIsSaidInDanish)
{
    const struct
    {
        // Some rows lack more than one thing, so they also fix which message comes first: a bare
        // --print is answered about the number, not about the file or the folder. In "--pdf
        // --forside" the second word is an option and must not be taken as the file's name.
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--print", "18", "--pdf", "x.pdf", "skue"}, "Der findes ingen udskrift nr. \"18\"; se skue --help."},
        {{"--print", "fem", "--pdf", "x.pdf", "skue"}, "Der findes ingen udskrift nr. \"fem\"; se skue --help."},
        {{"--print"}, "--print skal efterfølges af udskriftens nummer (1-17)."},
        {{"--pdf", "x.pdf", "skue"}, "Angiv udskriften med --print <nummer>; se skue --help."},
        {{"--print", "5", "skue"}, "Angiv filen der skal skrives med --pdf, --txt, --html eller --rtf."},
        {{"--print", "5", "--pdf", "--forside", "skue"}, "--pdf skal efterfølges af et filnavn."},
        {{"--print", "5", "--pdf", "x.pdf", "--txt", "x.txt", "skue"},
         "Angiv kun én fil at skrive (--pdf, --txt, --html eller --rtf)."},
        {{"--print", "5", "--pdf", "x.pdf"}, "Angiv skuets mappe til sidst."},
        {{"--print", "5", "--pdf", "x.pdf", "a", "b"}, "Kun én skuemappe kan angives, ikke \"a\", \"b\"."},
        {{"--print", "5", "--farve", "--pdf", "x.pdf", "skue"}, "Ukendt tilvalg \"--farve\"; se skue --help."},
        {{"--print", "2", "--forside", "--pdf", "x.pdf", "skue"},
         "Tilvalget --forside hører ikke til udskrift nr. 2 (Dommerliste)."},
        {{"--print", "11", "--labels", "4x4", "--pdf", "x.pdf", "skue"},
         "--labels skal være 3x7, 3x8 eller 3x6, ikke \"4x4\"."},
        // Combined print 1 always lists only the exhibitors with animals, and never the catalogue's own overview.
        {{"--print", "15", "--kun-med-dyr", "--pdf", "x.pdf", "skue"},
         "Tilvalget --kun-med-dyr hører ikke til udskrift nr. 15 (Kombinations udskrift 1)."},
        {{"--print", "15", "--udstilleroversigt", "--pdf", "x.pdf", "skue"},
         "Tilvalget --udstilleroversigt hører ikke til udskrift nr. 15 (Kombinations udskrift 1)."},
        {{"--print", "6", "--per-side", "150", "--pdf", "x.pdf", "skue"},
         "--per-side skal være 100, 200 eller 300, ikke \"150\"."},
    };
    for (const auto& c : cases) {
        try {
            parsePrintCommand(c.arguments);
            ADD_FAILURE() << str(c.arguments.join(' ')) << " was taken";
        } catch (const Error& e) {
            // The text is compared whole, so changing a message's wording means changing it here
            // as well.
            EXPECT_EQ(str(e.message()), c.message) << str(c.arguments.join(' '));
        }
    }
}

TEST(PrintCommandLine, HelpListsEveryPrintoutAndOption)
{
    const QString help = printCommandHelp();
    for (int n = 1; n <= printoutCount; ++n)
        EXPECT_TRUE(help.contains(printoutCaption(n))) << n;
    for (const char* option : {"--uden-sidenummer", "--forside", "--per-side 100|200|300", "--4-pr-side",
                               "--labels 3x7|3x8|3x6", "--stambog", "--pdf", "--txt", "--html", "--rtf"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // A script run beside the open program is told why it is refused and what would let it print.
    EXPECT_TRUE(help.contains(QStringLiteral("forbindelsesmetoden \"Server\"")));
}

// The show of the printout tests as a folder a script would name: its databases closed, the standard and the
// members where the program's settings put them.
class PrintCommandRun : public ::testing::Test
{
protected:
    // Runs before the first test of this fixture. From then on QStandardPaths answers with
    // locations set aside for tests, which must be in force before SetUp asks for the data folder
    // and copies databases into it.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        show = std::make_unique<PrintoutShow>();
        // The command opens the databases itself, so the fixture lets go of them first; this also
        // comes before they are copied. Tests that need the data afterwards call open again.
        show->fixture().close();
        const QString data = uGlobal::Folders().DataFolder;
        QDir().mkpath(data);
        for (const auto& [from, to] : {std::pair{show->fixture().standardFile(), QStringLiteral("STANDARD.GDB")},
                                       std::pair{show->fixture().memberFile(), QStringLiteral("MEDLEM.FDB")}}) {
            // QFile::copy refuses to replace a file that exists, and an earlier test of this
            // fixture leaves its copies behind. The names are appended directly, so DataFolder has
            // to end in a separator.
            QFile::remove(data + to);
            ASSERT_TRUE(QFile::copy(from, data + to));
        }
        folder = show->fixture().path(QStringLiteral("Show"));
    }

    // Runs the command as a script would and returns its exit code. The tests below expect 0 for a
    // written file or the help, 1 when the show, the printout or the file fails, and 2 for
    // arguments that cannot be used.
    int run(const QStringList& arguments)
    {
        // Several tests call run more than once; without clearing, the messages of an earlier
        // command would still be there when the next one's are checked.
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        // The program's own way with messages, not the tests' seam: they go to the error output.
        DialogSeam::disable();
        const int code = runPrintCommand(arguments, o, e);
        DialogSeam::enable();
        return code;
    }

    std::unique_ptr<PrintoutShow> show;
    QString folder;
    QTemporaryDir outDir;
    QString out, err;
};

TEST_F(PrintCommandRun, CatalogueToPdf)
{
    const QString pdf = outDir.filePath(QStringLiteral("katalog.pdf"));
    // Asserted, not just expected: without the file, the tools below would have nothing to read.
    ASSERT_EQ(run({"--print", "5", "--forside", "--pdf", pdf, folder}), 0) << str(err);
    EXPECT_TRUE(err.isEmpty()) << str(err);
    const QString text =
        PrintTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The front page, the opening texts, the column header and the animals under their exhibitors.
    for (const char* expected : {"Sjællandsk Vinterskue", "Velkommen til årets skue", "Kat.nr.", "Bo Berg, Køge",
                                 "Ida Ødegaard, Ærøskøbing", "Side 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << str(text);

    // The same pages as the dialog's catalogue with the same choices.
    show->fixture().open();
    // The same choice is rendered directly, to give the page count the file must have. The texts
    // have to be put into the choice by prepareTexts before renderChoice reads it.
    PrintChoice choice;
    choice.printout = poCatalogue;
    choice.catalogueFrontPage = true;
    {
        const std::unique_ptr<QSettings> fonts = frontPageFontSettings();
        prepareTexts(show->dm(), choice, *fonts);
    }
    const std::optional<Document> document = renderChoice(show->dm(), choice);
    ASSERT_TRUE(document.has_value());
    const QString info = PrintTest::run(QStringLiteral("pdfinfo"), {pdf});
    // The line end after the number keeps 1 page from matching 12, and the white space before it
    // keeps 2 from matching 12.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(document->pages.size()))))
        << str(info);
    // pdftotext closes every page with a form feed, so counting them is a second way to count the
    // pages, independent of pdfinfo.
    EXPECT_EQ(text.count(QLatin1Char('\f')), int(document->pages.size()));
}

// Every printout of the dialog gives its pages through the one dispatch, on paper of its set-up.
TEST_F(PrintCommandRun, EveryPrintoutThroughTheDispatch)
{
    show->fixture().open();
    QTemporaryDir fontsDir;
    // An empty settings file of the test's own keeps stored front-page fonts from having a part in
    // the result.
    QSettings fonts(fontsDir.filePath(QStringLiteral("fonts.ini")), QSettings::IniFormat);
    for (int n = 1; n <= printoutCount; ++n) {
        PrintChoice choice;
        choice.printout = n;
        prepareTexts(show->dm(), choice, fonts);
        DialogSeam::takeShown();
        const std::optional<Document> document = renderChoice(show->dm(), choice);
        // The document is dereferenced right after this, so an empty result has to stop the test
        // here.
        ASSERT_TRUE(document.has_value()) << n;
        EXPECT_GT(document->pageCount(), 0) << n;
        const PageSetup setup = pageSetupFor(choice);
        // Pages are measured in centimetres, so 0.01 allows a tenth of a millimetre. The first
        // page stands for the document.
        EXPECT_NEAR(document->pages.front().width, setup.pageWidth(), 0.01) << n;
        EXPECT_NEAR(document->pages.front().height, setup.pageHeight(), 0.01) << n;
        // A default printout of the shared show must not put up a message, because on the command
        // line a message on the way means that no file is written.
        EXPECT_EQ(DialogSeam::takeTexts(), QStringList()) << n;
    }
}

// Each file kind the command line offers, and a file that cannot be written.
TEST_F(PrintCommandRun, EveryFileKind)
{
    const struct
    {
        const char* option;
        const char* file;
        const char* start; // what the file begins with
    } kinds[] = {{"--pdf", "liste.pdf", "%PDF"},
                 {"--txt", "liste.txt", ""},
                 {"--html", "liste.html", "<!DOCTYPE html"},
                 {"--rtf", "liste.rtf", "{\\rtf1"}};
    for (const auto& k : kinds) {
        const QString file = outDir.filePath(QString::fromLatin1(k.file));
        // Printout 7 has no options page, so the file option is the only thing that changes from
        // row to row.
        ASSERT_EQ(run({"--print", "7", QString::fromLatin1(k.option), file, folder}), 0) << k.option << str(err);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << k.file;
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(k.start)) << k.file << ": " << bytes.left(40).toStdString();
        // Plain text has no signature to look for, so a trophy known to be in the show is sought
        // instead; reading it as UTF-8 also fixes the file's encoding for this text.
        if (QLatin1String(k.option) == QLatin1String("--txt")) {
            EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("Skuets vandrepokal"))) << bytes.toStdString();
        }
    }
    // The folder does not exist, and the command must not create it: it ends with 1, says why, and
    // leaves nothing behind.
    const QString nowhere = outDir.filePath(QStringLiteral("ingen mappe/liste.pdf"));
    EXPECT_EQ(run({"--print", "7", "--pdf", nowhere, folder}), 1);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(PrintCommandRun, ShowThatIsNotThereWritesNothing)
{
    const QString pdf = outDir.filePath(QStringLiteral("katalog.pdf"));
    const QString missing = outDir.filePath(QStringLiteral("Ingen skue"));
    EXPECT_EQ(run({"--print", "5", "--pdf", pdf, missing}), 1);
    EXPECT_EQ(str(err), str(QStringLiteral("Skuemappen \"%1\" findes ikke.\n").arg(QDir::toNativeSeparators(missing))));
    EXPECT_FALSE(QFile::exists(pdf));

    // A show database that is no database.
    const QString broken = outDir.filePath(QStringLiteral("Ødelagt"));
    QDir().mkpath(broken);
    {
        // The block closes the file, so its bytes are on disk before the command tries to open it
        // as a database.
        QFile f(broken + QStringLiteral("/SKUE.GDB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ikke en database");
    }
    EXPECT_EQ(run({"--print", "5", "--pdf", pdf, broken}), 1);
    // The beginning alone is compared, since the rest of the message gives the reason for the
    // failure and may vary.
    EXPECT_TRUE(
        err.startsWith(QStringLiteral("Skuet \"%1\" kunne ikke åbnes:\n").arg(QDir::toNativeSeparators(broken))))
        << str(err);
    EXPECT_FALSE(QFile::exists(pdf));

    // A folder without a show database.
    EXPECT_EQ(run({"--print", "5", "--pdf", pdf, outDir.path()}), 1);
    EXPECT_TRUE(err.startsWith(QStringLiteral("Der er ingen skuedatabase (SKUE.GDB) i mappen"))) << str(err);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintCommandRun, BadArgumentsEndBeforeTheShowIsOpened)
{
    // The show's folder is missing here too, but the file name is what gets reported. Code 2 tells
    // a script that its own call is wrong, as opposed to 1 for a show or file that failed.
    EXPECT_EQ(run({"--print", "5", "--pdf"}), 2);
    EXPECT_EQ(str(err), "--pdf skal efterfølges af et filnavn.\n");
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("Brug: skue --print"))) << str(out);
}

// A printout that stops with a message is not whole: nothing is written, and the message is on the error output.
TEST_F(PrintCommandRun, AMessageOnTheWayMeansNoFile)
{
    const QString good = outDir.filePath(QStringLiteral("gode.pdf"));
    // The same printout succeeds on the unchanged show first, which proves that the failure
    // further down comes from the edited trophy.
    EXPECT_EQ(run({"--print", "8", "--pdf", good, folder}), 0) << str(err);
    // A trophy won by an animal the show does not have: its sign gets an error dialog, and the signs no pages.
    show->fixture().open();
    {
        // first() puts the dataset on the row that is to be changed, the edit is opened before the
        // field is set, and post() stores it. The block ends the edit before the databases are
        // closed again.
        Data::Dataset& trophies = show->dm().cdsPokal;
        trophies.first();
        Data::EditScope row(trophies);
        trophies.field(QStringLiteral("Katalognumre")).setValue(QStringLiteral("99"));
        row.post();
    }
    // The command reads the show from its folder through a connection of its own, so the change
    // must be stored and the fixture's databases closed before it runs.
    show->fixture().close();
    const QString pdf = outDir.filePath(QStringLiteral("skilte.pdf"));
    EXPECT_EQ(run({"--print", "8", "--pdf", pdf, folder}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Fejl i katalognumre pokalskilte katalognr: 99"))) << str(err);
    EXPECT_TRUE(err.contains(QStringLiteral("Udskriften blev ikke færdig"))) << str(err);
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
