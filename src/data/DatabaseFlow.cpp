#include "data/DatabaseFlow.h"

#include "common/Errors.h"
#include "common/RecordID.h"
#include "common/uGlobal.h"
#include "data/DatabaseFolders.h"
#include "data/DatabaseNames.h"
#include "data/FieldNames.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Gobelinox::Data {
namespace {

// Puts a new show database in place. An existing one, in any letter case and even a dangling link, is never
// replaced: it is somebody's show that the list did not offer, and a copy over it would lose it for good.
void copyNew(const QString& from, const QString& folder, const QString& to)
{
    if (!ShowDatabaseFile(folder).isEmpty() || QFileInfo(to).isSymLink())
        throw Error(
            QStringLiteral("Der findes allerede en skuedatabase i %1. Den overskrives ikke; vælg et andet navn.")
                .arg(QDir::toNativeSeparators(folder)));
    if (!QFile::copy(from, to))
        throw Error(QStringLiteral("Kunne ikke kopiere %1 til %2")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
    // A copy of a read-only installed file must be writable to be a database.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

// A new show gets a new identity towards the herd book and no dates of the show it came from.
void prepareNewShow(TdmMain& dm)
{
    Dataset& show = dm.cdsSkue;
    for (show.first(); !show.eof(); show.next()) {
        EditScope row(show);
        for (const QString& f : {Col::Skue::FraDato, Col::Skue::TilDato, Col::Skue::AflevDato, Col::Skue::AflevFraKl,
                                 Col::Skue::AflevTilKl, Col::Skue::StambogID, Col::Skue::WebForkortelse})
            show.field(f).clear();
        show.field(Col::Uniquekey).setValue(StrUtils::NewRecordID(QStringLiteral("SBS")));
        row.post();
    }
}

// A copy keeps exhibitors, club and set-up, but nothing of the old show's judging.
void emptyCopiedShow(TdmMain& dm)
{
    Fb::Transaction& tr = dm.store.taMain;
    for (const char* table : {"Dyr", "Dommere", "Point", "Praemie", "Pokal"}) {
        Fb::Statement::exec(tr, QStringLiteral("delete from \"%1\"").arg(QString::fromLatin1(table)));
        tr.commitRetaining();
    }
    tr.commit();
    // The copy is a show of its own that has not been through any exchange step yet; with its herd-book id
    // emptied, the old step would leave every exchange entry disabled for good.
    if (dm.GetSynchronizeStep() != 0)
        dm.UpdateSynchronizeStep(0);
    dm.CloseDatabase();
    dm.OpenDatabase();
}

} // namespace

std::unique_ptr<TdmMain> OpenShowDatabase(const DatabaseRequest& request)
{
    const uGlobal::ProgramSettings& s = uGlobal::Settings();
    const QString dataFolder = uGlobal::Folders().DataFolder;
    const QString showFolder = QDir(dataFolder).filePath(request.name);
    bool madeFolder = false;
    QString madeFile; // the show database this call put in place, removed again when opening fails
    auto dm = std::make_unique<TdmMain>();
    try {
        if (request.createNew) {
            QDir().mkpath(dataFolder);
            madeFolder = !QDir(showFolder).exists();
            if (!QDir().mkpath(showFolder))
                throw Error(QStringLiteral("Kan ikke oprette mappen %1").arg(QDir::toNativeSeparators(showFolder)));
            const QString source = request.copyFrom.isEmpty()
                                       ? QDir(dataFolder).filePath(QStringLiteral("SKUE - TOM.GDB"))
                                       : ShowDatabaseFile(QDir(dataFolder).filePath(request.copyFrom));
            const QString target = QDir(showFolder).filePath(QStringLiteral("SKUE.GDB"));
            copyNew(source, showFolder, target);
            madeFile = target;
        }

        ConnectionChoice choice;
        choice.connectionMethod = s.ConnectionMethod;
        choice.server = s.Server;
        choice.protocol = s.Protocol;
        choice.databasePath1 = s.DatabasePath1;
        choice.dataFolder = dataFolder;
        DatabaseNames names = BuildDatabaseNames(choice, request.name);
        if (!uGlobal::IsServerConnection()) {
            // The file system here tells letter case apart: use the show file's real name.
            const QString real = ShowDatabaseFile(showFolder);
            if (!real.isEmpty())
                names.show = real;
        }
        dm->store.configure(names.standard, names.member, names.show, DataStore::connectionParams(s.DatabasePassword));
        dm->OpenDatabase();
        if (request.createNew) {
            prepareNewShow(*dm);
            if (!request.copyFrom.isEmpty())
                emptyCopiedShow(*dm);
        }
    } catch (...) {
        dm.reset();
        if (!madeFile.isEmpty())
            QFile::remove(madeFile);
        if (madeFolder) {
            try {
                DeleteDatabaseFolder(dataFolder, request.name);
            } catch (const std::exception&) {
                // the original error matters more than the clean-up's
            }
        }
        throw;
    }
    uGlobal::WriteLastDatabase(request.name);
    return dm;
}

} // namespace Gobelinox::Data
