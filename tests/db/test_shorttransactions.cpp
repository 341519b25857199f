// The data module ends every transaction it starts before it hands control back: a transaction left running
// while the user reads the screen keeps every old record version alive, and all later reads and writes of
// every user wade through them.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using DbTest::Connection;

namespace {

class ShortTransactionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("prog")));
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        m_standard = DbTest::copyShipped(m_dir, QStringLiteral("STANDARD.GDB"), QStringLiteral("STANDARD.GDB"));
        m_member = DbTest::copyShipped(m_dir, QStringLiteral("MEDLEM.FDB"), QStringLiteral("MEDLEM.FDB"));
        m_show = DbTest::copyShipped(m_dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        dm = std::make_unique<TdmMain>();
        dm->store.configure(m_standard, m_member, m_show, DbTest::params());
        dm->OpenDatabase();
    }
    void TearDown() override { dm.reset(); }

    // The data module's transactions that are still running, by name; empty when all are ended.
    std::string runningInStore() const
    {
        QStringList running;
        const DataStore& s = dm->store;
        if (s.taMain.active())
            running << QStringLiteral("taMain");
        if (s.taStandard.active())
            running << QStringLiteral("taStandard");
        if (s.taMedlem.active())
            running << QStringLiteral("taMedlem");
        return running.join(QLatin1Char(' ')).toStdString();
    }

    // As the server sees it: transactions of every attachment to the database but the one asking.
    static QString othersRunning(const QString& database)
    {
        Connection c(database);
        return c.scalar(QStringLiteral("select count(*) from mon$transactions "
                                       "where mon$attachment_id <> current_connection and mon$state = 1"));
    }

    QTemporaryDir m_dir;
    QString m_standard, m_member, m_show;
    std::unique_ptr<TdmMain> dm;
};

// Read, post, read again, for a dataset of each of the three databases: afterwards nothing of the data module
// is left running, neither in its own bookkeeping nor on the server.
TEST_F(ShortTransactionsTest, ReadPostAndReReadLeaveNoTransactionRunning)
{
    const struct
    {
        const char* why;
        Dataset TdmMain::*dataset;
        QList<QPair<QString, QVariant>> values;
        QString database;
    } cases[] = {
        {"show", &TdmMain::cdsUdstiller, {{QStringLiteral("Efternavn"), QStringLiteral("Østergård")}}, m_show},
        {"standard", &TdmMain::cdsGruppe, {{QStringLiteral("Gruppe"), QStringLiteral("Prøvegruppe")}}, m_standard},
        {"members",
         &TdmMain::cdsMedlem,
         {{QStringLiteral("Avlernr"), 4711}, {QStringLiteral("Efternavn"), QStringLiteral("Ærø")}},
         m_member},
    };
    ASSERT_EQ(runningInStore(), std::string()) << "after opening";
    for (const auto& c : cases) {
        Dataset& ds = dm.get()->*c.dataset;
        dm->refresh(ds);
        EXPECT_EQ(runningInStore(), std::string()) << c.why << ": after the read";
        ds.append();
        for (const auto& [name, value] : c.values)
            ds.field(name).setValue(value);
        ds.post();
        ASSERT_FALSE(ds.store()->hasChanges()) << c.why << ": the post was not written through";
        EXPECT_EQ(runningInStore(), std::string()) << c.why << ": after the post";
        dm->refresh(ds);
        EXPECT_EQ(runningInStore(), std::string()) << c.why << ": after the re-read";
        EXPECT_EQ(othersRunning(c.database), QStringLiteral("0")) << c.why;
    }
}

} // namespace
