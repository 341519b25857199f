// Two programs on one show through the private Firebird server (started by the ctest fixture): what one
// writes the other sees after a refresh, and a write overwrites only the columns it changed.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

class DataModuleServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto server = DbTest::privateServer();
        ASSERT_TRUE(server) << "no private Firebird server: run the tests through ctest (fixture fbserver)";
        m_server = *server;
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        m_standard = DbTest::copyShipped(m_dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        m_member = DbTest::copyShipped(m_dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        m_show = DbTest::copyShipped(m_dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        DialogSeam::takeShown();
    }

    // One program's data module, attached to the three databases through the server.
    std::unique_ptr<TdmMain> attach()
    {
        auto dm = std::make_unique<TdmMain>();
        dm->store.configure(m_server.remote(m_standard), m_server.remote(m_member), m_server.remote(m_show),
                            DbTest::params(m_server.password));
        dm->OpenDatabase();
        return dm;
    }

    // The animal's columns as the database holds them, read through the server.
    QString stored(const QString& column, const QString& key)
    {
        DbTest::Connection c(m_server.remote(m_show), DbTest::params(m_server.password));
        return c.scalar(QStringLiteral("select \"%1\" from \"Dyr\" where \"Uniquekey\" = ?").arg(column), {key});
    }

    static QString addAnimal(TdmMain& dm, const QString& mark)
    {
        Dataset& u = dm.cdsUdstiller;
        u.append();
        u.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Sørensen"));
        u.field(QStringLiteral("Fornavn")).setValue(QStringLiteral("Åse"));
        u.post();
        Dataset& d = dm.cdsDyr;
        d.append();
        d.field(QStringLiteral("RaceUQ"))
            .setValue(dm.cdsRacer.lookup(QStringLiteral("Race"), QStringLiteral("Belgisk Kæmpe"))->values.value(0));
        d.field(QStringLiteral("Variant"))
            .setValue(dm.cdsVarlist.lookup(QStringLiteral("Variant"), QStringLiteral("Vildtgrå"))->values.value(0));
        d.field(QStringLiteral("Klasse")).setValue(QStringLiteral("A"));
        d.field(QStringLiteral("Koen")).setValue(QStringLiteral("1,0"));
        d.field(QStringLiteral("Venstreoere")).setValue(mark);
        d.post();
        return d.field(QStringLiteral("Uniquekey")).asString();
    }

    // Brings the program's animal grid to the animal and edits one column.
    static void change(TdmMain& dm, const QString& key, const QString& column, const QVariant& value)
    {
        const RecordPtr animal = dm.cdsDyr.lookup(QStringLiteral("Uniquekey"), key);
        ASSERT_TRUE(animal);
        ASSERT_TRUE(
            dm.cdsUdstiller.locate({QStringLiteral("Uniquekey")},
                                   {animal->values.value(dm.cdsDyr.fieldIndex(QStringLiteral("UdstillerUQ")))}));
        ASSERT_TRUE(dm.cdsDyr.locate({QStringLiteral("Uniquekey")}, {key}));
        dm.cdsDyr.edit();
        dm.cdsDyr.field(column).setValue(value);
        dm.cdsDyr.post();
    }

    QTemporaryDir m_dir;
    DbTest::Server m_server;
    QString m_standard, m_member, m_show;
};

} // namespace

TEST_F(DataModuleServerTest, APostIsSeenByTheOtherProgramAfterARefresh)
{
    auto first = attach();
    auto second = attach();
    const QString key = addAnimal(*first, QStringLiteral("K17"));
    EXPECT_EQ(second->cdsDyr.lookup(QStringLiteral("Uniquekey"), key), nullptr); // read before the post

    second->refresh(second->cdsUdstiller);
    second->refresh(second->cdsDyr);
    const RecordPtr seen = second->cdsDyr.lookup(QStringLiteral("Uniquekey"), key);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->values.value(second->cdsDyr.fieldIndex(QStringLiteral("Venstreoere"))).toString(),
              QStringLiteral("K17"));
    // The clones share the re-read rows: the catalogue list shows the animal with its owner.
    ASSERT_EQ(second->cdsDyrList.recordCount(), 1);
    second->cdsDyrList.first();
    EXPECT_EQ(second->cdsDyrList.field(QStringLiteral("Udstiller")).asString(), QStringLiteral("Sørensen, Åse"));
}

TEST_F(DataModuleServerTest, TheLastWriteWinsOnTheChangedColumnsOnly)
{
    auto first = attach();
    const QString key = addAnimal(*first, QStringLiteral("K17"));
    auto second = attach(); // reads the animal as it is now

    // Different columns: each program writes only its own change, so both stay.
    change(*first, key, QStringLiteral("Bem"), QStringLiteral("Flot pels"));
    change(*second, key, QStringLiteral("Venstreoere"), QStringLiteral("K18"));
    EXPECT_EQ(stored(QStringLiteral("Bem"), key), QStringLiteral("Flot pels"));
    EXPECT_EQ(stored(QStringLiteral("Venstreoere"), key), QStringLiteral("K18"));

    // The same column: the later write wins, whatever the writer last read; the rest of the row stays.
    change(*first, key, QStringLiteral("Hojreoere"), QStringLiteral("111"));
    change(*second, key, QStringLiteral("Hojreoere"), QStringLiteral("222"));
    EXPECT_EQ(stored(QStringLiteral("Hojreoere"), key), QStringLiteral("222"));
    EXPECT_EQ(stored(QStringLiteral("Bem"), key), QStringLiteral("Flot pels"));
    EXPECT_EQ(stored(QStringLiteral("Venstreoere"), key), QStringLiteral("K18"));
    change(*first, key, QStringLiteral("Hojreoere"), QStringLiteral("333"));
    EXPECT_EQ(stored(QStringLiteral("Hojreoere"), key), QStringLiteral("333"));
    EXPECT_EQ(stored(QStringLiteral("Venstreoere"), key), QStringLiteral("K18")); // the first never wrote it

    // After a refresh each program shows the row as stored.
    for (TdmMain* dm : {first.get(), second.get()}) {
        dm->refresh(dm->cdsDyr);
        const RecordPtr r = dm->cdsDyr.lookup(QStringLiteral("Uniquekey"), key);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->values.value(dm->cdsDyr.fieldIndex(QStringLiteral("Hojreoere"))).toString(),
                  QStringLiteral("333"));
        EXPECT_EQ(r->values.value(dm->cdsDyr.fieldIndex(QStringLiteral("Venstreoere"))).toString(),
                  QStringLiteral("K18"));
        EXPECT_EQ(r->values.value(dm->cdsDyr.fieldIndex(QStringLiteral("Bem"))).toString(),
                  QStringLiteral("Flot pels"));
    }
    EXPECT_TRUE(DialogSeam::takeShown().isEmpty());
}
