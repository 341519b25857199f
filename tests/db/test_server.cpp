// Several users: through the private Firebird server (started by the ctest fixture), and two programs on one
// computer sharing a local file.

#include "DbTestSupport.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/fb/FbError.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Fb;

namespace {

const QString CR = QStringLiteral("\r\n");
const QString Question = QStringLiteral("Databasen kan ikke opgraderes mens der er andre brugere som er forbundet "
                                        "til denne database.") +
                         CR + QStringLiteral("Prøv igen ?");

// Gives a test its own copy of a shipped show that can be opened in two ways: straight from the
// path m_show, or through the private server with m_server.remote(m_show) and the server's
// password. The upgrade test uses both, one after the other.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto server = DbTest::privateServer();
        // Checked before server is dereferenced; a fatal failure in SetUp also makes GoogleTest
        // skip the test body, while TearDown still runs.
        ASSERT_TRUE(server) << "no private Firebird server: run the tests through ctest (fixture fbserver) or "
                               "start scripts/fbserver-up.sh "
                            << SKUE_FBSERVER_STATE;
        m_server = *server;
        m_show = DbTest::copyShipped(m_dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
        uGlobal::ResetToDefaults();
        // Drops dialogs recorded earlier in the process, so that a count of one later means one
        // question from this test.
        DialogSeam::takeShown();
    }
    void TearDown() override
    {
        // The upgrade test's presenter holds references to locals that are gone by now, and that
        // test also switches the seam off; both are put back here for the next test.
        Dialogs::setPresenter({});
        DialogSeam::enable();
        DialogSeam::takeShown();
    }

    QStringList serverParams() const { return DbTest::params(m_server.password); }

    void configure(Data::DataStore& store) const
    {
        store.dbMain.setDatabaseName(m_server.remote(m_show));
        store.dbMain.setParams(serverParams());
    }

    QTemporaryDir m_dir;
    DbTest::Server m_server;
    QString m_show;
};

TEST_F(ServerTest, UpgradeFromVersion9WaitsForOtherUsersNoStopsAndYesGoesOnWithStep10)
{
    // A show database left at version 9 (step 10 failed once, through the embedded engine).
    {
        Data::DataStore resources;
        Data::DataStore local;
        local.dbMain.setDatabaseName(m_show);
        local.dbMain.setParams(DbTest::params());
        // Step 10 gets a script that cannot run, while the other names go to a second store that
        // serves the real ones. The upgrade therefore gets through step 9 and throws at step 10,
        // which leaves the version at 9.
        local.setScriptSource([&](const QString& name) {
            return name == QLatin1String("Script0010") ? QStringLiteral("broken;") : resources.loadScript(name);
        });
        local.dbMain.connect();
        EXPECT_THROW(local.UpgradeShowDatabase(), Gobelinox::Error);
    }
    const QString versionQuery = QStringLiteral("SELECT VAERDI FROM GOBELINOX WHERE NAVN = 'VersionDatabase'");
    EXPECT_EQ(DbTest::Connection(m_show).scalar(versionQuery), QStringLiteral("9"));

    Data::DataStore resources;
    Data::DataStore store;
    QStringList loaded;
    // Notes the scripts asked for, in order: an empty list shows that a refused upgrade began no
    // step, a filled one shows which steps ran.
    store.setScriptSource([&](const QString& name) {
        loaded << name;
        return resources.loadScript(name);
    });
    configure(store);
    store.dbMain.connect();
    // Held by pointer so that the presenter further down can end this attachment in the middle of
    // the upgrade.
    auto other = std::make_unique<DbTest::Connection>(m_server.remote(m_show), serverParams());

    DialogSeam::pushAnswer(Dialogs::mrNo);
    try {
        store.UpgradeShowDatabase();
        FAIL() << "upgraded with another user attached";
    } catch (const Gobelinox::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Afbrudt af bruger."));
    }
    auto shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, Question);
    EXPECT_EQ(shown[0].kind, Dialogs::dkConfirmation);
    EXPECT_EQ(shown[0].defaultButton, Dialogs::mrNo) << "\"&Nej\" is the default button";
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(other->scalar(versionQuery), QStringLiteral("9"));

    // The other user leaves while the question is on the screen; "Ja" then counts again and goes on.
    DialogSeam::disable();
    int asked = 0;
    // Runs while the upgrade waits for its answer. The connection is dropped before yes is
    // returned, so the next count finds nobody else and the question comes just once.
    Dialogs::setPresenter([&](const QString& text, int, int) {
        ++asked;
        EXPECT_EQ(text, Question);
        other.reset();
        return Dialogs::mrYes;
    });
    store.UpgradeShowDatabase();
    EXPECT_EQ(asked, 1);
    // From version 9 to 14 is five steps, beginning with the one that failed above.
    EXPECT_EQ(loaded,
              (QStringList{QStringLiteral("Script0010"), QStringLiteral("Script0011"), QStringLiteral("Script0012"),
                           QStringLiteral("Script0013"), QStringLiteral("Script0014")}));
    // The file is opened by its plain path next, so the attachments through the server have to end
    // first.
    store.disconnectAll();
    EXPECT_EQ(DbTest::Connection(m_show).scalar(versionQuery), QStringLiteral("14"));
}

TEST_F(ServerTest, ConnectionFailuresStopWithTheServersMessage)
{
    struct Case
    {
        const char* why;
        QString name;
        QString password;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing listens on the port", QStringLiteral("127.0.0.1/1:%1").arg(m_show), m_server.password,
         "Unable to complete network request to host"},
        {"wrong password", m_server.remote(m_show), QStringLiteral("forkert"),
         "Your user name and password are not defined"},
        {"missing file", m_server.remote(m_dir.filePath(QStringLiteral("Ingen/SKUE.GDB"))), m_server.password,
         "Ingen/SKUE.GDB"},
    };
    for (const Case& c : cases) {
        Database db;
        db.setDatabaseName(c.name);
        db.setParams(DbTest::params(c.password));
        try {
            db.connect();
            ADD_FAILURE() << c.why << ": connected";
        } catch (const FbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.why << ": " << e.message().toStdString();
        }
        // A failed connect must not leave the object believing it is attached.
        EXPECT_FALSE(db.connected());
    }
}

TEST(LocalFile, SecondProgramOnTheSameFileGetsAClearError)
{
    QTemporaryDir dir;
    const QString show = DbTest::copyShipped(dir, QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("SKUE.GDB"));
    DbTest::Connection first(show);

    // A separate process is needed, since the rule concerns two programs and not two connections
    // inside one. As the checks below read it, exit code 1 means the file was refused and 0 that
    // it was opened.
    QProcess probe;
    probe.start(QStringLiteral(SKUE_ATTACH_PROBE), {show});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 1) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("Databasen %1 er allerede åbnet af et andet program").arg(show)))
        << output.toStdString();

    // Once the first program has let go, the second gets in.
    first.tr.reset();
    // The transaction is ended before its database is disconnected, and both before the probe
    // starts again.
    first.db.disconnect();
    probe.start(QStringLiteral(SKUE_ATTACH_PROBE), {show});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
}

} // namespace
