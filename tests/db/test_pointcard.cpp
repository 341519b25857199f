// A card stored through the data module into the show database and read back after the show is opened again:
// the looked-up values read as typed, so that saving them unchanged passes the total check.

#include "ShowFixture.h"

#include "common/Float.h"
#include "data/dataset/EditScope.h"
#include "judging/PointRules.h"

#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Judging;

namespace {

// Takes score cards through the steps of the points window: find the layout, store the values,
// check the total, and load them again. layoutFor() picks the scheme for a breed and class, save()
// writes a card and load() reads it through the same layout. They share the datasets of the show's
// data module, so each call moves the current row that later field reads depend on. Calling
// show.open() between saving and loading makes the values come from the database instead of from
// memory.
class PointCard : public ::testing::Test
{
protected:
    void SetUp() override { show.open(); }

    // The breed's layout as the points window builds it: the breed in cdsRaceSrch, its schemes in
    // cdsRacePointSrch, the kinds of its first variant.
    ScoreLayout layoutFor(const QString& breed, const QString& klasse)
    {
        TdmMain& dm = show.dm();
        // Makes the breed the current row; the scheme view and the variant read below belong to
        // that row, so this has to come first.
        EXPECT_TRUE(dm.cdsRaceSrch.locate({QStringLiteral("Race")}, {breed})) << breed.toStdString();
        const QVector<PointScheme> schemes = PointSchemesInView(dm.cdsRacePointSrch);
        const QString raceKey = dm.cdsRaceSrch.field(QStringLiteral("Uniquekey")).asString();
        const QVector<PointScheme> byBreed = PointSchemesOfBreed(dm.cdsRacePoint, raceKey);
        // The schemes are found in two ways, through the view and by the breed's key in the full
        // table, and both must give the same number.
        EXPECT_EQ(schemes.size(), byBreed.size());
        const RecordPtr variety =
            dm.cdsVarlist.lookup(QStringLiteral("Uniquekey"), dm.cdsVarSrch.field(QStringLiteral("VariantUQ")).value());
        EXPECT_TRUE(variety);
        const ColourKinds kinds = variety ? ColourKindsFromRecord(dm.cdsVarlist, *variety) : ColourKinds();
        const SchemeMatch m = FindPointScheme(schemes, kinds);
        // A function that returns a value can't use the ASSERT macros, so the test goes on after a
        // failure here. The next line therefore passes a null scheme for a negative index instead
        // of reading outside the vector.
        EXPECT_GE(m.index, 0);
        const auto layout = BuildScoreLayout({klasse, breed, QString()}, m.index < 0 ? nullptr : &schemes[m.index]);
        EXPECT_TRUE(layout);
        return layout.value_or(ScoreLayout());
    }

    // Stores a card as the points window saves one; the verdict of the check.
    ScoreVerdict save(int katalognr, const ScoreLayout& layout, const QStringList& values, const QString& judge)
    {
        Dataset& point = show.dm().cdsPoint;
        const bool found = point.locate({QStringLiteral("Katalognr")}, {katalognr});
        // A card number already in the table is edited, a new one is appended, so saving the same
        // card twice doesn't add a second row.
        EditScope row(point, found ? EditScope::Edit : EditScope::Append);
        point.field(QStringLiteral("Katalognr")).setValue(katalognr);
        // The values go into the row before the check, but only an accepted verdict leads to
        // post(). A refused card returns without being posted.
        StoreScore(point, layout, values);
        const ScoreVerdict verdict = CheckScore(values, judge);
        if (verdict.accepted()) {
            // Stores the total worked out by the check, not the text the judge entered.
            point.field(QStringLiteral("Samlet")).setValue(verdict.total);
            point.field(QStringLiteral("Dato")).setValue(QDate(2026, 11, 7));
            row.post();
        }
        return verdict;
    }

    QStringList load(int katalognr, const ScoreLayout& layout)
    {
        Dataset& point = show.dm().cdsPoint;
        // Leaves cdsPoint on the card, and the tests rely on this when they read Samlet, Calc and
        // other fields right after load().
        EXPECT_TRUE(point.locate({QStringLiteral("Katalognr")}, {katalognr}));
        return LoadScore(point, layout);
    }

    ShowFixture show;
};

} // namespace

TEST_F(PointCard, ALionHeadCardReadsBackAsTypedAndSavesUnchanged)
{
    const ScoreLayout layout = layoutFor(QStringLiteral("Løvehoved"), QStringLiteral("A"));
    QStringList labels;
    for (const ScoreRow& r : layout.rows)
        labels << r.label;
    // The order matters as much as the names: the values of a card are matched to these rows by
    // position.
    EXPECT_EQ(labels, (QStringList{"Vægt", "Racepræg/præsentation", "Kropsform", "Pelsens tæthed", "Pelsens kvalitet",
                                   "Manke", "Farve og tegning", "Kondition"}));

    // 9,3, 19,4 and 4,8 are no floats: the database gives back 9.30000019073486 and the like.
    const QStringList card = {"4,8", "9,3", "19,5", "9,5", "9,5", "19,4", "19,5", "4,8"};
    // The eight values add up to 96,3, the total given as the judge's.
    ASSERT_TRUE(save(1, layout, card, QStringLiteral("96,3")).accepted());

    show.open(); // everything read again from the database
    const ScoreLayout again = layoutFor(QStringLiteral("Løvehoved"), QStringLiteral("A"));
    const QStringList loaded = load(1, again);
    EXPECT_EQ(loaded, card);
    EXPECT_EQ(show.dm().cdsPoint.field(QStringLiteral("Samlet")).displayText(), QStringLiteral("96,3"));
    // A card with a breed's own scheme leaves Calc null; the fixed layouts further down store
    // their class letter there.
    EXPECT_TRUE(show.dm().cdsPoint.field(QStringLiteral("Calc")).isNull());

    // The window fills the judge's total from the running total; the unchanged card passes.
    const QString judge = SysUtils::FormatDanishFloat(0, 1, RunningTotal(loaded));
    EXPECT_EQ(judge, QStringLiteral("96,3"));
    // Card 1 exists by now, so this save takes the edit path, with values that have been through
    // the database once.
    const ScoreVerdict verdict = save(1, again, loaded, judge);
    EXPECT_TRUE(verdict.accepted()) << ScoreRefusalText(verdict).toStdString();

    show.open();
    // Read after another reopening, to show that the second save didn't shift a value either.
    EXPECT_EQ(load(1, layoutFor(QStringLiteral("Løvehoved"), QStringLiteral("A"))), card);
}

TEST_F(PointCard, TheCardThatAddsUpTo95Point49999IsStoredAs95Point5)
{
    const ScoreLayout layout = layoutFor(QStringLiteral("Belgisk Kæmpe"), QStringLiteral("B"));
    // Stops here if the breed has another number of rows, since the seven values below would no
    // longer match them.
    ASSERT_EQ(layout.rows.size(), 7); // 5, 15, 35, 10, 10, 20, 5
    // 4,8 + 14,3 + 33,4 + 9,3 + 9,6 + 19,4 + 4,7 adds up to 95,49999999999999 in binary.
    const QStringList card = {"4,8", "14,3", "33,4", "9,3", "9,6", "19,4", "4,7"};
    // Rounded to one decimal the binary sum is 95,5 and agrees with the judge; cut off after one
    // decimal it would be 95,4 and differ.
    ASSERT_TRUE(save(2, layout, card, QStringLiteral("95,5")).accepted());
    show.open();
    EXPECT_EQ(load(2, layoutFor(QStringLiteral("Belgisk Kæmpe"), QStringLiteral("B"))), card);
    // 95.5 has an exact binary form, so plain equality is enough. The row read is the one load()
    // has just located.
    EXPECT_EQ(show.dm().cdsPoint.field(QStringLiteral("Samlet")).asFloat(), 95.5);
}

// Three cards with different layouts are saved under separate numbers before a single reopening,
// so each must come back from the same table without disturbing the others.
TEST_F(PointCard, FixedLayoutsReadBackInTheirRows)
{
    const ScoreLayout pet = layoutFor(QStringLiteral("Kælekanin dværg"), QStringLiteral("Q"));
    const QStringList petCard = {"28", "14,5", "9,3", "14", "13,5", "14,2"};
    ASSERT_TRUE(save(3, pet, petCard, QStringLiteral("93,5")).accepted());
    // Classes D and K are built here without a breed or a scheme, so they don't go through
    // layoutFor(). The result is an optional and is dereferenced directly.
    const ScoreLayout litter = *BuildScoreLayout({QStringLiteral("D"), QString(), QString()}, nullptr);
    const QStringList litterCard = {"18,5", "19", "27,3", "28"};
    ASSERT_TRUE(save(4, litter, litterCard, QStringLiteral("92,8")).accepted());
    const ScoreLayout other = *BuildScoreLayout({QStringLiteral("K"), QString(), QStringLiteral("øreringe")}, nullptr);
    const QStringList otherCard = {"18", "17,5", "18", "19", "9,3", "9"};
    ASSERT_TRUE(save(5, other, otherCard, QStringLiteral("90,8")).accepted());

    show.open();
    // Each load() comes before the field checks that belong to it, because it moves cdsPoint to
    // that card.
    EXPECT_EQ(load(3, pet), petCard);
    EXPECT_EQ(show.dm().cdsPoint.field(QStringLiteral("Calc")).asString(), QStringLiteral("Q"));
    // "Præsentation" lives in Kondition.
    EXPECT_EQ(show.dm().cdsPoint.field(QStringLiteral("Kondition")).displayText(), QStringLiteral("9,3"));
    EXPECT_EQ(load(4, litter), litterCard);
    EXPECT_EQ(show.dm().cdsPoint.field(QStringLiteral("Calc")).asString(), QStringLiteral("D"));
    EXPECT_EQ(load(5, other), otherCard);
    // The sixth and last value of the K card is found in Grundfarve: a fixed layout stores its
    // rows in existing columns whose names needn't match the labels.
    EXPECT_EQ(show.dm().cdsPoint.field(QStringLiteral("Grundfarve")).displayText(), QStringLiteral("9"));
}
