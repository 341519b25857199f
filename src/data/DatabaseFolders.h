#pragma once

#include <QString>
#include <QStringList>

// The show databases of a data folder: one sub-folder per show, holding "SKUE.GDB".
namespace Gobelinox::Data {

// The names of the sub-folders that hold a show database ("skue.gdb" in any letter case), by name.
QStringList ListDatabases(const QString& dataFolder);
// The show database file of a folder with its real letter case; empty when there is none.
QString ShowDatabaseFile(const QString& folder);
// Why a new database may not have this name (the Danish message), or empty when it may.
QString ValidateNewDatabaseName(const QString& name, const QStringList& existing);
// Deletes a show database's folder: only database files may be in it, links are removed but never followed,
// and nothing outside the data folder is touched. Throws Gobelinox::Error with the Danish message.
void DeleteDatabaseFolder(const QString& dataFolder, const QString& name);

} // namespace Gobelinox::Data
