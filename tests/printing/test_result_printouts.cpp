// The trophy list and signs, the honour-prize list and signs and the combined prints, on the shared printout show.

#include "GoldenFiles.h"
#include "PrintoutShow.h"

#include "PrintTestSupport.h"
#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "printing/Combined.h"
#include "printing/HonourPrizes.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ReportWriters.h"
#include "printing/ShowRows.h"
#include "printing/Trophies.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// ------------------------------------------------------------------------------------------------ pure parts

TEST(SignLayout, SlotsOnTheSheet)
{
    // A4 in centimetres, upright. The small signs lie on the sheet turned on its side, so a4h is
    // its width there and a4w its height, as the call below passes them.
    const double a4w = 21.0, a4h = 29.7;
    struct Case
    {
        // Slots count across first, then down. With four on a sheet, slot 3 starts 29.7 / 2 + 2 =
        // 16.85 cm from the left and 21 / 2 + 1.5 = 12 cm from the top; with two, slot 1 starts
        // 29.7 / 2 + 1 = 15.85 cm down.
        int slot;
        bool four;
        double left, top, width, height;
    } cases[] = {
        // Four small signs on a landscape sheet: two across, two down.
        {0, true, 2.0, 1.5, 11, 7.5},
        {1, true, a4h / 2 + 2, 1.5, 11, 7.5},
        {2, true, 2.0, a4w / 2 + 1.5, 11, 7.5},
        {3, true, a4h / 2 + 2, a4w / 2 + 1.5, 11, 7.5},
        // Two large signs on a portrait sheet, centred across.
        {0, false, 2.5, 1.5, 16, 12.5},
        {1, false, 2.5, a4h / 2 + 1, 16, 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << (c.four ? " of 4" : " of 2"));
        const Signs::Slot s = c.four ? Signs::slot(c.slot, true, a4h, a4w) : Signs::slot(c.slot, false, a4w, a4h);
        EXPECT_DOUBLE_EQ(s.left, c.left);
        EXPECT_DOUBLE_EQ(s.top, c.top);
        EXPECT_DOUBLE_EQ(s.width, c.width);
        EXPECT_DOUBLE_EQ(s.height, c.height);
    }
}

TEST(SignLayout, CatalogueNumbersSplitAtEverySeparator)
{
    struct Case
    {
        const char* typed;
        std::vector<int> numbers;
    } cases[] = {
        {"12;15/18", {12, 15, 18}},   {"1,2,3", {1, 2, 3}}, {"15-17-18", {15, 17, 18}}, {"4", {4}}, {"", {}},
        {"12, 15 ;18", {12, 15, 18}}, {"12,", {12}}, // a separator at the end is no number
        {"12;;15", {12, 15}},                        // nor two in a row
        {"12a;x", {12, 0}},                          // the leading integer of a piece; none is 0, which no animal has
        {" 7 / 8", {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Blanks around a piece are dropped and empty pieces skipped, but a piece without leading
        // digits still counts as 0, so a mistyped piece keeps its place in the list.
        EXPECT_EQ(Signs::splitNumbers(QString::fromUtf8(c.typed)), c.numbers);
    }
}

TEST(SignLayout, NameSizeFromTwentyDownToTen)
{
    // A name 0.5 cm wide per point of size.
    const auto widthAt = [](double size) { return size * 0.5; };
    struct Case
    {
        // The width in cm that the name must fit in. The size goes down from 20 in steps of 2
        // until the name is no wider: 9.99 is too narrow for 20 points (10 cm), so 18 points (9
        // cm) is taken. At 10 points the search ends even if the name is still too wide, as with
        // 4.99 against 5 cm.
        double stop;
        double size;
    } cases[] = {
        {10.0, 20}, {9.99, 18}, {9.0, 18}, {8.0, 16}, {7.0, 14}, {6.0, 12}, {5.0, 10}, {4.99, 10}, {1.0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        EXPECT_EQ(Signs::fittedNameSize(widthAt, c.stop), c.size);
    }
}

TEST(HonourPrizeParts, SexTextByPrizeType)
{
    struct Case
    {
        const char* type;
        const char* printed;
    } cases[] = {
        {"Enkeltdyr", "0,1"},     {"Gruppe han", "3,0"},     {"Gruppe hun", "0,3"},     {"Stamme 1,2", "1,2"},
        {"Stamme 2,1", "2,1"},    {"Kollektion 1,3", "1,3"}, {"Kollektion 2,2", "2,2"}, {"Kollektion 3,1", "3,1"},
        {"Hun med unger", "0,1"}, {"Familiegruppe", "fam"},  {"Elitegruppe", "eli"},    {"Produkt", "pro"},
        {"GRUPPE HUN", "0,3"},    {"elitegruppe", "eli"},    {"Noget andet", "0,1"},    {"", "0,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type is compared without regard to case. Unknown and empty types are expected to
        // give 0,1, the same text as is passed in the second argument.
        EXPECT_EQ(HonourPrize::sexText(QString::fromUtf8(c.type), QStringLiteral("0,1")), QString::fromUtf8(c.printed));
    }
}

TEST(HonourPrizeParts, ClassLetterAndSignClassText)
{
    // An empty class gives a blank, not a null character, so the result can be printed and
    // compared like any other letter.
    EXPECT_EQ(HonourPrize::classLetter(QStringLiteral("a")), QLatin1Char('A'));
    EXPECT_EQ(HonourPrize::classLetter(QStringLiteral("G")), QLatin1Char('G'));
    EXPECT_EQ(HonourPrize::classLetter(QString()), QLatin1Char(' '));
    EXPECT_EQ(HonourPrize::classLetter(QStringLiteral("æ")), QChar(u'æ')) << "only a-z are turned";

    // The padded class texts are 46 characters long: 3 + 43 here, 4 + 42 in the next. Blanks
    // between two letters stay on the sign, as in A  D, while those at the end are trimmed.
    const QString abc = QStringLiteral("ABC") + QString(43, QLatin1Char(' '));
    const QString spread = QStringLiteral("A  D") + QString(42, QLatin1Char(' '));
    struct Case
    {
        QString classText;
        QChar letter;
        QString sign;
    } cases[] = {
        {abc, QLatin1Char('B'), QStringLiteral("ABC")},
        {spread, QLatin1Char('D'), QStringLiteral("A  D")},
        {QStringLiteral("G"), QLatin1Char('G'), QStringLiteral("G")},
        // One letter left after trimming: the row's own letter.
        {QStringLiteral("   B") + QString(42, QLatin1Char(' ')), QLatin1Char('B'), QStringLiteral("B")},
        {QStringLiteral(" "), QLatin1Char(' '), QStringLiteral(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classText.toStdString());
        EXPECT_EQ(HonourPrize::signClassText(c.classText, c.letter), c.sign);
    }
}

TEST(HonourPrizeParts, MembersAreRunsOfDigits)
{
    struct Case
    {
        const char* prmAndre;
        std::vector<int> members;
        // The sign takes the stored text nearly as it stands: the lead, a hyphen, then the text
        // with each comma turned into a hyphen, so 17,,18, becomes 15-17--18-. The member list
        // reads the same text by its digits and gets just 17 and 18. An empty text adds no hyphen.
        const char* signNumbers; // with lead 15
    } cases[] = {
        {"17,18", {17, 18}, "15-17-18"},
        {"", {}, "15"},
        {"17", {17}, "15-17"},
        {"11,12,13", {11, 12, 13}, "15-11-12-13"},
        {"17, 18", {17, 18}, "15-17- 18"},
        {"17,,18,", {17, 18}, "15-17--18-"},
        {"x17", {17}, "15-x17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prmAndre);
        EXPECT_EQ(HonourPrize::memberNumbers(QString::fromUtf8(c.prmAndre)), c.members);
        EXPECT_EQ(HonourPrize::signNumbers(15, QString::fromUtf8(c.prmAndre)), QString::fromUtf8(c.signNumbers));
    }
}

// ------------------------------------------------------------------------------------------------ on the show

QStringList pageTexts(const Page& page)
{
    // Keeps the order of the page's items, which the tests use to tell which text follows which.
    // Pictures and frames are skipped.
    QStringList texts;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text)
            texts << page.textOf(item).toString();
    }
    return texts;
}

// Texts are joined with | and pages with a line break, so a search for |0,1| followed by a breed
// checks two neighbouring cells and cannot match across two pages.
QString allText(const Document& document)
{
    QStringList texts;
    for (const Page& page : document.pages)
        texts << pageTexts(page).join(QLatin1Char('|'));
    return texts.join(QStringLiteral("\n"));
}

// Gives each test a show of its own and catches the dialogs the printouts raise. Google Test
// builds a new fixture object for each test, so rows removed or changed in one do not reach the
// next. The members are built before SetUp runs.
class ResultPrintouts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched on first, then emptied, so the messages a test checks are those shown after
        // this point.
        DialogSeam::enable();
        DialogSeam::takeShown();
    }
    // Takes what is left before switching off, so that messages a test did not ask for do not stay
    // behind for the next one.
    void TearDown() override
    {
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    // The page setup is made from the options before drawing starts, and the same options then go
    // to the print function with a canvas and the show's data. An empty result means that the
    // print gave up, as with a missing animal, so the caller has to check it before use.
    template <typename Options, typename Setup, typename Print>
    std::optional<Document> run(const Options& options, Setup setup, Print print)
    {
        return render(setup(options), [&](Canvas& c) { print(c, show.dm(), options); });
    }
    std::optional<Document> trophyList(const TrophyListOptions& o)
    {
        return run(o, trophyListPageSetup, printTrophyList);
    }
    std::optional<Document> trophySigns(const TrophySignOptions& o)
    {
        return run(o, trophySignPageSetup, printTrophySigns);
    }
    std::optional<Document> prizeList(const HonourPrizeListOptions& o)
    {
        return run(o, honourPrizeListPageSetup, printHonourPrizeList);
    }
    std::optional<Document> prizeSigns(const HonourPrizeSignOptions& o)
    {
        return run(o, honourPrizeSignPageSetup, printHonourPrizeSigns);
    }

    // Declared before the show, so the Danish notation is in force while the show is built and
    // until it is gone again. Swapping the two members would build the show under whatever
    // notation was set before.
    Regional::Pin danish{QLocale(QLocale::Danish, QLocale::Denmark)};
    PrintoutShow show;
};

TEST_F(ResultPrintouts, TrophyListPerOption)
{
    struct Case
    {
        // The first flag is the page numbers and the second the heading with the show's place and
        // dates, as the checks below read them. Swapping them would compare the last two prints
        // with each other's golden text.
        TrophyListOptions options;
        const char* golden;
    } cases[] = {
        {{true, true}, "trophy-list.txt"},
        {{false, true}, "trophy-list-no-numbers.txt"},
        {{true, false}, "trophy-list-no-header.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto document = trophyList(c.options);
        ASSERT_TRUE(document);
        expectGolden(*document, QString::fromLatin1(c.golden));
        const QString text = allText(*document);
        EXPECT_EQ(text.contains(QStringLiteral("Skue i Roskilde fra 11. til 12. januar 2025")), c.options.withHeader);
        EXPECT_EQ(text.contains(QStringLiteral("Side 1")), c.options.pageNumbers);
        // Counted over the whole document: with numbers on, the count must equal the number of
        // pages, so one missing or one extra footer shows up.
        EXPECT_EQ(text.count(QStringLiteral("Side ")), c.options.pageNumbers ? document->pageCount() : 0)
            << "one footer a page";
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

TEST_F(ResultPrintouts, TrophySignsPerOption)
{
    struct Case
    {
        TrophySignOptions options;
        const char* golden;
        int pages;
        // Whether the turned word is expected. The small signs leave it out even when the option
        // is on, as the third row shows. The show has three trophies, which make two pages at two
        // a sheet and one page at four.
        bool word;
    } cases[] = {
        {{false, true, true}, "trophy-signs-2.txt", 2, true},
        {{false, false, false}, "trophy-signs-2-plain.txt", 2, false},
        {{true, true, true}, "trophy-signs-4.txt", 1, false},
        {{true, false, false}, "trophy-signs-4-plain.txt", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto document = trophySigns(c.options);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->pageCount(), c.pages);
        expectGolden(*document, QString::fromLatin1(c.golden));
        int turned = 0, frames = 0;
        for (const Page& page : document->pages) {
            for (const Item& item : page.items) {
                // A comparison adds 1 when true, so both sums run over all pages: three trophies
                // make three words and three frames. A text with flags 1 is one that is turned
                // upwards.
                turned += item.kind == ItemKind::Text && item.flags == 1;
                frames += item.kind == ItemKind::Frame;
            }
        }
        EXPECT_EQ(turned, c.word ? 3 : 0);
        EXPECT_EQ(frames, c.options.frame ? 3 : 0);
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

TEST_F(ResultPrintouts, HonourPrizeListAndSignsPerOption)
{
    {
        // The single option is the page number, and the golden text covers all pages of the list.
        const auto document = prizeList({true});
        ASSERT_TRUE(document);
        expectGolden(*document, QStringLiteral("honour-list.txt"));
    }
    struct Case
    {
        HonourPrizeSignOptions options;
        const char* golden;
    } cases[] = {
        {{false, true, true}, "honour-signs-2.txt"},
        {{false, false, false}, "honour-signs-2-plain.txt"},
        {{true, true, true}, "honour-signs-4.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto document = prizeSigns(c.options);
        ASSERT_TRUE(document);
        expectGolden(*document, QString::fromLatin1(c.golden));
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

// ------------------------------------------------------------------------------------------------ faults

// A row taken out of the store behind the data rules, as a later deletion leaves a trophy's or a prize's number.
void removeRow(Data::Dataset& dataset, const char* field, int value)
{
    // A failed ASSERT leaves only this helper, not the calling test, so a missing row is reported
    // here and the test still goes on. Removing the row leaves the trophies and prizes that name
    // its number untouched, which is the fault the callers need.
    const Data::RecordPtr r = dataset.lookup(QString::fromLatin1(field), value);
    ASSERT_TRUE(r) << field << " " << value;
    dataset.store()->remove(r);
}

// Writes straight into the record's values, with no edit or post around it. The position comes
// from the dataset, so the record must have the same field order; some callers pass a row found in
// cdsDyrList together with cdsDyr.
void poke(Data::Dataset& dataset, const Data::RecordPtr& r, const char* field, const QVariant& value)
{
    ASSERT_TRUE(r);
    r->values[dataset.fieldIndex(QString::fromLatin1(field))] = value;
}

// Finds a trophy by its text of catalogue numbers, separators included. The show's trophies have
// the texts 1,2,3 and 12;15/18 and 4.
Data::RecordPtr trophyRow(TdmMain& dm, const char* numbers)
{
    return dm.cdsPokal.lookup(QStringLiteral("Katalognumre"), QString::fromLatin1(numbers));
}

TEST_F(ResultPrintouts, TrophySignsReportEveryFaultyNumberAndPrintNothing)
{
    // Three rows are taken away to give two kinds of fault: 15 loses its animal, 18 and 2 lose
    // their points. One print must report all three, trophy by trophy, so 2 from the trophy 1,2,3
    // comes before 15 and 18 from the other.
    TdmMain& dm = show.dm();
    removeRow(dm.cdsDyr, "Katalognr", 15);
    removeRow(dm.cdsPoint, "Katalognr", 18);
    removeRow(dm.cdsPoint, "Katalognr", 2);
    // Each message ends with the trophy's numbers as they were typed and a line with a name and
    // town, so the tail tells which trophy the faulty number belongs to.
    const QString tail12 = QStringLiteral("\r\n12;15/18\r\nBo Berg, Køge");
    const QString tail1 = QStringLiteral("\r\n1,2,3\r\nBo Berg, Køge");
    struct Case
    {
        TrophySignOptions options;
        QStringList messages; // none: the small signs check nothing and print
    } cases[] = {
        {{false, true, true},
         {QStringLiteral("Fejl i pokalskilte, manglende point på katalognr: 2") + tail1,
          QStringLiteral("Fejl i katalognumre pokalskilte katalognr: 15") + tail12,
          QStringLiteral("Fejl i pokalskilte, manglende point på katalognr: 18") + tail12}},
        {{false, false, false},
         {QStringLiteral("Fejl i pokalskilte, manglende point på katalognr: 2") + tail1,
          QStringLiteral("Fejl i katalognumre pokalskilte katalognr: 15") + tail12,
          QStringLiteral("Fejl i pokalskilte, manglende point på katalognr: 18") + tail12}},
        {{true, true, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.fourPerPage ? "4" : "2");
        const auto document = trophySigns(c.options);
        // Taking the messages also empties the list, so each row of the table sees only its own.
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        QStringList texts;
        for (const DialogSeam::Shown& s : shown) {
            texts << s.text;
            EXPECT_EQ(s.kind, Dialogs::dkError);
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(document.has_value(), c.messages.isEmpty()) << "a faulty number: no pages at all";
        if (document) {
            EXPECT_EQ(document->pageCount(), 1);
        }
    }
    // The list reads no animal.
    EXPECT_TRUE(trophyList({}).has_value());
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

TEST_F(ResultPrintouts, APrizeWhoseAnimalOrPointsAreGoneIsReportedAndPrintsNothing)
{
    // The group's numbers with the lead first, as on its sign: 2 leads, 1 and 3 are members. Each
    // message below ends with this text, whichever number is at fault.
    const QString group = QStringLiteral("\r\n2-1-3\r\nÆrespræmie nr. 2, klasse A");
    struct Case
    {
        const char* why;
        const char* table; // the row taken away
        int number;
        // With the points of member 1 gone, only the large signs refuse. The list and the small
        // signs do not look up a member's points, so they print without a message, while a missing
        // animal stops all three.
        QString list;  // the list's message, empty when it prints
        QString large; // the large signs'
        QString small; // the small signs'
    } cases[] = {
        {"a member's animal", "Dyr", 3, QStringLiteral("Fejl i katalognumre ærespræmieliste katalognr: 3") + group,
         QStringLiteral("Fejl i katalognumre ærespræmieskilte katalognr: 3") + group,
         QStringLiteral("Fejl i katalognumre ærespræmieskilte katalognr: 3") + group},
        {"the lead animal", "Dyr", 2, QStringLiteral("Fejl i katalognumre ærespræmieliste katalognr: 2") + group,
         QStringLiteral("Fejl i katalognumre ærespræmieskilte katalognr: 2") + group,
         QStringLiteral("Fejl i katalognumre ærespræmieskilte katalognr: 2") + group},
        {"a member's points", "Point", 1, QString(),
         QStringLiteral("Fejl i ærespræmieskilte, manglende point på katalognr: 1") + group, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh show for each row, because a removed row is gone for good and would add its
        // fault to the next case.
        PrintoutShow spoilt;
        TdmMain& dm = spoilt.dm();
        removeRow(QLatin1String(c.table) == QLatin1String("Dyr") ? dm.cdsDyr : dm.cdsPoint, "Katalognr", c.number);
        DialogSeam::takeShown();
        // An empty message stands for a print that succeeds without dialogs; otherwise there must
        // be no document and exactly one message. The size is asserted because shown[0] is read
        // after it, and a failure there leaves only this lambda, not the loop.
        const auto expect = [&](const std::optional<Document>& document, const QString& message) {
            const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
            if (message.isEmpty()) {
                EXPECT_TRUE(document.has_value());
                EXPECT_TRUE(shown.isEmpty());
                return;
            }
            EXPECT_FALSE(document.has_value());
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, message);
            EXPECT_EQ(shown[0].kind, Dialogs::dkError);
        };
        const HonourPrizeListOptions list{true};
        // Rendered directly, since the fixture's own helpers are tied to the fixture's show and
        // not to the spoilt one.
        expect(render(honourPrizeListPageSetup(list), [&](Canvas& cv) { printHonourPrizeList(cv, dm, list); }), c.list);
        for (const bool four : {false, true}) {
            const HonourPrizeSignOptions signs{four, true, true};
            expect(render(honourPrizeSignPageSetup(signs), [&](Canvas& cv) { printHonourPrizeSigns(cv, dm, signs); }),
                   four ? c.small : c.large);
        }
    }
}

// ------------------------------------------------------------------------------------------------ shared datasets

struct DatasetState
{
    // The fields are what a printout could leave changed in a dataset: the cursor, the number of
    // visible rows, the filter and the order. The defaulted comparison covers them all, so a field
    // added here is compared too.
    int recNo;
    int count;
    bool filtered;
    QStringList order;
    bool operator==(const DatasetState&) const = default;
};

// The order of this list fixes the indexes in the result: cdsPraemie comes first, and the test
// below reads its order as before[0]. A dataset put in front of it would shift that.
std::vector<DatasetState> statesOf(TdmMain& dm)
{
    std::vector<DatasetState> states;
    for (const Data::Dataset* d :
         {&dm.cdsPraemie, &dm.cdsPokal, &dm.cdsDyr, &dm.cdsDyrList, &dm.cdsUdstiller, &dm.cdsPoint, &dm.cdsPointSrch,
          &dm.cdsRacer, &dm.cdsRaceSrch, &dm.cdsVarlist, &dm.cdsSkue, &dm.cdsForening})
        states.push_back({d->recNo(), d->recordCount(), d->filtered(), d->orderFields()});
    return states;
}

TEST_F(ResultPrintouts, PrintoutsLeaveTheSharedDatasetsAsTheyWere)
{
    TdmMain& dm = show.dm();
    // The prize table as the prize window leaves it: in key order, somewhere in the middle.
    dm.cdsPraemie.setOrder({QStringLiteral("Uniquekey")});
    // The cursors are moved away from the first row, so a printout that walks a dataset and leaves
    // it at the start is noticed.
    dm.cdsPraemie.moveTo(3);
    dm.cdsPokal.moveTo(1);
    dm.cdsDyrList.moveTo(4);
    dm.cdsPointSrch.moveTo(2);
    const auto before = statesOf(dm);
    ASSERT_EQ(before[0].order, QStringList{QStringLiteral("Uniquekey")});
    // The documents are thrown away, as only the traces left in the datasets count here. Lists,
    // large signs and small signs all run, because they do not read the same tables.
    const auto all = [&] {
        trophyList({true, true});
        trophySigns({false, true, true});
        trophySigns({true, true, true});
        prizeList({true});
        prizeSigns({false, true, true});
        prizeSigns({true, true, true});
    };
    all();
    EXPECT_TRUE(statesOf(dm) == before);
    // Also on the way out through the faults. The store's rows change, so compare everything else.
    removeRow(dm.cdsPoint, "Katalognr", 1);
    removeRow(dm.cdsDyr, "Katalognr", 15);
    // A new baseline, taken after the rows are gone and before the faulty prints. The missing
    // points of 1 stop the large prize signs and the missing animal 15 stops the large trophy
    // signs, so the second run goes through the early exits.
    auto spoilt = statesOf(dm);
    all();
    // Makes sure the faults really happened; without messages the comparison below would just
    // repeat the first run.
    EXPECT_FALSE(DialogSeam::takeShown().isEmpty());
    EXPECT_TRUE(statesOf(dm) == spoilt);
    EXPECT_EQ(dm.cdsPraemie.orderFields(), QStringList{QStringLiteral("Uniquekey")});
}

// ------------------------------------------------------------------------------------------------ texts

TEST_F(ResultPrintouts, PlainNumbersOnSignsAndDanishNumbersOnTheList)
{
    TdmMain& dm = show.dm();
    // 1234.5 needs a thousands separator and has a decimal, so both parts of the notation can be
    // told apart: 1.234,5 on the list, 1234,5 or 1234.5 on the signs.
    poke(dm.cdsPokal, trophyRow(dm, "1,2,3"), "Point", 1234.5);
    struct Case
    {
        QLocale locale;
        const char* sign;
    } cases[] = {
        {QLocale(QLocale::Danish, QLocale::Denmark), "1234,5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1234.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        // Takes the place of the fixture's Danish notation until the end of this round.
        const Regional::Pin pin(c.locale);
        const QString list = allText(*trophyList({}));
        EXPECT_TRUE(list.contains(QStringLiteral("|1.234,5"))) << "the list always in Danish notation";
        for (const bool four : {false, true}) {
            const QString signs = allText(*trophySigns({four, true, true}));
            EXPECT_TRUE(signs.contains(QString::fromLatin1(c.sign))) << signs.toStdString();
            // 1234.5 does not contain 1.234, so this one check serves both notations.
            EXPECT_FALSE(signs.contains(QStringLiteral("1.234"))) << "no thousands points on a sign";
        }
    }
}

TEST_F(ResultPrintouts, BreedTextFallsBackOnTheStoredKeys)
{
    TdmMain& dm = show.dm();
    const Data::RecordPtr trophy = trophyRow(dm, "4");
    // The valid keys are read once before the loop, because each round overwrites both fields of
    // this same trophy.
    const QString breed = Rows::Row(dm.cdsPokal, trophy).text("RaceUQ");
    const QString variant = Rows::Row(dm.cdsPokal, trophy).text("VariantUQ");
    struct Case
    {
        // An unknown breed prints its stored key, followed by the variant's key if there is one,
        // even when that variant is known under another breed. Under a known breed an unknown or
        // empty variant is left out, so the breed's name stands alone.
        QString race, variant, text;
    } cases[] = {
        {breed, variant, QStringLiteral("Belgisk Kæmpe, Vildtgrå")},
        {breed, QStringLiteral("HVXINGENVARIANT"), QStringLiteral("Belgisk Kæmpe")},
        {breed, QString(), QStringLiteral("Belgisk Kæmpe")},
        {QStringLiteral("HVXUKENDT"), variant, QStringLiteral("HVXUKENDT, ") + variant},
        {QStringLiteral("HVXUKENDT"), QString(), QStringLiteral("HVXUKENDT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(trophyBreedText(dm, c.race, c.variant), c.text);
        poke(dm.cdsPokal, trophy, "RaceUQ", c.race);
        poke(dm.cdsPokal, trophy, "VariantUQ", c.variant);
        // The list's 7 cm stop cuts a long key text.
        EXPECT_TRUE(allText(*trophyList({})).contains(QStringLiteral("|0,1|") + c.text.left(20)));
        // The small sign must show the whole text, while the list above is compared on the first
        // 20 characters only: Belgisk Kæmpe, Vildt out of Belgisk Kæmpe, Vildtgrå.
        EXPECT_TRUE(allText(*trophySigns({true, true, true})).contains(QStringLiteral("|Race:|") + c.text));
    }
}

TEST_F(ResultPrintouts, LongTrophyNamesShrinkOnTheSmallSign)
{
    TdmMain& dm = show.dm();
    const Data::RecordPtr trophy = trophyRow(dm, "4");
    Canvas probe(trophySignPageSetup({true, true, true}));
    // Works out the size that the sign is expected to use, with the same font and a stop of 10 cm
    // less 0.1. The font has to be set anew before each measurement, since the width depends on
    // the size being tried.
    const auto fitted = [&](const QString& name) {
        return Signs::fittedNameSize(
            [&](double size) {
                probe.setFont(QStringLiteral("Times New Roman"), size);
                return probe.textWidth(name);
            },
            10 - 0.1);
    };
    struct Case
    {
        QString name;
        // The exact size, or 0 where the size must just lie between 10 and 20. The limits are
        // strict, so with steps of 2 that leaves 12, 14, 16 and 18.
        double size;
    } cases[] = {
        {QStringLiteral("Bedste ungdomsdyr"), 20},
        {QStringLiteral("Bedste ungdomsdyr i hele Sjælland"), 0}, // between
        {QStringLiteral("Bedste ungdomsdyr i hele Sjælland og på Lolland-Falster, Møn og Bornholm"), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const double expected = fitted(c.name);
        if (c.size > 0)
            EXPECT_EQ(expected, c.size);
        else
            EXPECT_TRUE(expected > 10 && expected < 20) << expected;
        poke(dm.cdsPokal, trophy, "PokalNavn", c.name);
        const Document document = *trophySigns({true, true, true});
        bool found = false;
        for (const Item& item : document.pages[0].items) {
            const QString text = document.pages[0].textOf(item).toString();
            // Looks for the name or its beginning, as the longest name may be cut even at 10
            // points. The length check keeps out short texts, above all an empty one, with which
            // any name begins.
            if (item.kind == ItemKind::Text && c.name.startsWith(text) && text.size() > 10) {
                found = true;
                // The item holds an index into the document's fonts, so size and family are read
                // there.
                EXPECT_EQ(document.fonts[item.ref].size, expected);
                EXPECT_EQ(document.fonts[item.ref].family, QStringLiteral("Times New Roman"));
                if (c.size != 10) {
                    EXPECT_EQ(text, c.name) << "fits uncut";
                }
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(ResultPrintouts, ClassGRankedAloneShowsSexSumAndBreedList)
{
    TdmMain& dm = show.dm();
    {
        // The change has to be posted before the prizes are computed below, because the ranking is
        // made there and not while printing.
        Data::EditScope skue(dm.cdsSkue);
        dm.cdsSkue.field(QStringLiteral("PrioG")).setValue(0);
        skue.post();
    }
    // Two answers are queued for the computation, Yes for its first question and No for its
    // second. They have to be in place, in this order, before the call.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    DialogSeam::pushAnswer(Dialogs::mrNo);
    ASSERT_TRUE(Prizes::RunPrizeComputation(
                    dm, [] { return PrintoutShow::prizeDay(); }, [] { return 30; })
                    .completed);
    DialogSeam::takeShown();
    // One member of another breed, one of the lead's breed again: each breed once.
    const int g3 = show.numbers.value(QStringLiteral("G3"));
    // Written after the prizes are computed, so it changes the breeds that are printed but not the
    // ranking.
    poke(dm.cdsDyr, dm.cdsDyrList.lookup(QStringLiteral("Katalognr"), g3), "RaceUQ",
         show.breedKey(QStringLiteral("Hermelin")));

    const Document document = *prizeList({true});
    expectGolden(document, QStringLiteral("honour-list-class-g.txt"));
    // Class G is expected as the last page, with columns of its own: the sum of the sexes and the
    // breeds of the group, in place of the text eli that an elite group has in the ordinary
    // layout.
    const Page& last = document.pages.back();
    const QStringList texts = pageTexts(last);
    EXPECT_TRUE(texts.contains(QStringLiteral("Ærespræmieliste - Klasse G"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("|1,3|Belgisk Kæmpe, Hermelin|")))
        << "1,0 and three times 0,1; " << texts.join('|').toStdString();
    for (const Page& page : document.pages) {
        const QStringList t = pageTexts(page);
        const bool g = t.contains(QStringLiteral("Ærespræmieliste - Klasse G"));
        EXPECT_EQ(t.join('|').contains(QStringLiteral("|eli|")), false) << "the G layout on G's page";
        if (!g) {
            EXPECT_FALSE(t.join('|').contains(QStringLiteral("Belgisk Kæmpe, Hermelin"))) << "only in class G";
        }
    }
}

TEST_F(ResultPrintouts, RowsWithoutPlaceAreNeitherListedNorSigned)
{
    TdmMain& dm = show.dm();
    // A row counts as placed when Praemienr is above 0. The expected number is taken from the
    // table itself, so the test does not depend on how many prizes the show gives.
    int placed = 0;
    for (const Data::RecordPtr& r : dm.cdsPraemie.store()->records())
        placed += r->values[dm.cdsPraemie.fieldIndex(QStringLiteral("Praemienr"))].toInt() > 0;
    const auto counts = [&] {
        const Document signs = *prizeSigns({true, true, true});
        int signCount = 0;
        for (const Page& page : signs.pages)
            signCount += int(pageTexts(page).filter(QStringLiteral("Ærespræmie nr. ")).size());
        const Document list = *prizeList({false});
        int rows = 0;
        for (const Page& page : list.pages) {
            const QStringList t = pageTexts(page);
            const qsizetype header = t.indexOf(QStringLiteral("Point"));
            // Relies on each listed prize leaving five texts after the column head Point, which is
            // the last of the heads. The list is printed without page numbers, as a footer would
            // add a text. With 28 texts and Point at index 12 the result is (28 - 12 - 1) / 5 = 3
            // rows.
            rows += int((t.size() - header - 1) / 5);
        }
        return std::pair{signCount, rows};
    };
    EXPECT_EQ(counts(), std::pair(placed, placed));
    const Data::RecordPtr single = dm.cdsPraemie.lookup(QStringLiteral("Katalognr"), show.numbers.value("UA"));
    // The row stays in the table and just loses its place, so both counts have to fall by exactly
    // one.
    poke(dm.cdsPraemie, single, "Praemienr", 0);
    EXPECT_EQ(counts(), std::pair(placed - 1, placed - 1));
}

// ------------------------------------------------------------------------------------------------ on paper

struct Word
{
    // The edges are measured from the page's upper left corner with y growing downwards, like the
    // slots they are compared with.
    QString text;
    double xMin, yMin, xMax, yMax; // cm
};

// The words of each page of a PDF as pdftotext places them.
std::vector<std::vector<Word>> pdfWords(const Document& document)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    // The PDF must be on disk before pdftotext starts. Its last argument, a lone hyphen, sends the
    // result to standard output, where run picks it up.
    writeDocument(document, QStringLiteral("pdf"), file);
    const QString html =
        PrintTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    std::vector<std::vector<Word>> pages;
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // pdftotext gives points of 1/72 inch, and an inch is 2.54 cm. An A4 width of 595 points thus
    // becomes about 21 cm.
    const double cm = 2.54 / 72;
    // What stands before the first page tag is the head of the output and is dropped. A page
    // without words still gives an empty list, so the number of pages stays right.
    for (const QString& part : html.split(page).mid(1)) {
        std::vector<Word> words;
        auto it = word.globalMatch(part);
        while (it.hasNext()) {
            const auto m = it.next();
            words.push_back({m.captured(5), m.captured(1).toDouble() * cm, m.captured(2).toDouble() * cm,
                             m.captured(3).toDouble() * cm, m.captured(4).toDouble() * cm});
        }
        pages.push_back(std::move(words));
    }
    return pages;
}

// Sorts by height and then across, which on a sheet of signs is the order of the slots, so match
// number i belongs to slot i. Two words count as level only when their yMin is exactly the same.
std::vector<Word> wordsNamed(const std::vector<Word>& words, const QString& text)
{
    std::vector<Word> found;
    for (const Word& w : words) {
        if (w.text == text)
            found.push_back(w);
    }
    std::sort(found.begin(), found.end(),
              [](const Word& a, const Word& b) { return std::tie(a.yMin, a.xMin) < std::tie(b.yMin, b.xMin); });
    return found;
}

TEST_F(ResultPrintouts, SignsSitInTheirSlotsOnPaper)
{
    struct Case
    {
        const char* what;
        bool signs; // trophy (true) or honour prize signs
        // One option type serves both kinds of signs; for the prizes the three flags are copied
        // over one by one below.
        TrophySignOptions options;
        // Three trophies and twelve prizes: at two a sheet that is 2 and 6 pages, at four a sheet
        // 1 and 3.
        int pages;
        // Without the turned word everything on a large sign moves 1.4 cm to the left, so 4.5
        // becomes 3.1 for trophies and 3.5 becomes 2.1 for prizes.
        double labelLeft; // the "Tilkendt:" label's left edge from the slot's left
        double tableLeft; // the table's first stop from the slot's left; 0: no table
    } cases[] = {
        {"trophies, 2 with the word", true, {false, true, true}, 2, 4.5, 4.5},
        {"trophies, 2 without the word", true, {false, true, false}, 2, 3.1, 3.1},
        {"trophies, 4", true, {true, true, true}, 1, 0.5, 0},
        {"prizes, 2 with the word", false, {false, true, true}, 6, 3.5, 4.5},
        {"prizes, 2 without the word", false, {false, false, false}, 6, 2.1, 3.1},
        {"prizes, 4", false, {true, false, true}, 3, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = c.signs ? trophySigns(c.options)
                                      : prizeSigns({c.options.fourPerPage, c.options.frame, c.options.verticalText});
        ASSERT_TRUE(document);
        const auto pages = pdfWords(*document);
        ASSERT_EQ(int(pages.size()), c.pages);
        const double pw = c.options.fourPerPage ? 29.7 : 21.0, ph = c.options.fourPerPage ? 21.0 : 29.7;
        for (size_t p = 0; p < pages.size(); ++p) {
            const auto labels = wordsNamed(pages[p], QStringLiteral("Tilkendt:"));
            const int perPage = c.options.fourPerPage ? 4 : 2;
            // The last sheet may be part filled, like the second one with the third trophy, so
            // anything from one sign to a full sheet is accepted.
            ASSERT_GE(labels.size(), 1u);
            ASSERT_LE(int(labels.size()), perPage);
            for (size_t i = 0; i < labels.size(); ++i) {
                // Sorted by height, then across: slot order.
                const Signs::Slot slot = Signs::slot(int(i), c.options.fourPerPage, pw, ph);
                // Allows the left edge to lie from 0 to 0.1 cm to the right of the label's place,
                // but not to the left of it.
                EXPECT_NEAR(labels[i].xMin, slot.left + c.labelLeft + 0.05, 0.05) << "page " << p << " sign " << i;
                EXPECT_GT(labels[i].yMin, slot.top);
                EXPECT_LT(labels[i].yMax, slot.top + slot.height);
                const auto clubs = wordsNamed(pages[p], QStringLiteral("Kaninavlerforening"));
                // The club's name stands once on each sign, so name i belongs to the same sign as
                // label i. The sizes are asserted because clubs[i] is read next.
                ASSERT_EQ(clubs.size(), labels.size());
                // The heading's first line on its baseline 1 cm below the slot's top.
                EXPECT_NEAR(clubs[i].yMax, slot.top + 1 + 0.1, 0.15);
            }
            const auto totals = wordsNamed(pages[p], QStringLiteral("Ialt"));
            const auto heads = wordsNamed(pages[p], QStringLiteral("Katalognr"));
            // Small signs carry no table, so a total on one is an error and the checks further
            // down do not apply to them.
            if (c.tableLeft == 0) {
                EXPECT_TRUE(totals.empty());
                continue;
            }
            ASSERT_EQ(totals.size(), labels.size());
            ASSERT_EQ(heads.size(), labels.size());
            for (size_t i = 0; i < heads.size(); ++i) {
                // Just the large signs get this far, which is why the slot is asked for with four
                // set to false.
                const Signs::Slot slot = Signs::slot(int(i), false, pw, ph);
                // Centred in the 2 cm stop.
                EXPECT_NEAR((heads[i].xMin + heads[i].xMax) / 2, slot.left + c.tableLeft + 1, 0.05);
                EXPECT_LT(totals[i].yMax, slot.top + slot.height);
            }
        }
    }
}

TEST_F(ResultPrintouts, TheTurnedWordFillsItsBoxOnTheLargeSigns)
{
    for (const bool trophies : {true, false}) {
        SCOPED_TRACE(trophies ? "trophies" : "prizes");
        const Document document = trophies ? *trophySigns({false, true, true}) : *prizeSigns({false, true, true});
        int seen = 0;
        for (const Page& page : document.pages) {
            // Goes up once for each turned text, not for each item, so the turned words of a page
            // are held against its slots in order. It starts again at 0 on the next page.
            int slot = 0;
            for (const Item& item : page.items) {
                if (item.kind != ItemKind::Text || item.flags != 1)
                    continue;
                const Signs::Slot s = Signs::slot(slot++, false, 21.0, 29.7);
                // Serves to measure the item's font and draws nothing. The ascent and descent are
                // needed to find the middle of the letters.
                Canvas probe(trophySignPageSetup({}));
                const FontEntry& font = document.fonts[item.ref];
                probe.setFont(font.family, font.size);
                // Reading upwards from near the box's bottom over nearly all of its 7.5 cm; its letters across the
                // box's 1 cm around the middle.
                EXPECT_NEAR(item.y1, s.top + 2.5 + 7.5, 0.2);
                // For a text x2 holds its length and not a right edge. Turned upwards, that length
                // is the height it takes up on paper, which is why the next check subtracts it
                // from y1 to find the upper end.
                EXPECT_NEAR(item.x2, 7.5, 0.3) << "its length";
                EXPECT_LE(item.y1 - item.x2, s.top + 2.5 + 0.2);
                // x1 is the baseline; the letters of the turned text reach to its left by the
                // ascent and to its right by the descent. With an ascent of 0.9 and a descent of
                // 0.2 the middle is 0.35 cm left of the baseline, and it must lie 1 cm inside the
                // slot.
                const double middle = item.x1 - (probe.ascent() - probe.descent()) / 2;
                EXPECT_NEAR(middle, s.left + 1.0, 0.01);
                ++seen;
            }
        }
        // Guards against a loop that found nothing: one word is due for each of the three trophies
        // and twelve prizes.
        EXPECT_EQ(seen, trophies ? 3 : 12);
    }
}

TEST_F(ResultPrintouts, PageCountsOnPaper)
{
    struct Case
    {
        const char* what;
        // Called inside the loop and not while the table is built, so each print is made under its
        // own trace.
        std::function<std::optional<Document>()> make;
        int pages;
    } cases[] = {
        {"trophy list",
         [&] {
             return trophyList({true, true});
         },
         1},
        {"trophy signs 2",
         [&] {
             return trophySigns({false, true, true});
         },
         2},
        {"trophy signs 4",
         [&] {
             return trophySigns({true, true, true});
         },
         1},
        {"honour list, a page per class text", [&] { return prizeList({true}); }, 2},
        {"honour signs 2",
         [&] {
             return prizeSigns({false, true, true});
         },
         6},
        {"honour signs 4",
         [&] {
             return prizeSigns({true, true, true});
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = c.make();
        ASSERT_TRUE(document);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        writeDocument(*document, QStringLiteral("pdf"), file);
        const QString text = PrintTest::run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        // pdftotext ends each page with a form feed, so this counts the pages of the written PDF
        // and not those the document believes it has.
        EXPECT_EQ(int(text.count(QLatin1Char('\f'))), c.pages);
        EXPECT_TRUE(text.contains(QStringLiteral("Roskilde Kaninavlerforening")));
    }
}

// ------------------------------------------------------------------------------------------------ combined prints

int footersOn(const Page& page)
{
    // Anchored at both ends, so a longer text that merely contains Side and a number is no footer.
    static const QRegularExpression footer(QStringLiteral("^Side \\d+$"));
    return int(pageTexts(page).filter(footer).size());
}

TEST_F(ResultPrintouts, CombinedPrintOnePutsItsPartsOnNewPagesWithOneFooterEach)
{
    TdmMain& dm = show.dm();
    // Counts the pages of one part printed alone. A part that fails is reported and counts as 0,
    // so the sum further down does not match either.
    const auto pagesOf = [&](const PageSetup& setup, const std::function<void(Canvas&)>& print) {
        const auto document = render(setup, print);
        EXPECT_TRUE(document);
        return document ? document->pageCount() : 0;
    };
    for (const OverviewLayout layout : {OverviewLayout::List, OverviewLayout::Labels3x7}) {
        for (const bool numbers : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << (layout == OverviewLayout::List ? "list" : "labels") << (numbers ? ", numbered" : ""));
            // The options ask for two things that the combined print has to overrule: an overview
            // inside the catalogue and exhibitors without animals. The page sum and the search for
            // such an exhibitor check this below.
            Combined1Options options;
            options.pageNumbers = numbers;
            options.catalogue.frontPage = true;
            options.catalogue.judges = true;
            options.catalogue.exhibitorOverview = true; // never here: the overview comes once, at the end
            options.catalogue.openingTexts = catalogueOpeningTexts(dm);
            options.catalogue.frontPageTexts = catalogueFrontPageTexts(dm);
            options.overview.layout = layout;
            options.overview.onlyWithAnimals = false; // always with animals only here

            const auto document =
                render(combined1PageSetup(options), [&](Canvas& c) { printCombined1(c, dm, options); });
            ASSERT_TRUE(document);
            EXPECT_EQ(document->pages[0].width, 21.0f);

            // The parts alone, as the combined print must hold them.
            CatalogueOptions catalogue = options.catalogue;
            // The copy is set to what the combined print must use, not to what was asked for
            // above. Left on, the overview would be counted twice and the sum would come out too
            // high.
            catalogue.exhibitorOverview = false;
            catalogue.pageNumbers = numbers;
            const int cataloguePages =
                pagesOf(cataloguePageSetup(), [&](Canvas& c) { printCatalogue(c, dm, catalogue); });
            const int prizePages =
                pagesOf(honourPrizeListPageSetup(), [&](Canvas& c) { printHonourPrizeList(c, dm, {numbers}); });
            const int trophyPages = pagesOf(trophyListPageSetup(), [&](Canvas& c) {
                printTrophyList(c, dm, {numbers, true});
            });
            // The true keeps out exhibitors without animals, as the combined print must do by
            // itself.
            ExhibitorOverviewOptions overview{layout, true, numbers};
            const int overviewPages = pagesOf(exhibitorOverviewPageSetup(overview),
                                              [&](Canvas& c) { printExhibitorOverview(c, dm, overview); });
            // Equal only if each part starts on a new page and no empty page comes in between:
            // parts of 5, 2, 1 and 1 pages must make 9. Asserted, because the starts computed from
            // these numbers are used as page indexes.
            ASSERT_EQ(document->pageCount(), cataloguePages + prizePages + trophyPages + overviewPages);

            const auto first = [&](int page) { return pageTexts(document->pages[size_t(page)]); };
            // Indexes count from 0: after a catalogue of 5 pages the prizes begin at index 5,
            // which is page 6 on paper.
            const int prizeStart = cataloguePages;
            const int trophyStart = prizeStart + prizePages;
            EXPECT_TRUE(first(prizeStart).join('|').contains(QStringLiteral("Ærespræmieliste - Klasse A")));
            EXPECT_EQ(first(prizeStart).value(0).trimmed().toStdString(), "Roskilde Kaninavlerforening")
                << "the honour-prize list begins a page";
            EXPECT_TRUE(first(trophyStart).contains(QStringLiteral("Pokalliste")));
            EXPECT_EQ(first(trophyStart).value(0).trimmed().toStdString(), "Roskilde Kaninavlerforening");
            // The page before is still the prize list's, so the trophies must not have started at
            // its foot.
            EXPECT_FALSE(first(trophyStart - 1).contains(QStringLiteral("Pokalliste")));

            for (int p = 0; p < document->pageCount(); ++p) {
                const Page& page = document->pages[size_t(p)];
                const bool labels = layout != OverviewLayout::List && p >= trophyStart + trophyPages;
                // The front page and the label sheets carry no number, but the front page still
                // counts, so the page at index 5 says Side 6. The numbers run on through all parts
                // instead of starting again with each.
                const int expected = numbers && p > 0 && !labels ? 1 : 0; // no number on the front page
                EXPECT_EQ(footersOn(page), expected) << "page " << p + 1;
                if (expected == 1) {
                    EXPECT_TRUE(pageTexts(page).contains(QStringLiteral("Side %1").arg(p + 1)));
                }
                // From this index on come the overview's pages. An exhibitor without animals must
                // be missing there although the options left onlyWithAnimals off.
                if (p >= trophyStart + trophyPages) {
                    EXPECT_FALSE(pageTexts(page).join('|').contains(QStringLiteral("Holm")))
                        << "Åse Holm has no animals";
                }
            }
        }
    }
}

TEST_F(ResultPrintouts, CombinedPrintTwoIsTheTrophyListThenTheHonourPrizeList)
{
    TdmMain& dm = show.dm();
    for (const bool numbers : {true, false}) {
        SCOPED_TRACE(numbers);
        const auto document =
            render(combined2PageSetup({numbers}), [&](Canvas& c) { printCombined2(c, dm, {numbers}); });
        ASSERT_TRUE(document);
        if (numbers) {
            expectGolden(*document, QStringLiteral("combined-2.txt"));
        }
        ASSERT_EQ(document->pageCount(), 3) << "the trophies' page and a page per class text";
        EXPECT_TRUE(pageTexts(document->pages[0]).contains(QStringLiteral("Pokalliste")));
        EXPECT_FALSE(pageTexts(document->pages[0]).join('|').contains(QStringLiteral("Ærespræmieliste")));
        EXPECT_TRUE(pageTexts(document->pages[1]).join('|').contains(QStringLiteral("Ærespræmieliste - Klasse A")));
        for (const Page& page : document->pages)
            EXPECT_EQ(footersOn(page), numbers ? 1 : 0);
    }

    // A prize whose animal is gone ends the whole print without pages.
    removeRow(dm.cdsDyr, "Katalognr", 3);
    // Animal 3 is a member of the prize group 2-1-3. The trophy list is drawn first and reads no
    // animals, so the fault appears only after its page is made, and that page is thrown away with
    // the rest.
    EXPECT_FALSE(render(combined2PageSetup(), [&](Canvas& c) { printCombined2(c, dm, {}); }).has_value());
    EXPECT_EQ(DialogSeam::takeShown().size(), 1);
}

TEST_F(ResultPrintouts, CombinedPrintsLeaveNoEmptyPageForAnEmptyPrizeTable)
{
    TdmMain& dm = show.dm();
    // Every prize loses its place, so there is no row left to list although the table still has
    // its records.
    for (const Data::RecordPtr& r : dm.cdsPraemie.store()->records())
        poke(dm.cdsPraemie, r, "Praemienr", 0);
    const auto document = render(combined2PageSetup({true}), [&](Canvas& c) { printCombined2(c, dm, {true}); });
    ASSERT_TRUE(document);
    // Just the trophy list's page: the page break before the prizes must not come unless there is
    // a prize to print.
    EXPECT_EQ(document->pageCount(), 1);
}

// ------------------------------------------------------------------------------------------------ long lists, logo

// Lines of the font still free on a page below its lowest text other than the footer, after `advance` lines.
int linesLeftBelow(const Page& page, const PageSetup& setup, double size, int advance)
{
    static const QRegularExpression footer(QStringLiteral("^Side \\d+$"));
    // Positions grow downwards, so the largest y1 is the lowest text. The footer is left out, as
    // it would otherwise pass for the last row.
    float lowest = 0;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text && !footer.match(page.textOf(item).toString()).hasMatch())
            lowest = std::max(lowest, item.y1);
    }
    // A separate canvas does the counting from the position found above. The font has to be set
    // before newLine and linesLeft, since the height of a line comes from it.
    Canvas probe(setup);
    probe.setFont(QStringLiteral("Arial"), size);
    probe.setY(lowest);
    probe.newLine(advance);
    return probe.linesLeft();
}

TEST_F(ResultPrintouts, LongListsBreakWhereTheirRowsNoLongerFit)
{
    TdmMain& dm = show.dm();
    for (int i = 0; i < 40; ++i) {
        // All forty trophies carry number 4, so the same winner must follow each of their names in
        // the check at the end.
        Data::EditScope trophy(dm.cdsPokal, Data::EditScope::Append);
        dm.cdsPokal.field(QStringLiteral("PokalNavn")).setValue(QStringLiteral("Pokal %1").arg(i));
        dm.cdsPokal.field(QStringLiteral("Katalognumre")).setText(QStringLiteral("4"));
        trophy.post();
    }
    // Fifty more places in class A's competition group, behind the computed ones.
    const Data::RecordPtr single = dm.cdsPraemie.lookup(QStringLiteral("Katalognr"), show.numbers.value("UA"));
    ASSERT_TRUE(single);
    for (int i = 0; i < 50; ++i) {
        // Each copy needs a key of its own, and the places 100 to 149 put the copies in a fixed
        // order. They go straight into the store, without a new prize computation that would not
        // know them.
        auto copy = std::make_shared<Data::Record>(*single);
        copy->values[dm.cdsPraemie.fieldIndex(QStringLiteral("Uniquekey"))] = QStringLiteral("HVXEKSTRA%1").arg(i);
        copy->values[dm.cdsPraemie.fieldIndex(QStringLiteral("Praemienr"))] = 100 + i;
        dm.cdsPraemie.store()->insert(copy);
    }

    // Moves the canvas down before the list starts, so that the page break meets the three-line
    // trophies at different points. The font comes first, because the lines moved have to be as
    // high as the list's own.
    const auto trophyListFrom = [&](int lines) {
        return render(trophyListPageSetup(), [&](Canvas& c) {
            c.setFont(QStringLiteral("Arial"), 11);
            c.home();
            c.newLine(lines);
            printTrophyList(c, dm, {true, false});
        });
    };
    // The blank after Pokal keeps the title Pokalliste from being taken for a row.
    const auto trophyName = [](const Page& page, const Item& item) {
        return page.textOf(item).startsWith(QStringLiteral("Pokal "));
    };
    const auto prizeNumber = [](const Page& page, const Item& item) {
        bool number = false;
        (void)page.textOf(item).toInt(&number);
        // Other columns can hold whole numbers too, such as a catalogue number, so the position
        // decides: left of 2.5 cm begins a row.
        return number && item.x1 < 2.5f; // the "Nr." column
    };
    struct Case
    {
        const char* what;
        std::function<std::optional<Document>()> make;
        // The font size of the rows. Free space is counted in lines of this height, so a wrong
        // size would shift both limits.
        double size;
        int advance;  // lines from the last row's baseline to where the next row would begin
        int mostLeft; // the break comes with this many lines left or fewer
        std::function<bool(const Page&, const Item&)> isRow;
        int leastAtRow; // and no row begins with fewer lines left
    } cases[] = {
        {"trophies: three lines each, a new page at 2 lines left",
         [&] {
             return trophyList({true, true});
         },
         11, 2, 2, trophyName, 3},
        // Without the header, and a line or two further down, the rows fall on every line of their cycle of three.
        {"trophies without the header", [&] { return trophyListFrom(0); }, 11, 2, 2, trophyName, 3},
        {"trophies a line down", [&] { return trophyListFrom(1); }, 11, 2, 2, trophyName, 3},
        {"trophies two lines down", [&] { return trophyListFrom(2); }, 11, 2, 2, trophyName, 3},
        {"prizes: a new page below 4 lines left", [&] { return prizeList({true}); }, 10, 1, 3, prizeNumber, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = c.make();
        ASSERT_TRUE(document);
        ASSERT_GE(document->pageCount(), 3);
        const PageSetup setup = trophyListPageSetup();
        int filled = 0;
        for (int p = 0; p < document->pageCount(); ++p) {
            const Page& page = document->pages[size_t(p)];
            int rows = 0;
            for (const Item& item : page.items) {
                if (item.kind != ItemKind::Text || !c.isRow(page, item))
                    continue;
                ++rows;
                Canvas probe(setup);
                probe.setFont(QStringLiteral("Arial"), c.size);
                probe.setY(item.y1);
                // Catches a break that comes too late: each row is measured where it begins, and a
                // trophy, being three lines high, must have at least 3 lines left there.
                EXPECT_GE(probe.linesLeft(), c.leastAtRow)
                    << "page " << p + 1 << ": " << page.textOf(item).toString().toStdString();
            }
            if (rows < 10 || p + 1 == document->pageCount())
                continue; // a section's short last page, or the end
            // Catches a break that comes too early: if 5 lines were left after the last trophy of
            // a page, the next one would have fitted.
            const int left = linesLeftBelow(page, setup, c.size, c.advance);
            EXPECT_LE(left, c.mostLeft) << "page " << p + 1;
            ++filled;
            // A page that opens straight with a row comes from a list without a header, so none is
            // expected on the next page either.
            if (c.isRow(page, page.items.front()))
                continue;
            // The next page begins with its header.
            const QStringList next = pageTexts(document->pages[size_t(p) + 1]);
            EXPECT_TRUE(next.contains(QStringLiteral("Pokalliste")) ||
                        next.join('|').contains(QStringLiteral("Ærespræmieliste - Klasse A")));
        }
        // Without one well-filled page the check of the break would have been skipped throughout
        // and the case would pass for nothing.
        EXPECT_GE(filled, 1);
    }
    // Every trophy's name, then its winner on the same page.
    const Document trophies = *trophyList({true, true});
    for (const Page& page : trophies.pages) {
        const QStringList texts = pageTexts(page);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // A name at the very end of a page is compared with the empty text that value gives
            // past the end, so a winner moved to the next page fails here instead of reading
            // outside the list.
            if (texts[i].startsWith(QStringLiteral("Pokal "))) {
                // Empty cells leave no text.
                EXPECT_EQ(texts.value(i + 1).toStdString(), "Ida Ødegaard, Ærøskøbing") << texts[i].toStdString();
            }
        }
    }
}

TEST_F(ResultPrintouts, TheLogoNarrowsTheSignsHeading)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    // Twice as wide as high, while its place on the sign is 2 by 2 cm. The item has to keep that
    // square whatever the shape of the picture.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(logo));
    TdmMain& dm = show.dm();
    struct Case
    {
        const char* what;
        TrophySignOptions options;
        bool logo;
        double logoLeft;      // from the slot's left; the logo's top is 0.5 below the slot's
        // The left edge of the stop plus half its width. On a small sign the heading is 7 cm wide
        // from 3.5 with a logo, middle 7, and 10 cm wide from 0.5 without one, middle 5.5. On a
        // large sign the logo takes the width from 12 to 10 cm, and without the turned word all of
        // it moves 1.4 cm to the left.
        double headingMiddle; // the heading stop's middle from the slot's left
    } cases[] = {
        {"small", {true, true, true}, true, 0.5, 3.5 + 3.5},
        {"small, no logo", {true, true, true}, false, 0, 0.5 + 5},
        {"large", {false, true, true}, true, 3.5, 5.5 + 5},
        {"large, no logo", {false, true, true}, false, 0, 3.5 + 6},
        {"large, no word", {false, true, false}, true, 3.5 - 1.4, 5.5 - 1.4 + 5},
        {"large, no word, no logo", {false, true, false}, false, 0, 3.5 - 1.4 + 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written in each round, with an empty text where no logo is wanted, so that the logo of
        // the round before is taken away again.
        poke(dm.cdsForening, Rows::firstRow(dm.cdsForening).record(), "Logo", c.logo ? logo : QString());
        for (const bool trophies : {true, false}) {
            const auto document = trophies
                                      ? trophySigns(c.options)
                                      : prizeSigns({c.options.fourPerPage, c.options.frame, c.options.verticalText});
            ASSERT_TRUE(document);
            const Page& page = document->pages[0];
            const double pw = page.width, ph = page.height;
            const Signs::Slot slot = Signs::slot(0, c.options.fourPerPage, pw, ph);
            int pictures = 0;
            for (const Item& item : page.items) {
                // Slot 0 is the upper left one, so its right and lower edges are enough to leave
                // out the other signs of the sheet.
                const bool inSlot = item.y1 < slot.top + slot.height && item.x1 < slot.left + slot.width;
                if (item.kind == ItemKind::Picture && inSlot) {
                    ++pictures;
                    EXPECT_NEAR(item.x1, slot.left + c.logoLeft, 0.01);
                    EXPECT_NEAR(item.y1, slot.top + 0.5, 0.01);
                    EXPECT_NEAR(item.x2 - item.x1, 2, 0.01);
                    EXPECT_NEAR(item.y2 - item.y1, 2, 0.01);
                }
                if (item.kind == ItemKind::Text && page.textOf(item) == QStringLiteral("Roskilde Kaninavlerforening") &&
                    inSlot) {
                    // For a text x2 is its width, so the middle is x1 plus half of it. The picture
                    // above is different: there x2 is the right edge.
                    EXPECT_NEAR(item.x1 + item.x2 / 2, slot.left + c.headingMiddle, 0.01);
                    EXPECT_NEAR(item.y1, slot.top + 1, 0.01) << "the heading's first baseline";
                }
            }
            EXPECT_EQ(pictures, c.logo ? 1 : 0);
        }
    }
}

// A stored flag is true when it begins with "T", "t", "Y" or "y", wherever the prize run reads one: the animal
// that is not eligible, the lead of a group, the other classes, the youth member and the open class.
TEST_F(ResultPrintouts, EveryFlagThePrizeRunReadsFollowsTheOneRule)
{
    TdmMain& dm = show.dm();
    const auto number = [&](const char* name) { return show.numbers.value(QString::fromLatin1(name)); };
    const auto animal = [&](const char* name) {
        return dm.cdsDyrList.lookup(QStringLiteral("Katalognr"), number(name));
    };
    {
        // Class C open for the other classes; a youth minimum that only a youth member's 95,5 reaches.
        Data::EditScope skue(dm.cdsSkue);
        dm.cdsSkue.field(QStringLiteral("KlasseC")).setBoolean(true);
        // H1 has 95,5, which is below the ordinary minimum of 96.5 and exactly at the youth
        // minimum, so its prize depends on the youth flag alone.
        dm.cdsSkue.field(QStringLiteral("MinA")).setValue(96.5);
        dm.cdsSkue.field(QStringLiteral("MinAUA")).setValue(95.5);
        skue.post();
    }
    // Names C as the other class of A1. It takes effect once the AK flag is set, which the loop
    // below switches.
    poke(dm.cdsDyr, animal("A1"), "Andreklasser", QStringLiteral("C"));
    struct Prize
    {
        int number;
        QString klasse, type;
        // Taken from PrmIdx. Prizes that compete with each other share it, and the check of class
        // B relies on that.
        int group;
    };
    // Runs the whole computation again and reads the prizes from the store. Each run needs its own
    // two answers, so they are queued here each time. The checks that a prize is missing hold only
    // if a run replaces the prizes of the one before.
    const auto runPrizes = [&] {
        DialogSeam::pushAnswer(Dialogs::mrYes);
        DialogSeam::pushAnswer(Dialogs::mrNo);
        EXPECT_TRUE(Prizes::RunPrizeComputation(
                        dm, [] { return PrintoutShow::prizeDay(); }, [] { return 30; })
                        .completed);
        DialogSeam::takeShown();
        std::vector<Prize> prizes;
        const Data::Dataset& p = dm.cdsPraemie;
        for (const Data::RecordPtr& r : p.store()->records()) {
            const auto v = [&](const char* f) { return p.valueOf(*r, p.fieldIndex(QString::fromLatin1(f))); };
            prizes.push_back({v("Katalognr").toInt(), v("PrmKlasse").toString(), v("PrmType").toString(),
                              v("PrmIdx").toInt()});
        }
        return prizes;
    };
    const auto has = [](const std::vector<Prize>& prizes, auto test) {
        return std::any_of(prizes.begin(), prizes.end(), test);
    };
    // Gives the group of the first prize with this number, or -1 if the animal has none.
    const auto groupOf = [](const std::vector<Prize>& prizes, int number) {
        for (const Prize& p : prizes)
            if (p.number == number)
                return p.group;
        return -1;
    };

    const struct
    {
        // The stored value as the table holds it. An empty text and a null stand beside F and N,
        // since all four must count as not set.
        QVariant stored;
        bool set;
    } values[] = {{QStringLiteral("T"), true},  {QStringLiteral("t"), true},  {QStringLiteral("Y"), true},
                  {QStringLiteral("y"), true},  {QStringLiteral("F"), false}, {QStringLiteral("N"), false},
                  {QStringLiteral(""), false},  {QVariant(), false}};
    // The values put back after each check, so that one flag at a time differs from its starting
    // value and the five checks do not disturb each other.
    const QVariant on = QStringLiteral("T"), off = QStringLiteral("F");
    for (const auto& value : values) {
        SCOPED_TRACE(value.stored.isNull() ? std::string("null") : value.stored.toString().toStdString());
        const QVariant v = value.stored;
        {
            // Not eligible: H1 (95,5, class A) has no prize.
            poke(dm.cdsDyr, animal("H1"), "IkkePraemieberettiget", v);
            const std::vector<Prize> prizes = runPrizes();
            // This flag says that the animal is not eligible, so the expectation is turned round:
            // set means no prize.
            EXPECT_EQ(has(prizes, [&](const Prize& p) { return p.number == number("H1"); }), !value.set);
            poke(dm.cdsDyr, animal("H1"), "IkkePraemieberettiget", off);
        }
        {
            // The lead of the elite group: without it, no group.
            poke(dm.cdsDyr, animal("G1"), "Stamdyr", v);
            const std::vector<Prize> prizes = runPrizes();
            EXPECT_EQ(has(prizes, [](const Prize& p) { return p.type == QLatin1String("Elitegruppe"); }), value.set);
            poke(dm.cdsDyr, animal("G1"), "Stamdyr", on);
        }
        {
            // A1 shown in class C as well.
            poke(dm.cdsDyr, animal("A1"), "AK", v);
            const std::vector<Prize> prizes = runPrizes();
            // The class is part of the test, because a prize for A1 in its own class must not
            // count as one in class C.
            EXPECT_EQ(has(prizes,
                          [&](const Prize& p) { return p.number == number("A1") && p.klasse == QLatin1String("C"); }),
                      value.set);
            poke(dm.cdsDyr, animal("A1"), "AK", off);
        }
        {
            // Ida as a youth member: her H1 at 95,5 reaches the youth minimum, not the ordinary one.
            poke(dm.cdsUdstiller, dm.cdsUdstiller.lookup(QStringLiteral("Uniquekey"), show.ida), "Ungdomsmedlem", v);
            const std::vector<Prize> prizes = runPrizes();
            EXPECT_EQ(has(prizes, [&](const Prize& p) { return p.number == number("H1"); }), value.set);
            poke(dm.cdsUdstiller, dm.cdsUdstiller.lookup(QStringLiteral("Uniquekey"), show.ida), "Ungdomsmedlem",
                 on);
        }
        {
            // Class B open: it takes A's place in the priorities and competes with D; closed, A does.
            poke(dm.cdsSkue, dm.cdsSkue.store()->records().front(), "KlasseB", v);
            const std::vector<Prize> prizes = runPrizes();
            const int d = groupOf(prizes, number("D"));
            // Ends the test if D has no prize, since -1 for both animals would look like a shared
            // group in the next check.
            ASSERT_GE(d, 0);
            // With B closed, A competes with D and UA shares its group; with B open, UA must be in
            // another group.
            EXPECT_EQ(groupOf(prizes, number("UA")) == d, !value.set);
            poke(dm.cdsSkue, dm.cdsSkue.store()->records().front(), "KlasseB", on);
        }
    }
}

} // namespace
