#pragma once

#include <QString>

// The program's folders, files and settings, in memory for the whole run.
namespace uGlobal {

// Every folder text ends with a separator.
struct Paths
{
    QString ProgramFolder;
    QString SettingsFolder;
    QString DefaultsFile;
    QString LastDatabaseFile;
    QString ProgramSettingsFile;
    QString DataFolder;
};

struct ProgramSettings
{
    // "Stambog"
    QString Username;
    QString Password;
    bool StoreCredentials = false; // not stored: taken from the database window's check box
    // "Data"
    QString ConnectionMethod = QStringLiteral("Local");
    QString Server = QStringLiteral("SERVERNAVN");
    QString Protocol = QStringLiteral("TCP");
    QString DatabasePath1; // set by InitPaths: the program's Data folder, "C:\Skue\Data\" on Windows
    QString DatabasePath2 = QStringLiteral("\\\\SERVERNAVN\\SHARENAVN");
    // "Indstillinger"
    QString DatabasePassword = QStringLiteral("plumbrick");
    QString AdministratorCode = QStringLiteral("glimmervask");
    QString EntrySystemBaseUrl = QStringLiteral("https://tilmelding.havreholm.dk/");
    QString HerdBookApiBaseUrl = QStringLiteral("https://stambog.havreholm.dk/api/");
    QString AssociationWebAddress = QStringLiteral("https://www.havreholm.dk/");
    QString MakerWebAddress = QStringLiteral("https://www.gobelinox.dk/");
    QString ExtraCaCertificateFile; // an extra CA certificate for the two web services; empty: the system's
};

Paths& Folders();
ProgramSettings& Settings();

// Computes the folders from the program file's path and creates the data and settings folders.
// Throws Gobelinox::Error with the platform's message when a folder cannot be created.
void InitPaths(const QString& programFilePath);
// Both throw Gobelinox::Error with a Danish message when the settings file exists but cannot be read; the file is
// then left exactly as it is, and the settings in memory are not changed.
void ReadProgramSettings();
void WriteProgramSettings();

// "Server" exactly: any other text, "server" included, counts as local.
bool IsServerConnection();
// DatabasePath1 for local access, DatabasePath2 for server access, with a trailing separator when not empty.
void ApplyDataFolderRule();

// The name of the show database opened last; empty when none.
QString ReadLastDatabase();
// Replaces the file as a whole (written beside it, then renamed); throws Gobelinox::Error when it cannot.
void WriteLastDatabase(const QString& name);

// Restores the built-in values (tests).
void ResetToDefaults();

} // namespace uGlobal
