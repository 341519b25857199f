// The herd-book password in the desktop keyring where one answers, and sealed in the settings file where none
// does. The keyring here is a stand-in: the user's own keyring must never see a test.
#include "common/IniFile.h"
#include "common/StoredSecret.h"
#include "common/uGlobal.h"
#include "exchange/WebClient.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Gobelinox;

namespace {

// Answers later, on the event loop, as a desktop keyring does; or never.
class StandInKeyring : public Secrets::Keyring
{
public:
    enum class Mode
    {
        Answers,
        Refuses,
        Silent
    };
    explicit StandInKeyring(Mode mode) : m_mode(mode) {}

    void write(const QString& key, const QString& secret, std::function<void(bool)> done) override
    {
        ++writes;
        if (m_mode == Mode::Silent)
            return;
        QTimer::singleShot(10, [this, key, secret, done] {
            if (m_mode == Mode::Answers)
                stored[key] = secret;
            done(m_mode == Mode::Answers);
        });
    }
    void read(const QString& key, std::function<void(std::optional<QString>)> done) override
    {
        ++reads;
        if (m_mode == Mode::Silent)
            return;
        QTimer::singleShot(10, [this, key, done] {
            done(stored.contains(key) ? std::optional<QString>(stored.value(key)) : std::nullopt);
        });
    }

    void remove(const QString& key, std::function<void(bool)> done) override
    {
        ++removes;
        if (m_mode == Mode::Silent)
            return;
        QTimer::singleShot(10, [this, key, done] {
            if (m_mode == Mode::Answers)
                stored.remove(key);
            done(m_mode == Mode::Answers);
        });
    }

    Mode m_mode;
    QMap<QString, QString> stored;
    int writes = 0;
    int reads = 0;
    int removes = 0;
};

class StoredPassword : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("Skue")));
        Secrets::setSecretKeyFile(m_dir.filePath(QStringLiteral("key/secret.key")));
        uGlobal::InitPaths(m_dir.filePath(QStringLiteral("Skue/skue")));
        uGlobal::ResetToDefaults();
    }
    void TearDown() override
    {
        Secrets::setKeyring(nullptr);
        Secrets::setSecretKeyFile(QString());
        uGlobal::ResetToDefaults();
    }

    QString storedValue() const
    {
        return IniFile(uGlobal::Folders().ProgramSettingsFile)
            .readString(QStringLiteral("Stambog"), QStringLiteral("Password"), QString());
    }

    void writePassword(const QString& password)
    {
        uGlobal::Settings().StoreCredentials = true;
        uGlobal::Settings().Username = QStringLiteral("ole");
        uGlobal::Settings().Password = password;
        uGlobal::WriteProgramSettings();
    }

    QTemporaryDir m_dir;
};

TEST_F(StoredPassword, TheKeyringHoldsThePasswordAndTheFirstWebActionWaitsForIt)
{
    auto keyring = std::make_shared<StandInKeyring>(StandInKeyring::Mode::Answers);
    Secrets::setKeyring(keyring);
    writePassword(QStringLiteral("hemm&lig=æ"));
    EXPECT_TRUE(Secrets::isKeyringForm(storedValue())) << storedValue().toStdString();
    EXPECT_FALSE(storedValue().contains(QStringLiteral("hemm")));

    // The start does not wait: the password is empty until the keyring answers.
    uGlobal::ResetToDefaults();
    uGlobal::ReadProgramSettings();
    EXPECT_EQ(uGlobal::Settings().Password, QString());
    EXPECT_TRUE(Secrets::secretPending());
    const auto client = Web::CreateWebClient();
    EXPECT_EQ(client->password(), QStringLiteral("hemm&lig=æ"));
    EXPECT_EQ(uGlobal::Settings().Password, QStringLiteral("hemm&lig=æ"));
    EXPECT_FALSE(Secrets::secretPending());
}

TEST_F(StoredPassword, SettingsWrittenBeforeTheKeyringAnsweredKeepItsPassword)
{
    auto keyring = std::make_shared<StandInKeyring>(StandInKeyring::Mode::Answers);
    Secrets::setKeyring(keyring);
    writePassword(QStringLiteral("hemmelig"));
    uGlobal::ResetToDefaults();
    uGlobal::ReadProgramSettings();
    // The database window shows the empty password it was given and writes the settings back at once.
    writePassword(uGlobal::Settings().Password);
    EXPECT_TRUE(Secrets::isKeyringForm(storedValue())) << storedValue().toStdString();
    EXPECT_EQ(Web::CreateWebClient()->password(), QStringLiteral("hemmelig"));
    // Once the keyring has answered, an emptied password is emptied.
    writePassword(QString());
    EXPECT_EQ(storedValue(), QString());
}

// The user types the password in the database window before the keyring has answered: the typed one is used, and
// the keyring's late answer does not take its place.
TEST_F(StoredPassword, APasswordTypedWhileTheKeyringIsReadWins)
{
    // Each keyring lives to the end: a late answer of the first must find it.
    std::vector<std::shared_ptr<StandInKeyring>> keyrings;
    for (const auto mode : {StandInKeyring::Mode::Answers, StandInKeyring::Mode::Silent}) {
        auto keyring = std::make_shared<StandInKeyring>(StandInKeyring::Mode::Answers);
        keyrings.push_back(keyring);
        Secrets::setKeyring(keyring);
        writePassword(QStringLiteral("gammel"));
        keyring->m_mode = mode;
        uGlobal::ResetToDefaults();
        uGlobal::ReadProgramSettings();
        ASSERT_TRUE(Secrets::secretPending());
        uGlobal::Settings().Password = QStringLiteral("ny-kode");
        EXPECT_EQ(Web::CreateWebClient()->password(), QStringLiteral("ny-kode"));
        EXPECT_FALSE(Secrets::secretPending());
        EXPECT_EQ(Web::CreateWebClient()->password(), QStringLiteral("ny-kode"));
    }
}

// "Store credentials" unticked: the ini loses the marker and the keyring its entry.
TEST_F(StoredPassword, NotStoringTheCredentialsDeletesTheKeyringEntry)
{
    auto keyring = std::make_shared<StandInKeyring>(StandInKeyring::Mode::Answers);
    Secrets::setKeyring(keyring);
    writePassword(QStringLiteral("hemmelig"));
    ASSERT_FALSE(keyring->stored.isEmpty());
    uGlobal::Settings().StoreCredentials = false;
    uGlobal::WriteProgramSettings();
    EXPECT_EQ(storedValue(), QString());
    EXPECT_TRUE(keyring->stored.isEmpty());
    EXPECT_EQ(keyring->removes, 1);
    // The password stays for the rest of the run.
    EXPECT_EQ(uGlobal::Settings().Password, QStringLiteral("hemmelig"));

    // Read back while the keyring is still being read, then not stored: the read is given up too.
    writePassword(QStringLiteral("hemmelig"));
    uGlobal::ResetToDefaults();
    uGlobal::ReadProgramSettings();
    ASSERT_TRUE(Secrets::secretPending());
    uGlobal::Settings().StoreCredentials = false;
    uGlobal::WriteProgramSettings();
    EXPECT_FALSE(Secrets::secretPending());
    EXPECT_TRUE(keyring->stored.isEmpty());
}

TEST_F(StoredPassword, WithoutAnAnsweringKeyringThePasswordIsSealedInTheFile)
{
    struct Case
    {
        const char* what;
        std::shared_ptr<StandInKeyring> keyring;
    } cases[] = {
        {"no keyring", nullptr},
        {"keyring refuses", std::make_shared<StandInKeyring>(StandInKeyring::Mode::Refuses)},
        {"keyring silent", std::make_shared<StandInKeyring>(StandInKeyring::Mode::Silent)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Secrets::setKeyring(c.keyring);
        writePassword(QStringLiteral("hemmelig æøå"));
        EXPECT_TRUE(Secrets::isProtectedForm(storedValue()));
        EXPECT_FALSE(Secrets::isKeyringForm(storedValue()));
        EXPECT_FALSE(storedValue().contains(QStringLiteral("hemmelig")));
        uGlobal::ResetToDefaults();
        uGlobal::ReadProgramSettings();
        EXPECT_EQ(uGlobal::Settings().Password, QStringLiteral("hemmelig æøå"));
        EXPECT_FALSE(Secrets::secretPending());
    }
}

TEST_F(StoredPassword, AKeyringThatDoesNotAnswerIsWaitedForAFewSecondsAtMost)
{
    auto keyring = std::make_shared<StandInKeyring>(StandInKeyring::Mode::Silent);
    Secrets::setKeyring(keyring);
    bool ok = false;
    EXPECT_EQ(Secrets::unprotectSecret(QStringLiteral("keyring1:"), &ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_EQ(keyring->reads, 1);
    EXPECT_EQ(Secrets::awaitSecret(100), std::nullopt);
    // Given up: the next action does not wait again, and the user types the password.
    EXPECT_FALSE(Secrets::secretPending());

    // Without any keyring the marker opens nothing.
    Secrets::setKeyring(nullptr);
    EXPECT_EQ(Secrets::unprotectSecret(QStringLiteral("keyring1:"), &ok), QString());
    EXPECT_FALSE(ok);
}

TEST_F(StoredPassword, TestsNeverReachTheDesktopKeyring)
{
    // Test mode is on in every core test: the default is the sealed form.
    writePassword(QStringLiteral("p4ssw0rd"));
    EXPECT_TRUE(storedValue().startsWith(QStringLiteral("aesgcm1:"))) << storedValue().toStdString();
}

} // namespace
