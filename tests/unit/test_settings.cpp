/*
 * Checks where the program puts its settings and data files, and what it writes to them and reads
 * back, against real files in temporary folders. The paths from Folders() and the values in
 * Settings() are shared by the whole process, so a test first sets them up with InitPaths and, in
 * the portable cases, ResetToDefaults. SettingsTest stands for a portable copy with its folders
 * beside the program, InstalledProgram for a packaged one whose settings go below a redirected
 * HOME. Results are checked through the program's own readers and also through IniFile or raw
 * bytes, so that a mistake shared by writer and reader still shows.
 */
#include "common/DefaultsText.h"
#include "common/Errors.h"
#include "common/IniFile.h"
#include "common/StoredSecret.h"
#include "common/uGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace uGlobal;

namespace {
// A portable install in a temporary folder: the program file, and its folders beside it.
class SettingsTest : public ::testing::Test
{
protected:
    // The program folder must exist before InitPaths works out the paths from it. ResetToDefaults
    // comes last and clears what an earlier test left in the shared settings.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/Skue/");
        QDir().mkpath(m_root);
        // The key file lies beside the install, not in it, so a test can delete the key and leave
        // skue.ini untouched.
        Gobelinox::Secrets::setSecretKeyFile(m_dir.filePath(QStringLiteral("key/secret.key")));
        InitPaths(m_root + QStringLiteral("skue"));
        ResetToDefaults();
    }
    // The key path is shared by the process, while the folder it points into is deleted with the
    // fixture right after this.
    void TearDown() override { Gobelinox::Secrets::setSecretKeyFile(QString()); }

    // Opens the file afresh at each call, so it sees what is on disk and not what the program
    // holds in memory. The fallback text tells a missing key from one that is there but empty.
    QString iniValue(const QString& section, const QString& key) const
    {
        return IniFile(Folders().ProgramSettingsFile).readString(section, key, QStringLiteral("<absent>"));
    }

    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, so the
    // tests clean up nothing themselves.
    QTemporaryDir m_dir;
    // Ends with a slash, so that file and folder names can be appended directly.
    QString m_root;
};
} // namespace

// InitPaths already ran in SetUp, so the test only looks at its results.
TEST_F(SettingsTest, FoldersBesideAWritableProgram)
{
    const Paths& p = Folders();
    EXPECT_EQ(p.ProgramFolder, m_root);
    EXPECT_EQ(p.SettingsFolder, m_root + QStringLiteral("Settings/"));
    EXPECT_EQ(p.DefaultsFile, m_root + QStringLiteral("Settings/default.cfg"));
    EXPECT_EQ(p.LastDatabaseFile, m_root + QStringLiteral("Settings/Lastdb.cfg"));
    EXPECT_EQ(p.ProgramSettingsFile, m_root + QStringLiteral("skue.ini"));
    // The fixture makes just the program folder: these two exist because the start-up calls made
    // them.
    EXPECT_TRUE(QDir(p.SettingsFolder).exists());
    EXPECT_TRUE(QDir(m_root + QStringLiteral("Data")).exists());
}

// The folder is new and has no skue.ini, so reading must succeed and leave the built-in values
// standing.
TEST_F(SettingsTest, DefaultsWhenNoFileExists)
{
    ReadProgramSettings();
    const ProgramSettings& s = Settings();
    EXPECT_EQ(s.ConnectionMethod, QStringLiteral("Local"));
    EXPECT_EQ(s.Server, QStringLiteral("SERVERNAVN"));
    EXPECT_EQ(s.Protocol, QStringLiteral("TCP"));
    EXPECT_EQ(s.DatabasePath1, m_root + QStringLiteral("Data/")); // the shipped data files are found at once
    EXPECT_EQ(s.DatabasePath2, QStringLiteral("\\\\SERVERNAVN\\SHARENAVN"));
    EXPECT_EQ(s.DatabasePassword, QStringLiteral("plumbrick"));
    EXPECT_EQ(s.AdministratorCode, QStringLiteral("glimmervask"));
    EXPECT_TRUE(s.Username.isEmpty());
    // With the method Local the data folder follows DatabasePath1, not the network path in
    // DatabasePath2.
    EXPECT_EQ(Folders().DataFolder, m_root + QStringLiteral("Data/"));
}

// The rule takes DatabasePath1 unless the method is exactly "Server", and then DatabasePath2; a
// separator is added where the end lacks one. So "/srv/skue" becomes "/srv/skue/". An empty path
// stays empty, because adding a slash would turn it into the root of the file system.
TEST_F(SettingsTest, DataFolderRule)
{
    const struct
    {
        const char* method;
        const char* path1;
        const char* path2;
        const char* expected;
    } cases[] = {
        {"Local", "/srv/skue", "\\\\S\\X", "/srv/skue/"},
        {"server", "/srv/skue/", "\\\\S\\X", "/srv/skue/"}, // only "Server" exactly means server access
        {"Server", "/srv/skue/", "\\\\S\\X", "\\\\S\\X\\"}, // a backslash path gets a backslash
        {"Server", "/srv/skue/", "", ""},
    };
    for (const auto& c : cases) {
        Settings().ConnectionMethod = QString::fromUtf8(c.method);
        Settings().DatabasePath1 = QString::fromUtf8(c.path1);
        Settings().DatabasePath2 = QString::fromUtf8(c.path2);
        ApplyDataFolderRule();
        EXPECT_EQ(Folders().DataFolder, QString::fromUtf8(c.expected)) << c.method << " " << c.path1;
    }
}

// Goes the whole round: values in memory, written to skue.ini, memory reset, values read again.
// The password has Danish letters, so an encoding that loses them on the way would show.
TEST_F(SettingsTest, WrittenSettingsReadBack)
{
    // A reference to the one shared object, so the effects of the write, the reset and the read
    // below are seen through it.
    ProgramSettings& s = Settings();
    s.StoreCredentials = true;
    s.Username = QStringLiteral("udstiller");
    s.Password = QStringLiteral("hemmelig æøå");
    s.ConnectionMethod = QStringLiteral("Server");
    s.Server = QStringLiteral("skueserver");
    s.Protocol = QStringLiteral("TCP");
    s.DatabasePath1 = QStringLiteral("/srv/skue");
    s.DatabasePath2 = QStringLiteral("/mnt/skue");
    WriteProgramSettings();
    EXPECT_EQ(s.DatabasePath1, QStringLiteral("/srv/skue/")); // writing adds the separator to the settings
    EXPECT_EQ(Folders().DataFolder, QStringLiteral("/mnt/skue/"));

    // The password is never in the clear, and the file is its owner's alone.
    const QString stored = iniValue(QStringLiteral("Stambog"), QStringLiteral("Password"));
    // The protected form alone would not prove much, so the next check also looks for part of the
    // clear text in it.
    EXPECT_TRUE(Gobelinox::Secrets::isProtectedForm(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("hemmelig")));
    EXPECT_FALSE(QFile::permissions(Folders().ProgramSettingsFile) & QFileDevice::ReadOther);
    // The key must be missing altogether: the database password is read from the file but is not
    // among the things the writer stores.
    EXPECT_EQ(iniValue(QStringLiteral("Indstillinger"), QStringLiteral("DatabasePassword")),
              QStringLiteral("<absent>"));

    // Without this reset the checks below would pass on the values still in memory, even if
    // nothing were read.
    ResetToDefaults();
    ReadProgramSettings();
    EXPECT_EQ(s.Username, QStringLiteral("udstiller"));
    EXPECT_EQ(s.Password, QStringLiteral("hemmelig æøå"));
    EXPECT_EQ(s.ConnectionMethod, QStringLiteral("Server"));
    EXPECT_EQ(s.Server, QStringLiteral("skueserver"));
    EXPECT_EQ(s.DatabasePath1, QStringLiteral("/srv/skue/"));
    EXPECT_EQ(Folders().DataFolder, QStringLiteral("/mnt/skue/"));
}

// The first write puts real values in the file, so that the second has something to erase. The
// keys stay in the file with empty values, while the shared settings in memory keep the user name
// and password.
TEST_F(SettingsTest, NotStoringCredentialsEmptiesTheKeysButKeepsTheValues)
{
    Settings().StoreCredentials = true;
    Settings().Username = QStringLiteral("u");
    Settings().Password = QStringLiteral("p");
    WriteProgramSettings();
    Settings().StoreCredentials = false;
    WriteProgramSettings();
    EXPECT_EQ(iniValue(QStringLiteral("Stambog"), QStringLiteral("Username")), QString());
    EXPECT_EQ(iniValue(QStringLiteral("Stambog"), QStringLiteral("Password")), QString());
    EXPECT_EQ(Settings().Username, QStringLiteral("u"));
    EXPECT_EQ(Settings().Password, QStringLiteral("p"));
}

// The old form holds each character as four hexadecimal digits: 006B, 006F, 0064 and 0065 are k,
// o, d and e. Reading accepts it, and the next write leaves the protected form in its place.
TEST_F(SettingsTest, LegacyPasswordIsReadAndReplacedAtTheNextWrite)
{
    {
        // The block ends the life of this IniFile before the program opens the same file.
        IniFile ini(Folders().ProgramSettingsFile);
        ini.writeString(QStringLiteral("Stambog"), QStringLiteral("Username"), QStringLiteral("gammel"));
        ini.writeString(QStringLiteral("Stambog"), QStringLiteral("Password"), QStringLiteral("006B006F00640065"));
    }
    ReadProgramSettings();
    EXPECT_EQ(Settings().Password, QStringLiteral("kode"));
    Settings().StoreCredentials = true;
    WriteProgramSettings();
    EXPECT_TRUE(Gobelinox::Secrets::isProtectedForm(iniValue(QStringLiteral("Stambog"), QStringLiteral("Password"))));
}

// Once the key file is gone, the stored password cannot be turned back into text. The result must
// be empty, not the protected text itself and not the value from before the read.
TEST_F(SettingsTest, AProtectedPasswordWithoutItsKeyGivesAnEmptyPassword)
{
    Settings().StoreCredentials = true;
    Settings().Password = QStringLiteral("p");
    WriteProgramSettings();
    QFile::remove(Gobelinox::Secrets::secretKeyFile());
    // A marker: if reading left the password alone when it cannot be recovered, this text would
    // still be there.
    Settings().Password = QStringLiteral("stale");
    ReadProgramSettings();
    EXPECT_EQ(Settings().Password, QString());
}

// Before the first write there is no file, and reading gives an empty name. The file is one line
// in Latin-1 ended by CR LF, so Æ is the single byte C6 and ø is F8, where UTF-8 would take two
// bytes each.
TEST_F(SettingsTest, LastDatabaseRoundTrips)
{
    EXPECT_EQ(ReadLastDatabase(), QString());
    WriteLastDatabase(QStringLiteral("Skue Ærø 2024"));
    EXPECT_EQ(ReadLastDatabase(), QStringLiteral("Skue Ærø 2024"));
    QFile f(Folders().LastDatabaseFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Skue \xC6r\xF8 2024\r\n"));
}

// A hard link keeps the old file's contents reachable. Writing in place would change what the link
// shows; writing a new file and renaming it over the old name leaves the link with "Gammel".
TEST_F(SettingsTest, LastDatabaseIsReplacedAsAWholeNeverRewrittenInPlace)
{
    WriteLastDatabase(QStringLiteral("Gammel"));
    // A second name for the old file sees what a reader, or a crash, in the middle of the write would leave.
    const QString held = Folders().SettingsFolder + QStringLiteral("held.cfg");
    // Hard links work only within one file system, so the second name lies in the same folder.
    ASSERT_TRUE(
        ::link(QFile::encodeName(Folders().LastDatabaseFile).constData(), QFile::encodeName(held).constData()) == 0);
    WriteLastDatabase(QStringLiteral("Ny"));
    EXPECT_EQ(ReadLastDatabase(), QStringLiteral("Ny"));
    QFile old(held);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("Gammel\r\n"));
    // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
    // noticed. The sort goes by character code, which puts the capital L before the small h.
    QStringList files = QDir(Folders().SettingsFolder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("Lastdb.cfg"), QStringLiteral("held.cfg")})); // nothing half-written
}

// Each case puts a bad file in place and then asks for three things: reading throws and leaves the
// built-in values, writing throws as well, and the file is the same afterwards.
TEST_F(SettingsTest, AnUnreadableSettingsFileStopsWithAMessageAndIsNeverWrittenOver)
{
    // The database password is only read, never written: a file written from the built-in values would lose it.
    const QByteArray stored("[Data]\r\nConnectionMethod=Server\r\n[Indstillinger]\r\nDatabasePassword=lokal\r\n");
    const struct
    {
        const char* why;
        // Puts the bad file at the path, where nothing may exist yet. The first case is valid text
        // followed by 512 zero bytes. The second links to /proc/self/mem, which opens but fails
        // when read from its start, so the error comes from the reading and not from the opening.
        std::function<void(const QString& path)> make;
    } cases[] = {
        {"zero bytes after a crash",
         [&](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(stored + QByteArray(512, '\0'));
         }},
        {"an I/O error while reading",
         [](const QString& path) { QFile::link(QStringLiteral("/proc/self/mem"), path); }},
    };
    for (const auto& c : cases) {
        const QString path = Folders().ProgramSettingsFile;
        QFile::remove(path);
        c.make(path);
        // The link target is part of the snapshot, so replacing the link by an ordinary file
        // counts as a change too, even where no contents can be read.
        const auto snapshot = [&] {
            QFile f(path);
            return QFileInfo(path).symLinkTarget() +
                   QString::fromLatin1(f.open(QIODevice::ReadOnly) ? f.readAll() : "");
        };
        const QString before = snapshot();
        ResetToDefaults();

        try {
            ReadProgramSettings();
            ADD_FAILURE() << c.why << ": read without an error";
        } catch (const Gobelinox::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("skue.ini kan ikke læses"))) << e.message().toStdString();
        }
        // The file of the first case says Server, so Local shows that nothing was taken over from
        // a file that was rejected.
        EXPECT_EQ(Settings().ConnectionMethod, QStringLiteral("Local")) << c.why;

        // Gives the write something new to store, so that its refusal is not just a case of
        // nothing to do.
        Settings().StoreCredentials = true;
        Settings().Username = QStringLiteral("ny");
        EXPECT_THROW(WriteProgramSettings(), Gobelinox::Error) << c.why;
        EXPECT_EQ(snapshot(), before) << c.why;
        // For the second case this removes the link, not the file it points to.
        QFile::remove(path);
    }
}

namespace {
// An installation under `root` as the package lays it out: the program in usr/bin, its data files in
// usr/share/skue, and nothing beside the program. HOME points into the temporary folder for as long as it lives.
class InstalledProgram
{
public:
    // HOME is saved first and then redirected, before the caller runs InitPaths. The home folder
    // itself is not created here, so a test can tell whether the program made anything in it.
    InstalledProgram() : m_home(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        QDir().mkpath(bin());
        QDir().mkpath(shared());
        for (const QString& name : shippedNames())
            write(shared() + name, "shipped " + name.toLatin1());
    }
    ~InstalledProgram() { qputenv("HOME", m_home); }
    // A copy would put HOME back at its own end, while the original still relies on the redirected
    // one.
    InstalledProgram(const InstalledProgram&) = delete;
    InstalledProgram& operator=(const InstalledProgram&) = delete;

    QString bin() const { return m_dir.filePath(QStringLiteral("usr/bin/")); }
    QString shared() const { return m_dir.filePath(QStringLiteral("usr/share/skue/")); }
    QString home() const { return m_dir.filePath(QStringLiteral("home/")); }
    // The user's own folder as the platform names it for this HOME.
    static QString userFolder()
    {
        // Worked out anew at each call from the environment of the moment, so it is the temporary
        // folder only while an InstalledProgram lives.
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1Char('/');
    }
    static QStringList shippedNames()
    {
        return {QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("STANDARD.GDB"), QStringLiteral("MEDLEM.FDB")};
    }
    // Creates missing folders on the way. The fatal assertion needs a function returning void, and
    // it leaves this function only, not the test that called it.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file gives a marker text, so it cannot be taken for an empty one.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
};
} // namespace

// The first start of an installed program: settings and data in the user's folders, even when the program's own
// folder could be written (an administrator, or the package unpacked anywhere), and the shipped files copied there.
TEST(InstalledProgramStart, SettingsAndDataGoToTheUsersFoldersWithTheShippedFilesCopied)
{
    InstalledProgram install;
    InitPaths(install.bin() + QStringLiteral("skue"));
    const QString user = InstalledProgram::userFolder();
    // Stops the test if the platform's folder lies elsewhere, as when XDG_DATA_HOME is set: the
    // comparisons below would then concern another folder.
    ASSERT_TRUE(user.startsWith(install.home())) << user.toStdString();
    const Paths& p = Folders();
    EXPECT_EQ(p.ProgramFolder, install.bin());
    EXPECT_EQ(p.ProgramSettingsFile, user + QStringLiteral("skue.ini"));
    EXPECT_EQ(p.SettingsFolder, user + QStringLiteral("Settings/"));
    EXPECT_EQ(p.DataFolder, user + QStringLiteral("Data/"));
    EXPECT_EQ(Settings().DatabasePath1, user + QStringLiteral("Data/"));
    // Each shipped file holds its own name, so two copies swapped with each other would be noticed
    // as well.
    for (const QString& name : InstalledProgram::shippedNames()) {
        EXPECT_EQ(InstalledProgram::read(p.DataFolder + name), "shipped " + name.toLatin1()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(p.DataFolder + name).permissions() & QFileDevice::WriteOwner) << name.toStdString();
    }
    // Nothing lands beside the program.
    EXPECT_EQ(QDir(install.bin()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The user has two of the three files. These must keep their contents, while the missing one is
// still filled in. The second start repeats the check with all three in place.
TEST(InstalledProgramStart, FilesTheUserAlreadyHasAreNeverCopiedOver)
{
    InstalledProgram install;
    const QString data = InstalledProgram::userFolder() + QStringLiteral("Data/");
    InstalledProgram::write(data + QStringLiteral("STANDARD.GDB"), "the user's standard");
    InstalledProgram::write(data + QStringLiteral("MEDLEM.FDB"), "the user's members");
    for (int start = 0; start < 2; ++start)
        InitPaths(install.bin() + QStringLiteral("skue"));
    EXPECT_EQ(InstalledProgram::read(data + QStringLiteral("STANDARD.GDB")), "the user's standard");
    EXPECT_EQ(InstalledProgram::read(data + QStringLiteral("MEDLEM.FDB")), "the user's members");
    EXPECT_EQ(InstalledProgram::read(data + QStringLiteral("SKUE - TOM.GDB")), "shipped SKUE - TOM.GDB");
}

// A program with a Data folder of its own is a portable copy (the build tree among them), whatever lies around it.
TEST(InstalledProgramStart, AProgramWithItsOwnDataFolderKeepsEverythingBesideItself)
{
    InstalledProgram install;
    // Made before InitPaths, this folder is the one difference from the installed layout above,
    // and it alone changes where everything goes.
    QDir().mkpath(install.bin() + QStringLiteral("Data"));
    InitPaths(install.bin() + QStringLiteral("skue"));
    EXPECT_EQ(Folders().DataFolder, install.bin() + QStringLiteral("Data/"));
    EXPECT_EQ(Folders().ProgramSettingsFile, install.bin() + QStringLiteral("skue.ini"));
    // The shipped files still lie in usr/share/skue, but a portable copy is not filled from there.
    EXPECT_FALSE(QFile::exists(install.bin() + QStringLiteral("Data/STANDARD.GDB")));
    EXPECT_FALSE(QDir(InstalledProgram::userFolder()).exists());
}

// Numbers are text with a point and two decimals, and a missing number is empty text in both
// directions. A CR LF pair gives one line-break marker, not two, and a lone LF gives one as well.
// Decoding turns each marker into CR LF, so two markers split the text in three.
TEST(DefaultsText, NumbersAndLineBreaks)
{
    using namespace Gobelinox::Defaults;
    EXPECT_EQ(numberToText(95.0), QStringLiteral("95.00"));
    EXPECT_EQ(numberToText(std::nullopt), QString());
    EXPECT_EQ(textToNumber(QStringLiteral("95.00")), 95.0);
    EXPECT_EQ(textToNumber(QString()), std::nullopt); // an empty minimum stays empty, not 0
    EXPECT_EQ(encodeLineBreaks(QStringLiteral("a\r\nb\nc")), QStringLiteral("a<crlf>b<crlf>c"));
    const QString decoded = decodeLineBreaks(QStringLiteral("1,0 er han<crlf>0,1 er hun<crlf>slut"));
    EXPECT_EQ(decoded.split(QStringLiteral("\r\n")).size(), 3);
}
