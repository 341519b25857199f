// The show office's printouts: the for-sale list, the entry cards, the judges, cage-card and cashier lists, the
// points list and the statistics. Their pure parts as tables; each printout on the shared show as golden text
// files, to PDF read back with pdftotext, and the entry cards' places on the sheet.

#include "GoldenFiles.h"
#include "PrintTestSupport.h"
#include "PrintoutShow.h"

#include "common/Dialogs.h"
#include "printing/EntryCards.h"
#include "printing/ForSale.h"
#include "printing/PointsList.h"
#include "printing/Regional.h"
#include "printing/ReportWriters.h"
#include "printing/ShowLists.h"
#include "printing/ShowRows.h"
#include "printing/Statistics.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// ------------------------------------------------------------------------------------------------ helpers

QStringList textsOf(const Page& page)
{
    // The texts keep the order of the page's items. Tests rely on that when they look at a
    // neighbour, such as the value at the position after a heading.
    QStringList texts;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text)
            texts << page.textOf(item).toString();
    }
    return texts;
}

// The bars mark where one text item ends and the next begins. An expected string such as "|A|2|1|"
// therefore matches whole neighbouring items and not parts of longer ones.
QString pageText(const Page& page) { return textsOf(page).join(QLatin1Char('|')); }

// Pages are joined with a mark of their own. An item at the end of a page is still followed by a
// bar, while an expected run of items cannot match across a page break, because the "#" stands in
// between.
QString allText(const Document& document)
{
    QStringList pages;
    for (const Page& page : document.pages)
        pages << pageText(page);
    return pages.join(QStringLiteral("|#|"));
}

// The first text item that reads exactly so.
const Item* findText(const Page& page, const QString& text)
{
    // The comparison is for the whole text, so "Side " with its trailing space does not find "Side
    // 1". The returned pointer leads into the page's own items and holds only as long as that page
    // does.
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text && page.textOf(item) == text)
            return &item;
    }
    return nullptr;
}

// Runs a printout on a canvas of the given setup. If render gives no document, the failure is
// recorded and an empty document is returned, so that the optional is not dereferenced without a
// value.
Document rendered(const PageSetup& setup, const std::function<void(Canvas&)>& printout)
{
    const auto document = render(setup, printout);
    EXPECT_TRUE(document.has_value());
    return document ? *document : Document();
}

// A value of a stored row changed behind the data rules.
void poke(Data::Dataset& dataset, const Data::RecordPtr& r, const char* field, const QVariant& value)
{
    // An ASSERT in a helper leaves the helper only. With a null record nothing is written and the
    // calling test goes on, marked as failed.
    ASSERT_TRUE(r);
    // Writes straight into the row's values, with no edit or post. Values that the data rules
    // would refuse or derive others from can be set this way, and the dataset's position stays as
    // it was.
    r->values[dataset.fieldIndex(QString::fromUtf8(field))] = value;
}

// The parts of a dataset that a printout could disturb while reading: the position, the number of
// visible records, the filter and the sort order.
struct DatasetState
{
    int recNo;
    int count;
    bool filtered;
    QStringList order;
    // The defaulted comparison goes through the members one by one, so a field added to this
    // struct takes part in the check without further code.
    bool operator==(const DatasetState&) const = default;
};

std::vector<DatasetState> statesOf(TdmMain& dm)
{
    // The datasets are taken in a fixed order, so two results can be compared as whole vectors,
    // position by position. A dataset that a new printout reads has to be added to this list to be
    // watched.
    std::vector<DatasetState> states;
    for (const Data::Dataset* d : {&dm.cdsDyr, &dm.cdsDyrList, &dm.cdsUdstiller, &dm.cdsPoint, &dm.cdsDommere,
                                   &dm.cdsRaceSrch, &dm.cdsVarlist, &dm.cdsSkue, &dm.cdsForening})
        states.push_back({d->recNo(), d->recordCount(), d->filtered(), d->orderFields()});
    return states;
}

// Words of a PDF with their boxes in centimetres, as pdftotext -bbox reads them.
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
    int page;
};

std::vector<Word> pdfWords(const QString& file)
{
    // With "-" as the output file pdftotext writes to standard output, which the helper returns as
    // text.
    const QString html =
        PrintTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    std::vector<Word> words;
    const QRegularExpression pageStart(QStringLiteral("<page "));
    // Matches either a word with its box or the start of a page. One pass over the output
    // therefore meets the page marks in their place among the words.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>|<page )re"));
    // Goes up at each page mark before the words of that page are read, so the first page is
    // number 1.
    int page = 0;
    // pdftotext gives its boxes in points, 72 to the inch of 2.54 cm. A left edge at 589.6 points
    // becomes 589.6 * 2.54 / 72 = 20.8 cm.
    const double cm = 2.54 / 72;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 0 is the whole match. For a page mark the groups of the word pattern are empty, so
        // it is counted and skipped.
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // The output is HTML, where an ampersand is written as an entity. It is turned back so
        // that the word compares with the printed text.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, m.captured(1).toDouble() * cm, m.captured(2).toDouble() * cm,
                         m.captured(3).toDouble() * cm, m.captured(4).toDouble() * cm, page});
    }
    return words;
}

// The first `count` variants of the standard's list (not "Sort"), each name once.
QStringList listedVariants(PrintoutShow& show, int count)
{
    // Reads the stored rows and not the dataset's current record, so making the list does not move
    // the dataset.
    const Data::Dataset& list = show.dm().cdsVarlist;
    QStringList variants;
    for (const Data::RecordPtr& r : list.store()->records()) {
        const QString name = list.valueOf(*r, list.fieldIndex(QStringLiteral("Variant"))).toString();
        const QString key = list.valueOf(*r, list.fieldIndex(QStringLiteral("Uniquekey"))).toString();
        // A name can stand in the list more than once. A row counts only if its key is the one
        // listKey gives for the name, because addAnimal is later called with the name alone.
        // "Sort" is left out because the shared show already has animals of it.
        if (!name.isEmpty() && name != QStringLiteral("Sort") && !variants.contains(name) && show.listKey(name) == key)
            variants << name;
        // Stops at the wanted number. If the standard's list runs out first, fewer names come
        // back, so a caller that depends on the number has to check it.
        if (variants.size() == count)
            break;
    }
    return variants;
}

int pdfPages(const QString& file)
{
    // pdftotext ends the text of each page with a form feed, so the form feeds count the pages,
    // empty ones included.
    return int(PrintTest::run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).count(QLatin1Char('\f')));
}

} // namespace

// ------------------------------------------------------------------------------------------------ pure parts

TEST(OfficePrintoutRules, CatalogueNumbersAsRuns)
{
    // Two neighbours already make a run, as 7 and 8 give "7-8", while a number standing alone is
    // printed alone. In 3, 4, 5, 9, 11, 12 the gaps after 5 and 9 break the list into
    // "3-5,9,11-12". No numbers give an empty text.
    const struct
    {
        std::vector<int> numbers;
        const char* runs;
    } cases[] = {
        {{}, ""},
        {{7}, "7"},
        {{7, 8}, "7-8"},
        {{3, 4, 5, 9, 11, 12}, "3-5,9,11-12"},
        {{1, 3, 5}, "1,3,5"},
        {{1, 2, 3, 4, 5, 6}, "1-6"},
        {{2, 10, 11, 12, 40}, "2,10-12,40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberRuns(c.numbers), QString::fromLatin1(c.runs)) << c.runs;
}

// Numbers 2, 4 and 7 carry the same text in three spellings and must become one group, shown in
// the spelling of number 2, which comes first. The Danish order puts Ø and Å after Z, so "Årgang"
// is the last group although it has the lowest number.
TEST(OfficePrintoutRules, JudgedGroupsJoinTextsOfAnyCaseAndSortTheDanishWay)
{
    const std::vector<std::pair<int, QString>> animals = {
        {1, QStringLiteral("Årgang, Sort")},          {2, QStringLiteral("Belgisk Kæmpe, Vildtgrå")},
        {3, QStringLiteral("Zobel, Hvid")},           {4, QStringLiteral("BELGISK KÆMPE, VILDTGRÅ")},
        {5, QStringLiteral("Ørnefarvet, Grå")},       {7, QStringLiteral("belgisk kæmpe, vildtgrå")},
        {9, QStringLiteral("Alaska, \"sort\"; grå")}, {10, QStringLiteral("Alaska, \"sort\"; grå")},
    };
    const std::vector<JudgedGroup> groups = judgedGroups(animals);
    const struct
    {
        const char* text;
        int count;
        std::vector<int> numbers;
    } expected[] = {
        // A text with quotes and a semicolon stays one group of its own.
        {"Alaska, \"sort\"; grå", 2, {9, 10}},
        {"Belgisk Kæmpe, Vildtgrå", 3, {2, 4, 7}},
        {"Zobel, Hvid", 1, {3}},
        {"Ørnefarvet, Grå", 1, {5}},
        {"Årgang, Sort", 1, {1}},
    };
    // Must hold before the loop, which uses the index of a group for the expected rows as well.
    ASSERT_EQ(groups.size(), std::size(expected));
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(groups[i].count, expected[i].count);
        EXPECT_EQ(groups[i].numbers, expected[i].numbers);
    }
}

// Amounts have two decimals, a comma before them and a point between thousands. 999.999 rounds up
// and gains a separator on the way, giving "1.000,00", while 1234567.891 rounds down to
// "1.234.567,89". The minus sign stands in front.
TEST(OfficePrintoutRules, CashierAmountsInDanishNotation)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0, "0,00"},           {150, "150,00"},         {2 * 75.0, "150,00"},
        {1234.5, "1.234,50"},  {5002, "5.002,00"},      {1234567.891, "1.234.567,89"},
        {999.999, "1.000,00"}, {-1250.25, "-1.250,25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cashierAmount(c.value), QString::fromLatin1(c.text)) << c.value;
}

// The expected column length is five less than the lines left, but at least 1: 45 gives 40, and
// both 6 and 3 give 1. The columns are the wanted number divided by that, rounded up, so 300 / 40
// = 7.5 becomes 8. They share the width, 18 / 8 = 2.25, and hold 8 * 40 = 320 entries.
TEST(OfficePrintoutRules, PointsListLayout)
{
    const struct
    {
        int wanted, linesLeft;
        double width;
        int perColumn, columns;
        double columnWidth;
        int capacity;
    } cases[] = {
        {100, 45, 18, 40, 3, 6, 120}, // more than asked for: 3 columns of 40
        {200, 45, 18, 40, 5, 3.6, 200},  {300, 45, 18, 40, 8, 2.25, 320},
        {100, 55, 18, 50, 2, 9, 100},    {100, 6, 18, 1, 100, 0.18, 100}, // q never below 1
        {100, 3, 18, 1, 100, 0.18, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted << " with " << c.linesLeft << " lines left");
        const PointsLayout layout = pointsLayout(c.wanted, c.linesLeft, c.width);
        EXPECT_EQ(layout.perColumn, c.perColumn);
        EXPECT_EQ(layout.columns, c.columns);
        // The width comes from a division, so it is compared with a small tolerance; the other
        // results are whole numbers and must match exactly.
        EXPECT_NEAR(layout.columnWidth, c.columnWidth, 1e-9);
        EXPECT_EQ(layout.capacity(), c.capacity);
    }
}

// Entries count from 1, with 40 to a column and three columns to a page. Entry 41 opens the second
// column and 81 the third. Entry 121 is back in column 0 but still counts as a new column, since
// it begins the next page. Entry 1 does not, because nothing stands before it.
TEST(OfficePrintoutRules, PointsListPlacesColumnsTopToBottomThenLeftToRight)
{
    const PointsLayout layout = pointsLayout(100, 45, 18); // q = 40, c = 3
    const struct
    {
        int k, column;
        bool newColumn;
    } cases[] = {
        {1, 0, false},  {2, 0, false}, {40, 0, false},  {41, 1, true},  {42, 1, false},
        {80, 1, false}, {81, 2, true}, {120, 2, false}, {121, 0, true},
    };
    for (const auto& c : cases) {
        const PointsPlace place = pointsPlace(layout, c.k);
        EXPECT_EQ(place.column, c.column) << c.k;
        EXPECT_EQ(place.newColumn, c.newColumn) << c.k;
    }
    EXPECT_EQ(pointsWanted(PointsPerPage::P200), 200);
    EXPECT_EQ(pointsFontSize(PointsPerPage::P300), 9);
}

// A page takes twelve animals and a started page counts as a whole one, so 12 animals need one
// page, 13 need two and 25 need three.
TEST(OfficePrintoutRules, EntryCardPagesAndForms)
{
    const struct
    {
        int animals, pages;
    } pages[] = {{1, 1}, {5, 1}, {12, 1}, {13, 2}, {24, 2}, {25, 3}};
    for (const auto& c : pages)
        EXPECT_EQ(entryCardPages(c.animals), c.pages) << c.animals;

    // The walk resumes at the first animal of another key: each key's animals in registration order.
    const auto key = [](const char* k) { return QString::fromLatin1(k); };
    // The expected values are positions in this list. The first key stands at 0, 2 and 5, the
    // second at 1 and 4, the third at 3. The forms come in the order in which their keys are first
    // seen, not sorted by key.
    const std::vector<QString> keys = {key("a.x.A"), key("b.x.A"), key("a.x.A"),
                                       key("a.x.B"), key("b.x.A"), key("a.x.A")};
    const std::vector<std::vector<int>> expected = {{0, 2, 5}, {1, 4}, {3}};
    EXPECT_EQ(entryCardForms(keys), expected);
    EXPECT_TRUE(entryCardForms({}).empty());
}

// A counter stands for half a point, so the index is twice the total, rounded. 95.25 gives 190.5,
// which goes to the even 190, and 95.75 gives 191.5, which goes to 192. 95.3 gives 190.6 and so
// lands on 191, the counter of 95,50. Totals below 0 or above 100 count at index 0.
TEST(OfficePrintoutRules, PointCounterIndexRoundsHalvesToEven)
{
    const struct
    {
        double total;
        int index;
    } cases[] = {
        {95.5, 191}, {95.3, 191}, {95.25, 190}, {95.75, 192}, {0.25, 0},    {0.75, 2},
        {0, 0},      {100, 200},  {-1, 0},      {100.5, 0},   {99.99, 200}, {50, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pointCounterIndex(c.total), c.index) << c.total;

    // The text is half the index with two decimals in the pinned locale: 191 / 2 = 95.5 reads
    // "95,50" in Danish.
    const Regional::Pin danish(QLocale(QLocale::Danish, QLocale::Denmark));
    EXPECT_EQ(pointCounterText(191), QStringLiteral("95,50"));
    EXPECT_EQ(pointCounterText(0), QStringLiteral("0,00"));
    EXPECT_EQ(pointCounterText(200), QStringLiteral("100,00"));
    // Made while the Danish pin is still in scope. The same index now has to read with a point, so
    // the text is formed from the locale at the time of the call.
    const Regional::Pin english(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(pointCounterText(191), QStringLiteral("95.50")) << "the regional decimal sign";
}

// The levels are taken from the top down, empty ones skipped, until the animals on them reach ten.
// With 4 at index 194 and 8 at 193 the sum is 12, so 192 is not taken. The last level comes in
// whole, even when it goes past ten.
TEST(OfficePrintoutRules, HighestRatedStopsOnceTenAnimalsAreCovered)
{
    const struct
    {
        const char* why;
        std::vector<std::pair<int, int>> counts; // index, animals
        std::vector<int> levels;
    } cases[] = {
        {"4 at 97,00 and 8 at 96,50: both levels", {{194, 4}, {193, 8}, {192, 5}}, {194, 193}},
        {"exactly 10 at the top", {{200, 10}, {199, 3}}, {200}},
        {"9 then 1", {{196, 9}, {150, 1}, {10, 4}}, {196, 150}},
        {"fewer than 10 in all: down to 0,00", {{190, 3}, {0, 2}}, {190, 0}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        // The braces set the counters to zero, so a row of the table needs to name only the levels
        // that have animals.
        std::array<int, kPointCounters> counters{};
        for (const auto& [index, n] : c.counts)
            counters[size_t(index)] = n;
        EXPECT_EQ(highestRatedLevels(counters), c.levels) << c.why;
    }
}

// The limit is strict: born 179 days before counts as young, 180 days before does not. An animal
// without a birth date is not young.
TEST(OfficePrintoutRules, YoungIsFewerThan180DaysBeforeNow)
{
    const QDateTime now(QDate(2025, 1, 11), QTime(14, 30));
    const struct
    {
        QDate born;
        bool young;
    } cases[] = {
        {now.date().addDays(-179), true},
        {now.date().addDays(-180), false},
        {now.date(), true},
        {now.date().addDays(-1000), false},
        {QDate(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isYoungAnimal(c.born, now), c.young) << c.born.toString().toStdString();
}

// ------------------------------------------------------------------------------------------------ on the show

namespace {

// Each test gets a freshly built show, which it may change as it likes. The helpers take a
// printout's options, use them for the page setup as well as for the printing, and return the
// rendered document.
class OfficePrintouts : public ::testing::Test
{
public:
    void SetUp() override
    {
        // From here on questions are recorded and answered from a queue instead of being shown.
        // Taking the list at once drops what was recorded before, so a test sees its own questions
        // only.
        DialogSeam::enable();
        DialogSeam::takeShown();
        TdmMain& dm = show.dm();
        // The delivery the cage-card instructions name, and the cage fees.
        const auto skue = Rows::firstRow(dm.cdsSkue).record();
        poke(dm.cdsSkue, skue, "AflevDato", QDate(2025, 1, 10));
        poke(dm.cdsSkue, skue, "AflevFraKl", QTime(17, 0));
        poke(dm.cdsSkue, skue, "AflevTilKl", QTime(20, 30));
        // Fees are stored in hundredths: 7500 is 75,00 for an animal of class A, and 125050 is
        // 1.250,50 for one of class B. The amounts expected from the cashier list are these times
        // the number of animals.
        poke(dm.cdsSkue, skue, "Stadepenge", qlonglong(7500));
        poke(dm.cdsSkue, skue, "StadepengeB", qlonglong(125050));
        poke(dm.cdsSkue, skue, "StadepengeD", qlonglong(4000));
        poke(dm.cdsSkue, skue, "StadepengeG", qlonglong(6025));
        poke(dm.cdsSkue, skue, "StadepengeQ", qlonglong(2000));
        // A high fee for the sale class. Were that class ever counted, the rows and the grand
        // total of the cashier list would show it plainly.
        poke(dm.cdsSkue, skue, "StadepengeS", qlonglong(99900));
    }
    // Questions left over from a test are dropped before the dialogs go back to normal, so they do
    // not turn up in the next test.
    void TearDown() override
    {
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    Document forSale(bool pageNumbers)
    {
        const ForSaleOptions o{pageNumbers};
        return rendered(forSalePageSetup(o), [&](Canvas& c) { printForSale(c, show.dm(), o); });
    }
    // The entry cards have no option for page numbers. They print their own count within each
    // form, with the word "Side " and the number as separate texts.
    Document entryCards()
    {
        return rendered(entryCardsPageSetup(), [&](Canvas& c) { printEntryCards(c, show.dm(), {}); });
    }
    Document judges(bool pageNumbers)
    {
        const JudgesListOptions o{pageNumbers};
        return rendered(judgesListPageSetup(o), [&](Canvas& c) { printJudgesList(c, show.dm(), o); });
    }
    Document cageCards(bool pageNumbers)
    {
        // The instructions are put together from the show's data at the time of the call, so a
        // test has to change the delivery date or times before it calls this.
        const CageCardListOptions o{pageNumbers, cageCardInstructions(show.dm())};
        return rendered(cageCardListPageSetup(o), [&](Canvas& c) { printCageCardList(c, show.dm(), o); });
    }
    Document cashier(bool pageNumbers)
    {
        const CashierListOptions o{pageNumbers};
        return rendered(cashierListPageSetup(o), [&](Canvas& c) { printCashierList(c, show.dm(), o); });
    }
    // Shares its name with the lookup of a point record further down; the argument type, an enum
    // here and a text there, decides which one is called.
    Document points(PointsPerPage perPage, bool pageNumbers = true)
    {
        const PointsListOptions o{pageNumbers, perPage};
        return rendered(pointsListPageSetup(o), [&](Canvas& c) { printPointsList(c, show.dm(), o); });
    }
    Document statistics(bool pageNumbers)
    {
        // The clock decides who counts as young. One day later the animals born on 15 June would
        // be 180 days old, and the "heraf ungdyr" figures expected below would no longer hold.
        StatisticsOptions o;
        o.pageNumbers = pageNumbers;
        // The young animals (born 15 June 2024) are 179 days old then.
        o.clock = [] { return QDateTime(QDate(2024, 12, 11), QTime(10, 0)); };
        return rendered(statisticsPageSetup(o), [&](Canvas& c) { printStatistics(c, show.dm(), o); });
    }
    // Finds an animal by the short name the shared show gave it. The record is the stored one, so
    // a change made through poke is what the next printout reads.
    Data::RecordPtr animal(const char* name)
    {
        return show.dm().cdsDyr.lookup(QStringLiteral("Uniquekey"), show.animals.value(QString::fromLatin1(name)));
    }
    // Point records are found through the catalogue number and not through the animal's key, so
    // the short name is first turned into its number.
    Data::RecordPtr points(const char* name)
    {
        return show.dm().cdsPoint.lookup(QStringLiteral("Katalognr"), show.numbers.value(QString::fromLatin1(name)));
    }

    // Members are built in the order they are declared and destroyed in reverse. The Danish locale
    // is therefore in force before the show is built and until after it is gone.
    Regional::Pin danish{QLocale(QLocale::Danish, QLocale::Denmark)};
    PrintoutShow show;
};

} // namespace

TEST_F(OfficePrintouts, EachPrintoutAndOptionAsGoldenTextAndPdf)
{
    // A second judge with no points rows still gets a page.
    {
        // The judge is entered before the datasets' states are recorded, because append and post
        // move the judges' dataset themselves.
        TdmMain& dm = show.dm();
        dm.cdsDommere.append();
        dm.cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Åge Nørgaard"));
        dm.cdsDommere.field(QStringLiteral("Tilbaerer")).setValue(QStringLiteral("Lis Holm"));
        dm.cdsDommere.post();
    }
    // The order of the rows matters: a row with an empty name is compared with the text of the row
    // just before it, so it has to follow the same printout with page numbers on.
    const struct
    {
        const char* golden; // empty: compared with the row before, only the page numbers differ
        std::function<Document(OfficePrintouts&)> print;
        bool pageNumbers;
        int pages;
    } cases[] = {
        {"forsale.txt", [](OfficePrintouts& t) { return t.forSale(true); }, true, 1},
        {"", [](OfficePrintouts& t) { return t.forSale(false); }, false, 1},
        {"entrycards.txt", [](OfficePrintouts& t) { return t.entryCards(); }, false, 16},
        {"judges.txt", [](OfficePrintouts& t) { return t.judges(true); }, true, 2},
        {"", [](OfficePrintouts& t) { return t.judges(false); }, false, 2},
        {"cagecards.txt", [](OfficePrintouts& t) { return t.cageCards(true); }, true, 3},
        {"", [](OfficePrintouts& t) { return t.cageCards(false); }, false, 3},
        {"cashier.txt", [](OfficePrintouts& t) { return t.cashier(true); }, true, 1},
        {"", [](OfficePrintouts& t) { return t.cashier(false); }, false, 1},
        {"points-100.txt", [](OfficePrintouts& t) { return t.points(PointsPerPage::P100); }, true, 1},
        {"points-200.txt", [](OfficePrintouts& t) { return t.points(PointsPerPage::P200); }, true, 1},
        {"points-300.txt", [](OfficePrintouts& t) { return t.points(PointsPerPage::P300); }, true, 1},
        {"", [](OfficePrintouts& t) { return t.points(PointsPerPage::P300, false); }, false, 1},
        {"statistics.txt", [](OfficePrintouts& t) { return t.statistics(true); }, true, 1},
        {"", [](OfficePrintouts& t) { return t.statistics(false); }, false, 1},
    };
    QTemporaryDir dir;
    // Taken once, before the first printout. Each later printout is compared with this same state,
    // so one that leaves a dataset moved or filtered fails in its own row.
    const auto before = statesOf(show.dm());
    QString previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const Document document = c.print(*this);
        EXPECT_EQ(document.pageCount(), c.pages);
        if (*c.golden)
            expectGolden(document, QString::fromLatin1(c.golden));
        const QString text = allText(document);
        // The entry cards are expected without this text although they number their pages: their
        // word and number are separate items and read "Side |1" here.
        EXPECT_EQ(text.contains(QStringLiteral("Side 1")), c.pageNumbers) << "\"Medtag side nummer\"";
        if (!*c.golden) {
            QString withNumbers = previous;
            // The bar in front goes together with the number, so removing an item leaves no empty
            // place behind: "a|Side 1|#|b" becomes "a|#|b", which is how the text reads without
            // numbers.
            withNumbers.remove(QRegularExpression(QStringLiteral("\\|Side \\d+")));
            EXPECT_EQ(text.toStdString(), withNumbers.toStdString()) << "the same but for the page numbers";
        }
        // Kept for the next row, which may be the same printout with the page numbers off.
        previous = text;

        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // The same file name is used for each row, so the page count that follows belongs to the
        // printout just written.
        writeDocument(document, QStringLiteral("pdf"), pdf);
        EXPECT_EQ(pdfPages(pdf), c.pages);
        EXPECT_TRUE(statesOf(show.dm()) == before) << "no shared dataset moved, narrowed or reordered";
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty()) << "every animal that came has points: no question";
}

TEST_F(OfficePrintouts, ForSaleFormsOnlyAnimalsForSaleAndNeverInTheLastTenLines)
{
    // Animal 7 has a price but is not for sale; eight more for sale give the list pages to break.
    poke(show.dm().cdsDyr, animal("B2"), "Salgspris", qlonglong(30000));
    // The animals of the shared show that are for sale. Eight more follow as 26 to 33, and number
    // 7, which has a price but no sale mark, must stay out.
    QStringList expected = {"6", "15", "24", "25"};
    for (int n = 26; n < 34; ++n) {
        show.addAnimal(show.holm, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("A"), n,
                       [](Data::Dataset& a) { a.field(QStringLiteral("Tilsalg")).setBoolean(true); });
        expected << QString::number(n);
    }
    const Document document = forSale(false);
    EXPECT_EQ(document.pageCount(), 3);
    const QString text = allText(document);
    QStringList forms;
    // The numbers are read in the order they are printed, so the comparison covers the order of
    // the forms as well as which animals have one.
    for (const auto& match : QRegularExpression(QStringLiteral("Kat\\. nr\\. (\\d+)")).globalMatch(text))
        forms << match.captured(1);
    EXPECT_EQ(forms, expected);
    EXPECT_TRUE(text.contains(QStringLiteral("Køn|1,0|Pris|0,00"))) << "for sale without a price";
    EXPECT_TRUE(text.contains(QStringLiteral("Pris|250,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Telefon 56 65 12 34"))) << "never cut at the narrow first column";

    // Each form starts with more than 10 lines of Arial 11 below it.
    for (const Page& page : document.pages) {
        for (const Item& item : page.items) {
            if (item.kind != ItemKind::Text || !page.textOf(item).startsWith(QStringLiteral("Kat. nr. ")))
                continue;
            // A canvas with the same page setup and font serves as a ruler: set to the height
            // where a form begins, it tells how many lines of that font still fit below.
            Canvas probe(forSalePageSetup());
            probe.setFont(QStringLiteral("Arial"), 11);
            probe.setY(item.y1);
            EXPECT_GT(probe.linesLeft(), 10) << page.textOf(item).toString().toStdString();
        }
    }
}

TEST_F(OfficePrintouts, EntryCardPagesPerFormAndTheirNumbers)
{
    // Åse Holm had no animals; now she enters one key at a time, 12, 13 or 25 animals of it.
    const struct
    {
        int animals;
        int pages;
    } cases[] = {{12, 1}, {13, 2}, {25, 3}};
    // The counts in the table are totals, not additions. The first row enters 12 animals, the
    // second one more and the third another twelve, with catalogue numbers running on from 101 to
    // 125.
    int entered = 0;
    int number = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animals);
        while (entered < c.animals) {
            // Breed, variant, class and sex are the same for all these animals, so they belong to
            // one key and fill one form over several pages.
            show.addAnimal(show.holm, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("B"), ++number,
                           [](Data::Dataset& a) { a.field(QStringLiteral("Koen")).setValue("1,0"); });
            ++entered;
        }
        const Document document = entryCards();
        std::vector<const Page*> holm;
        // Forms of the other exhibitors are in the same document, so this exhibitor's pages are
        // picked out by the printed name.
        for (const Page& page : document.pages) {
            if (textsOf(page).contains(QStringLiteral("Holm, Åse")))
                holm.push_back(&page);
        }
        ASSERT_EQ(int(holm.size()), c.pages);
        int filled = 0;
        for (size_t p = 0; p < holm.size(); ++p) {
            const QStringList texts = textsOf(*holm[p]);
            const qsizetype side = texts.indexOf(QStringLiteral("Side "));
            ASSERT_GE(side, 0);
            // The footer reads "Side ", "af", then the page's number and the form's page count,
            // which come as the two items after "af". Both count within the form and not within
            // the whole document.
            const qsizetype af = texts.indexOf(QStringLiteral("af"));
            EXPECT_EQ(texts.value(af + 1), QString::number(p + 1)) << "page within the form";
            EXPECT_EQ(texts.value(af + 2), QString::number(c.pages)) << "the form's page count";
            // The table's ruling: the headings' top and thirteen row edges across, fifteen column edges down.
            std::vector<float> across;
            int down = 0;
            for (const Item& item : holm[p]->items) {
                if (item.kind != ItemKind::Line)
                    continue;
                // For a line the second coordinates are its other end, so this takes the level
                // lines that run from edge to edge of the table.
                if (item.y1 == item.y2 && std::abs(item.x1 - 1.0f) < 0.01f && std::abs(item.x2 - 28.8f) < 0.01f)
                    across.push_back(item.y1);
                // The twelve rows alone are 12 * 0.9 = 10.8 cm high, so a length above 10 cm tells
                // the table's column edges from shorter upright lines.
                if (item.x1 == item.x2 && item.y2 - item.y1 > 10)
                    ++down;
            }
            // One line above the headings, one between them and the first row, and one below each
            // of the twelve rows make fourteen.
            ASSERT_EQ(int(across.size()), kEntryCardRows + 2) << "twelve ruled rows on every page";
            EXPECT_EQ(down, 15);
            // The lines may have been drawn in any order; sorted by height, neighbours in the list
            // are neighbours on the sheet.
            std::sort(across.begin(), across.end());
            // Starts at 2 because the first gap is the height of the headings, which differs from
            // that of the rows.
            for (size_t i = 2; i < across.size(); ++i)
                EXPECT_NEAR(across[i] - across[i - 1], 0.9, 1e-4) << "rows 0.9 cm high";
            // Each filled row's number inside its own row, from the top.
            int rows = 0;
            for (const Item& item : holm[p]->items) {
                // Keeps the catalogue numbers entered by this test: they stand in the left column
                // and are above 100. A text that is not a number gives 0 and falls out as well.
                if (item.kind != ItemKind::Text || item.x1 > 2.5f || holm[p]->textOf(item).toInt() <= 100)
                    continue;
                EXPECT_GT(item.y1, across[size_t(rows) + 1]);
                EXPECT_LT(item.y1, across[size_t(rows) + 2]);
                ++rows;
            }
            // Full pages hold twelve and the last one the rest: with 25 animals the third page has
            // 25 - 2 * 12 = 1.
            EXPECT_EQ(rows, std::min(kEntryCardRows, c.animals - int(p) * kEntryCardRows));
            filled += rows;
        }
        EXPECT_EQ(filled, c.animals);
    }
}

TEST_F(OfficePrintouts, EntryCardsStandWhereTheSheetHasThem)
{
    // One rendered document is measured twice, first from its items and then from the PDF written
    // from it, so a shift made while writing the PDF would show in the second part only.
    const Document document = entryCards();
    ASSERT_GE(document.pageCount(), 1);
    const Page& first = document.pages.front();
    // Baselines and left edges from the document itself.
    const struct
    {
        const char* text;
        double x, y;
        Align align;
    } places[] = {
        {"Forkortelser:", 20.8, 3.2, Align::Left},
        {"OD", 20.8, 3.8, Align::Left},
        {"= Registreres", 21.4, 4.4, Align::Left},
        {"Avlernr.:", 3.2, 3.0, Align::Right},
        {"Ungdomsmedlem: ", 6.3, 3.0, Align::Left},
        {"Navn:", 3.2, 3.8, Align::Right},
        {"Tlf.:", 13.4, 3.8, Align::Right},
        {"Postnr./by:", 13.4, 4.6, Align::Right},
        {"Farve/variant:", 13.4, 5.4, Align::Right},
        {"Klasse:", 25.3, 5.4, Align::Right},
        {"Anmeldelsesliste og ejererklæring for udskrevne bedømmelseskort", 13.2, 2.0, Align::Center},
        {"Denne anmeldelsesblanket bruges ved skuer af kaniner.", 19, 17.2, Align::Left},
        {"Rubrikken med katalognummer skal IKKE udfyldes.", 19, 17.8, Align::Left},
        {"Undertegnede erklærer på tro og love:", 1, 17.2, Align::Left},
        {"1. at ovenfor anførte kanin(er) er uden betændelse i øjnene.", 1.2, 17.5, Align::Left},
        {"Syge dyr bortvises af dyrlæge, skueledelse eller dommer.", 1, 18.7, Align::Left},
        {"Dato:", 1.5, 20, Align::Left},
        {"Underskrift:", 5.8, 20, Align::Left},
        {"Side ", 15.4, 20, Align::Left},
        {"af", 17.7, 20, Align::Left},
        {"Ændret 21/9-2015 - IT-udvalget", 24.4, 20, Align::Left},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.text);
        const Item* item = findText(first, QString::fromUtf8(p.text));
        ASSERT_TRUE(item);
        // The table gives the point a text is aligned to. For a text item x1 is the left edge and
        // x2 the width, so the right edge is x1 + x2 and the middle x1 + x2 / 2.
        const double x = p.align == Align::Left    ? item->x1
                         : p.align == Align::Right ? item->x1 + item->x2
                                                   : item->x1 + item->x2 / 2;
        EXPECT_NEAR(x, p.x, 0.05);
        EXPECT_NEAR(item->y1, p.y, 0.05);
    }
    // The values' lines 0.1 cm below their baselines, and the youth member's box 0.3 above.
    const auto hasLine = [&](double x1, double x2, double y) {
        // For a line x1 and x2 are both ends, unlike a text, where x2 is a width. Only y1 is
        // compared, which is enough for a level line.
        return std::any_of(first.items.begin(), first.items.end(), [&](const Item& i) {
            return i.kind == ItemKind::Line && std::abs(i.x1 - x1) < 0.01 && std::abs(i.x2 - x2) < 0.01 &&
                   std::abs(i.y1 - y) < 0.01;
        });
    };
    EXPECT_TRUE(hasLine(3.4, 5.8, 3.1));
    EXPECT_TRUE(hasLine(13.6, 20.5, 4.7));
    EXPECT_TRUE(hasLine(25.5, 27.2, 5.5));
    EXPECT_TRUE(hasLine(16.4, 17.7, 20.1));
    EXPECT_TRUE(hasLine(18.2, 19.5, 20.1));
    const auto box = std::find_if(first.items.begin(), first.items.end(),
                                  [](const Item& i) { return i.kind == ItemKind::CheckBox; });
    ASSERT_NE(box, first.items.end());
    // The baseline of that row is at 3.0 cm, so the top of the box is 3.0 - 0.3 = 2.7.
    EXPECT_NEAR(box->y1, 2.7, 0.01);
    EXPECT_NEAR(box->y2 - box->y1, 0.35, 0.01);

    // And where a reader of the PDF finds them.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kort.pdf"));
    writeDocument(document, QStringLiteral("pdf"), pdf);
    const std::vector<Word> words = pdfWords(pdf);
    // pdftotext splits texts at spaces, so single words are looked up here, and on the first page
    // only, since the same words stand on later forms too.
    const auto word = [&](const char* text) -> const Word* {
        for (const Word& w : words) {
            if (w.page == 1 && w.text == QString::fromUtf8(text))
                return &w;
        }
        return nullptr;
    };
    // A text aligned to the left is known by where its first word begins, one aligned to the right
    // by where its word ends. The -1 marks the edge that is not checked.
    const struct
    {
        const char* word;
        double left, right; // one of them, the other negative
    } edges[] = {
        {"Forkortelser:", 20.8, -1}, {"Avlernr.:", -1, 3.2},  {"Ungdomsmedlem:", 6.3, -1}, {"Klasse:", -1, 25.3},
        {"Denne", 19, -1},           {"Undertegnede", 1, -1}, {"Dato:", 1.5, -1},          {"Underskrift:", 5.8, -1},
        {"Ændret", 24.4, -1},        {"Syge", 1, -1},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.word);
        const Word* w = word(e.word);
        ASSERT_TRUE(w);
        if (e.left >= 0)
            EXPECT_NEAR(w->xMin, e.left, 0.05);
        else
            EXPECT_NEAR(w->xMax, e.right, 0.05);
    }
    // Lines of one font keep their distances on the sheet.
    const Word* denne = word("Denne");
    const Word* rubrikken = word("Rubrikken");
    const Word* syge = word("Syge");
    const Word* undertegnede = word("Undertegnede");
    // All four words must be found before their boxes are compared, since a word that is not on
    // the page gives a null pointer.
    ASSERT_TRUE(denne && rubrikken && syge && undertegnede);
    // The box of a word reaches below its baseline by an amount that depends on the font. In the
    // difference of two such edges that amount cancels, which leaves the baselines' distance: 17.8
    // - 17.2 = 0.6 here and 18.7 - 17.2 = 1.5 below.
    EXPECT_NEAR(rubrikken->yMax - denne->yMax, 0.6, 0.05);
    EXPECT_NEAR(syge->yMax - denne->yMax, 1.5, 0.05);
}

TEST_F(OfficePrintouts, EntryCardRowsHoldTheAnimalsData)
{
    // The first animal loses its birth date and gets a weight; the second gets the three marks
    // expected as "U", "OD" and "R". The rows below start with the catalogue numbers 1 and 2.
    poke(show.dm().cdsDyr, animal("A1"), "Foeddato", QVariant());
    poke(show.dm().cdsDyr, animal("A1"), "Vaegt", 5.25);
    poke(show.dm().cdsDyr, animal("A2"), "Ungdyr", QStringLiteral("T"));
    poke(show.dm().cdsDyr, animal("A2"), "Opkoebt", QStringLiteral("T"));
    poke(show.dm().cdsDyr, animal("A2"), "Registreres", QStringLiteral("T"));
    const Document document = entryCards();
    const QString text = allText(document);
    // An item that has no value is not drawn at all, so the sex is followed directly by the ear
    // number, with no empty place for the date or the age.
    EXPECT_TRUE(text.contains(QStringLiteral("|1|1,0|K12|345|5,25|DK-1-K10|Avlsdyr|")))
        << "no birth date: no age either";
    EXPECT_TRUE(text.contains(QStringLiteral("|2|1,0|02.04.2023|1|K2|U|OD|R|")));
    EXPECT_TRUE(text.contains(QStringLiteral("|Trofast|"))) << "class Q: the rabbit's name";
    // An animal for sale and born in the year before the show: age 0 and the mark "S", without any
    // change made by this test.
    EXPECT_TRUE(text.contains(QStringLiteral("|6|1,0|15.06.2024|0|K6|S|")));
}

TEST_F(OfficePrintouts, EntryCardsOfAShowWithoutAnimalsDrawNothing)
{
    // Starts from a show without the shared animals. The exhibitor added below is there to show
    // that a form comes from animals and not from an exhibitor alone.
    struct EmptyShow : PrintShow
    {
        EmptyShow() : PrintShow(Bare{}) {}
    } empty;
    empty.addExhibitor(QStringLiteral("Uden"), QStringLiteral("Dyr"), QStringLiteral("Ringsted"));
    const Document document = rendered(entryCardsPageSetup(), [&](Canvas& c) { printEntryCards(c, empty.dm(), {}); });
    ASSERT_EQ(document.pageCount(), 1) << "the canvas's one page";
    EXPECT_TRUE(document.pages[0].items.empty()) << "no form and no footer";
}

TEST_F(OfficePrintouts, JudgesListGroupsRunsAndAJudgeWithoutPoints)
{
    // A variant text in other letters joins its group; the numbers of a group come as runs.
    TdmMain& dm = show.dm();
    dm.cdsDommere.append();
    dm.cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Åge Nørgaard"));
    dm.cdsDommere.post();
    // Page numbers are off, so the last text on a page belongs to the table. The check of the
    // second judge's empty table depends on that.
    const Document document = judges(false);
    ASSERT_EQ(document.pageCount(), 2);
    const QString first = pageText(document.pages[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("Dommer: Søren Ørum")));
    EXPECT_TRUE(first.contains(QStringLiteral("Belgisk Kæmpe, Mørkgrå|3|14-16")));
    // The number before the runs counts the animals: 1 to 4, 6 to 13 and 25 make 4 + 8 + 1 = 13.
    // Number 5 did not attend and has no points, so it breaks the run.
    EXPECT_TRUE(first.contains(QStringLiteral("Belgisk Kæmpe, Vildtgrå|13|1-4,6-13,25")));
    EXPECT_TRUE(first.contains(QStringLiteral("Hermelin, Sort|6|17-21,24"))) << "the sale class too";
    EXPECT_LT(first.indexOf(QStringLiteral("Belgisk Kæmpe, Mørkgrå")), first.indexOf(QStringLiteral("Hermelin")));
    const QStringList second = textsOf(document.pages[1]);
    EXPECT_TRUE(second.contains(QStringLiteral("Dommer: Åge Nørgaard")));
    // With no rows to follow, the heading of the last column is the last text on the page.
    EXPECT_EQ(second.last(), QStringLiteral("Katalognumre")) << "the empty table";
}

TEST_F(OfficePrintouts, JudgesListNeverCutsCatalogueNumbers)
{
    // Every second number of a long run: far more than the column holds on one line.
    std::vector<int> judged;
    // The odd numbers from 101 to 259 are 80 animals with no two neighbours among them, so none
    // can be drawn together into a run and the text grows as long as possible.
    for (int n = 101; n < 260; n += 2) {
        show.addAnimal(show.holm, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("A"), n);
        // Each point record names the shared show's judge, so the new animals join that judge's
        // existing group on one page.
        const QString judge = show.judgeKey();
        show.addPoints(n, [judge](Data::Dataset& p) {
            p.field(QStringLiteral("Dommer")).setValue(judge);
            p.field(QStringLiteral("Samlet")).setValue(94.0);
        });
        judged.push_back(n);
    }
    const Document document = judges(false);
    const Page& page = document.pages.at(0);
    // The numbers column of the Hermelin row and the lines below it, up to the next group.
    const QStringList texts = textsOf(page);
    const qsizetype at = texts.indexOf(QStringLiteral("Hermelin, Sort"));
    ASSERT_GE(at, 0);
    // The six animals the group had before and the 80 added here.
    EXPECT_EQ(texts.value(at + 1), QStringLiteral("86"));
    QStringList parts;
    // Continued lines are separate text items that follow the row. They are gathered until the
    // next group's breed begins.
    for (qsizetype i = at + 2; i < texts.size() && !texts[i].startsWith(QStringLiteral("Kælekanin")); ++i)
        parts << texts[i];
    ASSERT_GT(parts.size(), 1) << "the runs go on below";
    EXPECT_EQ(parts.first().left(14), QStringLiteral("17-21,24,101,1"));
    // Joined without anything between them, the lines must give the full list back. A number split
    // at a line's end would still pass here, but a lost digit or comma would not.
    const QString all = parts.join(QString());
    QStringList expected = {QStringLiteral("17-21"), QStringLiteral("24")};
    for (int n : judged)
        expected << QString::number(n);
    EXPECT_EQ(all.split(QLatin1Char(',')), expected);
    // The last line is left out, since the list ends there without a comma.
    for (const QString& part : parts.mid(0, parts.size() - 1))
        EXPECT_TRUE(part.endsWith(QLatin1Char(','))) << "a continued line ends with its comma";
    EXPECT_TRUE(pageText(page).contains(QStringLiteral("Hermelin, Sort|86|17-21,24,101,")));
}

TEST_F(OfficePrintouts, JudgesListBreaksItsTableOverPages)
{
    // One judged animal in each of 60 more variants of the standard's list: a table longer than a page.
    const QStringList variants = listedVariants(show, 60);
    // Fewer variants would make the table too short to break and the count at the end wrong, so
    // the test stops here if the standard's list does not give 60.
    ASSERT_EQ(variants.size(), 60);
    int n = 300;
    for (const QString& variant : variants) {
        show.addAnimal(show.holm, QStringLiteral("Hermelin"), variant, QStringLiteral("A"), ++n);
        const QString judge = show.judgeKey();
        // Each variant gets one judged animal and so makes one group, which means one row in the
        // table.
        show.addPoints(n, [judge](Data::Dataset& p) {
            p.field(QStringLiteral("Dommer")).setValue(judge);
            p.field(QStringLiteral("Samlet")).setValue(94.0);
        });
    }
    const Document document = judges(true);
    ASSERT_GE(document.pageCount(), 2);
    // Used to ask how many lines fit below a given height, with the font the list is measured in.
    Canvas probe(judgesListPageSetup());
    probe.setFont(QStringLiteral("Arial"), 11);
    int groups = 0;
    for (const Page& page : document.pages) {
        const QStringList texts = textsOf(page);
        // The second text of a page is the show's town and period. Finding it there on each page
        // shows that the header is printed again after a break.
        EXPECT_EQ(texts.value(1), QStringLiteral("Skue i Roskilde fra 11. til 12. januar 2025")) << "page header";
        EXPECT_EQ(texts.count(QStringLiteral("Race og variant")), 1) << "the table header on every page";
        EXPECT_EQ(texts.count(QStringLiteral("Dommer: ") +
                              Rows::lookup(show.dm().cdsDommere, QStringLiteral("Uniquekey"), show.judgeKey())
                                  .text("Navn")),
                  1)
            << "the judge named on every page of the table";
        for (const Item& item : page.items) {
            if (item.kind != ItemKind::Text)
                continue;
            const QString text = page.textOf(item).toString();
            // "Hermelin, Sort" has animals in the shared show already and is left out, so that the
            // count covers exactly the groups added here.
            if (text.startsWith(QStringLiteral("Hermelin, ")) && text != QStringLiteral("Hermelin, Sort"))
                ++groups;
            // The page number stands in the footer, below the area the table may use, so the rule
            // about remaining lines does not apply to it.
            if (!text.startsWith(QStringLiteral("Side "))) {
                probe.setY(item.y1);
                EXPECT_GE(probe.linesLeft(), 2) << text.toStdString();
            }
        }
    }
    EXPECT_EQ(groups, 60) << "every group once";
}

TEST_F(OfficePrintouts, CageCardRemarksAndInstructions)
{
    // The classes entered besides the animal's own are printed after the quoted remark, so this
    // animal's row must end with "C".
    poke(show.dm().cdsDyr, animal("A1"), "Andreklasser", QStringLiteral("C"));
    // The youth member's animals got "UA" in their remarks when entered; two of them lost it since.
    poke(show.dm().cdsDyr, animal("M1"), "Bem", QString());
    poke(show.dm().cdsDyr, animal("S2"), "Bem", QStringLiteral("Flot"));
    const Document document = cageCards(false);
    const QString text = allText(document);
    // The last column is put together in a fixed order: "S" for an animal on sale, "UA" for a
    // youth member, the remark in quotes, then the other classes. "UA" is added only when the
    // remark does not contain it already, and "ua" in small letters counts as containing it.
    const struct
    {
        const char* why;
        const char* expected;
    } cases[] = {
        {"the heading with town and period",
         "Oversigt over tilmeldte dyr til skuet i|Roskilde fra 11. til 12. januar 2025"},
        {"right ear under Reg.nr., remark in quotes with the other classes",
         "|1|1,0|K12|345|02.04.2023|1|\"Avlsdyr\" C|"},
        {"an empty remark as two quotes", "|2|1,0|K2|02.04.2023|1|\"\" |"},
        {"for sale", "|6|1,0|K6|15.06.2024|0|S \"\" |"},
        {"a youth member's UA", "|14|1,0|I14|02.04.2023|1|UA \"\" |"},
        {"no second UA when the remark has one in any case", "|4|0,1|I4|02.04.2023|1|\"ua\" |"},
        {"nor when the entry gave it one", "|15|0,1|I15|02.04.2023|1|S \"UA\" |"},
        {"for sale and youth", "|25|0,1|I25|15.06.2024|0|S UA \"Flot\" |"},
        {"the delivery", "Dyrene møder fredag 10. januar 2025 mellem kl. 17:00 og 20:30 i Roskilde Hallen"},
        {"the exhibitor without animals", "Åse Holm|Kongensgade 117, 2. tv.|5000  Odense C"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.why;
    // Every exhibitor's sheet ends with the instructions, the one without animals too.
    EXPECT_EQ(text.count(QStringLiteral("Med venlig hilsen")), 3);
    // One heading for each breed and variant within an exhibitor's sheet, so a variant shown by
    // two exhibitors is counted twice.
    EXPECT_EQ(text.count(QStringLiteral("Race/Variant: ")), 8);
}

TEST_F(OfficePrintouts, CageCardInstructionsContinueOnNewPagesLeavingTwoLines)
{
    Canvas probe(cageCardListPageSetup());
    probe.setFont(QStringLiteral("Arial"), 11);
    // The lowest place where a text may stand: two lines above the bottom of the section, measured
    // in the font of the instructions.
    const double limit = probe.sectionBottom() - 2 * probe.lineHeight();
    const QString club = QStringLiteral("Roskilde Kaninavlerforening");
    // Berg enters one animal after the other until his instructions no longer fit below his animals.
    bool continued = false;
    // How many animals fill the page depends on the font's height, so the test does not fix a
    // number. It adds one at a time and ends as soon as a document shows the break, or after 60.
    for (int extra = 0; extra < 60 && !continued; ++extra) {
        show.addAnimal(show.berg, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("A"), 200 + extra);
        // The first 25 rounds only enter animals. Printing and checking begin with the 26th, when
        // extra is 25.
        if (extra < 25)
            continue;
        SCOPED_TRACE(extra);
        const CageCardListOptions o{true, cageCardInstructions(show.dm())};
        const Document document =
            rendered(cageCardListPageSetup(o), [&](Canvas& c) { printCageCardList(c, show.dm(), o); });
        for (const Page& page : document.pages) {
            // The page number is the one text allowed below the limit, so it is set aside here and
            // checked by itself after the loop.
            const Item* side = nullptr;
            for (const Item& item : page.items) {
                if (item.kind != ItemKind::Text)
                    continue;
                if (page.textOf(item).startsWith(QStringLiteral("Side ")))
                    side = &item;
                else
                    ASSERT_LT(item.y1, limit + 0.01) << page.textOf(item).toString().toStdString();
            }
            ASSERT_TRUE(side);
            EXPECT_GT(side->y1, limit) << "the page number stays at the foot";
            const QStringList texts = textsOf(page);
            ASSERT_FALSE(texts.isEmpty());
            // A page starts with the club's name when it opens an exhibitor's sheet, or with a
            // variant's heading when the animals go on. Any other first text means that the
            // instructions were carried over.
            if (texts.first() != club && !texts.first().startsWith(QStringLiteral("Race/Variant: ")))
                continued = true;
        }
    }
    EXPECT_TRUE(continued) << "the instructions went on over a page";
}

TEST_F(OfficePrintouts, CageCardInstructionsText)
{
    // The instructions are HTML. Loading them into a text document gives the text and the formats
    // a reader would see, independent of how the tags are written.
    QTextDocument instructions;
    instructions.setHtml(cageCardInstructions(show.dm()));
    const QString expected = QStringLiteral(
        "Husk at overføre ALLE ovenstående oplysninger og vægt til bedømmelseskortet, som afleveres sammenfoldet og "
        "uden kassekort.\n\n"
        "Kassekortet SKAL sidde på transportkassen. (Pas på - at det bageste bedømmelseskort ikke også afrives)\n\n"
        "Dyrene møder fredag 10. januar 2025 mellem kl. 17:00 og 20:30 i Roskilde Hallen , Møllevej 3, 4000 "
        "Roskilde\n\n"
        "Med venlig hilsen\n\n"
        " Roskilde Kaninavlerforening ");
    EXPECT_EQ(instructions.toPlainText().toStdString(), expected.toStdString());
    // Arial 11 throughout; only the part in parentheses in italics.
    for (QTextBlock block = instructions.begin(); block.isValid(); block = block.next()) {
        // A fragment is a stretch of text with one format. The words in parentheses differ from
        // the rest by their italics, so they form a fragment of their own and can be known by how
        // it begins.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
            EXPECT_EQ(f.fontPointSize(), 11);
            // Compares two truths, so it fails both when the parentheses are upright and when any
            // other text is in italics.
            EXPECT_EQ(f.fontItalic(), it.fragment().text().startsWith(QStringLiteral("(Pas på")))
                << it.fragment().text().toStdString();
        }
    }
}

TEST_F(OfficePrintouts, CageCardInstructionsLeaveOutAMissingDateOrTime)
{
    TdmMain& dm = show.dm();
    const auto skue = Rows::firstRow(dm.cdsSkue).record();
    struct Case
    {
        const char* name;
        QVariant date, from, to;
        const char* meeting;
    } cases[] = {
        {"everything given", QDate(2025, 1, 10), QTime(17, 0), QTime(20, 30),
         "Dyrene møder fredag 10. januar 2025 mellem kl. 17:00 og 20:30 i "},
        {"no date", QVariant(), QTime(17, 0), QTime(20, 30), "Dyrene møder mellem kl. 17:00 og 20:30 i "},
        {"no closing time", QDate(2025, 1, 10), QTime(17, 0), QVariant(),
         "Dyrene møder fredag 10. januar 2025 kl. 17:00 i "},
        {"no opening time", QDate(2025, 1, 10), QVariant(), QTime(20, 30),
         "Dyrene møder fredag 10. januar 2025 kl. 20:30 i "},
        {"no times", QDate(2025, 1, 10), QVariant(), QVariant(), "Dyrene møder fredag 10. januar 2025 i "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three fields are written in each round, with a null value where the case has none,
        // so nothing is carried over from the case before.
        poke(dm.cdsSkue, skue, "AflevDato", c.date);
        poke(dm.cdsSkue, skue, "AflevFraKl", c.from);
        poke(dm.cdsSkue, skue, "AflevTilKl", c.to);
        QTextDocument instructions;
        instructions.setHtml(cageCardInstructions(dm));
        const QString text = instructions.toPlainText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.meeting))) << text.toStdString();
        // A time left empty between its words would leave two spaces after "kl.", which this looks
        // for.
        EXPECT_FALSE(text.contains(QStringLiteral("kl.  "))) << text.toStdString();
    }
}

TEST_F(OfficePrintouts, CashierRowsPerClassWithoutTheSaleClass)
{
    // Two class A animals, one of them for sale, at 75 each.
    show.addAnimal(show.holm, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("A"), 26);
    show.addAnimal(show.holm, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("A"), 27,
                   [](Data::Dataset& a) { a.field(QStringLiteral("Tilsalg")).setBoolean(true); });
    // The page number is off, so the grand total is the last text on the page and can be checked
    // with endsWith.
    const Document document = cashier(false);
    const QString text = pageText(document.pages.at(0));
    // The columns are name, class, animals, how many of them are for sale, and the amount. Animals
    // for sale pay as the others do: two of class A give 2 * 75 = 150, one of them on sale. Four
    // of class B at 1.250,50 give 5.002,00.
    const struct
    {
        const char* row;
    } rows[] = {
        {"|Holm, Åse|A|2|1|150,00|"},     {"|Berg, Bo|A|4|0|300,00|"},        {"|Berg, Bo|B|4|1|5.002,00|"},
        {"|Berg, Bo|D|1|0|40,00|"},       {"|Berg, Bo|G|4|0|241,00|"},        {"|Berg, Bo|Q|1|0|20,00|"},
        {"|Ødegaard, Ida|A|6|1|450,00|"}, {"|Ødegaard, Ida|B|2|0|2.501,00|"}, {"|Ødegaard, Ida|Q|1|0|20,00|"},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.row))) << r.row;
    EXPECT_FALSE(text.contains(QStringLiteral("|S|"))) << "class S is never counted";
    // The nine rows together: 150 + 300 + 5002 + 40 + 241 + 20 + 450 + 2501 + 20 = 8724.
    EXPECT_TRUE(text.endsWith(QStringLiteral("|8.724,00"))) << "the grand total";

    // Every row ruled left, right and below: a line under each of the ten rows across the table, and the eight
    // column edges from the header's foot down to the last row's.
    const Page& page = document.pages.at(0);
    std::vector<float> across;
    std::vector<std::pair<float, float>> down;
    for (const Item& item : page.items) {
        // Takes the level lines over the table's full width, from 1.5 to 19.5 cm. Nine class rows
        // and the total give ten of them.
        if (item.kind == ItemKind::Line && item.y1 == item.y2 && std::abs(item.x1 - 1.5f) < 0.01f &&
            std::abs(item.x2 - 19.5f) < 0.01f)
            across.push_back(item.y1);
        if (item.kind == ItemKind::Line && item.x1 == item.x2)
            down.emplace_back(item.y1, item.y2);
    }
    // These counts must hold before the loop below, which uses the last line as the foot of each
    // column edge.
    ASSERT_EQ(across.size(), 10u);
    ASSERT_EQ(down.size(), 8u);
    const Item* header = findText(page, QStringLiteral("Bilagsnr."));
    const Item* total = findText(page, QStringLiteral("8.724,00"));
    ASSERT_TRUE(header && total);
    for (const auto& [top, bottom] : down) {
        EXPECT_GT(top, header->y1);
        EXPECT_LT(top - header->y1, 0.5f) << "from the header's foot";
        EXPECT_FLOAT_EQ(bottom, across.back());
    }
    EXPECT_GT(across.back(), total->y1);
    EXPECT_LT(across.back() - total->y1, 0.5f) << "under the last row";
}

TEST_F(OfficePrintouts, PointsListAsksAboutAnimalsWithoutPoints)
{
    // Three animals that came without points; the middle one is not eligible for a prize.
    const QString sort = QStringLiteral("Sort");
    show.addAnimal(show.berg, QStringLiteral("Hermelin"), sort, QStringLiteral("A"), 26);
    show.addAnimal(show.berg, QStringLiteral("Hermelin"), sort, QStringLiteral("A"), 27,
                   [](Data::Dataset& a) { a.field(QStringLiteral("IkkePraemieberettiget")).setBoolean(true); });
    show.addAnimal(show.berg, QStringLiteral("Hermelin"), sort, QStringLiteral("A"), 28);
    const QString ask26 =
        QStringLiteral("Der blev ikke fundet \"Point\" til katalognr. 26.\r\nVil du fortsætte med udskrift ?");
    // The two expected questions differ only in the number. There is none for 27, which is not
    // eligible for a prize and is passed over in silence.
    const QString ask28 =
        QStringLiteral("Der blev ikke fundet \"Point\" til katalognr. 28.\r\nVil du fortsætte med udskrift ?");
    const QString again = QStringLiteral("Vil du spørges igen hvis der findes andre dyr uden \"Point\" ?");
    // Each animal without points brings up to two questions: whether to go on, and whether to ask
    // again. A "no" to the second lets the list run on without asking about 28. A "no" to the
    // first ends the list at once, before the footer is printed.
    const struct
    {
        const char* why;
        std::vector<int> answers;
        QStringList asked;
        bool footer;
    } cases[] = {
        {"yes, ask again",
         {Dialogs::mrYes, Dialogs::mrYes, Dialogs::mrYes, Dialogs::mrYes},
         {ask26, again, ask28, again},
         true},
        {"yes, do not ask again", {Dialogs::mrYes, Dialogs::mrNo}, {ask26, again}, true},
        {"no: the list ends at once", {Dialogs::mrNo}, {ask26}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The answers wait in a queue and are taken in the order the questions come, so each row
        // lists exactly as many as it expects questions.
        for (const int a : c.answers)
            DialogSeam::pushAnswer(a);
        const Document document = points(PointsPerPage::P100);
        // Taking the list also empties it, so the next case starts with no questions recorded.
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        QStringList asked;
        for (const DialogSeam::Shown& s : shown) {
            asked << s.text;
            EXPECT_EQ(s.kind, Dialogs::dkConfirmation);
        }
        EXPECT_EQ(asked, c.asked);
        const QStringList texts = textsOf(document.pages.at(0));
        EXPECT_EQ(texts.contains(QStringLiteral("Side 1")), c.footer);
        EXPECT_TRUE(texts.contains(QStringLiteral("25"))) << "what came before stays";
        for (const char* n : {"26", "27", "28"})
            EXPECT_FALSE(texts.contains(QString::fromLatin1(n))) << "no points, not on the list";
    }
}

TEST_F(OfficePrintouts, PointsListColumnsAndPages)
{
    // 300 more animals with points: columns fill top to bottom, a full page starts the next.
    for (int i = 0; i < 300; ++i) {
        // The new numbers follow on from the 25 of the shared show, so the catalogue runs from 1
        // to 325 without a gap, and the k-th entry on the list is number k.
        const int n = 26 + i;
        show.addAnimal(show.berg, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("A"), n);
        show.addPoints(n, [i](Data::Dataset& p) { p.field(QStringLiteral("Samlet")).setValue(90.0 + (i % 10) / 2.0); });
    }
    // Number 5 did not attend. It now has a point record too, and must still be printed with "IM"
    // in place of its points.
    show.addPoints(5, [](Data::Dataset& p) { p.field(QStringLiteral("Samlet")).setValue(90.0); }); // "IM" all the same
    for (const PointsPerPage perPage : {PointsPerPage::P100, PointsPerPage::P200, PointsPerPage::P300}) {
        SCOPED_TRACE(pointsWanted(perPage));
        const Document document = points(perPage);
        const Page& first = document.pages.at(0);
        // Where the first column's numbers stand: the data start, then one line each.
        std::vector<const Item*> numbers;
        for (const Item& item : first.items) {
            // Points such as "90,00" are not whole numbers and fail the conversion, so only
            // catalogue numbers remain, and the limit on x1 keeps those of the first column.
            bool isNumber = false;
            (void)first.textOf(item).toInt(&isNumber);
            if (item.kind == ItemKind::Text && isNumber && item.x1 < 1.6f)
                numbers.push_back(&item);
        }
        ASSERT_GE(numbers.size(), 2u);
        // The column length is read from the page itself and not worked out from the font, and the
        // rest of the checks are built on it.
        const int q = int(numbers.size());
        const QStringList headers = textsOf(first).filter(QStringLiteral("Kat.nr."));
        const int columns = int(headers.size());
        EXPECT_EQ(columns, (pointsWanted(perPage) + q - 1) / q) << "c = N / q rounded up";
        const int capacity = q * columns;
        // The 325 entries divided by what a page holds, rounded up. With 40 to a column and three
        // columns a page holds 120, which would make three pages.
        const int pages = (325 + capacity - 1) / capacity;
        EXPECT_EQ(document.pageCount(), pages);
        // Entry q + 1 is the second column's first, at the data start.
        const Item* second = findText(first, QString::number(q + 1));
        ASSERT_TRUE(second);
        EXPECT_NEAR(second->y1, numbers.front()->y1, 1e-4);
        EXPECT_GT(second->x1, numbers.front()->x1);
        EXPECT_TRUE(pageText(first).contains(QStringLiteral("|5|IM|")));
        if (pages > 1) {
            const QStringList next = textsOf(document.pages[1]);
            EXPECT_TRUE(next.contains(QStringLiteral("Pointliste")));
            EXPECT_TRUE(next.contains(QString::number(capacity + 1)));
        }
    }
}

TEST_F(OfficePrintouts, StatisticsCountsListsAndTallies)
{
    // 95,3 counts at 95,50 and is listed there (the mended fault: it went missing while it still counted).
    poke(show.dm().cdsPoint, points("A3"), "Samlet", 95.3);
    // Page numbers are off, so that no footer comes between the texts of a section.
    const Document document = statistics(false);
    const QString text = allText(document);
    // 95.3 doubled is 190.6, which rounds to counter 191 or 95,50. The count and the list of the
    // highest rated use the same rounding, so animal 3 has to appear at that level in both.
    const struct
    {
        const char* why;
        const char* expected;
    } cases[] = {
        {"the top level", "|96,00 point|1 stk.|"},
        {"95,3 counted at 95,50", "|95,50 point|3 stk.|"},
        {"95,3 listed at 95,50", "95,50 point|Katalognr. 3|Belgisk Kæmpe, Vildtgrå|Katalognr. 9|"},
        {"not attended", "|Ikke mødt|1|"},
        {"tally with the young", "|Belgisk Kæmpe, Vildtgrå|14 stk. heraf ungdyr 4 stk.|"},
        {"tally of the pets", "|Kælekanin dværg, Alle farver|2 stk. heraf ungdyr 0 stk."},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.why;
    // 96 (1), 95,5 (3), 95 (2), 94,5 (1), then 94 (5) reaches 10: the list stops there.
    EXPECT_TRUE(text.contains(QStringLiteral("94,00 point|Katalognr.")));
    // The text after the bar matters: the counts print a number of animals after the points, and
    // only the list of the highest rated prints "Katalognr." there.
    EXPECT_FALSE(text.contains(QStringLiteral("93,50 point|Katalognr.")));
}

TEST_F(OfficePrintouts, StatisticsKeepsLetterCaseApartAndPrintsIkkeMoedtAtZero)
{
    // Not attended no more: animal 5 counts at 0,00 (it has no points) and "Ikke mødt" shows 0.
    poke(show.dm().cdsDyr, animal("IM"), "IkkeMoedt", QStringLiteral("F"));
    // A breed whose name differs from Hermelin only in letter case, with an animal without birth date or points.
    const QString hermelin = show.breedKey(QStringLiteral("Hermelin"));
    // The new breed is put into the same group as Hermelin, so that nothing but the letter case of
    // the name tells the two apart.
    const QString group = Rows::lookup(show.dm().cdsRacer, QStringLiteral("Uniquekey"), hermelin).text("GruppeUQ");
    const QString upper = show.addBreed(group, QStringLiteral("HERMELIN"));
    // The breed gets the variant before the animal is entered, since addAnimal is given breed and
    // variant by name.
    show.addVariant(upper, show.listKey(QStringLiteral("Sort")));
    show.addAnimal(show.berg, QStringLiteral("HERMELIN"), QStringLiteral("Sort"), QStringLiteral("A"), 26);

    const Document document = statistics(false);
    const QString text = allText(document);
    // Two animals count at 0,00: number 5, which now attended, and the new number 26, neither with
    // points. The tallies stay apart by letter case, unlike the judges' list, which joins such
    // texts. Without a birth date the new animal is not among the young.
    const char* expected[] = {
        "|Ikke mødt|0|",
        "|0,00 point|2 stk.|",
        "|Hermelin, Sort|6 stk. heraf ungdyr 3 stk.|",
        "|HERMELIN, Sort|1 stk. heraf ungdyr 0 stk.",
        "|Belgisk Kæmpe, Mørkgrå|3 stk. heraf ungdyr 1 stk.|",
    };
    for (const char* e : expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(e))) << e;
    EXPECT_LT(text.indexOf(QStringLiteral("|Hermelin, Sort|")), text.indexOf(QStringLiteral("|HERMELIN, Sort|")))
        << "first-seen order";
}

TEST_F(OfficePrintouts, StatisticsBreaksPagesWithTwoLinesLeft)
{
    // Sixty more breed-and-variant tallies: the last section goes on over pages.
    int n = 400;
    for (const QString& variant : listedVariants(show, 60))
        show.addAnimal(show.holm, QStringLiteral("Hermelin"), variant, QStringLiteral("A"), ++n);
    const Document document = statistics(true);
    ASSERT_GE(document.pageCount(), 2);
    // Measures the lines left on a page of the same setup; moved to each text's height below.
    Canvas probe(statisticsPageSetup());
    probe.setFont(QStringLiteral("Arial"), 11);
    int tallies = 0;
    for (const Page& page : document.pages) {
        EXPECT_TRUE(textsOf(page).contains(QStringLiteral("Statistik"))) << "the page header on every page";
        for (const Item& item : page.items) {
            if (item.kind != ItemKind::Text)
                continue;
            const QString text = page.textOf(item).toString();
            // The phrase occurs once in each tally's text, so adding the comparison's result
            // counts the tallies over all pages.
            tallies += text.contains(QStringLiteral(" stk. heraf ungdyr "));
            if (!text.startsWith(QStringLiteral("Side "))) {
                probe.setY(item.y1);
                EXPECT_GE(probe.linesLeft(), 3) << text.toStdString();
            }
        }
    }
    // The shared show has four combinations of breed and variant; the 60 animals added here each
    // make one more.
    EXPECT_EQ(tallies, 4 + 60) << "every tally once";
}

// Numbers and amounts that are the point of a line are never cut: a five-digit catalogue number on the for-sale
// form, five- and six-digit amounts on the cashier list and its total.
TEST_F(OfficePrintouts, WideNumbersAndAmountsPrintWhole)
{
    show.addAnimal(show.holm, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("A"), 12345,
                   [](Data::Dataset& a) { a.field(QStringLiteral("Tilsalg")).setBoolean(true); });
    const Document sale = forSale(false);
    // The new animal has the highest catalogue number, and the forms come in that order, so its
    // form is on the last page.
    const Page& last = sale.pages.back();
    const Item* number = findText(last, QStringLiteral("Kat. nr. 12345"));
    ASSERT_TRUE(number) << pageText(last).toStdString();
    const Item* breed = findText(last, QStringLiteral("Hermelin, Sort"));
    ASSERT_TRUE(breed);
    // For a text item x2 is the width, so the sum is the right edge of the number. The breed must
    // begin beyond it, even with five digits.
    EXPECT_GT(breed->x1, number->x1 + number->x2) << "the breed text starts after the number";

    // A class A fee of 12.345,00: Holm's one animal, Berg's four, and a total above 100.000.
    poke(show.dm().cdsSkue, Rows::firstRow(show.dm().cdsSkue).record(), "Stadepenge", qlonglong(1234500));
    // At 12.345,00 each, four animals of class A come to 49.380,00. The eleven of that class and
    // the 7.824,00 from the other classes make a total of 143.619,00.
    const Document cash = cashier(false);
    const QString text = allText(cash);
    for (const char* amount : {"|Holm, Åse|A|1|1|12.345,00|", "|Berg, Bo|A|4|0|49.380,00|"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(amount))) << amount << "\n" << text.toStdString();
    // The pattern covers the whole text: groups of three digits with points between them and two
    // decimals at the end. An amount that was shortened to fit its column would not match.
    const QRegularExpression whole(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    const QStringList texts = textsOf(cash.pages.back());
    EXPECT_TRUE(whole.match(texts.last()).hasMatch()) << "the total: " << texts.last().toStdString();
    // "143.619,00" has ten characters, so a total that lost digits in front but still looks like
    // an amount is caught here.
    EXPECT_GE(texts.last().size(), 10) << texts.last().toStdString();
}

// "Højest bedømte" lists animals with a point record; an unjudged animal only counts at 0,00.
TEST_F(OfficePrintouts, StatisticsListsOnlyJudgedAnimalsAsHighestRated)
{
    // Four judged animals: the section goes all the way down, past the unjudged ones at 0,00.
    int kept = 0;
    // The first four point records keep their totals and the rest are emptied, which leaves fewer
    // than the ten animals the section tries to reach.
    for (const Data::RecordPtr& p : show.dm().cdsPoint.store()->records()) {
        if (++kept > 4)
            poke(show.dm().cdsPoint, p, "Samlet", QVariant());
    }
    const QString text = allText(statistics(false));
    const qsizetype highest = text.indexOf(QStringLiteral("Højest bedømte"));
    const qsizetype tally = text.indexOf(QStringLiteral("Fordeling på race og variant"));
    ASSERT_GT(highest, 0);
    ASSERT_GT(tally, highest);
    // Cuts out the text between the two headings, so that points and catalogue numbers printed in
    // other sections are not counted.
    const QString section = text.mid(highest, tally - highest);
    EXPECT_TRUE(section.contains(QStringLiteral("0,00 point"))) << section.toStdString();
    // One entry for each animal that kept its total. Those without one add to the counter at 0,00
    // but must not be listed under it.
    EXPECT_EQ(section.count(QStringLiteral("Katalognr. ")), 4) << section.toStdString();
}
