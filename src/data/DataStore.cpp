#include "data/DataStore.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/RecordID.h"
#include "common/uGlobal.h"
#include "data/fb/FbScript.h"
#include "data/fb/FbStatement.h"

#include <QFile>
#include <exception>

namespace Gobelinox::Data {

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString VersionName = QStringLiteral("VersionDatabase");
const QString SynchronizeName = QStringLiteral("Synchronize");
// Finding an animal by its catalogue number (a points card, the prize run) reads the whole animal table
// without it. Shows made from the template have it; older ones get it at their next opening.
const QString CatalogueNumberIndex = QStringLiteral("IX_Dyr_Katalognr");

// Step 1 is the same for both versioned databases and lives here, not in a resource: it makes the table the
// version is kept in. The key is added after a commit because the table must exist before its constraint.
const QString Step1Script = QStringLiteral("CREATE TABLE GOBELINOX (ID VARCHAR(20) NOT NULL, NAVN VARCHAR(50), "
                                           "VAERDI BLOB SUB_TYPE 1 SEGMENT SIZE 80);\n"
                                           "COMMIT;\n"
                                           "ALTER TABLE GOBELINOX ADD CONSTRAINT PK_GOBELINOX PRIMARY KEY (ID);\n"
                                           "COMMIT;");
const QString ShowStep2Script = QStringLiteral("ALTER TABLE \"Dyr\" ADD \"Vaegt\" NUMERIC(15,3);");

// Run at every opening of a show database, after the upgrade: older program versions left these flags empty
// or inconsistent. Rows that are already right are left alone: rewriting every animal at each opening made a
// new record version of nearly every row, and the garbage slowed the reads that follow.
const QString CorrectionsScript = QStringLiteral("UPDATE \"Dyr\" SET \"Opkoebt\" = 'F' WHERE \"Tilsalg\" = 'F' "
                                                 "AND \"Opkoebt\" IS DISTINCT FROM 'F';\n"
                                                 "UPDATE \"Dyr\" SET \"Erklaering1\" = 'F', \"Erklaering2\" = 'F' "
                                                 "WHERE \"Erklaering1\" IS NULL OR \"Erklaering1\" = '';");

QString contactLine()
{
    return QStringLiteral("KONTAKT Gobelinox (") + uGlobal::Settings().MakerWebAddress + QStringLiteral(")");
}

} // namespace

DataStore::DataStore() = default;

DataStore::~DataStore() { disconnectAll(); }

QStringList DataStore::connectionParams(const QString& password)
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=ISO8859_1")};
}

void DataStore::configure(const QString& standardName, const QString& memberName, const QString& showName,
                          const QStringList& params)
{
    dbStandard.setDatabaseName(standardName);
    dbMedlem.setDatabaseName(memberName);
    dbMain.setDatabaseName(showName);
    for (Fb::Database* db : {&dbStandard, &dbMedlem, &dbMain})
        db->setParams(params);
}

void DataStore::connectAndUpgrade()
{
    dbStandard.disconnect();
    dbStandard.connect();
    UpgradeStandardDatabase();
    CommitTransactions();

    dbMedlem.disconnect();
    dbMedlem.connect();
    UpgradeMemberDatabase();
    CommitTransactions();

    if (!dbMain.connected())
        dbMain.connect();
    UpgradeShowDatabase();
    CommitTransactions();
}

void DataStore::disconnectAll()
{
    dbMain.disconnect();
    dbStandard.disconnect();
    dbMedlem.disconnect();
}

void DataStore::UpgradeShowDatabase()
{
    m_version = 0;
    if (!hasGobelinoxTable(taMain)) {
        WaitForSingleUser(dbMain);
        RunUpgradeScript(Step1Script, 1);
    }
    m_version = GetDatabaseVersion(taMain);
    if (m_version > ShowDatabaseVersion) {
        taMain.rollbackQuietly();
        Dialogs::MessageDialog(QStringLiteral("Databasen er af en nyere version end dette program understøtter!") +
                                   LineBreak +
                                   QStringLiteral("Opgrader dit program, så kan du benytte denne database."),
                               Dialogs::mtError);
        throw Gobelinox::Error(QStringLiteral("Program forældet."));
    }
    if (m_version < 2) {
        WaitForSingleUser(dbMain);
        RunUpgradeScript(ShowStep2Script, 2);
    }
    if (m_version < ShowDatabaseVersion) {
        WaitForSingleUser(dbMain);
        for (int step = 3; step <= ShowDatabaseVersion; ++step) {
            if (step > m_version)
                RunUpgradeScript(loadScript(QStringLiteral("Script%1").arg(step, 4, 10, QLatin1Char('0'))).trimmed(),
                                 step);
        }
    }
    RunUpgradeScript(CorrectionsScript, 0, true);
    ensureCatalogueNumberIndex();
}

void DataStore::ensureCatalogueNumberIndex()
{
    taMain.commit();
    // Made in a transaction of its own that never waits: another computer with an uncommitted write on the
    // animals would otherwise hold this opening until that computer commits. Only speed depends on the index,
    // so the show opens without it and the next opening tries again.
    Fb::Transaction ddl(dbMain);
    ddl.setLockWait(false);
    try {
        Fb::Statement query(ddl, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
        query.execute({CatalogueNumberIndex});
        const bool found = query.fetch() && query.value(0).toInt64() > 0;
        query.close();
        if (!found) {
            Fb::Statement::exec(
                ddl, QStringLiteral("CREATE INDEX \"%1\" ON \"Dyr\" (\"Katalognr\")").arg(CatalogueNumberIndex));
        }
        ddl.commit();
    } catch (const std::exception& e) {
        ddl.rollbackQuietly();
        qWarning("The catalogue-number index could not be made: %s", qPrintable(Gobelinox::exceptionText(e)));
    }
}

void DataStore::UpgradeStandardDatabase()
{
    m_version = 0;
    if (!hasGobelinoxTable(taStandard)) {
        WaitForSingleUser(dbStandard);
        RunUpgradeScript(Step1Script, 1, false, true);
    }
    m_version = GetDatabaseVersion(taStandard);
    if (m_version > StandardDatabaseVersion) {
        taStandard.rollbackQuietly();
        Dialogs::MessageDialog(QStringLiteral("Databasen er af en nyere version end dette program understøtter!") +
                                   LineBreak +
                                   QStringLiteral("Opgrader dit program, så kan du benytte denne database."),
                               Dialogs::mtError);
        throw Gobelinox::Error(QStringLiteral("Program forældet."));
    }
    if (m_version < StandardDatabaseVersion) {
        WaitForSingleUser(dbStandard);
        for (int step = 2; step <= StandardDatabaseVersion; ++step) {
            if (step > m_version)
                RunUpgradeScript(loadScript(QStringLiteral("StdScript%1").arg(step, 4, 10, QLatin1Char('0'))).trimmed(),
                                 step, false, true);
        }
    }
}

bool DataStore::hasGobelinoxTable(Fb::Transaction& transaction)
{
    Fb::Statement query(transaction, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                                    "WHERE (RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG IS NULL) "
                                                    "AND RDB$VIEW_BLR IS NULL ORDER BY RDB$RELATION_NAME"));
    query.execute();
    bool found = false;
    while (query.fetch()) {
        if (query.value(0).toString().trimmed().toUpper() == QLatin1String("GOBELINOX"))
            found = true;
    }
    return found;
}

bool DataStore::hasVersionRow(Fb::Transaction& transaction)
{
    bool found = false;
    Fb::Statement query(transaction, QStringLiteral("SELECT COUNT(*) FROM GOBELINOX WHERE NAVN = ?"));
    query.execute({VersionName});
    if (query.fetch())
        found = query.value(0).toInt64() > 0;
    query.close();
    return found;
}

int DataStore::readIntegerSetting(Fb::Transaction& transaction, const QString& name, bool* found)
{
    Fb::Statement query(transaction, QStringLiteral("SELECT VAERDI FROM GOBELINOX WHERE NAVN = ?"));
    query.execute({name});
    *found = false;
    QString text;
    while (query.fetch()) {
        *found = true;
        text = query.value(0).toString();
    }
    if (!*found)
        return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Gobelinox::Error(
            QStringLiteral("Værdien \"%1\" for \"%2\" i databasens tabel GOBELINOX er ikke et helt tal.")
                .arg(text, name));
    return value;
}

int DataStore::GetDatabaseVersion(Fb::Transaction& transaction)
{
    bool found = false;
    return readIntegerSetting(transaction, VersionName, &found);
}

void DataStore::WaitForSingleUser(Fb::Database& database)
{
    while (database.attachedUsers().size() > 1) {
        const int answer = Dialogs::ShowDialog(
            QStringLiteral("Databasen kan ikke opgraderes mens der er andre brugere som er forbundet til denne "
                           "database.") +
                LineBreak + QStringLiteral("Prøv igen ?"),
            Dialogs::dkConfirmation, Dialogs::mrNo);
        if (answer != Dialogs::mrYes)
            throw Gobelinox::Error(QStringLiteral("Afbrudt af bruger."));
    }
}

void DataStore::RunUpgradeScript(const QString& script, int step, bool unversioned, bool standard)
{
    if (!unversioned && step <= m_version)
        return;
    Fb::Database& database = standard ? dbStandard : dbMain;
    Fb::Transaction& transaction = standard ? taStandard : taMain;

    transaction.commit();
    try {
        transaction.start();
        Fb::runScript(transaction, script);
        if (!unversioned) {
            // Step 1 makes the row; a later step writes into it, or makes it when an older program left the
            // table without one (an update alone would then never move the version on).
            if (step == 1 || !hasVersionRow(transaction)) {
                Fb::Statement::exec(transaction,
                                    QStringLiteral("INSERT INTO GOBELINOX (ID, NAVN, VAERDI) VALUES (?, ?, ?)"),
                                    {StrUtils::NewRecordID(QStringLiteral("XXX")), VersionName, QString::number(step)});
            } else {
                Fb::Statement::exec(transaction, QStringLiteral("UPDATE GOBELINOX SET VAERDI = ? WHERE NAVN = ?"),
                                    {QString::number(step), VersionName});
            }
            transaction.commit();
        }
        transaction.commit();
    } catch (const std::exception& e) {
        transaction.rollbackQuietly();
        const QString message = Gobelinox::exceptionText(e);
        QString text;
        if (unversioned)
            text = QStringLiteral("Kunne ikke køre script!");
        else if (standard)
            text = QStringLiteral("Kunne ikke opgradere STANDARD database til version %1!").arg(step);
        else
            text = QStringLiteral("Kunne ikke opgradere database til version %1!").arg(step);
        throw Gobelinox::Error(text + LineBreak + message + LineBreak + contactLine());
    }
    if (unversioned)
        return; // data corrections only: no schema change, so the attachment can stay
    m_version = step;
    // Statements prepared after a schema change on the same attachment can miss the new columns.
    reconnect(database);
}

void DataStore::reconnect(Fb::Database& database)
{
    database.disconnect();
    database.connect();
}

void DataStore::CommitTransactions()
{
    std::exception_ptr first;
    for (Fb::Transaction* transaction : {&taMain, &taStandard, &taMedlem}) {
        try {
            transaction->commit();
        } catch (...) {
            transaction->rollbackQuietly();
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

int DataStore::GetSynchronizeStep()
{
    taMain.commit();
    bool found = false;
    const int step = readIntegerSetting(taMain, SynchronizeName, &found);
    taMain.commit();
    return step;
}

void DataStore::UpdateSynchronizeStep(int step)
{
    try {
        taMain.commit();
        bool exists = false;
        {
            Fb::Statement query(taMain, QStringLiteral("SELECT COUNT(*) FROM GOBELINOX WHERE NAVN = ?"));
            query.execute({SynchronizeName});
            exists = query.fetch() && query.value(0).toInt64() > 0;
        }
        taMain.commit();

        taMain.start();
        if (exists)
            Fb::Statement::exec(taMain, QStringLiteral("UPDATE GOBELINOX SET VAERDI = ? WHERE NAVN = ?"),
                                {QString::number(step), SynchronizeName});
        else
            Fb::Statement::exec(taMain, QStringLiteral("INSERT INTO GOBELINOX (ID, NAVN, VAERDI) VALUES (?, ?, ?)"),
                                {StrUtils::NewRecordID(QStringLiteral("XXX")), SynchronizeName, QString::number(step)});
        taMain.commit();
    } catch (const std::exception& e) {
        // The caller goes on: a step that was not stored is simply offered again next time.
        taMain.rollbackQuietly();
        Dialogs::ShowInformationMessage(QStringLiteral("UpdateSynchronizeStep: ") + Gobelinox::exceptionText(e));
    }
}

void DataStore::setScriptSource(ScriptSource source) { m_scriptSource = std::move(source); }

QString DataStore::loadScript(const QString& name) const
{
    if (m_scriptSource)
        return m_scriptSource(name);
    QFile file(QStringLiteral(":/upgrade/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw Gobelinox::Error(QStringLiteral("Opgraderingsscriptet \"%1\" findes ikke i programmet.").arg(name) +
                               LineBreak + contactLine());
    return QString::fromUtf8(file.readAll());
}

} // namespace Gobelinox::Data
