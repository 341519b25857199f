// The point rules: which scheme an animal is judged on, the rows of each class, where they are stored and how a
// score is checked. Expected values are worked out by hand from the shipped standard and the rules.

#include "common/Errors.h"
#include "data/dataset/Dataset.h"
#include "data/dmMainSchema.h"
#include "judging/PointRules.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Judging;

namespace {

// The shipped standard's schemes in a RacePoint dataset; each breed's name stands as its key.
class ShippedSchemes
{
public:
    // Builds the dataset in a fixed sequence: fields first, because fieldCount() sizes every
    // record and fieldIndex() finds the columns, then the rows, then open(). Problems are reported
    // with ADD_FAILURE and EXPECT_GE rather than ASSERT macros, since those return from the
    // enclosing function and GoogleTest does not allow them in a constructor.
    ShippedSchemes()
    {
        ds.setFields(Schema::racePoint());
        QFile file(QStringLiteral(SKUE_STANDARD_SCHEMES));
        // An unreadable file is only recorded as a failure and the constructor runs on. The stream
        // then yields no rows, so tests that ask for a breed get an empty list and stop at their
        // own ASSERT.
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read the shipped schemes";
        QTextStream in(&file);
        // Breed names contain letters such as æ and ø and are compared as keys, so the text has to
        // be decoded as UTF-8 before it is split.
        in.setEncoding(QStringConverter::Utf8);
        // The first line names the columns. Cells are matched to fields through these names, so
        // the column order in the file may differ from the field order in the schema.
        const QStringList header = in.readLine().split(QLatin1Char(';'));
        std::vector<RecordPtr> rows;
        while (!in.atEnd()) {
            const QStringList cells = in.readLine().split(QLatin1Char(';'));
            auto r = std::make_shared<Record>();
            r->values.resize(ds.fieldCount());
            // The loop stops at the shorter of header and line. A line with fewer cells leaves its
            // last fields unset, and surplus cells are ignored.
            for (int c = 0; c < header.size() && c < cells.size(); ++c) {
                // An empty cell is left unset instead of becoming 0. The difference matters later:
                // an absent maximum gives an empty text, while a 0 in class Q is shown as "0".
                if (cells[c].isEmpty())
                    continue;
                // The dataset has no lookup from a breed's name to its key here, so the name is
                // put straight into RaceUQ. That is why the tests can pass a plain breed name to
                // of().
                const QString column = header[c] == QLatin1String("Race") ? QStringLiteral("RaceUQ") : header[c];
                // A header that the schema does not know gives a negative index. It is reported
                // with the column's name and skipped, because using it to index values would reach
                // outside the record.
                const int f = ds.fieldIndex(column);
                EXPECT_GE(f, 0) << column.toStdString();
                if (f < 0)
                    continue;
                // SmallInt columns need a number, so their text is converted; other columns keep
                // the text as read. toInt() gives 0 for text it cannot read.
                r->values[f] =
                    ds.fieldDef(f).type == FieldType::SmallInt ? QVariant(cells[c].toInt()) : QVariant(cells[c]);
            }
            rows.push_back(r);
        }
        ds.loadRecords(std::move(rows));
        ds.open();
    }

    // Returns the schemes in the breed's own order, which the tests rely on when they index the
    // result. An unknown breed gives an empty vector.
    QVector<PointScheme> of(const QString& breed) const { return PointSchemesOfBreed(ds, breed); }

    Dataset ds{QStringLiteral("cdsRacePoint")};
};

using Rows = QVector<std::tuple<QString, QString, QString>>; // label, maximum, field

// Flattens a layout into tuples so that a whole table can be compared in one EXPECT_EQ. A missing
// layout becomes an empty list, so a comparison with expected rows fails normally instead of
// dereferencing an empty optional.
Rows rowsOf(const std::optional<ScoreLayout>& layout)
{
    Rows rows;
    if (layout) {
        for (const ScoreRow& r : layout->rows)
            rows.push_back({r.label, r.maximum, r.field});
    }
    return rows;
}

// Makes a scheme with flags only and no maxima, which is enough for choosing among schemes. The
// cases call a scheme given an onlineUQ a herd-book scheme and one without it a local scheme.
PointScheme scheme(bool tegnet, bool farvet, bool hvid, const QString& onlineUQ = QString())
{
    PointScheme s;
    s.tegnet = tegnet;
    s.farvet = farvet;
    s.hvid = hvid;
    s.onlineUQ = onlineUQ;
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- schemes

TEST(PointRules, FindPointSchemeTakesHerdBookSchemesFirstThenLocalThenTheFirst)
{
    // The positions are marked, coloured, white, the same order as the tegnet, farvet and hvid
    // arguments of scheme(), so a variant and a scheme can be compared by eye.
    const ColourKinds marked{true, false, false};
    const ColourKinds coloured{false, true, false};
    const ColourKinds white{false, false, true};
    const ColourKinds markedWhite{true, false, true};
    const ColourKinds none{};
    const QString online = QStringLiteral("HVX1");
    // The index is a position in schemes, or -1 when there is none to point at. The choice records
    // which step found it: Online, Local, the fallback First, or None.
    struct Case
    {
        const char* why;
        QVector<PointScheme> schemes;
        ColourKinds kinds;
        int index;
        SchemeChoice choice;
    };
    // The expected results follow successive passes over the list. With a coloured herd-book
    // scheme, a coloured local one and a marked local one, a marked animal finds nothing among
    // herd-book schemes, skips the local scheme at index 1 and gets index 2 as Local. A fallback
    // to index 0 happens only when both passes find nothing.
    const Case cases[] = {
        {"no scheme at all", {}, marked, -1, SchemeChoice::None},
        {"a local white scheme before a herd-book marked one: the herd-book one for a marked animal",
         {scheme(false, false, true), scheme(true, false, false, online)},
         marked,
         1,
         SchemeChoice::Online},
        {"the same breed for a white animal: no herd-book scheme is white, so the local one",
         {scheme(false, false, true), scheme(true, false, false, online)},
         white,
         0,
         SchemeChoice::Local},
        {"flags that match no scheme: the breed's first",
         {scheme(false, true, false, online), scheme(true, false, false)},
         white,
         0,
         SchemeChoice::First},
        {"no kinds at all: the first", {scheme(true, true, true)}, none, 0, SchemeChoice::First},
        {"the first matching herd-book scheme in the breed's order",
         {scheme(false, true, false, online), scheme(true, false, false, online), scheme(true, true, true, online)},
         marked,
         1,
         SchemeChoice::Online},
        {"kinds are a set: a marked and white variant meets the white scheme",
         {scheme(false, true, false), scheme(false, false, true)},
         markedWhite,
         1,
         SchemeChoice::Local},
        {"a herd-book scheme of another kind does not stop the walk among local ones",
         {scheme(false, true, false, online), scheme(false, true, false), scheme(true, false, false)},
         marked,
         2,
         SchemeChoice::Local},
        {"a coloured animal of a two-scheme breed",
         {scheme(false, true, true), scheme(true, false, false)},
         coloured,
         0,
         SchemeChoice::Local},
    };
    // Both parts are checked because the index alone is ambiguous: index 0 can mean a matching
    // local scheme or merely the first one taken for lack of a match.
    for (const Case& c : cases) {
        const SchemeMatch m = FindPointScheme(c.schemes, c.kinds);
        EXPECT_EQ(m.index, c.index) << c.why;
        EXPECT_EQ(m.choice, c.choice) << c.why;
    }
}

// Only a capital T or F selects marked or coloured. Other input falls through to white, including
// an empty letter and a lower-case "t", so an animal ends up with exactly one kind and never with
// none.
TEST(PointRules, AnAnimalsColourLetterNamesOneKind)
{
    const struct
    {
        const char* letter;
        bool marked, coloured, white;
    } cases[] = {{"T", true, false, false},
                 {"F", false, true, false},
                 {"H", false, false, true},
                 {"", false, false, true},
                 {"t", false, false, true}};
    for (const auto& c : cases) {
        const ColourKinds k = ColourKindOfLetter(QString::fromLatin1(c.letter));
        EXPECT_EQ(std::tuple(k.marked, k.coloured, k.white), std::tuple(c.marked, c.coloured, c.white)) << c.letter;
    }
}

TEST(PointRules, SchemesAreReadFromRacePointRowsInTheBreedsOrder)
{
    const ShippedSchemes shipped;
    // Fransk Vædder: "A: farvede og hvide" (1) and "B: tegnede" (2).
    const QVector<PointScheme> s = shipped.of(QStringLiteral("Fransk Vædder"));
    // This has to be an ASSERT: the lines below index s[0] and s[1], which would be out of range
    // if the breed had fewer schemes.
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(!s[0].tegnet && s[0].farvet && s[0].hvid);
    EXPECT_TRUE(s[1].tegnet && !s[1].farvet && !s[1].hvid);
    // maximum() gives a number to calculate with, maximumText() the text for display. The text
    // form keeps an absent maximum distinguishable from 0.
    EXPECT_EQ(s[1].maximum(QStringLiteral("Tegning")), 20);
    EXPECT_EQ(s[1].maximumText(QStringLiteral("Farvesloer")), QString()); // empty in the standard
    // The row order and the flags work together: marked skips the first scheme, which is only
    // coloured and white, and lands on index 1, while white already matches at index 0.
    EXPECT_EQ(FindPointScheme(s, {true, false, false}).index, 1);
    EXPECT_EQ(FindPointScheme(s, {false, false, true}).index, 0);
    EXPECT_TRUE(shipped.of(QStringLiteral("Ingen sådan race")).isEmpty());

    // All breeds at once, for runs over many animals: the same schemes in the same order.
    const QHash<QString, QVector<PointScheme>> all = PointSchemesByBreed(shipped.ds);
    // This count is tied to the shipped standard, so adding or removing a breed there means
    // changing it here as well.
    EXPECT_EQ(all.size(), 51); // every shipped breed has one or two schemes
    ASSERT_EQ(all.value(QStringLiteral("Fransk Vædder")).size(), 2);
    EXPECT_EQ(all.value(QStringLiteral("Fransk Vædder"))[1].maxima, s[1].maxima);
    // Adding up the list sizes and comparing with the record count shows that grouping by breed
    // neither drops a row nor files one under two breeds.
    int count = 0;
    for (const QVector<PointScheme>& breed : all)
        count += breed.size();
    EXPECT_EQ(count, shipped.ds.recordCount());

    // The view of a detail set gives the same schemes in its order.
    Dataset view(QStringLiteral("cdsRacePointSrch"));
    // cloneCursor() takes a non-const Dataset pointer while the fixture is const, hence the cast.
    // The view then has its own order and range over the same rows.
    view.cloneCursor(const_cast<Dataset*>(&shipped.ds));
    view.setOrder({QStringLiteral("RaceUQ"), QStringLiteral("Sortering"), QStringLiteral("Bem")});
    // The bounds hold one value although the order has three columns. The value belongs to the
    // leading column RaceUQ, so equal bounds select one breed, and Sortering and Bem only decide
    // the order within it.
    view.setRange({QStringLiteral("Fransk Vædder")}, {QStringLiteral("Fransk Vædder")});
    const QVector<PointScheme> inView = PointSchemesInView(view);
    ASSERT_EQ(inView.size(), 2);
    EXPECT_EQ(inView[1].maxima, s[1].maxima);
}

// ---------------------------------------------------------------------------------------------------- layouts

TEST(PointRules, OrdinaryLayoutsOfShippedBreedsUseTheLongLabelsInOrder)
{
    const ShippedSchemes shipped;
    struct Case
    {
        const char* breed;
        ColourKinds kinds;
        Rows rows;
    };
    // In each case the maxima add up to 100, which is a quick check when a row is edited. Belgisk
    // Kæmpe, for example, has 5 + 15 + 35 + 10 + 10 + 20 + 5. Categories without a maximum in the
    // scheme do not appear as rows.
    const Case cases[] = {
        {"Belgisk Kæmpe",
         {false, true, false},
         {{"Vægt", "5", "Vaegt"},
          {"Racepræg/præsentation", "15", "Racepraeg"},
          {"Kropsform", "35", "Kropsform"},
          {"Pelsens tæthed", "10", "Pelstaet"},
          {"Pelsens kvalitet", "10", "Pelskval"},
          {"Farve", "20", "Farve"},
          {"Kondition", "5", "Kondition"}}},
        // The wool categories come between the coat and the colour.
        {"Angora",
         {true, false, false},
         {{"Vægt", "5", "Vaegt"},
          {"Racepræg/præsentation", "10", "Racepraeg"},
          {"Kropsform", "10", "Kropsform"},
          {"Pelsens tæthed", "20", "Pelstaet"},
          {"Pelsens kvalitet", "20", "Pelskval"},
          {"Uldens længde", "10", "Uldlngd"},
          {"Filtringstendens", "10", "Filttendens"},
          {"Farve og tegning", "10", "Farvetegning"},
          {"Kondition", "5", "Kondition"}}},
        // Californisk: head and body markings, in the order of the categories, not of the labels.
        {"Californisk",
         {true, false, false},
         {{"Vægt", "5", "Vaegt"},
          {"Racepræg/præsentation", "10", "Racepraeg"},
          {"Kropsform", "20", "Kropsform"},
          {"Pelsens tæthed", "10", "Pelstaet"},
          {"Pelsens kvalitet", "10", "Pelskval"},
          {"Grundfarve", "10", "Grundfarve"},
          {"Hovedets tegn. og farve", "15", "Hovedtegnfarve"},
          {"Kroppens tegning og farve", "15", "Kroptegnfarve"},
          {"Kondition", "5", "Kondition"}}},
        // A marked Fransk Vædder gets the second scheme with its "Tegning".
        {"Fransk Vædder",
         {true, false, false},
         {{"Vægt", "5", "Vaegt"},
          {"Racepræg/præsentation", "20", "Racepraeg"},
          {"Kropsform", "20", "Kropsform"},
          {"Pelsens tæthed", "10", "Pelstaet"},
          {"Pelsens kvalitet", "10", "Pelskval"},
          {"Farve", "10", "Farve"},
          {"Tegning", "20", "Tegning"},
          {"Kondition", "5", "Kondition"}}},
        // Lion-heads: the mane right after Grundfarve's place, colour and marking right after Ørebredde's.
        {"Løvehoved",
         {false, true, false},
         {{"Vægt", "5", "Vaegt"},
          {"Racepræg/præsentation", "10", "Racepraeg"},
          {"Kropsform", "20", "Kropsform"},
          {"Pelsens tæthed", "10", "Pelstaet"},
          {"Pelsens kvalitet", "10", "Pelskval"},
          {"Manke", "20", "Manke"},
          {"Farve og tegning", "20", "Farvetegning"},
          {"Kondition", "5", "Kondition"}}},
        {"Løvehoved Dværgvædder",
         {true, false, false},
         {{"Vægt", "5", "Vaegt"},
          {"Racepræg/præsentation", "10", "Racepraeg"},
          {"Kropsform", "20", "Kropsform"},
          {"Pelsens tæthed", "10", "Pelstaet"},
          {"Pelsens kvalitet", "10", "Pelskval"},
          {"Manke", "20", "Manke"},
          {"Farve og tegning", "20", "Farvetegning"},
          {"Kondition", "5", "Kondition"}}},
    };
    for (const Case& c : cases) {
        // The breed names are UTF-8 literals, so they are decoded with fromUtf8; fromLatin1 would
        // garble the æ and ø and the lookup would find no scheme.
        const QString breed = QString::fromUtf8(c.breed);
        const QVector<PointScheme> schemes = shipped.of(breed);
        const SchemeMatch m = FindPointScheme(schemes, c.kinds);
        // Stops before schemes[m.index] is evaluated below, since -1 would be out of range.
        ASSERT_GE(m.index, 0) << c.breed;
        // The layout is built from class, breed and product text plus a pointer to the chosen
        // scheme. The third part matters for class K only, so it is left empty for an ordinary
        // class.
        const auto layout = BuildScoreLayout({QStringLiteral("A"), breed, QString()}, &schemes[m.index]);
        ASSERT_TRUE(layout) << c.breed;
        EXPECT_EQ(layout->kind, LayoutKind::Ordinary);
        EXPECT_EQ(rowsOf(layout), c.rows) << c.breed;
    }
}

TEST(PointRules, LionHeadMovesOnlyForTheNameAsWritten)
{
    // Every category before the mane in use: "Manke" is the tenth row, "Farve og tegning" follows "Ørebredde".
    PointScheme s;
    // Each of these categories gets a maximum of 1 so that it counts as used and gets a row. The
    // amount does not matter, because only the order of the fields is compared.
    for (const char* f : {"Vaegt", "Racepraeg", "Kropsform", "Pelstaet", "Pelskval", "Uldlngd", "Filttendens", "Farve",
                          "Grundfarve", "Farvetegning", "Oerebredde", "Manke", "Kondition"})
        s.maxima.insert(QString::fromLatin1(f), 1);
    s.maxima.insert(QStringLiteral("Farvesloer"), 0); // 0 is not used
    // Returns just the storage fields in row order. Class B gets its layout from the scheme, which
    // is supplied on every call, so the result can be used directly.
    const auto fields = [&](const QString& race) {
        QStringList f;
        const auto layout = BuildScoreLayout({QStringLiteral("B"), race, QString()}, &s);
        for (const ScoreRow& r : layout->rows)
            f << r.field;
        return f;
    };
    // Compared with the ordinary order, the mane and "Farvetegning" change places: Manke goes from
    // index 11 to 9 and Farvetegning from 9 to 11, with Oerebredde staying at 10 between them.
    EXPECT_EQ(fields(QStringLiteral("Løvehoved")),
              (QStringList{"Vaegt", "Racepraeg", "Kropsform", "Pelstaet", "Pelskval", "Uldlngd", "Filttendens", "Farve",
                           "Grundfarve", "Manke", "Oerebredde", "Farvetegning", "Kondition"}));
    EXPECT_EQ(fields(QStringLiteral("Løvehoved Dværgvædder")).indexOf(QStringLiteral("Manke")), 9);
    // Case is significant: a lower-case name keeps the ordinary order.
    const QStringList ordinary = {"Vaegt",      "Racepraeg",   "Kropsform", "Pelstaet",   "Pelskval",
                                  "Uldlngd",    "Filttendens", "Farve",     "Grundfarve", "Farvetegning",
                                  "Oerebredde", "Manke",       "Kondition"};
    // The breed is matched by exact text, so one changed letter is enough to lose the special
    // order. A renamed breed would silently fall back to the ordinary one.
    EXPECT_EQ(fields(QStringLiteral("løvehoved")), ordinary);
    EXPECT_EQ(fields(QStringLiteral("Rex")), ordinary);
}

// In class Q the labels and their order are fixed and the scheme supplies only the numbers. The
// maxima are looked up under A to F, but the rows are not in that order: the third takes F, and C,
// D and E follow it.
TEST(PointRules, ClassQUsesSixFixedLabelsWithTheSchemesMaxima)
{
    const ShippedSchemes shipped;
    const QVector<PointScheme> schemes = shipped.of(QStringLiteral("Stampekanin korthåret"));
    ASSERT_EQ(schemes.size(), 1);
    const auto layout =
        BuildScoreLayout({QStringLiteral("Q"), QStringLiteral("Stampekanin korthåret"), QString()}, &schemes[0]);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->kind, LayoutKind::Q);
    // A 30, B 15, C 15, D 15, E 15, F 10; "Præsentation" takes F's maximum and is stored in Kondition.
    EXPECT_EQ(rowsOf(layout), (Rows{{"Temperament", "30", "A"},
                                    {"Kropsform", "15", "B"},
                                    {"Præsentation", "10", "Kondition"},
                                    {"Foderstand", "15", "C"},
                                    {"Pleje", "15", "D"},
                                    {"Pels", "15", "E"}}));

    // All six rows whatever the maxima: an empty one shows empty, a 0 shows "0".
    PointScheme sparse;
    // Only B is present, with the value 0. In an ordinary layout a 0 would remove the row; here
    // the row stays and shows the 0.
    sparse.maxima.insert(QStringLiteral("B"), 0);
    EXPECT_EQ(rowsOf(BuildScoreLayout({QStringLiteral("Q"), QStringLiteral("X"), QString()}, &sparse)),
              (Rows{{"Temperament", "", "A"},
                    {"Kropsform", "0", "B"},
                    {"Præsentation", "", "Kondition"},
                    {"Foderstand", "", "C"},
                    {"Pleje", "", "D"},
                    {"Pels", "", "E"}}));
}

// Class D and class K take labels, maxima and fields from built-in tables. Product rows reuse the
// fields of ordinary categories, so the same column means different things: Vaegt holds coat
// quality for a skin and creativity for yarn. The layout kind is therefore needed to interpret a
// stored record.
TEST(PointRules, ClassDAndEveryProductLetterHaveFixedTables)
{
    const Rows litter = {{"Hunnens kondition og pleje", "20", "Hunkondpleje"},
                         {"Antal unger i kuldet", "20", "Antungerkuld"},
                         {"Kuldets ensartethed", "30", "Kuldensartethed"},
                         {"Ungernes kondition og pleje", "30", "Ungerkondpleje"}};
    const Rows skins = {{"Pelsens kvalitet", "20", "Vaegt"},  {"Pelsens tæthed", "20", "Racepraeg"},
                        {"Hudens kvalitet", "20", "Uldlngd"}, {"Opsætning af skind", "20", "Filttendens"},
                        {"Tørring", "10", "Farve"},           {"Hudens renhed", "10", "Grundfarve"}};
    const Rows furs = {{"Pelsens kvalitet", "20", "Vaegt"},
                       {"Pelsens tæthed", "20", "Racepraeg"},
                       {"Hudens kvalitet", "20", "Uldlngd"},
                       {"Blødhed (elasticitet)", "20", "Filttendens"},
                       {"Størrelse", "20", "Farve"}};
    const Rows figures = {{"Opstilling, kreativitet", "10", "Vaegt"},
                          {"Arbejdets udførelse", "30", "Racepraeg"},
                          {"Udseende", "30", "Uldlngd"},
                          {"Pelsens kvalitet", "20", "Filttendens"},
                          {"Sværhedsgrad", "10", "Farve"}};
    const Rows yarn = {{"Opstilling, kreativitet", "20", "Vaegt"},
                       {"Udseende og helhedsindtryk", "20", "Racepraeg"},
                       {"Garnets kvalitet", "20", "Uldlngd"},
                       {"Sværhedsgrad", "20", "Filttendens"},
                       {"Teknik, udførelse", "20", "Farve"}};
    const Rows other = {
        {"Idé og præsentation", "20", "Vaegt"},          {"Arbejdets kvalitet", "20", "Racepraeg"},
        {"Helhedsindtryk og udseende", "20", "Uldlngd"}, {"Kaninens andel af materialet", "20", "Filttendens"},
        {"Udnyttelse af materialet", "10", "Farve"},     {"Sværhedsgrad", "10", "Grundfarve"}};
    // A product text that matches no letter still gives a layout, with five placeholder rows of
    // maximum 0, rather than no layout at all.
    const Rows unknown = {{"?", "0", "Vaegt"},
                          {"?", "0", "Racepraeg"},
                          {"?", "0", "Uldlngd"},
                          {"?", "0", "Filttendens"},
                          {"?", "0", "Farve"}};
    struct Case
    {
        const char* klasse;
        const char* andreklasser;
        LayoutKind kind;
        Rows rows;
    };
    // The table is picked by the first character of the product text, without regard to case,
    // including "ø" against "Ø". The text is not trimmed first: " T" starts with a blank and so
    // counts as unknown.
    const Case cases[] = {
        {"D", "", LayoutKind::D, litter},         {"K", "Tøjskind", LayoutKind::K, skins},
        {"K", "tøjskind", LayoutKind::K, skins},  {"K", "Brugsskind", LayoutKind::K, furs},
        {"K", "F", LayoutKind::K, figures},       {"K", "f", LayoutKind::K, figures},
        {"K", "Angoragarn", LayoutKind::K, yarn}, {"K", "Øvrige", LayoutKind::K, other},
        {"K", "øvrige", LayoutKind::K, other},    {"K", "Xylofon", LayoutKind::K, unknown},
        {"K", "", LayoutKind::K, unknown},        {"K", " T", LayoutKind::K, unknown},
    };
    for (const Case& c : cases) {
        // Neither class needs a scheme, so none is given.
        const auto layout = BuildScoreLayout(
            {QString::fromUtf8(c.klasse), QStringLiteral("Rex"), QString::fromUtf8(c.andreklasser)}, nullptr);
        ASSERT_TRUE(layout) << c.andreklasser;
        EXPECT_EQ(layout->kind, c.kind) << c.andreklasser;
        EXPECT_EQ(rowsOf(layout), c.rows) << c.andreklasser;
    }
}

TEST(PointRules, WhichClassesNeedASchemeAndWhichGetNoLayout)
{
    PointScheme s;
    s.maxima.insert(QStringLiteral("Vaegt"), 5);
    EXPECT_FALSE(BuildScoreLayout({QStringLiteral("I"), QStringLiteral("Rex"), QString()}, &s));
    EXPECT_FALSE(BuildScoreLayout({QStringLiteral("A"), QStringLiteral("Rex"), QString()}, nullptr));
    EXPECT_FALSE(BuildScoreLayout({QStringLiteral("Q"), QStringLiteral("Rex"), QString()}, nullptr));
    EXPECT_TRUE(BuildScoreLayout({QStringLiteral("S"), QStringLiteral("Rex"), QString()}, &s));
    // Matches the null scheme pointer used for D and K above: their tables are fixed, so a breed
    // without any scheme can still be judged in these classes.
    EXPECT_FALSE(ClassNeedsScheme(QStringLiteral("D")));
    EXPECT_FALSE(ClassNeedsScheme(QStringLiteral("K")));
    for (const char* k : {"A", "B", "C", "E", "F", "G", "H", "L", "M", "Q", "S"})
        EXPECT_TRUE(ClassNeedsScheme(QString::fromLatin1(k))) << k;
    // The marker is the value StoreScore writes to the Calc field. An ordinary layout has no
    // marker, so Calc is left empty for it.
    EXPECT_EQ(CalcMarker(LayoutKind::Ordinary), QString());
    EXPECT_EQ(CalcMarker(LayoutKind::Q), QStringLiteral("Q"));
    EXPECT_EQ(CalcMarker(LayoutKind::D), QStringLiteral("D"));
    EXPECT_EQ(CalcMarker(LayoutKind::K), QStringLiteral("K"));
}

// ---------------------------------------------------------------------------------------------------- storing

namespace {

// A point record being appended, as the points window holds it.
class PointRecord : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts with a fresh record. The dataset is given an
    // empty row list and opened before append(), which leaves the new record in editing state so
    // that fields can be set.
    void SetUp() override
    {
        point.setFields(Schema::point());
        point.loadRecords({});
        point.open();
        point.append();
        point.field(QStringLiteral("Katalognr")).setValue(7);
    }
    // Goes through displayText(), so the tests compare what a user would see, with a decimal
    // comma, and not the raw number.
    QString text(const char* field) { return point.field(QString::fromLatin1(field)).displayText(); }

    Dataset point{QStringLiteral("cdsPoint")};
};

// Builds a layout by hand, which allows combinations that BuildScoreLayout would not give, such as
// labels in another case, too many rows or an unknown label.
ScoreLayout layoutOf(LayoutKind kind, QChar letter, const QVector<ScoreRow>& rows)
{
    ScoreLayout l;
    l.kind = kind;
    l.productLetter = letter;
    l.rows = rows;
    return l;
}

} // namespace

TEST_F(PointRecord, OrdinaryRowsAreStoredByTheirLabelAndEverythingElseIsEmptied)
{
    // Values of an earlier layout, and the unused Hovedbrystfarve, which is left alone.
    for (const char* f : {"Hunkondpleje", "A", "Tegning", "Manke"})
        point.field(QString::fromLatin1(f)).setValue(3.0);
    point.field(QStringLiteral("Hovedbrystfarve")).setValue(4.0);
    point.field(QStringLiteral("Calc")).setValue(QStringLiteral("D"));
    // Labels are matched without regard to case, so a row keeps its field whatever the label's case.
    const ScoreLayout layout = layoutOf(LayoutKind::Ordinary, QChar(),
                                        {{"Vægt", "5", "Vaegt"},
                                         {"RACEPRÆG/PRÆSENTATION", "10", "Racepraeg"},
                                         {"kropsform", "20", "Kropsform"},
                                         {"Farve og tegning", "20", "Farvetegning"},
                                         {"Kondition", "5", "Kondition"}});
    // Values are paired with rows by position, so the list has one entry for each row, including
    // an empty one for the row without a score.
    StoreScore(point, layout, {"4,5", "9", "", "19,5", "5"});
    EXPECT_EQ(text("Vaegt"), "4,5");
    EXPECT_EQ(text("Racepraeg"), "9");
    EXPECT_TRUE(point.field(QStringLiteral("Kropsform")).isNull()); // an empty cell stores nothing
    EXPECT_EQ(text("Farvetegning"), "19,5");
    EXPECT_EQ(text("Kondition"), "5");
    for (const char* f : {"Hunkondpleje", "A", "Tegning", "Manke", "Calc"})
        EXPECT_TRUE(point.field(QString::fromLatin1(f)).isNull()) << f;
    EXPECT_EQ(text("Hovedbrystfarve"), "4");
    // Reading back with the same layout gives the typed texts again, and the null field comes back
    // as an empty text, so storing and loading are symmetrical.
    EXPECT_EQ(LoadScore(point, layout), (QStringList{"4,5", "9", "", "19,5", "5"}));
}

TEST_F(PointRecord, FixedLayoutsAreStoredByPosition)
{
    // All six maxima are 20 because only the places where values are stored matter here, not the
    // limits.
    PointScheme q;
    for (const char* f : {"A", "B", "C", "D", "E", "F"})
        q.maxima.insert(QString::fromLatin1(f), 20);
    const ScoreLayout pet = *BuildScoreLayout({QStringLiteral("Q"), QStringLiteral("Kælekanin dværg"), QString()}, &q);
    // The values 1 to 6 are all different, so a score that ended up in the wrong field would show
    // in the comparison below.
    StoreScore(point, pet, {"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(text("Calc"), "Q");
    // "Præsentation" is stored in Kondition and read back into the third row.
    EXPECT_EQ((QStringList{text("A"), text("B"), text("Kondition"), text("C"), text("D"), text("E")}),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(LoadScore(point, pet), (QStringList{"1", "2", "3", "4", "5", "6"}));

    const ScoreLayout litter = *BuildScoreLayout({QStringLiteral("D"), QString(), QString()}, nullptr);
    // Stored into the same record without clearing it first. Kondition held 3 from the class Q
    // layout and must be null afterwards, which shows that each store removes what the previous
    // layout left.
    StoreScore(point, litter, {"18", "17,5", "25", "26"});
    EXPECT_EQ(text("Calc"), "D");
    EXPECT_TRUE(point.field(QStringLiteral("Kondition")).isNull());
    EXPECT_EQ(
        (QStringList{text("Hunkondpleje"), text("Antungerkuld"), text("Kuldensartethed"), text("Ungerkondpleje")}),
        (QStringList{"18", "17,5", "25", "26"}));

    // "tørret skind" starts with a small t, so it selects the T table with six rows; the sixth is
    // the one stored in Grundfarve.
    const ScoreLayout skins =
        *BuildScoreLayout({QStringLiteral("K"), QString(), QStringLiteral("tørret skind")}, nullptr);
    StoreScore(point, skins, {"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(text("Calc"), "K");
    EXPECT_EQ(text("Grundfarve"), "6");
    EXPECT_EQ(LoadScore(point, skins), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

TEST(PointRules, OnlyProductsTAndOStoreASixthRow)
{
    // The six rows are identical, so StoredField can tell them apart only by their position,
    // together with the layout kind and the product letter.
    const QVector<ScoreRow> six(6, ScoreRow{"?", "10", ""});
    struct Case
    {
        QChar letter;
        QString sixth;
    };
    for (const Case& c : {Case{'T', "Grundfarve"}, Case{QChar(u'Ø'), "Grundfarve"}, Case{'B', ""}, Case{'A', ""},
                          Case{'X', ""}, Case{QChar(), ""}}) {
        const ScoreLayout l = layoutOf(LayoutKind::K, c.letter, six);
        // The first five places are the same for every product letter, which is why the fifth is
        // always Farve. Only the sixth depends on the letter.
        EXPECT_EQ(StoredField(l, 4), QStringLiteral("Farve"));
        EXPECT_EQ(StoredField(l, 5), c.sixth) << QString(c.letter).toStdString();
    }
    // Rows beyond a fixed table, and ordinary rows whose label names no category, are not stored.
    EXPECT_EQ(StoredField(layoutOf(LayoutKind::D, QChar(), QVector<ScoreRow>(5)), 4), QString());
    // The row names a valid field, yet nothing is stored: for an ordinary layout the label decides
    // the place, not the field written in the row.
    EXPECT_EQ(StoredField(layoutOf(LayoutKind::Ordinary, QChar(), {{"Ukendt", "5", "Vaegt"}}), 0), QString());
}

// Storing is all or nothing. The first row's "5" is valid and comes before the bad value, yet
// Vaegt must still be 4 afterwards, so all the values have to be read before the first field is
// written.
TEST_F(PointRecord, AValueThatIsNoNumberNamesItsRowAndChangesNothing)
{
    point.field(QStringLiteral("Vaegt")).setValue(4.0);
    point.field(QStringLiteral("Calc")).setValue(QStringLiteral("D"));
    const ScoreLayout layout =
        layoutOf(LayoutKind::Ordinary, QChar(), {{"Vægt", "5", "Vaegt"}, {"Pelsens tæthed", "10", "Pelstaet"}});
    // Reading is strict here, unlike ParseFloatText and ParseDanishFloat, which accept a tail of
    // other text. Even "1.5" is refused, since a point is not accepted as the decimal sign.
    for (const char* typed : {"12a", "1.5", "9,3,1", "--2"}) {
        try {
            StoreScore(point, layout, {"5", QString::fromUtf8(typed)});
            // Reached only when StoreScore returns normally, so a silently accepted value fails
            // the test.
            ADD_FAILURE() << typed << " was stored";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Point i rækken \"Pelsens tæthed\" kan ikke læses som et tal: \"%1\".")
                          .arg(QString::fromUtf8(typed)));
        }
        EXPECT_EQ(text("Vaegt"), "4") << typed;
        // An ordinary layout would empty Calc, so the surviving "D" shows that the clearing step
        // has not run either.
        EXPECT_EQ(text("Calc"), "D") << typed;
        // The record is still being edited after the error, so a corrected value can be stored in
        // it without a new append() or edit; the next pass of the loop depends on this.
        EXPECT_TRUE(point.editing());
    }
}

// A FLOAT column gives back the float nearest to what was typed; the record shows what was typed.
TEST_F(PointRecord, FloatFieldsShowAndReadAtTheirColumnsPrecision)
{
    // For example, 9.3f widened to double is about 9.30000019. Shown at double precision it would
    // reveal those digits; at the column's precision it becomes "9,3". The last case shows that
    // seven digits appear in full, without thousands points or an exponent.
    const struct
    {
        float stored;
        const char* shown;
    } cases[] = {{9.3f, "9,3"},   {33.4f, "33,4"},   {4.8f, "4,8"},   {95.5f, "95,5"},        {0.1f, "0,1"},
                 {100.0f, "100"}, {12.25f, "12,25"}, {-0.5f, "-0,5"}, {1234567.0f, "1234567"}};
    for (const auto& c : cases) {
        point.field(QStringLiteral("Pelskval")).setValue(double(c.stored));
        EXPECT_EQ(text("Pelskval"), QString::fromUtf8(c.shown));
        EXPECT_EQ(point.field(QStringLiteral("Pelskval")).editText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(point.field(QStringLiteral("Pelskval")).asFloat(),
                  QString::fromUtf8(c.shown).replace(',', '.').toDouble());
    }
}

// ---------------------------------------------------------------------------------------------------- checking

TEST(PointRules, HalfEvenOneDecimalTest)
{
    // The expected results all fit one rule: take the fraction in thousandths, round it to a whole
    // number, and refuse the value unless that is a multiple of 100. So 12.25 gives 250 and is
    // refused, 12.05 gives 50 and is refused, and 12.5 gives 500 and passes.
    const struct
    {
        double value;
        bool refused;
        const char* why;
    } cases[] = {
        {12.5, false, "one decimal"},
        {12.25, true, "two decimals"},
        {12.05, true, "a second decimal behind a zero"},
        {9.95, true, "0,95 × 1000 is 949,99…, which rounds to 950"},
        {9.3, false, "0,3 × 1000 is 300,0000000000007"},
        {20, false, "a whole number"},
        {0.1, false, "0,1"},
        {12.0004, false, "0,4 thousandths round to nothing"},
        {12.0006, true, "0,6 thousandths round to 1"},
        {double(9.3f), false, "a stored float: 300,00019 rounds to 300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasMoreThanOneDecimal(c.value), c.refused) << c.why;
}

TEST(PointRules, ScoresAreCheckedFromTheTop)
{
    // Two refusals share this text. %1 is the total at the point where the check stopped, with one
    // decimal, and %2 the value last looked at, with two decimals, so 50,5 appears as "50,50".
    const QString decimals = QStringLiteral("Fejl i point:\r\n1) Antal point %1 er større end max. 100.0\r\n"
                                            "2) Der mangler del-point i indtastning\r\n"
                                            "3) Mere end 1 decimal i del-point %2");
    const QString differs = QStringLiteral("Antal point indtastet afviger fra sammentælling!");
    struct Case
    {
        const char* why;
        QStringList values;
        QString judge;
        ScoreRefusal refusal;
        double total;
        int row;
        QString message;
    };
    // The exact sum is 95.5, but adding these tenths as doubles lands just below it. The card
    // therefore tests that the sum is cleaned of binary noise before it is compared.
    const QStringList card = {"5", "9,5", "14,5", "9,5", "9,5", "9,3", "33,4", "4,8"};
    // The row is the index where the walk stopped, or -1 when it reached the end. A zero resets
    // the total to 0 and skips the remaining rows, while a value with two decimals keeps the total
    // before it: "20", "12,25", "30" gives 20 and row 1. The limit of 100 and the judge's total
    // are examined only after a complete walk.
    const Case cases[] = {
        {"the zero ends the walk: total 0, stored as typed",
         {"20", "19,5", "0", "20"},
         "0",
         ScoreRefusal::None,
         0,
         2,
         ""},
        {"an empty cell counts as 0, an empty judge's total as 0", {"20", "", "20"}, "", ScoreRefusal::None, 0, 1, ""},
        {"unreadable text reads as 0", {"20", "x", "20"}, "0,0", ScoreRefusal::None, 0, 1, ""},
        {"a zero before a value with two decimals wins", {"0", "12,25"}, "0", ScoreRefusal::None, 0, 0, ""},
        {"two decimals end the walk with the total so far",
         {"20", "12,25", "30"},
         "62,25",
         ScoreRefusal::MoreThanOneDecimal,
         20,
         1,
         decimals.arg("20,0", "12,25")},
        {"9,95 rounds to 950 thousandths",
         {"9,95"},
         "9,95",
         ScoreRefusal::MoreThanOneDecimal,
         0,
         0,
         decimals.arg("0,0", "9,95")},
        {"above 100 lists all three causes, with the last value",
         {"50", "50,5"},
         "100,5",
         ScoreRefusal::Above100,
         100.5,
         -1,
         decimals.arg("100,5", "50,50")},
        {"exactly 100 passes, though the sum is 99,99999999999999",
         {"33,4", "33,3", "33,3"},
         "100",
         ScoreRefusal::None,
         100,
         -1,
         ""},
        {"the card that adds up to 95,49999999999999", card, "95,5", ScoreRefusal::None, 95.5, -1, ""},
        {"the same card against a wrong total", card, "95", ScoreRefusal::DiffersFromJudge, 95.5, -1, differs},
        {"the judge's total in Danish notation", {"60", "35,5"}, "95,5", ScoreRefusal::None, 95.5, -1, ""},
        {"a mistyped second decimal in the judge's total is not rounded away",
         {"60", "35,5"},
         "95,54",
         ScoreRefusal::DiffersFromJudge,
         95.5,
         -1,
         differs},
        {"tenths typed by the judge match a sum with binary noise", {"33,3", "33,3", "28,7"}, "95,3",
         ScoreRefusal::None, 95.3, -1, ""},
        {"a total typed with a point reads as a whole number",
         {"60", "35,5"},
         "95.5",
         ScoreRefusal::DiffersFromJudge,
         95.5,
         -1,
         differs},
    };
    for (const Case& c : cases) {
        const ScoreVerdict v = CheckScore(c.values, c.judge);
        EXPECT_EQ(v.refusal, c.refusal) << c.why;
        // The comparison is exact on purpose: a total of 95,49999999999999 would fail, so
        // CheckScore has to return the rounded sum and not the raw one.
        EXPECT_EQ(v.total, c.total) << c.why;
        EXPECT_EQ(v.row, c.row) << c.why;
        // An accepted score must give an empty message, so a caller can show the text without
        // checking the refusal first.
        EXPECT_EQ(ScoreRefusalText(v), c.message) << c.why;
    }
}

TEST(PointRules, RunningTotalStopsAtTheFirstZero)
{
    // The 20 and 19,5 before the zero are discarded as well; the result is 0, not 39,5. This
    // agrees with the total CheckScore gives for the same values, so the running display and the
    // final check do not contradict each other.
    EXPECT_EQ(RunningTotal({"20", "19,5", "0", "20"}), 0);
    EXPECT_EQ(RunningTotal({}), 0);
    EXPECT_DOUBLE_EQ(RunningTotal({"1.000", "0,5"}), 1000.5); // points separate thousands
    // The label always has one decimal and a comma, and the sum just below 95,5 must appear as
    // 95,5.
    EXPECT_EQ(TotalLabelText(RunningTotal({"5", "9,5", "14,5", "9,5", "9,5", "9,3", "33,4", "4,8"})),
              QStringLiteral("Ialt 95,5 point"));
    EXPECT_EQ(TotalLabelText(0), QStringLiteral("Ialt 0,0 point"));
}
