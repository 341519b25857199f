// The shared printout show, the exhibitor overview with its label sheets, and the entry list with the owner
// declaration, on a small show of a real database.

#include "PrintoutShow.h"

#include "common/Dialogs.h"

#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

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
        int katalognr;
        const char* type;
        const char* klasse;
        const char* others;
    };
    const Prize expected[] = {
        {2, "Gruppe han", "A", "1,3"},
        {show.numbers.value(QStringLiteral("G1")), "Elitegruppe", "G", "11,12,13"},
        {show.numbers.value(QStringLiteral("D")), "Hun med unger", "D", ""},
        {show.numbers.value(QStringLiteral("UA")), "Enkeltdyr", "A", ""},
    };
    const Dataset& prizes = dm.cdsPraemie;
    EXPECT_EQ(prizes.recordCount(), show.prizes.rows);
    for (const Prize& p : expected) {
        SCOPED_TRACE(p.type);
        const RecordPtr r = prizes.lookup(QStringLiteral("Katalognr"), p.katalognr);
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
