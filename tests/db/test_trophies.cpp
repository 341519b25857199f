// Trophies filled from the catalogue numbers typed into them, on a small show of a real database.

#include "ShowFixture.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"
#include "data/fb/FbStatement.h"

#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

// The winner of animal 20: 70 characters, longer than the column's 50.
const QString kLongFirst = QStringLiteral("Karl-Christian Frederik");
const QString kLongLast = QStringLiteral("Bjerregaard-Rasmussen");
// First and last name with their blank take 45 characters and ", " makes it 47, so a cut at 50
// keeps just three letters of the town, "Nør".
const QString kLongTown = QStringLiteral("Nørre Nebel Stationsby");

// What the trophy holds before the numbers are typed, and after; a null QVariant is an empty column.
struct TrophyValues
{
    QVariant koen, point, vinder, race, variant;
};

struct FillCase
{
    // Handed to setText as UTF-8, and expected to stand in the column unchanged even where the
    // list stops being read early.
    const char* typed;
    // Goes into the new row before the numbers are typed, because the fill depends on what the
    // columns already hold.
    TrophyValues before;
    TrophyValues after;
    const char* why;
};

class TrophyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogSeam::takeShown();
        // The show has to be open before any of the helpers below run, since they all reach the
        // datasets through dm().
        TdmMain& dm = m_show.open();
        bk = breedKey(QStringLiteral("Belgisk Kæmpe"));
        fv = breedKey(QStringLiteral("Fransk Vædder"));
        bkVildtgraa = variantKey(bk, QStringLiteral("Vildtgrå"));
        bkMoerkgraa = variantKey(bk, QStringLiteral("Mørkgrå"));
        fvSort = variantKey(fv, QStringLiteral("Sort"));
        // A missing breed gives an empty key, and no variant of a real breed matches that, so
        // testing the three variant keys covers both breeds too. A failure here ends SetUp, and
        // gtest then skips the test body.
        ASSERT_FALSE(bkVildtgraa.isEmpty() || bkMoerkgraa.isEmpty() || fvSort.isEmpty());

        // 15 has no point record; 0 is an animal an import left with the number 0.
        addExhibitor(QStringLiteral("Anne"), QStringLiteral("Jensen"), QStringLiteral("Odense"));
        // Animals go to the exhibitor added last, so the order of these calls decides the winners:
        // 12 and 18 belong to the first exhibitor, 15 and 0 to the second, 20 to the one with the
        // long name.
        addAnimal(12, QStringLiteral("1,0"), bk, bkVildtgraa, 95.5);
        addAnimal(18, QStringLiteral("0,1"), bk, bkMoerkgraa, 94.0);
        addExhibitor(QStringLiteral("Bo"), QStringLiteral("Hansen"), QStringLiteral("Vejle"));
        addAnimal(15, QStringLiteral("2,1"), fv, fvSort, QVariant());
        // Number 0 really exists here, so the cases that read 0 show it being turned down as a
        // number and not merely failing to be found.
        addAnimal(0, QStringLiteral("1,0"), fv, fvSort, QVariant());
        addExhibitor(kLongFirst, kLongLast, kLongTown);
        addAnimal(20, QStringLiteral("1,0"), bk, bkVildtgraa, 96.0);
        dm.CommitTransactions();
    }
    void TearDown() override { DialogSeam::takeShown(); }

    TdmMain& dm() { return m_show.dm(); }

    QString breedKey(const QString& name)
    {
        // lookup gives a null record for a name the catalogue lacks; that becomes an empty string,
        // which SetUp tests for indirectly.
        const RecordPtr r = dm().cdsRacer.lookup(QStringLiteral("Race"), name);
        return r ? r->values.value(dm().cdsRacer.fieldIndex("Uniquekey")).toString() : QString();
    }
    // The list entry's key of the breed's variant of that name, as animals and trophies store it.
    QString variantKey(const QString& race, const QString& variant)
    {
        // Variant names repeat between breeds, so breed key and name must both match. The name is
        // read through valueOf, the two keys straight from the stored values. No match gives an
        // empty string.
        for (const RecordPtr& r : dm().cdsVariant.store()->records()) {
            if (r->values.value(dm().cdsVariant.fieldIndex("RaceUQ")).toString() == race &&
                dm().cdsVariant.valueOf(*r, dm().cdsVariant.fieldIndex("Variant")).toString() == variant)
                return r->values.value(dm().cdsVariant.fieldIndex("VariantUQ")).toString();
        }
        return QString();
    }

    void addExhibitor(const QString& first, const QString& last, const QString& town)
    {
        // The new exhibitor stays current after the post, and the addAnimal calls that follow rely
        // on that.
        EditScope row(dm().cdsUdstiller, EditScope::Append);
        dm().cdsUdstiller.field(QStringLiteral("Fornavn")).setValue(first);
        dm().cdsUdstiller.field(QStringLiteral("Efternavn")).setValue(last);
        dm().cdsUdstiller.field(QStringLiteral("By")).setValue(town);
        row.post();
    }

    // An animal of the current exhibitor; `total` null: no point record.
    void addAnimal(int number, const QString& koen, const QString& race, const QString& variant, const QVariant& total)
    {
        Dataset& d = dm().cdsDyr;
        {
            // The inner braces end this scope once the animal is posted, before the point record
            // for it is begun.
            EditScope row(d, EditScope::Append);
            d.field(QStringLiteral("Katalognr")).setValue(number);
            d.field(QStringLiteral("RaceUQ")).setValue(race);
            d.field(QStringLiteral("Variant")).setValue(variant);
            d.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
            d.field(QStringLiteral("Koen")).setValue(koen);
            row.post();
        }
        // An invalid QVariant leaves the animal without a point row at all, which is not the same
        // as a row holding 0.
        if (!total.isValid())
            return;
        EditScope card(dm().cdsPoint, EditScope::Append);
        // The point record is tied to its animal by catalogue number, so it has to repeat the
        // number given above.
        dm().cdsPoint.field(QStringLiteral("Katalognr")).setValue(number);
        dm().cdsPoint.field(QStringLiteral("Samlet")).setValue(total);
        card.post();
    }

    TrophyValues current()
    {
        Dataset& p = dm().cdsPokal;
        // The values are matched to TrophyValues by position, so this order must follow the order
        // of its fields.
        return {p.field(QStringLiteral("Koen")).value(), p.field(QStringLiteral("Point")).value(),
                p.field(QStringLiteral("Vinder")).value(), p.field(QStringLiteral("RaceUQ")).value(),
                p.field(QStringLiteral("VariantUQ")).value()};
    }
    void set(const TrophyValues& v)
    {
        // Writes with setValue and leaves Katalognumre alone, so the starting values are in place
        // without any numbers having been typed.
        Dataset& p = dm().cdsPokal;
        p.field(QStringLiteral("Koen")).setValue(v.koen);
        p.field(QStringLiteral("Point")).setValue(v.point);
        p.field(QStringLiteral("Vinder")).setValue(v.vinder);
        p.field(QStringLiteral("RaceUQ")).setValue(v.race);
        p.field(QStringLiteral("VariantUQ")).setValue(v.variant);
    }

    static void expectSame(const TrophyValues& actual, const TrophyValues& expected, const std::string& where)
    {
        // An empty column prints as "(tom)", so it cannot pass for a column that holds an empty
        // text.
        const auto text = [](const QVariant& v) { return v.isValid() ? v.toString().toStdString() : "(tom)"; };
        EXPECT_EQ(text(actual.koen), text(expected.koen)) << where << ": Koen";
        // Empty and 0 are different results: typing 15 must give 0.0, while a number no animal has
        // must leave Point empty. The amounts are compared only when both sides have one.
        EXPECT_EQ(actual.point.isValid(), expected.point.isValid()) << where << ": Point";
        if (actual.point.isValid() && expected.point.isValid()) {
            EXPECT_DOUBLE_EQ(actual.point.toDouble(), expected.point.toDouble()) << where << ": Point";
        }
        EXPECT_EQ(text(actual.vinder), text(expected.vinder)) << where << ": Vinder";
        EXPECT_EQ(text(actual.race), text(expected.race)) << where << ": RaceUQ";
        EXPECT_EQ(text(actual.variant), text(expected.variant)) << where << ": VariantUQ";
    }

    // gtest builds a new fixture object for each test, so every test gets its own show and the
    // keys are looked up again.
    ShowFixture m_show;
    QString bk, fv, bkVildtgraa, bkMoerkgraa, fvSort;
};

} // namespace

TEST_F(TrophyTest, TypedNumbersFillTheEmptyColumns)
{
    const QVariant none;
    const QString anne = QStringLiteral("Anne Jensen, Odense");
    const QString bo = QStringLiteral("Bo Hansen, Vejle");
    const TrophyValues empty;
    // What 12 gives on its own, expected wherever the list stops being read after its first
    // number.
    const TrophyValues fromTwelve{QStringLiteral("1,0"), 95.5, anne, bk, bkVildtgraa};
    // For "12,15,18" the sexes add up pairwise, 1,0 + 2,1 + 0,1 = 3,2, and the points are 95.5 +
    // nothing + 94.0 = 189.5. Breed and variant come from the first animal, the winner from the
    // last one found. Each column is then filled only if it was empty, except that breed and
    // variant are treated as a pair.
    const FillCase cases[] = {
        {"12,15,18",
         empty,
         {QStringLiteral("3,2"), 189.5, anne, bk, bkVildtgraa},
         "all three counted, 15 without points adds nothing; 18 is the last, so Anne wins; breed from 12"},
        {"12,,15", empty, fromTwelve, "two commas end the list after 12"},
        {"12,999,15", empty, fromTwelve, "999 is no animal's: the list ends there and 12 is the last found"},
        {"12,", empty, fromTwelve, "a comma at the end names no further animal"},
        {"12;15", empty, fromTwelve, "a semicolon is no separator: the first number ends at it and no comma follows"},
        {" 12 , 18",
         empty,
         {QStringLiteral("1,1"), 189.5, anne, bk, bkVildtgraa},
         "blanks around numbers are read past"},
        {"15", empty, {QStringLiteral("2,1"), 0.0, bo, fv, fvSort}, "a group of two males and a female, no points"},
        {"12,15",
         empty,
         {QStringLiteral("3,1"), 95.5, bo, bk, bkVildtgraa},
         "the winner is the last animal's exhibitor"},
        {"20",
         empty,
         {QStringLiteral("1,0"), 96.0,
          (kLongFirst + QLatin1Char(' ') + kLongLast + QStringLiteral(", ") + kLongTown).left(50), bk, bkVildtgraa},
         "a winner longer than the column is cut to its 50 characters"},
        {"12,18",
         {none, 385.0, none, none, none},
         {QStringLiteral("1,1"), 385.0, anne, bk, bkVildtgraa},
         "points set by hand stay"},
        {"12,18",
         {none, 0.0, none, none, none},
         {QStringLiteral("1,1"), 189.5, anne, bk, bkVildtgraa},
         "a Point of 0 counts as empty and is computed"},
        {"12",
         {QStringLiteral("5,5"), none, QStringLiteral("Klubben"), none, none},
         {QStringLiteral("5,5"), 95.5, QStringLiteral("Klubben"), bk, bkVildtgraa},
         "a typed sex count and winner stay"},
        {"12",
         {none, none, none, fv, fvSort},
         {QStringLiteral("1,0"), 95.5, anne, fv, fvSort},
         "a chosen breed and variant stay"},
        {"12",
         {none, none, none, fv, none},
         {QStringLiteral("1,0"), 95.5, anne, fv, none},
         "breed and variant are set only when both are empty: a chosen breed keeps its variant open"},
        {"999,12",
         {none, 7.0, none, none, none},
         {none, 7.0, none, none, none},
         "a first number that no animal has changes nothing but the text"},
        {"0,12", empty, empty, "numbers start at 1: 0 names no animal, not even one an import left with it"},
        {"x,12", empty, empty, "an unreadable first number reads as 0"},
    };
    Dataset& p = dm().cdsPokal;
    for (const FillCase& c : cases) {
        // The expectations do not stop the loop, so each message has to name the row it belongs
        // to.
        const std::string where = std::string(c.typed) + " (" + c.why + ")";
        p.append();
        set(c.before);
        // setText stands for the user's typing and triggers the fill; it must come after set(), or
        // the starting values would overwrite the result.
        p.field(QStringLiteral("Katalognumre")).setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(p.field(QStringLiteral("Katalognumre")).asString().toStdString(), c.typed) << where;
        expectSame(current(), c.after, where);
        // Drops the row, so the next case starts from a blank one and no trophy is stored.
        p.cancel();
    }
}

TEST_F(TrophyTest, EmptyingTheNumbersClearsOnlyThem)
{
    Dataset& p = dm().cdsPokal;
    p.append();
    p.field(QStringLiteral("Katalognumre")).setText(QStringLiteral("12,18"));
    // Holds 1,1 and 189.5 points at this moment, so the comparison below is made against filled
    // columns.
    const TrophyValues filled = current();
    p.field(QStringLiteral("Katalognumre")).setText(QString());
    // The emptied column becomes null and does not keep an empty text.
    EXPECT_TRUE(p.field(QStringLiteral("Katalognumre")).isNull());
    expectSame(current(), filled, "emptied");
    p.cancel();
}

TEST_F(TrophyTest, ATextLongerThanTheColumnIsRefusedAndChangesNothing)
{
    Dataset& p = dm().cdsPokal;
    p.append();
    // A valid number first, so that there is both an old text and a set of filled columns to be
    // kept.
    p.field(QStringLiteral("Katalognumre")).setText(QStringLiteral("18"));
    const TrophyValues before = current();
    // 41 characters, starting with a number that exists.
    const QString tooLong = QStringLiteral("12,") + QString(38, QLatin1Char('1'));
    // Katalognumre holds 40 characters, so this text is one too long. The error must leave the row
    // in edit with its former contents, which the next two checks read.
    EXPECT_THROW(p.field(QStringLiteral("Katalognumre")).setText(tooLong), Gobelinox::Error);
    EXPECT_EQ(p.field(QStringLiteral("Katalognumre")).asString(), QStringLiteral("18"));
    expectSame(current(), before, "refused");
    p.cancel();
}

TEST_F(TrophyTest, AFilledTrophyIsStoredAndReadBack)
{
    Dataset& p = dm().cdsPokal;
    {
        EditScope row(p, EditScope::Append);
        p.field(QStringLiteral("PokalNavn")).setValue(QStringLiteral("Bedste Belgiske Kæmpe"));
        // Typed with setText, unlike the name above, because the fill is part of what gets stored.
        p.field(QStringLiteral("Katalognumre")).setText(QStringLiteral("12,15,18"));
        row.post();
    }
    // Committed before the show is opened again, so that the values below come from the database
    // and not from the row just edited.
    dm().CommitTransactions();
    m_show.open();
    // Fetched again from dm() after the reopening; the earlier reference is not used past that
    // point.
    Dataset& stored = dm().cdsPokal;
    ASSERT_EQ(stored.recordCount(), 1);
    stored.first();
    // The test never sets Sortering: the first trophy is given 10 on its own.
    EXPECT_EQ(stored.field(QStringLiteral("Sortering")).asInteger(), 10);
    EXPECT_EQ(stored.field(QStringLiteral("PokalNavn")).asString(), QStringLiteral("Bedste Belgiske Kæmpe"));
    EXPECT_EQ(stored.field(QStringLiteral("Katalognumre")).asString(), QStringLiteral("12,15,18"));
    expectSame(current(), {QStringLiteral("3,2"), 189.5, QStringLiteral("Anne Jensen, Odense"), bk, bkVildtgraa},
               "read back");
}
