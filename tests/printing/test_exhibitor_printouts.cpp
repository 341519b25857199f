// The shared printout show, the exhibitor overview with its label sheets, and the entry list with the owner
// declaration, on a small show of a real database.

#include "GoldenFiles.h"
#include "PrintoutShow.h"

#include "PrintTestSupport.h"
#include "common/Dialogs.h"
#include "printing/Catalogue.h"
#include "printing/EntryList.h"
#include "printing/ExhibitorOverview.h"
#include "printing/Regional.h"
#include "printing/ReportWriters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

// Takes the record to read as an argument, so the dataset need not be standing on it and the loops
// below move no cursor.
QString text(const Dataset& ds, const RecordPtr& r, const char* field)
{
    return ds.valueOf(*r, ds.fieldIndex(QString::fromLatin1(field))).toString();
}

} // namespace

// Every printout's test stands on this show: when the prize computation or the trophy rule changes what it makes,
// this says so here and not as a puzzling diff in someone's golden file.
TEST(PrintoutShowTest, HoldsWhatThePrintoutsAreTriedOn)
{
    PrintoutShow show;
    TdmMain& dm = show.dm();
    EXPECT_EQ(dm.cdsUdstiller.recordCount(), 3);
    EXPECT_EQ(dm.cdsDyr.store()->count(), PrintoutShow::kAnimals);
    EXPECT_EQ(dm.cdsPoint.recordCount(), PrintoutShow::kAnimals - 1) << "animal 5 did not come";
    for (const RecordPtr& a : dm.cdsDyr.store()->records())
        EXPECT_NE(text(dm.cdsDyr, a, "UdstillerUQ"), show.holm) << "Åse Holm has no animals";

    struct Prize
    {
        // The key the row is looked up by. Only the group of 2 has its number written out; the
        // others are asked of the show by name, so they follow if its animals are numbered
        // differently.
        int katalognr;
        const char* type;
        const char* klasse;
        // The rest of the group, without the animal the prize is filed under: 2 stands with "1,3".
        // A prize for one animal has an empty text here.
        const char* others;
    };
    const Prize expected[] = {
        {2, "Gruppe han", "A", "1,3"},
        {show.numbers.value(QStringLiteral("G1")), "Elitegruppe", "G", "11,12,13"},
        {show.numbers.value(QStringLiteral("D")), "Hun med unger", "D", ""},
        {show.numbers.value(QStringLiteral("UA")), "Enkeltdyr", "A", ""},
    };
    const Dataset& prizes = dm.cdsPraemie;
    // The total is held against the show's own figure; only the four rows above are then looked at
    // field by field.
    EXPECT_EQ(prizes.recordCount(), show.prizes.rows);
    for (const Prize& p : expected) {
        SCOPED_TRACE(p.type);
        const RecordPtr r = prizes.lookup(QStringLiteral("Katalognr"), p.katalognr);
        // Must stop the test: text() dereferences the record, and a missing row would otherwise
        // crash instead of reporting.
        ASSERT_TRUE(r);
        EXPECT_EQ(text(prizes, r, "PrmType"), QString::fromUtf8(p.type));
        EXPECT_EQ(text(prizes, r, "PrmKlasse"), QString::fromLatin1(p.klasse));
        EXPECT_EQ(text(prizes, r, "PrmAndre"), QString::fromLatin1(p.others));
    }

    const Dataset& trophies = dm.cdsPokal;
    ASSERT_EQ(trophies.recordCount(), 3);
    const RecordPtr typed = trophies.lookup(QStringLiteral("Katalognumre"), QStringLiteral("12;15/18"));
    ASSERT_TRUE(typed) << "stored as typed";
    EXPECT_EQ(text(trophies, typed, "Koen"), QStringLiteral("0,1")) << "only 12 is read from it";
    EXPECT_DOUBLE_EQ(trophies.valueOf(*typed, trophies.fieldIndex(QStringLiteral("Point"))).toDouble(), 93.5);
    EXPECT_EQ(text(trophies, typed, "Vinder"), QStringLiteral("Bo Berg, Køge"));
}

// ---------------------------------------------------------------------------------------------------------------
// The exhibitor overview and its label sheets.

namespace {

using namespace Gobelinox::Print;

// Joins the page's text items in the order they were put there, with a bar between them. The bar
// lets a test match neighbouring cells, as in "Navn|Adresse|By|Telefon", or split the text back
// into whole cells.
QString pageText(const Page& page)
{
    QStringList texts;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text)
            texts << page.textOf(item).toString();
    }
    return texts.join(QLatin1Char('|'));
}

// A word of a PDF page as pdftotext -bbox places it, in cm from the page's top-left corner.
struct Word
{
    int page = 0; // from 1
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Writes the document as a real PDF in a temporary directory, has pdftotext list its words, and
// reads pages and words from the answer in one pass. Since both kinds of tag are met in document
// order, a running page counter is enough to place each word. The page count includes pages with
// no words on them.
std::vector<Word> pdfWords(const Document& document, int* pages = nullptr)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    writeDocument(document, QStringLiteral("pdf"), file);
    const QString html =
        PrintTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    std::vector<Word> words;
    // pdftotext answers in points, 72 to the inch, so 28.35 make a centimetre: an A4 page of 841.9
    // points is 29.7 cm high.
    const double cm = 72.0 / 2.54;
    int page = 0;
    // The raw string needs its own delimiter, because the pattern itself contains a bracket
    // followed by a quote, which would end a plain one. Attributes must come in exactly this
    // order; a word written otherwise would be passed over without a message.
    static const QRegularExpression tag(QString::fromLatin1(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // The words arrive escaped as in HTML, so "&amp;" has to become "&" again before a test
        // can compare it.
        QTextDocument unescape;
        unescape.setHtml(m.captured(5));
        words.push_back({page, unescape.toPlainText(), m.captured(1).toDouble() / cm, m.captured(2).toDouble() / cm,
                         m.captured(3).toDouble() / cm, m.captured(4).toDouble() / cm});
    }
    if (pages)
        *pages = page;
    return words;
}

// Compares whole words, so "Nr1" does not find "Nr10", and gives the first match; page 0 means any
// page. The pointer leads into the caller's vector and is good only while that vector lives
// unchanged.
const Word* findWord(const std::vector<Word>& words, const QString& text, int page = 0)
{
    for (const Word& w : words) {
        if (w.text == text && (page == 0 || w.page == page))
            return &w;
    }
    return nullptr;
}

// Gives each test its own show, a Danish regional setting and the dialog seam switched on. What
// the seam has recorded is taken and dropped both before and after, so that no test sees the
// dialogs of another.
class ExhibitorOverviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogSeam::enable();
        DialogSeam::takeShown();
    }
    void TearDown() override
    {
        DialogSeam::takeShown();
        DialogSeam::disable();
    }
    Document overview(const ExhibitorOverviewOptions& options)
    {
        // The same options go to the page setup and to the printing, since a label layout needs
        // the margins that belong to it.
        const auto document = render(exhibitorOverviewPageSetup(options),
                                     [&](Canvas& c) { printExhibitorOverview(c, show.dm(), options); });
        // An ASSERT cannot be used in a function that returns a value, so a failed rendering is
        // recorded here and an empty document handed back.
        EXPECT_TRUE(document.has_value());
        return document ? *document : Document();
    }
    // Exhibitors "Aagaard 01, Anders" ... without animals, sorted after the fixture's own in name order.
    void addExhibitors(int count)
    {
        // The surname is "Vang" and a number padded to two digits, so that sorting as text keeps
        // the order: unpadded, "Vang 10" would come before "Vang 2". They land between Holm and
        // Ødegaard.
        for (int i = 1; i <= count; ++i)
            show.addExhibitor(QStringLiteral("Vang %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Nr%1").arg(i),
                              QStringLiteral("Vejle"), [i](Dataset& e) {
                                  e.field(QStringLiteral("Adresse")).setValue(QStringLiteral("Vej %1").arg(i));
                                  // The list test further down counts these rows by postal code
                                  // and town, so a change here has to be made there too.
                                  e.field(QStringLiteral("Postnr")).setValue(QStringLiteral("7100"));
                              });
    }

    // Declared before the show, so the setting is in force while the show is built and still there
    // when it is taken down.
    Regional::Pin danish{QLocale(QLocale::Danish, QLocale::Denmark)};
    PrintoutShow show;
};

} // namespace

TEST_F(ExhibitorOverviewTest, EachLayoutAndChoiceOfExhibitors)
{
    struct Case
    {
        // In order: the layout, only exhibitors with animals, page numbers. The 3x6 case asks for
        // page numbers on purpose, since labels must come out without a footer all the same.
        ExhibitorOverviewOptions options;
        const char* golden;
        bool holm; // the exhibitor without animals is printed
    } cases[] = {
        {{OverviewLayout::List, false, true}, "exhibitor-overview-list.txt", true},
        {{OverviewLayout::List, true, false}, "exhibitor-overview-list-with-animals.txt", false},
        {{OverviewLayout::Labels3x7, false, false}, "exhibitor-labels-3x7.txt", true},
        {{OverviewLayout::Labels3x8, true, false}, "exhibitor-labels-3x8-with-animals.txt", false},
        {{OverviewLayout::Labels3x6, false, true}, "exhibitor-labels-3x6.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const Document document = overview(c.options);
        // The golden file fixes the whole printout. The checks after it state the rules on their
        // own, so they still hold the code to them when the golden file is written anew.
        expectGolden(document, QString::fromLatin1(c.golden));
        ASSERT_EQ(document.pageCount(), 1);
        const QString all = pageText(document.pages[0]);
        EXPECT_EQ(all.contains(QStringLiteral("Holm")), c.holm);
        EXPECT_TRUE(all.contains(QStringLiteral("Ødegaard")));
        const bool list = c.options.layout == OverviewLayout::List;
        EXPECT_EQ(all.contains(QStringLiteral("Udstilleroversigt")), list);
        EXPECT_EQ(all.contains(QStringLiteral("Side 1")), list && c.options.pageNumbers) << "labels have no footer";
    }
}

TEST(LabelSheets, LabelNumberGivesPageColumnRowAndPlace)
{
    const PageSetup labels = exhibitorOverviewPageSetup({OverviewLayout::Labels3x7, false, false});
    EXPECT_EQ(labels.orientation, Orientation::Portrait);
    EXPECT_DOUBLE_EQ(labels.left, 0.63);
    EXPECT_DOUBLE_EQ(labels.right, 0.63);
    EXPECT_DOUBLE_EQ(labels.top, 1.37);
    // The rows need the room: six of 4.66 below a top margin of 1.37 end at 29.33 on a sheet 29.7
    // high.
    EXPECT_DOUBLE_EQ(labels.bottom, 0);
    const PageSetup list = exhibitorOverviewPageSetup({OverviewLayout::List, false, false});
    EXPECT_DOUBLE_EQ(list.left, 1.5);
    EXPECT_DOUBLE_EQ(list.top, 1.5);

    // A4 is 21 cm wide; less both margins, that leaves three columns of 6.58.
    const double column = (21.0 - 2 * 0.63) / 3;
    struct Case
    {
        OverviewLayout layout;
        int index;
        // Page, column, row, left and top, with pages counted from 1 but columns and rows from 0.
        // Label 40 at 18 to a sheet: 40 / 18 = 2 puts it on page 3, and the remaining 4 is column
        // 0, row 4, at 1.37 + 4 * 4.66.
        LabelPlace place;
    } cases[] = {
        {OverviewLayout::Labels3x7, 0, {1, 0, 0, 0.63, 1.37}},
        {OverviewLayout::Labels3x7, 6, {1, 0, 6, 0.63, 1.37 + 6 * 3.81}},
        {OverviewLayout::Labels3x7, 7, {1, 1, 0, 0.63 + column, 1.37}},
        {OverviewLayout::Labels3x7, 20, {1, 2, 6, 0.63 + 2 * column, 1.37 + 6 * 3.81}},
        {OverviewLayout::Labels3x7, 21, {2, 0, 0, 0.63, 1.37}},
        {OverviewLayout::Labels3x8, 7, {1, 0, 7, 0.63, 1.37 + 7 * 3.39}},
        {OverviewLayout::Labels3x8, 8, {1, 1, 0, 0.63 + column, 1.37}},
        {OverviewLayout::Labels3x8, 23, {1, 2, 7, 0.63 + 2 * column, 1.37 + 7 * 3.39}},
        {OverviewLayout::Labels3x8, 24, {2, 0, 0, 0.63, 1.37}},
        {OverviewLayout::Labels3x6, 5, {1, 0, 5, 0.63, 1.37 + 5 * 4.66}},
        {OverviewLayout::Labels3x6, 17, {1, 2, 5, 0.63 + 2 * column, 1.37 + 5 * 4.66}},
        {OverviewLayout::Labels3x6, 18, {2, 0, 0, 0.63, 1.37}},
        {OverviewLayout::Labels3x6, 40, {3, 0, 4, 0.63, 1.37 + 4 * 4.66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << int(c.layout) << ", label " << c.index);
        const std::optional<LabelSheet> sheet = labelSheet(c.layout);
        ASSERT_TRUE(sheet);
        // The setup of the 3x7 sheet serves all three layouts here; the rows and the pitch between
        // them come from the sheet.
        const LabelPlace p = labelPlace(*sheet, c.index, labels);
        EXPECT_EQ(p.page, c.place.page);
        EXPECT_EQ(p.column, c.place.column);
        EXPECT_EQ(p.row, c.place.row);
        EXPECT_NEAR(p.left, c.place.left, 1e-9);
        EXPECT_NEAR(p.top, c.place.top, 1e-9);
    }
    EXPECT_FALSE(labelSheet(OverviewLayout::List));
}

// On paper: every name 1 cm inside its label's left edge and at the same height inside its label, the labels
// filled column by column, 21 to the first sheet and the 22nd alone at the top left of the second.
TEST_F(ExhibitorOverviewTest, LabelsSitInsideTheirLabelsOnTheSheet)
{
    addExhibitors(19); // 22 with the fixture's three
    for (const OverviewLayout layout :
         {OverviewLayout::Labels3x7, OverviewLayout::Labels3x8, OverviewLayout::Labels3x6}) {
        const ExhibitorOverviewOptions options{layout, false, false};
        SCOPED_TRACE(int(layout));
        const LabelSheet sheet = *labelSheet(layout);
        const PageSetup setup = exhibitorOverviewPageSetup(options);
        int pages = 0;
        const std::vector<Word> words = pdfWords(overview(options), &pages);
        // In name order: Berg, Holm, Vang 01 ... Vang 19, Ødegaard.
        QStringList firstNames = {QStringLiteral("Bo"), QStringLiteral("Åse")};
        for (int i = 1; i <= 19; ++i)
            firstNames << QStringLiteral("Nr%1").arg(i);
        // Last because Danish sorts Ø after Z. The position in this list is the label number, so
        // it has to follow the printout's own order exactly.
        firstNames << QStringLiteral("Ida");
        // Division rounded up: 22 labels make two sheets of 21, one of 24 and two of 18.
        EXPECT_EQ(pages, (22 + 3 * sheet.rows - 1) / (3 * sheet.rows));
        // The height of the name within its label is not laid down here. The first label supplies
        // it and the rest must agree, which would show a row pitch that drifts down the sheet.
        std::optional<double> offset;
        for (int i = 0; i < firstNames.size(); ++i) {
            SCOPED_TRACE(firstNames[i].toStdString());
            const LabelPlace place = labelPlace(sheet, i, setup);
            const Word* w = findWord(words, firstNames[i]);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->page, place.page);
            EXPECT_NEAR(w->xMin, place.left + 1.0, 0.06); // the cell's own padding of 0.05 and rounding
            EXPECT_GT(w->yMin, place.top);
            EXPECT_LT(w->yMax + 1.0, place.top + sheet.pitch) << "room for the address below the name";
            if (!offset)
                offset = w->yMin - place.top;
            EXPECT_NEAR(w->yMin - place.top, *offset, 0.05);
        }
        // Every word of every address inside the label it starts in, laid over the sheet's geometry.
        const double columnWidth = (setup.pageWidth() - setup.left - setup.right) / 3;
        for (const Word& w : words) {
            SCOPED_TRACE(w.text.toStdString());
            // int() cuts towards zero, so a word slightly left of the margin also lands in column
            // 0; the check of its left edge below still catches it.
            const int column = int((w.xMin - setup.left) / columnWidth);
            const int row = int((w.yMin - setup.top) / sheet.pitch);
            // Stops before a label number is made from a column or row that does not exist.
            ASSERT_TRUE(column >= 0 && column < 3 && row >= 0 && row < sheet.rows);
            // The label number worked backwards from the paper: full sheets, then full columns,
            // then the row. With 7 rows, page 2, column 1, row 3 is 21 + 7 + 3 = 31.
            const LabelPlace place =
                labelPlace(sheet, (w.page - 1) * 3 * sheet.rows + column * sheet.rows + row, setup);
            EXPECT_GE(w.xMin, place.left + 1.0 - 0.05);
            EXPECT_LE(w.xMax, place.left + columnWidth);
            EXPECT_LE(w.yMax, place.top + sheet.pitch);
        }
    }
}

TEST_F(ExhibitorOverviewTest, ALongNameIsCutAtItsLabelsEdge)
{
    // As long as the column allows.
    const QString longName = QStringLiteral("Bjerregaard-Rasmussen-Vesterby");
    // The new surname also moves Ida in the order: she now follows Berg directly, as Holm has no
    // animals and is left out.
    show.editExhibitor(show.ida, [&](Dataset& e) { e.field(QStringLiteral("Efternavn")).setValue(longName); });
    const ExhibitorOverviewOptions options{OverviewLayout::Labels3x7, true, false};
    const Document document = overview(options);
    // Ida Ødegaard's label is the second, in the first column; the name as far as it fits.
    const QString all = pageText(document.pages[0]);
    // The text on the page is already shortened, so the full name is gone from the item itself and
    // not merely hidden when drawn.
    EXPECT_FALSE(all.contains(longName));
    EXPECT_TRUE(all.contains(QStringLiteral("Ida Bjerregaard-")));
    const double column = (21.0 - 2 * 0.63) / 3;
    for (const Word& w : pdfWords(document)) {
        SCOPED_TRACE(w.text.toStdString());
        const int col = int((w.xMin - 0.63) / column);
        // The text has to end 0.4 short of the column's right edge, with 0.05 allowed for
        // rounding: in the first column at 0.63 + 6.58 - 0.4 + 0.05 = 6.86.
        EXPECT_LT(w.xMax, 0.63 + (col + 1) * column - 0.4 + 0.05) << "never into the next label";
    }
}

// The catalogue's appended overview: on a page of its own after the sale class, only exhibitors with animals, the
// catalogue's page numbers going on.
TEST_F(ExhibitorOverviewTest, TheCatalogueAppendsTheOverviewOfExhibitorsWithAnimals)
{
    // The run without the overview shows that the heading comes from the option and is not on the
    // catalogue's last page anyway.
    for (const bool appended : {false, true}) {
        SCOPED_TRACE(appended);
        CatalogueOptions options;
        options.openingTexts = catalogueOpeningTexts(show.dm());
        options.pageNumbers = true;
        options.exhibitorOverview = appended;
        const auto document = render(cataloguePageSetup(), [&](Canvas& c) { printCatalogue(c, show.dm(), options); });
        ASSERT_TRUE(document.has_value());
        const QString last = pageText(document->pages.back());
        EXPECT_EQ(last.contains(QStringLiteral("Udstilleroversigt")), appended);
        if (!appended)
            continue;
        const QString before = pageText(document->pages[document->pages.size() - 2]);
        EXPECT_TRUE(before.contains(QStringLiteral("Sælges"))) << "the overview starts a page of its own";
        EXPECT_FALSE(last.contains(QStringLiteral("Holm"))) << "Åse Holm has no animals";
        EXPECT_TRUE(last.contains(QStringLiteral("Berg, Bo")));
        // The footer's number equals the count of all pages, which holds only if the numbering
        // does not start again at 1 with the overview.
        EXPECT_TRUE(last.contains(QStringLiteral("Side %1").arg(document->pageCount())));
        EXPECT_EQ(last.count(QStringLiteral("Side ")), 1) << "one footer on the page";
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The entry list and owner declaration.

namespace {

// Built on the overview's fixture for its show, regional setting and dialogs, and because one test
// below prints both kinds and needs overview() as well.
class EntryListTest : public ExhibitorOverviewTest
{
protected:
    Document entryList(const EntryListOptions& options)
    {
        const auto document =
            render(entryListPageSetup(options), [&](Canvas& c) { printEntryList(c, show.dm(), options); });
        EXPECT_TRUE(document.has_value());
        return document ? *document : Document();
    }
};

} // namespace

TEST_F(EntryListTest, EachOption)
{
    struct Case
    {
        // In order: leave out the age, for sale, portrait.
        EntryListOptions options;
        const char* golden;
    } cases[] = {
        {{false, false, false}, "entry-list-landscape.txt"},
        {{false, false, true}, "entry-list-portrait.txt"},
        {{true, false, true}, "entry-list-portrait-without-age.txt"},
        {{false, true, false}, "entry-list-landscape-for-sale.txt"},
        {{false, true, true}, "entry-list-portrait-for-sale.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const Document document = entryList(c.options);
        expectGolden(document, QString::fromLatin1(c.golden));
        // Berg: Vildtgrå A, B, D and G, Mørkgrå B, Hermelin A, B and S, the pet; Ødegaard: Vildtgrå A, B and S,
        // Mørkgrå A, Hermelin A and B, the pet. Holm has no animals and no form.
        EXPECT_EQ(document.pageCount(), 16);
        // Nine forms for Berg and seven for Ødegaard fill one page each, so every page must count
        // itself as the only one of its form.
        for (const Page& page : document.pages) {
            const QString text = pageText(page);
            EXPECT_TRUE(text.contains(QStringLiteral("Side 1 af 1")));
            EXPECT_FALSE(text.contains(QStringLiteral("Holm")));
            EXPECT_EQ(text.contains(QStringLiteral("Antal til salg")), c.options.forSale);
            EXPECT_EQ(text.contains(QStringLiteral("Beregninger")), !c.options.portrait);
        }
    }
}

TEST(EntryListRules, FormPagesKeysAndRemarks)
{
    struct Pages
    {
        // The counts lie on both sides of each page break: 17 animals fill a portrait page and the
        // 18th opens a second, in landscape the 10th and 11th.
        int animals;
        bool portrait;
        int pages;
    } pages[] = {{1, true, 1},  {17, true, 1},  {18, true, 2},  {34, true, 2},  {35, true, 3},
                 {1, false, 1}, {10, false, 1}, {11, false, 2}, {20, false, 2}, {21, false, 3}};
    for (const Pages& p : pages)
        EXPECT_EQ(entryFormPages(p.animals, p.portrait), p.pages) << p.animals << (p.portrait ? " portrait" : "");
    EXPECT_EQ(entryRowsPerPage(true), 17);
    EXPECT_EQ(entryRowsPerPage(false), 10);

    // Blanks around the parts are dropped before they are joined, so padded values from the
    // database still meet in one form.
    EXPECT_EQ(entryFormKey(QStringLiteral(" R1 "), QStringLiteral("V1  "), QStringLiteral(" A")),
              QStringLiteral("R1.V1.A"));
    EXPECT_NE(entryFormKey(QStringLiteral("R1"), QStringLiteral("V1"), QStringLiteral("A")),
              entryFormKey(QStringLiteral("R1"), QStringLiteral("V1"), QStringLiteral("B")));

    struct Remark
    {
        // "S" for sale comes first, then "UA", then the remark. "UA" is left out when the remark
        // already holds it, in capitals or not and not only at the start, as "OD Ua" shows. With
        // no remark the blank after "UA" stays.
        bool forSale, youth;
        const char* bem;
        const char* printed;
    } remarks[] = {
        {false, false, "", ""},
        {true, false, "Avlsdyr", "S Avlsdyr"},
        {false, true, "", "UA "},
        {false, true, "ua opdræt", "ua opdræt"},
        {true, true, "Opkøbt", "S UA Opkøbt"},
        {true, true, "OD Ua", "S OD Ua"},
        {false, false, "UA", "UA"},
    };
    for (const Remark& r : remarks)
        EXPECT_EQ(entryRemark(r.forSale, r.youth, QString::fromUtf8(r.bem)), QString::fromUtf8(r.printed)) << r.bem;
}

// A form longer than a page: its pages counted within the form, every page with its own declaration, and the
// declaration's last line still on the paper with the page full.
TEST_F(EntryListTest, SidesCountedWithinTheForm)
{
    struct Case
    {
        // Full pages and one animal more, where a row lost or a page too many would show.
        int animals;
        bool portrait;
    } cases[] = {{17, true}, {18, true}, {34, true}, {10, false}, {11, false}, {21, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animals << (c.portrait ? " portrait" : " landscape"));
        // A new show for each case, as the animals would otherwise add up from one case to the
        // next.
        PrintoutShow fresh;
        for (int i = 0; i < c.animals; ++i)
            fresh.addAnimal(fresh.holm, QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"),
                            QStringLiteral("A"), 100 + i);
        const EntryListOptions options{false, false, c.portrait};
        const auto document =
            render(entryListPageSetup(options), [&](Canvas& canvas) { printEntryList(canvas, fresh.dm(), options); });
        ASSERT_TRUE(document.has_value());
        // Taken from the function tested above with fixed numbers, so here it serves as the
        // measure for the printout.
        const int pages = entryFormPages(c.animals, c.portrait);
        // Holm sorts between Berg's nine forms and Ødegaard's seven.
        ASSERT_EQ(document->pageCount(), 16 + pages);
        int rows = 0;
        for (int p = 0; p < pages; ++p) {
            // Berg's nine pages come first, so Holm's form starts at index 9.
            const Page& page = document->pages[size_t(9 + p)];
            const QString text = pageText(page);
            EXPECT_TRUE(text.contains(QStringLiteral("Side %1 af %2").arg(p + 1).arg(pages))) << p + 1;
            EXPECT_TRUE(text.contains(QStringLiteral("Holm, Åse")));
            int onPage = 0;
            // The numbers from 100 up are looked for as whole cells, so "100" inside a longer text
            // does not count. Each adds 1 if it is on this page, however often it occurs.
            for (int i = 0; i < c.animals; ++i)
                onPage += text.split(QLatin1Char('|')).contains(QString::number(100 + i));
            rows += onPage;
            // The table ruled as one grid: a line over the header and each row, one under the last, and each
            // column edge once from the header's top to the last row's bottom.
            int across = 0, down = 0;
            for (const Item& item : page.items) {
                if (item.kind != ItemKind::Line)
                    continue;
                // A line level or upright to the last digit is counted; one at a slant would be in
                // neither sum.
                across += item.y1 == item.y2;
                down += item.x1 == item.x2;
            }
            // A full portrait page gives 17 + 2 = 19. Every line item on the page is in the count,
            // so a row ruled twice or a stray line fails as well as a missing one.
            EXPECT_EQ(across, onPage + 2);
            EXPECT_EQ(down, c.portrait ? 9 : 14);
            float lowest = 0;
            // Looks at items of every kind and at both their ends, as the lowest thing on the page
            // may be a text or a line.
            for (const Item& item : page.items)
                lowest = std::max(lowest, std::max(item.y1, item.y2));
            EXPECT_LE(lowest, page.height - 1.5 + 0.01) << "the declaration stays inside the margins";
        }
        EXPECT_EQ(rows, c.animals) << "every animal once";
        int pdfPages = 0;
        // Called for the page count alone; it shows that the PDF has the same pages as the
        // document.
        pdfWords(*document, &pdfPages);
        EXPECT_EQ(pdfPages, 16 + pages);
    }
}

namespace {

// Where a dataset stands, as a window would see it.
struct DatasetState
{
    int recNo;
    int count;
    bool filtered;
    QStringList order;
    // Compares every member, so a property added to the struct is checked without further work.
    bool operator==(const DatasetState&) const = default;
};

// The datasets are always taken in the same order, which lets two snapshots be compared entry by
// entry. A dataset not named here is not watched.
std::vector<DatasetState> statesOf(TdmMain& dm)
{
    std::vector<DatasetState> states;
    for (const Dataset* d : {&dm.cdsDyr, &dm.cdsDyrList, &dm.cdsUdstiller, &dm.cdsUdstilSrch, &dm.cdsPoint,
                             &dm.cdsRacer, &dm.cdsVarlist, &dm.cdsSkue, &dm.cdsForening})
        states.push_back({d->recNo(), d->recordCount(), d->filtered(), d->orderFields()});
    return states;
}

} // namespace

TEST_F(EntryListTest, PrintoutsLeaveTheSharedDatasetsAsTheyWere)
{
    // Three datasets are first put on chosen records, so that a printout that walks through one
    // and leaves it elsewhere is noticed.
    show.dm().cdsUdstiller.moveTo(1);
    show.dm().cdsDyrList.moveTo(4);
    show.dm().cdsRacer.moveTo(2);
    const auto before = statesOf(show.dm());
    entryList({true, true, false});
    // Checked between the two kinds of printout, so a failure tells which of them disturbed
    // something.
    EXPECT_TRUE(statesOf(show.dm()) == before);
    overview({OverviewLayout::List, true, true});
    overview({OverviewLayout::Labels3x8, false, false});
    EXPECT_TRUE(statesOf(show.dm()) == before);
}

// The list breaks its page before the last two lines, the header again on the next page; the footer on each.
TEST_F(ExhibitorOverviewTest, TheListGoesOnOverPagesUnderItsHeader)
{
    addExhibitors(60);
    const Document document = overview({OverviewLayout::List, false, true});
    ASSERT_EQ(document.pageCount(), 2);
    int listed = 0;
    for (int p = 0; p < 2; ++p) {
        const QString text = pageText(document.pages[size_t(p)]);
        EXPECT_EQ(text.count(QStringLiteral("Udstilleroversigt")), 1);
        EXPECT_EQ(text.count(QStringLiteral("Navn|Adresse|By|Telefon")), 1);
        // The footer is the last text put on a page, so the page's text has to end with it.
        EXPECT_TRUE(text.endsWith(QStringLiteral("Side %1").arg(p + 1)));
        listed += text.count(QStringLiteral("|7100  Vejle|"));
    }
    // The sum over both pages: a row lost at the page break would make it smaller, one printed
    // again larger.
    EXPECT_EQ(listed, 60) << "every exhibitor once";
}
