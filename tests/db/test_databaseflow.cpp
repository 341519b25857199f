// Show databases in a data folder: listing, names, deleting, and making and opening them.

#include "DbTestSupport.h"

#include "common/uGlobal.h"
#include "data/DatabaseFlow.h"
#include "data/DatabaseFolders.h"
#include "data/dmMainDb.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using DbTest::Connection;

namespace {

// Writes a small file, replacing the content of one already there; its folder must exist. A failed
// ASSERT_TRUE returns from this helper only, so the calling test goes on.
void touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A portable program folder whose Data folder holds the shipped files.
class DatabaseFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog/Data")));
        // The paths are set to the temporary folder before the settings are read and before m_data
        // is taken from them. The tests append file names straight to m_data, so they rely on it
        // ending in a separator.
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        uGlobal::ReadProgramSettings();
        m_data = uGlobal::Folders().DataFolder;
        for (const char* f : {"SKUE - TOM.GDB", "STANDARD.GDB", "MEDLEM.FDB"}) {
            QFile::copy(DbTest::shippedFile(QString::fromLatin1(f)), m_data + QString::fromLatin1(f));
            // QFile::copy takes the permissions along, so a copy of a read-only file would be
            // read-only too.
            QFile::setPermissions(m_data + QString::fromLatin1(f), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QTemporaryDir m_dir;
    QString m_data;
};

} // namespace

// An empty expected text stands for an accepted name; otherwise the whole message must match.
// "skue 2024" against the existing "Skue 2024" shows that letter case does not make a name new.
TEST(DatabaseNamesRule, AcceptedAndRefused)
{
    const QString chars = QStringLiteral("Database navn må ikke indeholde følgende karakterer: \"[\\/,..-(){}]");
    const QStringList existing = {QStringLiteral("Skue 2024")};
    const struct
    {
        const char* name;
        QString expected;
    } cases[] = {
        {"Skue 2025", QString()},
        {"Århus_Skue æøå", QString()},
        {"", QStringLiteral("Du skal angive et navn til databasen.")},
        {"skue 2024", QStringLiteral("En database med dette navn findes allerede.")},
        {"Skue-2024", chars},
        {"a/b", chars},
        {"x,y", chars},
        {"a:b", chars}, // the client would read a host name
        {"..", chars},
        {"Skue.2024", chars},
        {"tab\there", chars},
        {"Łódź", chars}, // not a name the databases' character set can hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateNewDatabaseName(QString::fromUtf8(c.name), existing), c.expected) << c.name;
}

// Two folders hold a show file, one is empty and one has only a text file; the last two must not
// be listed. The order alfa, Beta ignores case, as a plain comparison of characters would put "B"
// before "a".
TEST_F(DatabaseFlowTest, ListsFoldersWithAShowDatabaseInAnyCase)
{
    QDir data(m_data);
    data.mkpath(QStringLiteral("Beta"));
    touch(data.filePath(QStringLiteral("Beta/skue.gdb")));
    data.mkpath(QStringLiteral("alfa"));
    touch(data.filePath(QStringLiteral("alfa/SKUE.GDB")));
    data.mkpath(QStringLiteral("Tom mappe"));
    data.mkpath(QStringLiteral("Andet"));
    touch(data.filePath(QStringLiteral("Andet/noter.txt")));
    EXPECT_EQ(ListDatabases(m_data), (QStringList{"alfa", "Beta"}));
    EXPECT_TRUE(ShowDatabaseFile(data.filePath(QStringLiteral("alfa"))).endsWith(QStringLiteral("SKUE.GDB")));
    // A data folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ListDatabases(m_dir.filePath(QStringLiteral("findes-ikke"))).isEmpty());
}

// The folder has databases on two levels and one text file. The first call must throw and name
// that file; once it is removed, the same call must take the folder away together with its Backup
// subfolder.
TEST_F(DatabaseFlowTest, DeletingStopsAtAFileThatIsNoDatabase)
{
    QDir data(m_data);
    data.mkpath(QStringLiteral("Gammel/Backup"));
    touch(data.filePath(QStringLiteral("Gammel/SKUE.GDB")));
    touch(data.filePath(QStringLiteral("Gammel/Backup/SKUE.GDB")));
    touch(data.filePath(QStringLiteral("Gammel/noter.txt")));
    try {
        DeleteDatabaseFolder(m_data, QStringLiteral("Gammel"));
        FAIL() << "a text file must stop the deletion";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ukendt fil-type fundet i database mappe: noter.txt"));
    }
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Gammel/noter.txt"))));

    QFile::remove(data.filePath(QStringLiteral("Gammel/noter.txt")));
    DeleteDatabaseFolder(m_data, QStringLiteral("Gammel"));
    EXPECT_FALSE(data.exists(QStringLiteral("Gammel")));
}

// One link lies inside a show folder and one directly in the data folder, both pointing to a
// folder outside. Deleting the show must remove the link in it but leave the file behind that link
// alone.
TEST_F(DatabaseFlowTest, DeletingNeverFollowsLinksNorLeavesTheDataFolder)
{
    QTemporaryDir outside;
    touch(outside.filePath(QStringLiteral("VIGTIG.GDB")));
    QDir data(m_data);
    data.mkpath(QStringLiteral("Skue"));
    touch(data.filePath(QStringLiteral("Skue/SKUE.GDB")));
    ASSERT_TRUE(QFile::link(outside.path(), data.filePath(QStringLiteral("Skue/link"))));
    ASSERT_TRUE(QFile::link(outside.path(), data.filePath(QStringLiteral("Genvej"))));

    EXPECT_THROW(DeleteDatabaseFolder(m_data, QStringLiteral("Genvej")), Error); // a link is no show folder
    EXPECT_THROW(DeleteDatabaseFolder(m_data, QStringLiteral("../prog")), Error);
    DeleteDatabaseFolder(m_data, QStringLiteral("Skue"));
    EXPECT_FALSE(data.exists(QStringLiteral("Skue")));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("VIGTIG.GDB"))));
}

TEST_F(DatabaseFlowTest, ANewShowFromTheTemplate)
{
    // The empty third value names no show to copy from, so the new one starts from the template.
    std::unique_ptr<TdmMain> dm = OpenShowDatabase({QStringLiteral("Demo"), true, QString()});
    EXPECT_EQ(dm->cdsSkue.field(QStringLiteral("Skue")).asString(), QStringLiteral("Ny"));
    const QString key = dm->cdsSkue.field(QStringLiteral("Uniquekey")).asString();
    // Only the part from index 14 on is checked, as the first 14 characters are not known to the
    // test.
    EXPECT_TRUE(key.mid(14).startsWith(QStringLiteral("SBS"))) << key.toStdString();
    EXPECT_EQ(dm->GetSynchronizeStep(), 0);
    EXPECT_EQ(uGlobal::ReadLastDatabase(), QStringLiteral("Demo"));
    // Lets go of the data module before the file is opened through a connection of the test's own.
    // Finding the same key there shows that it was committed and not merely held in a dataset.
    dm.reset();
    EXPECT_EQ(ListDatabases(m_data), QStringList{"Demo"});
    Connection c(m_data + QStringLiteral("Demo/SKUE.GDB"));
    EXPECT_EQ(c.scalar(QStringLiteral("select \"Uniquekey\" from \"Skue\"")), key);
}

// Fills a show with one row of each kind that matters, then makes a new show from it. The counts
// afterwards tell what is carried over (exhibitor and club) and what is not (animals, judges,
// points, prizes and trophies).
TEST_F(DatabaseFlowTest, ACopyKeepsExhibitorsAndClubButNotTheShow)
{
    {
        std::unique_ptr<TdmMain> dm = OpenShowDatabase({QStringLiteral("Gammel"), true, QString()});
        Dataset& u = dm->cdsUdstiller;
        u.append();
        u.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Jensen"));
        u.post();
        Dataset& d = dm->cdsDyr;
        d.append();
        // The animal stores the first value of the row found by name, so both names must exist in
        // the shipped data.
        d.field(QStringLiteral("RaceUQ"))
            .setValue(dm->cdsRacer.lookup(QStringLiteral("Race"), QStringLiteral("Belgisk Kæmpe"))->values[0]);
        d.field(QStringLiteral("Variant"))
            .setValue(dm->cdsVarlist.lookup(QStringLiteral("Variant"), QStringLiteral("Vildtgrå"))->values[0]);
        d.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
        d.post();
        dm->cdsDommere.append();
        dm->cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Dommer"));
        dm->cdsDommere.post();
        Dataset& s = dm->cdsSkue;
        // A new show already has its one show row, so this one is edited where the others are
        // appended.
        s.edit();
        s.field(QStringLiteral("Skue")).setValue(QStringLiteral("Hallen"));
        s.field(QStringLiteral("FraDato")).setValue(QDate(2024, 11, 2));
        s.field(QStringLiteral("StambogID")).setValue(4711);
        s.field(QStringLiteral("WebForkortelse")).setValue(QStringLiteral("FYN24"));
        s.post();
        // Judging of the old show: points, prizes and trophies must not come along.
        for (Dataset* ds : {&dm->cdsPoint, &dm->cdsPraemie}) {
            ds->append();
            ds->field(QStringLiteral("Katalognr")).setValue(1);
            ds->post();
        }
        dm->cdsPokal.append();
        dm->cdsPokal.field(QStringLiteral("Sortering")).setValue(1);
        dm->cdsPokal.field(QStringLiteral("PokalNavn")).setValue(QStringLiteral("Vandrepokal"));
        dm->cdsPokal.post();
        // Moves the step away from 0, so that the 0 expected at the end cannot be a value simply
        // copied along.
        dm->UpdateSynchronizeStep(6);
    }
    // The block above has ended, so the old show's data module is destroyed before its database is
    // used as the source.
    std::unique_ptr<TdmMain> dm = OpenShowDatabase({QStringLiteral("Ny skue"), true, QStringLiteral("Gammel")});
    EXPECT_EQ(dm->cdsUdstiller.recordCount(), 1);
    EXPECT_EQ(dm->cdsDyrList.recordCount(), 0);
    EXPECT_EQ(dm->cdsDommere.recordCount(), 0);
    // The test adds no club itself; this row was already in the show it made first.
    EXPECT_EQ(dm->cdsForening.recordCount(), 1);
    EXPECT_EQ(dm->cdsPoint.recordCount(), 0);
    EXPECT_EQ(dm->cdsPraemie.recordCount(), 0);
    EXPECT_EQ(dm->cdsPokal.recordCount(), 0);
    Dataset& s = dm->cdsSkue;
    // The show's name comes along, while its date, StambogID and WebForkortelse, all filled in
    // above, must be empty again.
    EXPECT_EQ(s.field(QStringLiteral("Skue")).asString(), QStringLiteral("Hallen"));
    EXPECT_TRUE(s.field(QStringLiteral("FraDato")).isNull());
    EXPECT_TRUE(s.field(QStringLiteral("StambogID")).isNull());
    EXPECT_TRUE(s.field(QStringLiteral("WebForkortelse")).isNull());
    EXPECT_EQ(dm->GetSynchronizeStep(), 0); // a fresh start on the exchange road
}

// Without STANDARD.GDB the opening fails. The new folder must then be gone, and the remembered
// name, set beforehand to one that differs from "Demo", must be unchanged.
TEST_F(DatabaseFlowTest, AFailedNewDatabaseLeavesNothingBehind)
{
    uGlobal::WriteLastDatabase(QStringLiteral("Forrige"));
    QFile::remove(m_data + QStringLiteral("STANDARD.GDB"));
    EXPECT_THROW(OpenShowDatabase({QStringLiteral("Demo"), true, QString()}), Error);
    EXPECT_FALSE(QDir(m_data).exists(QStringLiteral("Demo")));
    EXPECT_EQ(uGlobal::ReadLastDatabase(), QStringLiteral("Forrige"));
}

// A show database already in the target folder (one the list did not offer, say because of its letter case) is
// never copied over; a failed opening takes away only the file the flow itself put there.
TEST_F(DatabaseFlowTest, AnExistingShowFileIsNeverReplacedAndAFailureRemovesOnlyItsOwnFile)
{
    QDir().mkpath(m_data + QStringLiteral("Demo"));
    // Differs from SKUE.GDB only in case, so on a case-sensitive file system a check for the exact
    // name would miss it.
    touch(m_data + QStringLiteral("Demo/skue.GDB"), "somebody's show");
    touch(m_data + QStringLiteral("Demo/noter.txt"), "keep");
    try {
        OpenShowDatabase({QStringLiteral("Demo"), true, QString()});
        FAIL() << "an existing show database was copied over";
    } catch (const Error& e) {
        // The start of the message is compared because the type alone would also let a failure for
        // some other reason pass.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Der findes allerede en skuedatabase"))) << e.what();
    }
    QFile kept(m_data + QStringLiteral("Demo/skue.GDB"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compares the content, since a replaced file would still exist.
    EXPECT_EQ(kept.readAll(), QByteArray("somebody's show"));

    // The folder existed before, so it stays; the new SKUE.GDB that could not be opened does not.
    QDir().mkpath(m_data + QStringLiteral("Tom"));
    touch(m_data + QStringLiteral("Tom/noter.txt"), "keep");
    // Removed only now, so that the first half fails on the existing show file and this half on
    // the missing database.
    QFile::remove(m_data + QStringLiteral("STANDARD.GDB"));
    EXPECT_THROW(OpenShowDatabase({QStringLiteral("Tom"), true, QString()}), Error);
    EXPECT_TRUE(QFile::exists(m_data + QStringLiteral("Tom/noter.txt")));
    // An empty result means that no show file is left in the folder, whatever the case of its
    // name.
    EXPECT_TRUE(ShowDatabaseFile(m_data + QStringLiteral("Tom")).isEmpty());
}
