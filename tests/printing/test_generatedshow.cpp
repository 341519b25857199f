// The generated show the printouts' benchmarks run on: what it holds beyond animals and points, and that its
// trophies are what the trophy rule makes of their typed numbers.

#include "ShowFixture.h"
#include "ShowGenerator.h"

#include "common/Dialogs.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

// Reads a field of the given stored row by name, without going through the dataset's current
// record, so a loop over the store can use it while the dataset stays where it is.
QString text(const Dataset& ds, const RecordPtr& r, const char* field)
{
    return ds.valueOf(*r, ds.fieldIndex(QString::fromLatin1(field))).toString();
}

} // namespace

// Makes a show with the generator, opens the resulting databases in a data module of the test's
// own and walks the stored rows. The sizes and the seed are fixed, so the checks can ask that the
// rarer kinds of entry occur at all.
TEST(GeneratedShow, HoldsLittersTrophiesPrizesAndALogo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program path handed to InitPaths lies in this folder, so the folder is made first.
    QDir().mkpath(dir.filePath(QStringLiteral("prog")));
    uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
    uGlobal::ResetToDefaults();
    Tools::ShowPlan plan;
    plan.exhibitors = 60;
    plan.animals = 900;
    plan.seed = 11;
    plan.points = plan.prizes = plan.litterGroups = plan.trophies = plan.prizeTable = true;
    plan.logoFile = dir.filePath(QStringLiteral("Logo.png"));
    Tools::ShowFiles files;
    // Fills files with the three database paths that configure() takes below, so the generator has
    // to run before the data module is opened.
    const Tools::ShowCounts counts = Tools::makeShow(QStringLiteral(SKUE_DATA_DIR), dir.path(), plan, &files);
    EXPECT_EQ(counts.trophies, 3);
    EXPECT_GT(counts.prizes, 0);
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty()) << "the prize computation's questions stay inside the generator";

    TdmMain dm;
    dm.store.configure(files.standard, files.member, files.show,
                       DataStore::connectionParams(QStringLiteral("masterkey")));
    dm.OpenDatabase();
    // Code that reaches the data module through the global now finds this local one; the pointer
    // is cleared again at the end of the test.
    dmMain = &dm;

    const Dataset& club = dm.cdsForening;
    ASSERT_FALSE(club.store()->records().empty());
    EXPECT_EQ(text(club, club.store()->records().front(), "Logo"), plan.logoFile);
    EXPECT_FALSE(QImage(plan.logoFile).isNull());

    // The litter breeds by their groups.
    QHash<QString, QString> groupOfBreed;
    for (const RecordPtr& b : dm.cdsRacer.store()->records()) {
        // Joins each breed to its group's name. A breed whose group is not found gets no entry,
        // and value() then gives an empty group name for its animals.
        const RecordPtr g = dm.cdsGruppe.lookup(QStringLiteral("Uniquekey"), text(dm.cdsRacer, b, "GruppeUQ"));
        if (g)
            groupOfBreed.insert(text(dm.cdsRacer, b, "Uniquekey"), text(dm.cdsGruppe, g, "Gruppe"));
    }
    const Dataset& animals = dm.cdsDyr;
    QSet<QString> classes;
    int youth = 0, absent = 0, priced = 0, litters = 0, youngGroups = 0;
    for (const RecordPtr& a : animals.store()->records()) {
        const QString klasse = text(animals, a, "Klasse");
        const QString group = groupOfBreed.value(text(animals, a, "RaceUQ"));
        classes.insert(klasse);
        // The comparison gives a bool, which adds 1 for a row holding "T" and 0 for any other
        // value. The next line counts the same way.
        youth += text(animals, a, "Ungdomsmedlem") == QLatin1String("T");
        absent += text(animals, a, "IkkeMoedt") == QLatin1String("T");
        priced += !text(animals, a, "Salgspris").isEmpty();
        SCOPED_TRACE(text(animals, a, "Katalognr").toStdString());
        // Class and breed group are tied in both directions: D and M must lie in their own group,
        // and the last branch keeps animals of other classes out of both groups.
        if (klasse == QLatin1String("D")) {
            ++litters;
            EXPECT_EQ(group, QStringLiteral("Hun med unger"));
            EXPECT_FALSE(text(animals, a, "UngerOerenumre").isEmpty());
            EXPECT_FALSE(text(animals, a, "UngerFarve").isEmpty());
            EXPECT_TRUE(animals.valueOf(*a, animals.fieldIndex(QStringLiteral("UngerFoeddato"))).toDate().isValid());
        } else if (klasse == QLatin1String("M")) {
            ++youngGroups;
            EXPECT_EQ(group, QStringLiteral("Ungdyrsgruppe"));
            EXPECT_FALSE(text(animals, a, "UngerOerenumre").isEmpty());
        } else {
            EXPECT_NE(group, QStringLiteral("Hun med unger"));
            EXPECT_NE(group, QStringLiteral("Ungdyrsgruppe"));
        }
    }
    for (const char* k : {"A", "B", "D", "K", "M", "Q", "S"})
        EXPECT_TRUE(classes.contains(QLatin1String(k))) << k;
    EXPECT_GT(litters, 0);
    EXPECT_GT(youngGroups, 0);
    EXPECT_GT(youth, 0);
    EXPECT_GT(absent, 0);
    EXPECT_GT(priced, 0);
    EXPECT_EQ(dm.cdsPraemie.store()->count(), counts.prizes);

    // Each trophy holds what the trophy rule makes of its numbers typed into an empty row.
    std::vector<RecordPtr> trophies(dm.cdsPokal.store()->records().begin(), dm.cdsPokal.store()->records().end());
    // The rows were copied out of the store first, because the loop below appends to the same
    // dataset.
    ASSERT_EQ(int(trophies.size()), counts.trophies);
    Dataset& p = dm.cdsPokal;
    for (const RecordPtr& t : trophies) {
        const QString typed = text(p, t, "Katalognumre");
        SCOPED_TRACE(typed.toStdString());
        // A new row takes the typed numbers through setText, and the fields the trophy rule fills
        // in are compared with those of the stored trophy.
        p.append();
        p.field(QStringLiteral("Katalognumre")).setText(typed);
        for (const char* f : {"Vinder", "RaceUQ", "VariantUQ", "Koen"})
            EXPECT_EQ(p.field(QLatin1String(f)).asString(), text(p, t, f)) << f;
        EXPECT_DOUBLE_EQ(p.field(QStringLiteral("Point")).value().toDouble(),
                         p.valueOf(*t, p.fieldIndex(QStringLiteral("Point"))).toDouble());
        // Drops the trial row, so the next trophy again starts from an empty one and the dataset
        // keeps its stored rows.
        p.cancel();
    }
    // dm is a local variable and is destroyed on return, so the global must not go on pointing at
    // it.
    dmMain = nullptr;
}
