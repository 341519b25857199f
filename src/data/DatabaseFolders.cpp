#include "data/DatabaseFolders.h"

#include "common/Errors.h"

#include <QDir>
#include <QFileInfo>

namespace Gobelinox::Data {
namespace {

QString folderText(const QString& folder) { return QDir::toNativeSeparators(folder + QLatin1Char('/')); }

void deleteContents(const QString& folder)
{
    const QDir dir(folder);
    // Sub-folders first, each emptied the same way and then removed.
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (sub.isSymLink()) {
            // A link is removed as a link; what it points to is not ours to delete.
            if (!QFile::remove(sub.absoluteFilePath()))
                throw Error(QStringLiteral("Kunne ikke fjerne mappen: ") + folderText(folder) + sub.fileName());
            continue;
        }
        deleteContents(sub.absoluteFilePath());
        if (!dir.rmdir(sub.fileName()))
            throw Error(QStringLiteral("Kunne ikke fjerne mappen: ") + folderText(folder) + sub.fileName());
    }
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (file.suffix().compare(QLatin1String("gdb"), Qt::CaseInsensitive) != 0)
            throw Error(QStringLiteral("Ukendt fil-type fundet i database mappe: ") + file.fileName());
        if (!QFile::remove(file.absoluteFilePath()))
            throw Error(QStringLiteral("Kunne ikke slette filen: ") + folderText(folder) + file.fileName());
    }
}

} // namespace

QString ShowDatabaseFile(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(QLatin1String("skue.gdb"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return QString();
}

QStringList ListDatabases(const QString& dataFolder)
{
    QStringList names;
    const QDir dir(dataFolder);
    if (dataFolder.isEmpty() || !dir.exists())
        return names;
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (!ShowDatabaseFile(sub.absoluteFilePath()).isEmpty())
            names << sub.fileName();
    }
    return names;
}

QString ValidateNewDatabaseName(const QString& name, const QStringList& existing)
{
    if (name.isEmpty())
        return QStringLiteral("Du skal angive et navn til databasen.");
    for (const QString& other : existing) {
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("En database med dette navn findes allerede.");
    }
    // The name becomes a folder and part of the database's name towards the server: a ":" would be read as a
    // host, a separator or ".." would leave the data folder. Only letters, digits, blanks and "_" are safe.
    for (const QChar ch : name) {
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char(' ') || ch == QLatin1Char('_')) || ch.unicode() > 0xFF)
            return QStringLiteral("Database navn må ikke indeholde følgende karakterer: \"[\\/,..-(){}]");
    }
    return QString();
}

void DeleteDatabaseFolder(const QString& dataFolder, const QString& name)
{
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    const QFileInfo target(QDir(dataFolder).filePath(name));
    // The folder must be a real folder directly inside the data folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String("..") || target.isSymLink() || !target.isDir() ||
        root.isEmpty() || QFileInfo(target.canonicalFilePath()).absolutePath() != root)
        throw Error(QStringLiteral("Kunne ikke fjerne mappen: ") + QDir::toNativeSeparators(target.filePath()));
    deleteContents(target.absoluteFilePath());
    QDir(root).rmdir(target.fileName()); // a failure here is of no consequence
}

} // namespace Gobelinox::Data
