#include "common/uGlobal.h"

#include "BuildInfo.h"
#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/IniFile.h"
#include "common/StoredSecret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace uGlobal {
namespace {

const QString kStambog = QStringLiteral("Stambog");
const QString kData = QStringLiteral("Data");
const QString kIndstillinger = QStringLiteral("Indstillinger");

QString withSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    // Keep the user's own kind of separator: a Windows path typed with backslashes gets one more.
    return folder + (folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                              : QLatin1Char('/'));
}

QString defaultDatabasePath1(const QString& dataFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dataFolder);
    return QStringLiteral("C:\\Skue\\Data\\");
#else
    return dataFolder;
#endif
}

bool folderIsWritable(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral(".skue-probe-XXXXXX"));
    return probe.open();
}

void makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw Gobelinox::Error(QStringLiteral("Kan ikke oprette mappen %1").arg(QDir::toNativeSeparators(folder)));
}

// The files a first start needs: copied from where they were shipped into a per-user data folder. A file the user
// already has is theirs (a standard brought up to date, their members) and is never copied over. Without these
// files no show can be made, so a copy that fails stops the start with the reason.
void copyShippedDataFiles(const QString& from, const QString& to)
{
    for (const QString& name :
         {QStringLiteral("SKUE - TOM.GDB"), QStringLiteral("STANDARD.GDB"), QStringLiteral("MEDLEM.FDB")}) {
        if (!QFile::exists(from + name) || QFileInfo::exists(to + name) || QFileInfo(to + name).isSymLink())
            continue;
        QFile source(from + name);
        if (!source.copy(to + name))
            throw Gobelinox::Error(QStringLiteral("Kan ikke kopiere %1 til %2: %3")
                                       .arg(QDir::toNativeSeparators(from + name),
                                            QDir::toNativeSeparators(to + name), source.errorString()));
        QFile(to + name).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// An installed program has no Data folder of its own; its data files lie in the shared folder of the installation
// (/usr/share/skue beside /usr/bin). Empty when there is none.
QString sharedDataFolder(const QString& programFolder)
{
    if (QFileInfo(programFolder + QStringLiteral("Data")).isDir())
        return QString();
    const QString shared =
        QDir::cleanPath(programFolder + QStringLiteral(SKUE_SHARED_DATA_FOLDER)) + QLatin1Char('/');
    return QFileInfo(shared).isDir() ? shared : QString();
}

// The embedded engine keeps its lock files in /tmp/firebird, made by whoever used it first and closed to everyone
// else (0770; the firebird group's when root made it). Any other user of the computer could then open no database
// at all, so such a user gets a lock folder of their own. A show is still opened by one program at a time: the
// engine locks the database file itself, whatever folder its lock files are in.
void chooseEngineLockFolder()
{
#ifndef Q_OS_WIN
    static const char* const shared = "/tmp/firebird";
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK") || ::access(shared, F_OK) != 0 ||
        ::access(shared, R_OK | W_OK | X_OK) == 0)
        return;
    const QString own =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/firebird");
    if (QDir().mkpath(own))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
#endif
}

// The data folder InitPaths chose, before any setting replaced it.
QString& initialDataFolder()
{
    static QString folder;
    return folder;
}

} // namespace

Paths& Folders()
{
    static Paths paths;
    return paths;
}

ProgramSettings& Settings()
{
    static ProgramSettings settings;
    return settings;
}

void InitPaths(const QString& programFilePath)
{
    Paths& p = Folders();
    const QFileInfo program(programFilePath);
    p.ProgramFolder = withSeparator(program.absolutePath());

    // A program in a folder the user may write to keeps everything beside itself (a portable install);
    // an installed program keeps settings and data in the user's own folders, also when run by someone who could
    // write to the system's program folder.
    const QString shared = sharedDataFolder(p.ProgramFolder);
    const QString shipped = shared.isEmpty() ? p.ProgramFolder + QStringLiteral("Data/") : shared;
    QString base = p.ProgramFolder;
    if (!shared.isEmpty() || !folderIsWritable(p.ProgramFolder))
        base = withSeparator(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));

    p.SettingsFolder = base + QStringLiteral("Settings/");
    p.DefaultsFile = p.SettingsFolder + QStringLiteral("default.cfg");
    p.LastDatabaseFile = p.SettingsFolder + QStringLiteral("Lastdb.cfg");
    p.ProgramSettingsFile = base + program.completeBaseName() + QStringLiteral(".ini");
    p.DataFolder = base + QStringLiteral("Data/");

    makeFolder(p.DataFolder);
    makeFolder(p.SettingsFolder);
    if (p.DataFolder != shipped)
        copyShippedDataFiles(shipped, p.DataFolder);

    chooseEngineLockFolder();
    initialDataFolder() = p.DataFolder;
    Settings().DatabasePath1 = defaultDatabasePath1(p.DataFolder);
}

bool IsServerConnection() { return Settings().ConnectionMethod == QLatin1String("Server"); }

void ApplyDataFolderRule()
{
    const ProgramSettings& s = Settings();
    Folders().DataFolder = withSeparator(IsServerConnection() ? s.DatabasePath2 : s.DatabasePath1);
}

void ReadProgramSettings()
{
    const IniFile ini(Folders().ProgramSettingsFile);
    ProgramSettings& s = Settings();
    s.Username = ini.readString(kStambog, QStringLiteral("Username"), s.Username);
    if (ini.valueExists(kStambog, QStringLiteral("Password"))) {
        // A value sealed for another user or with a lost key gives an empty password: the user types it again.
        s.Password = Gobelinox::Secrets::unprotectSecret(ini.readString(kStambog, QStringLiteral("Password"), {}));
    }
    s.ConnectionMethod = ini.readString(kData, QStringLiteral("ConnectionMethod"), s.ConnectionMethod);
    s.Server = ini.readString(kData, QStringLiteral("Server"), s.Server);
    s.Protocol = ini.readString(kData, QStringLiteral("Protocol"), s.Protocol);
    s.DatabasePath1 = ini.readString(kData, QStringLiteral("DatabasePath1"), s.DatabasePath1);
    s.DatabasePath2 = ini.readString(kData, QStringLiteral("DatabasePath2"), s.DatabasePath2);

    s.DatabasePassword = ini.readString(kIndstillinger, QStringLiteral("DatabasePassword"), s.DatabasePassword);
    s.AdministratorCode = ini.readString(kIndstillinger, QStringLiteral("AdministratorCode"), s.AdministratorCode);
    s.EntrySystemBaseUrl = ini.readString(kIndstillinger, QStringLiteral("EntrySystemBaseUrl"), s.EntrySystemBaseUrl);
    s.HerdBookApiBaseUrl = ini.readString(kIndstillinger, QStringLiteral("HerdBookApiBaseUrl"), s.HerdBookApiBaseUrl);
    s.AssociationWebAddress =
        ini.readString(kIndstillinger, QStringLiteral("AssociationWebAddress"), s.AssociationWebAddress);
    s.MakerWebAddress = ini.readString(kIndstillinger, QStringLiteral("MakerWebAddress"), s.MakerWebAddress);
    s.ExtraCaCertificateFile =
        ini.readString(kIndstillinger, QStringLiteral("ExtraCaCertificateFile"), s.ExtraCaCertificateFile);
    ApplyDataFolderRule();
}

void WriteProgramSettings()
{
    ProgramSettings& s = Settings();
    IniFile ini(Folders().ProgramSettingsFile, IniFile::Access::OwnerOnly);
    if (s.StoreCredentials) {
        ini.writeString(kStambog, QStringLiteral("Username"), s.Username);
        ini.writeString(kStambog, QStringLiteral("Password"), Gobelinox::Secrets::protectSecret(s.Password));
    } else {
        // Empty values remove what was stored, in the keyring too; the values stay in memory for the rest of the
        // run.
        if (Gobelinox::Secrets::isKeyringForm(ini.readString(kStambog, QStringLiteral("Password"), {})) ||
            Gobelinox::Secrets::secretPending())
            Gobelinox::Secrets::forgetSecret();
        ini.writeString(kStambog, QStringLiteral("Username"), QString());
        ini.writeString(kStambog, QStringLiteral("Password"), QString());
    }
    s.DatabasePath1 = withSeparator(s.DatabasePath1);
    s.DatabasePath2 = withSeparator(s.DatabasePath2);
    ini.writeString(kData, QStringLiteral("ConnectionMethod"), s.ConnectionMethod);
    ini.writeString(kData, QStringLiteral("Server"), s.Server);
    ini.writeString(kData, QStringLiteral("Protocol"), s.Protocol);
    ini.writeString(kData, QStringLiteral("DatabasePath1"), s.DatabasePath1);
    ini.writeString(kData, QStringLiteral("DatabasePath2"), s.DatabasePath2);
    // The web addresses are written so that they can be seen and changed; the database password and the
    // administrator code are only read, so that they never land in the file unless someone puts them there.
    ini.writeString(kIndstillinger, QStringLiteral("EntrySystemBaseUrl"), s.EntrySystemBaseUrl);
    ini.writeString(kIndstillinger, QStringLiteral("HerdBookApiBaseUrl"), s.HerdBookApiBaseUrl);
    ini.writeString(kIndstillinger, QStringLiteral("AssociationWebAddress"), s.AssociationWebAddress);
    ini.writeString(kIndstillinger, QStringLiteral("MakerWebAddress"), s.MakerWebAddress);
    ini.writeString(kIndstillinger, QStringLiteral("ExtraCaCertificateFile"), s.ExtraCaCertificateFile);
    ini.flush();
    ApplyDataFolderRule();
}

QString ReadLastDatabase()
{
    QFile file(Folders().LastDatabaseFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return Gobelinox::Codec::decodeCp1252(file.readLine()).trimmed();
}

void WriteLastDatabase(const QString& name)
{
    QByteArray bytes;
    if (!Gobelinox::Codec::encodeCp1252(name, &bytes))
        throw Gobelinox::Error(QStringLiteral("Databasenavnet \"%1\" indeholder tegn, som ikke kan gemmes.").arg(name));
    // Written beside and renamed into place: a crash or a full disk leaves the old line, never an empty file.
    QSaveFile file(Folders().LastDatabaseFile);
    const auto refuse = [&] {
        throw Gobelinox::Error(QStringLiteral("Kan ikke skrive filen %1: %2")
                                   .arg(QDir::toNativeSeparators(Folders().LastDatabaseFile), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        refuse();
    file.write(bytes + "\r\n");
    if (!file.commit())
        refuse();
}

void ResetToDefaults()
{
    Settings() = ProgramSettings{};
    Settings().DatabasePath1 = defaultDatabasePath1(initialDataFolder());
}

} // namespace uGlobal
