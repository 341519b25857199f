// The catalogue and the judging cards on a small show of a real database, compared with golden text files.

#include "GoldenFiles.h"
#include "PrintShow.h"

#include "PrintTestSupport.h"
#include "common/Dialogs.h"
#include "printing/Catalogue.h"
#include "printing/JudgingCards.h"
#include "printing/Regional.h"
#include "printing/ReportWriters.h"
#include "printing/ShowRows.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// Joins the page's text items in item order and skips other kinds. The bars mark where items meet,
// so a search for "|Alder: |" finds the label only when the next item does not continue it with a
// value.
QString pageText(const Page& page)
{
    QStringList texts;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text)
            texts << page.textOf(item).toString();
    }
    return texts.join(QLatin1Char('|'));
}

// Each test gets its own fixture and so its own show; rows changed in one test are gone in the
// next. The members are built before SetUp runs, so whatever filling the show does happens before
// the dialog seam is enabled here.
class Printouts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogSeam::enable();
        // Taking the list also empties it, so a test counts only the messages raised after this
        // point.
        DialogSeam::takeShown();
    }
    void TearDown() override
    {
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value. When
    // rendering gives nothing, the failure is recorded and the caller gets an empty Document.
    Document catalogue(const CatalogueOptions& options)
    {
        const auto document = render(cataloguePageSetup(), [&](Canvas& c) { printCatalogue(c, show.dm(), options); });
        EXPECT_TRUE(document.has_value());
        return document ? *document : Document();
    }
    // Reads the opening and front page texts from the show's own database and leaves the other
    // options at their defaults; each test then switches on just what it examines.
    CatalogueOptions defaultOptions()
    {
        CatalogueOptions o;
        o.openingTexts = catalogueOpeningTexts(show.dm());
        o.frontPageTexts = catalogueFrontPageTexts(show.dm());
        return o;
    }
    // The run result is assigned from inside the drawing callback, through the captured reference,
    // so it holds the outcome only once render has returned.
    std::pair<Document, JudgingCardRun> cards(const JudgingCardOptions& options)
    {
        JudgingCardRun run;
        const auto document =
            render(judgingCardPageSetup(options), [&](Canvas& c) { run = printJudgingCards(c, show.dm(), options); });
        EXPECT_TRUE(document.has_value());
        return {document ? *document : Document(), run};
    }

    // Must stay declared before show: members are built in this order and destroyed in reverse, so
    // the Danish locale is pinned for the whole life of the show.
    Regional::Pin danish{QLocale(QLocale::Danish, QLocale::Denmark)};
    PrintShow show;
};

} // namespace

TEST_F(Printouts, CatalogueWithJudgesAndPageNumbers)
{
    CatalogueOptions options = defaultOptions();
    options.judges = true;
    options.pageNumbers = true;
    const Document document = catalogue(options);
    expectGolden(document, QStringLiteral("catalogue.txt"));

    const QString all = pageText(document.pages[0]);
    EXPECT_TRUE(all.contains(QStringLiteral("Dommer: Søren Ørum"))) << "the judge of the variant's first animal";
    EXPECT_EQ(all.count(QStringLiteral("Dommer: ")), 1) << "Mørkgrå's first animal has no points: no judge";
    EXPECT_TRUE(all.contains(QStringLiteral("Side 1")));
}

TEST_F(Printouts, CatalogueWithFrontPageWithoutJudgesOrPageNumbers)
{
    CatalogueOptions options = defaultOptions();
    options.frontPage = true;
    const Document document = catalogue(options);
    expectGolden(document, QStringLiteral("catalogue-frontpage.txt"));
    for (const Page& page : document.pages) {
        // The trailing space belongs to the label as it is printed, "Side 1", so other words
        // beginning with the same letters do not match.
        EXPECT_FALSE(pageText(page).contains(QStringLiteral("Side "))) << "no page numbers unless asked for";
        EXPECT_FALSE(pageText(page).contains(QStringLiteral("Dommer: ")));
    }
}

TEST_F(Printouts, JudgingCardsBlankA5AndHerdBookA4)
{
    // Both cases print the same 11 cards. A5 takes one card a page and gives 11 pages; A4Two takes
    // two, so 11 cards need 6 pages with the last one half filled.
    struct Case
    {
        JudgingCardOptions options;
        const char* golden;
        int pages;
    } cases[] = {
        {{CardPaper::A5, false}, "cards-a5.txt", 11},
        {{CardPaper::A4Two, true}, "cards-a4-herdbook.txt", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const auto [document, run] = cards(c.options);
        EXPECT_EQ(run.cards, 11);
        // An empty stopped text means that no check ended the run early; the seam below confirms
        // that no message was shown either.
        EXPECT_TRUE(run.stopped.isEmpty());
        EXPECT_EQ(document.pageCount(), c.pages);
        expectGolden(document, QString::fromLatin1(c.golden));
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}

namespace {

// A value of a stored row changed behind the data rules, as an older or damaged show database may hold it.
void poke(Data::Dataset& dataset, const QString& key, const char* field, const QVariant& value)
{
    const Data::RecordPtr r = dataset.lookup(QStringLiteral("Uniquekey"), key);
    // ASSERT leaves only this helper, not the test that called it: a wrong key is recorded as a
    // failure and the test goes on with the row unchanged.
    ASSERT_TRUE(r);
    // Writes straight into the record's value list by field index and so goes round the dataset's
    // field setters.
    r->values[dataset.fieldIndex(QString::fromUtf8(field))] = value;
}

// Where a dataset stands, as a window would see it.
struct DatasetState
{
    int recNo;
    int count;
    bool filtered;
    QStringList order;
    bool operator==(const DatasetState&) const = default;
};
// The braces fill the members in the order they are declared, so a new member of DatasetState
// needs its value at the matching place here.
DatasetState stateOf(const Data::Dataset& d) { return {d.recNo(), d.recordCount(), d.filtered(), d.orderFields()}; }

// Copies the state of each listed dataset, so two snapshots can be compared element by element. A
// dataset that is not in this list can move without any test noticing; add new shared ones here.
std::vector<DatasetState> statesOf(TdmMain& dm)
{
    std::vector<DatasetState> states;
    for (const Data::Dataset* d :
         {&dm.cdsDyr, &dm.cdsDyrList, &dm.cdsUdstiller, &dm.cdsPoint, &dm.cdsDommere, &dm.cdsGruppe, &dm.cdsRacer,
          &dm.cdsVariant, &dm.cdsVarlist, &dm.cdsRacePoint, &dm.cdsSkue, &dm.cdsForening})
        states.push_back(stateOf(*d));
    return states;
}

} // namespace

// Each case damages the animal "S", which has catalogue number 4, in its own way. The run must
// print the three cards before it, stop with the message for that damage, and do the same on both
// paper sizes.
TEST_F(Printouts, FourChecksEndTheCardRunAndKeepTheCardsBefore)
{
    struct Case
    {
        const char* why;
        std::function<void(PrintShow&)> spoil;
        const char* message;
    } cases[] = {
        {"unknown breed",
         [](PrintShow& s) { poke(s.dm().cdsDyr, s.animals["S"], "RaceUQ", QStringLiteral("HVXNOBREED0000000000")); },
         "Fejl med Katalognr 4. Racen blev ikke fundet!"},
        {"a variant that is not the breed's",
         [](PrintShow& s) { poke(s.dm().cdsDyr, s.animals["S"], "Variant", s.listKey(QStringLiteral("Havana"))); },
         "Fejl med Katalognr 4. Race-Variant blev ikke fundet!"},
        {"the breed's variant is missing from the variant list",
         [](PrintShow& s) {
             // The variant is first added to the breed, so that the check of the breed's own
             // variants passes; the key is still unknown to the variant list, and that gives the
             // message expected here.
             s.addVariant(s.breedKey(QStringLiteral("Belgisk Kæmpe")), QStringLiteral("HVXNOLIST00000000000"));
             poke(s.dm().cdsDyr, s.animals["S"], "Variant", QStringLiteral("HVXNOLIST00000000000"));
         },
         "Fejl med Katalognr 4. Varianten blev ikke fundet!"},
        {"a breed without scheme",
         [](PrintShow& s) {
             // Only the breed key is replaced and the animal keeps its variant key. The expected
             // message is the one about the points table, so the breed and variant checks must
             // still pass with this pair.
             poke(s.dm().cdsDyr, s.animals["S"], "RaceUQ", s.breedKey(QStringLiteral("Hun med kuld")));
         },
         "Fejl med Katalognr 4. Point tabel til denne race/variant ikke fundet!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh show for each case, since the damage stays in its rows and would otherwise add
        // up. The fixture's own show is not used here.
        PrintShow spoilt;
        c.spoil(spoilt);
        // Drops anything shown while the show was built and spoilt, so the single message counted
        // below comes from the card run.
        DialogSeam::takeShown();
        // A window's position on the shared datasets, which the run must leave as it found it.
        spoilt.dm().cdsDyrList.moveTo(2);
        spoilt.dm().cdsUdstiller.moveTo(1);
        // Taken after the moves, because the positions just set are the ones that must survive.
        const auto before = statesOf(spoilt.dm());
        // Both papers print from the same spoilt show without a reset, so the second run also
        // starts from whatever the first one left behind.
        for (const CardPaper paper : {CardPaper::A5, CardPaper::A4Two}) {
            JudgingCardRun run;
            const JudgingCardOptions options{paper, true};
            const auto document = render(judgingCardPageSetup(options), [&](Canvas& canvas) {
                run = printJudgingCards(canvas, spoilt.dm(), options);
            });
            ASSERT_TRUE(document.has_value());
            EXPECT_EQ(run.cards, 3);
            EXPECT_EQ(run.stopped, QString::fromUtf8(c.message));
            // Three cards fill three A5 pages, or one A4 page and the upper half of a second.
            EXPECT_EQ(document->pageCount(), paper == CardPaper::A5 ? 3 : 2) << "the three cards before stay";
            // Emptying the list in each round lets the next paper size expect exactly one message
            // again.
            const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(shown[0].kind, Dialogs::dkInformation);
        }
        EXPECT_TRUE(statesOf(spoilt.dm()) == before) << "no shared dataset moved";
    }
}

TEST_F(Printouts, PrintoutsLeaveTheSharedDatasetsAsTheyWere)
{
    // The positions differ between the datasets, so a printout that merely put each of them back
    // on one fixed row would be caught.
    show.dm().cdsDyrList.moveTo(3);
    show.dm().cdsPoint.moveTo(1);
    show.dm().cdsRacer.moveTo(2);
    const auto before = statesOf(show.dm());
    CatalogueOptions options = defaultOptions();
    options.frontPage = options.judges = true;
    catalogue(options);
    // Checked after each printout against the same snapshot, so a failure tells whether the
    // catalogue or the cards moved something.
    EXPECT_TRUE(statesOf(show.dm()) == before);
    cards({CardPaper::A4Two, true});
    EXPECT_TRUE(statesOf(show.dm()) == before);
}

TEST_F(Printouts, MissingDatesStayEmpty)
{
    // The old zero date as a birth date, a point record without a date, and then a show without its first day.
    poke(show.dm().cdsDyr, show.animals["A1"], "Foeddato", QDate(1899, 12, 30));
    const auto pointRow = show.dm().cdsPoint.lookup(QStringLiteral("Katalognr"), 1);
    ASSERT_TRUE(pointRow);
    pointRow->values[show.dm().cdsPoint.fieldIndex(QStringLiteral("Dato"))] = QVariant();

    // Prints the cards anew on every call, so it sees the row changes made between calls. On A5
    // the first page is the first card alone. The herd book card carries the birth date, the other
    // one the age.
    const auto card1 = [&](bool herdBook) {
        const auto [document, run] = cards({CardPaper::A5, herdBook});
        return pageText(document.pages.at(0));
    };
    EXPECT_TRUE(card1(true).contains(QStringLiteral("|Født: |"))) << card1(true).toStdString();
    EXPECT_FALSE(card1(true).contains(QStringLiteral("1899")));
    // With a two-digit year the zero date would read 30/12-99, which the search for 1899 does not
    // find.
    EXPECT_FALSE(card1(true).contains(QStringLiteral("/12-99")));
    EXPECT_TRUE(card1(false).contains(QStringLiteral("|Alder: |")));
    EXPECT_FALSE(card1(false).contains(QStringLiteral("30/12")));

    // A real birth date but no first show day: no age either.
    poke(show.dm().cdsDyr, show.animals["A1"], "Foeddato", QDate(2022, 3, 1));
    const auto skue = Rows::firstRow(show.dm().cdsSkue).record();
    // Without the first show day there is no day to reckon the age at, so the label must stand
    // alone although the birth date is now real.
    skue->values[show.dm().cdsSkue.fieldIndex(QStringLiteral("FraDato"))] = QVariant();
    EXPECT_TRUE(card1(false).contains(QStringLiteral("|Alder: |"))) << card1(false).toStdString();
    const Document document = catalogue(defaultOptions());
    const QString page = pageText(document.pages.at(0));
    // The animal's catalogue row must still come out whole, with its score and the Danish decimal
    // comma, in spite of the dates removed above.
    EXPECT_TRUE(page.contains(QStringLiteral("|Bo Berg, Køge|A|0,1|K12|345|94,0|"))) << page.toStdString();
}

// Reads the finished PDF back as text, so it covers the font encoding that the golden files cannot
// show. It needs the pdftotext program on the machine; "-layout" keeps the columns of a line
// together and the last "-" sends the text to standard output.
TEST_F(Printouts, CataloguePdfKeepsTheDanishLetters)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("katalog.pdf"));
    writeDocument(catalogue(defaultOptions()), QStringLiteral("pdf"), file);
    const QString text =
        PrintTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const char* expected : {"Kælekaniner", "Ida Ødegaard, Ærøskøbing", "Sælges", "Åse Holm, Odense, 12 34 56 78",
                                 "Belgisk Kæmpe, Mørkgrå", "Ungdyrgruppe (fra 8 indtil 14 uger gamle)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

namespace {

// Lines of Arial 10 still free below the lowest text of a page: what the catalogue left when it broke the page.
int linesLeftBelowLastText(const Page& page)
{
    // y grows down the page, so the largest y1 belongs to the lowest text.
    float lowest = 0;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text)
            lowest = std::max(lowest, item.y1);
    }
    // A blank canvas with the catalogue's page setup has the same lower limit, so its own line
    // count can be used instead of repeating the arithmetic here. The newLine call steps past the
    // last text, which would otherwise count as free.
    Canvas probe(cataloguePageSetup());
    probe.setFont(QStringLiteral("Arial"), 10);
    probe.setY(lowest);
    probe.newLine();
    return probe.linesLeft();
}

// Keeps the items apart, unlike pageText, so contains on the result matches only a whole text and
// not a part of one.
QStringList pageTexts(const Page& page)
{
    QStringList texts;
    for (const Item& item : page.items) {
        if (item.kind == ItemKind::Text)
            texts << page.textOf(item).toString();
    }
    return texts;
}

} // namespace

TEST_F(Printouts, CatalogueBreaksWithTwoLinesLeftAndThreeInLitterGroups)
{
    const QString owner =
        Rows::lookup(show.dm().cdsDyr, QStringLiteral("Uniquekey"), show.animals["A1"]).text("UdstillerUQ");
    // These animals get the numbers 100 to 169 and the litter group below 300 to 359, which leaves
    // 170 free for the extra animal of the second run.
    for (int i = 0; i < 70; ++i)
        show.addAnimal(
            owner, QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"), QStringLiteral("A"), 100 + i,
            [i](Data::Dataset& a) { a.field(QStringLiteral("Venstreoere")).setValue(QStringLiteral("T%1").arg(i)); });
    for (int i = 0; i < 60; ++i)
        show.addAnimal(owner, QStringLiteral("Hun med kuld"), QStringLiteral("Vildtgrå"), QStringLiteral("D"), 300 + i,
                       [](Data::Dataset& a) { a.field(QStringLiteral("UngerFarve")).setValue(QStringLiteral("Grå")); });

    // Counted over both runs, because where the litter group starts decides whether a given break
    // falls with two or with three lines left.
    int litterBreaksWithThreeLeft = 0;
    // A second run with one animal more before the litter group moves its first break by a line.
    for (const bool extra : {false, true}) {
        SCOPED_TRACE(extra);
        if (extra)
            show.addAnimal(owner, QStringLiteral("Belgisk Kæmpe"), QStringLiteral("Vildtgrå"), QStringLiteral("A"),
                           170);
        const Document document = catalogue(defaultOptions());
        // Four pages give three breaks, the fewest that can hold the one ordinary and two litter
        // breaks demanded below.
        ASSERT_GE(document.pageCount(), 4);
        int ordinaryBreaks = 0, litterBreaks = 0;
        // Stops before the last page, whose end is the end of the catalogue and not a break.
        for (int p = 0; p + 1 < document.pageCount(); ++p) {
            const QStringList next = pageTexts(document.pages[size_t(p) + 1]);
            ASSERT_GE(next.size(), 12);
            EXPECT_EQ(next[0], QStringLiteral("Kat.nr.")) << "a new page starts with the column header";
            const int left = linesLeftBelowLastText(document.pages[size_t(p)]);
            // The kind of break is read from the heading repeated on the following page. A page
            // that continues neither group is not counted.
            if (next.contains(QStringLiteral("Belgisk Kæmpe, Vildtgrå - fortsat"))) {
                ++ordinaryBreaks;
                EXPECT_EQ(left, 2) << "page " << p + 1;
            } else if (next.contains(QStringLiteral("Hun med kuld, Vildtgrå - fortsat"))) {
                ++litterBreaks;
                // Litter groups break a line earlier, at three left. Two is accepted as well,
                // since the group can pass from above that limit straight to two.
                EXPECT_TRUE(left == 2 || left == 3) << "page " << p + 1 << ": " << left;
                litterBreaksWithThreeLeft += left == 3;
            }
        }
        // Without these minimums the loop could pass without having met a single break of either
        // kind.
        EXPECT_GE(ordinaryBreaks, 1);
        EXPECT_GE(litterBreaks, 2);

        // Every catalogue number once over the pages (the fixture's numbers do not follow the standard's order).
        QList<int> numbers;
        for (const Page& page : document.pages) {
            for (const Item& item : page.items) {
                bool isNumber = false;
                const int n = page.textOf(item).toInt(&isNumber);
                // Numbers also stand in other columns, such as scores or prices; the position
                // keeps only those that begin within 3 cm of the left edge.
                if (item.kind == ItemKind::Text && isNumber && item.x1 < 3.0f) // the number column
                    numbers << n;
            }
        }
        // Sorting brings equal numbers side by side, which is all adjacent_find can see. Together
        // with the total, 141 and then 142, this shows that no animal was lost or repeated at a
        // page break.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
        EXPECT_EQ(numbers.size(), 11 + 70 + 60 + (extra ? 1 : 0));
    }
    EXPECT_GE(litterBreaksWithThreeLeft, 1) << "the litter threshold was not put to the test";
}

TEST_F(Printouts, LogoCentredOnTheFrontPageAndInEachCardsCorner)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    // The picture is twice as wide as high, while the boxes checked on the front page are square:
    // the item holds the area set aside for the logo, not the picture's own proportions.
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(logo));
    // The database row holds only the path, so the temporary directory must live until the last
    // printout is done.
    Rows::firstRow(show.dm().cdsForening).record()->values[show.dm().cdsForening.fieldIndex(QStringLiteral("Logo"))] =
        logo;

    const auto pictures = [](const Page& page) {
        std::vector<QRectF> boxes;
        for (const Item& item : page.items) {
            if (item.kind == ItemKind::Picture)
                boxes.emplace_back(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
        }
        return boxes;
    };
    for (const bool showLogo : {true, false}) {
        CatalogueOptions options = defaultOptions();
        options.frontPage = true;
        options.showLogo = showLogo;
        const Document document = catalogue(options);
        const auto boxes = pictures(document.pages.at(0));
        if (!showLogo) {
            EXPECT_TRUE(boxes.empty()) << "\"Vis LOGO\" unticked";
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        // A 10 cm box centred on an A4 page: 21.0 / 2 - 5 = 5.5 cm from the left and 29.7 / 2 - 5
        // = 9.85 cm from the top.
        EXPECT_NEAR(boxes[0].left(), 21.0 / 2 - 5, 1e-3);
        EXPECT_NEAR(boxes[0].top(), 29.7 / 2 - 5, 1e-3);
        EXPECT_NEAR(boxes[0].width(), 10, 1e-3);
        EXPECT_NEAR(boxes[0].height(), 10, 1e-3);
    }

    const auto [document, run] = cards({CardPaper::A4Two, false});
    for (const Page& page : document.pages) {
        const auto boxes = pictures(page);
        // The last of the six pages has a single card, so only one logo is certain on every page.
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0].left(), 1, 1e-3);
        EXPECT_NEAR(boxes[0].top(), 1, 1e-3);
        EXPECT_NEAR(boxes[0].width(), 2.3, 1e-3);
        if (boxes.size() > 1) {
            // The lower card starts at half the page height, so its logo lies at 14.85 + 1 = 15.85
            // cm, the same 1 cm inside its card as the upper one.
            EXPECT_NEAR(boxes[1].top(), 29.7 / 2 + 1, 1e-3) << "the second card's logo in the lower half";
        }
    }
}
