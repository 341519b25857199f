// The show generator: a generated show opens in the data module and every animal in it passes the data
// rules' check, so benchmarks and trials run on shows the program itself could have made.

#include "DbTestSupport.h"

#include "ShowGenerator.h"
#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;

TEST(ShowGenerator, AGeneratedShowKeepsTheRules)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("prog")));
    uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    Tools::ShowPlan plan;
    plan.exhibitors = 40;
    plan.animals = 400;
    plan.points = true;
    plan.seed = 7;
    Tools::ShowFiles files;
    const Tools::ShowCounts counts = Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), dir.path(), plan, &files);
    EXPECT_EQ(counts.exhibitors, 40);
    EXPECT_EQ(counts.animals, 400);
    EXPECT_GT(counts.points, 300); // the few that did not come have none

    TdmMain dm;
    dm.store.configure(files.standard, files.member, files.show, DbTest::params());
    dm.OpenDatabase();
    ASSERT_EQ(dm.cdsUdstiller.recordCount(), 40);
    ASSERT_EQ(dm.cdsDyrList.recordCount(), 400);
    EXPECT_EQ(dm.cdsPoint.recordCount(), counts.points);

    // Catalogue numbers 1..N in the catalogue list's order.
    Dataset& list = dm.cdsDyrList;
    const int number = list.fieldIndex(QStringLiteral("Katalognr"));
    for (int row = 0; row < list.recordCount(); ++row)
        ASSERT_EQ(list.value(row, number).toInt(), row + 1);

    // What makes the show realistic: several classes, class Q, group sexes, youth members.
    QSet<QString> classes, sexes;
    int youth = 0;
    for (int row = 0; row < list.recordCount(); ++row) {
        classes.insert(list.value(row, list.fieldIndex(QStringLiteral("Klasse"))).toString());
        sexes.insert(list.value(row, list.fieldIndex(QStringLiteral("Koen"))).toString());
        youth += flagIsTrue(list.value(row, list.fieldIndex(QStringLiteral("Ungdomsmedlem"))));
    }
    EXPECT_GE(classes.size(), 8);
    EXPECT_TRUE(sexes.contains(QStringLiteral("1,0")) && sexes.contains(QStringLiteral("0,1")));
    EXPECT_GT(sexes.size(), 2); // young-animal groups
    EXPECT_GT(youth, 0);

    // Every animal passes the check before posting: no message, no refusal, the remark markers already there.
    dm.GeneralAfterPostActive = false;
    DialogSeam::takeShown();
    const int remark = dm.cdsDyr.fieldIndex(QStringLiteral("Bem"));
    int checked = 0;
    for (int e = 0; e < dm.cdsUdstiller.recordCount(); ++e) {
        dm.cdsUdstiller.moveTo(e);
        Dataset& animals = dm.cdsDyr;
        for (int row = 0; row < animals.recordCount(); ++row) {
            animals.moveTo(row);
            const QString before = animals.value(row, remark).toString();
            animals.edit();
            EXPECT_NO_THROW(animals.post()) << animals.field(QStringLiteral("Katalognr")).asInteger();
            EXPECT_EQ(animals.field(QStringLiteral("Bem")).asString(), before);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 400);
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}
