#pragma once

#include "data/fb/FbDatabase.h"
#include "data/fb/FbTransaction.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Gobelinox::Data {

// The three database connections of the data module with their transactions, and everything that keeps their
// schemas current: the upgrade chains of the show and standard databases, the data corrections, the short
// transactions between operations and the stored exchange step. The data module (TdmMain) owns one of these;
// the build tool uses one to make the shipped data files.
class DataStore
{
public:
    // The schema versions this program writes; a newer database is refused untouched.
    static constexpr int ShowDatabaseVersion = 14;
    static constexpr int StandardDatabaseVersion = 9;

    DataStore();
    ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    Fb::Database dbStandard{QStringLiteral("dbStandard")};
    Fb::Database dbMedlem{QStringLiteral("dbMedlem")};
    Fb::Database dbMain{QStringLiteral("dbMain")};
    Fb::Transaction taStandard{dbStandard};
    Fb::Transaction taMedlem{dbMedlem};
    Fb::Transaction taMain{dbMain};

    // "user_name=SYSDBA", "password=" + the settings' DatabasePassword, "lc_ctype=ISO8859_1", in this order.
    static QStringList connectionParams(const QString& password);
    // Names and parameters of the three connections.
    void configure(const QString& standardName, const QString& memberName, const QString& showName,
                   const QStringList& params);

    // Steps 1 to 3 of opening: reconnect the standard and member databases and connect the show database, each
    // brought to the current version, with the transactions committed after each. Any error propagates with the
    // databases as far as they got.
    void connectAndUpgrade();
    void disconnectAll();

    void UpgradeShowDatabase();
    void UpgradeStandardDatabase();
    void UpgradeMemberDatabase() {} // the member database has no versions

    // The "VersionDatabase" value of the database's GOBELINOX table; 0 without the row.
    int GetDatabaseVersion(Fb::Transaction& transaction);
    // Asks until this is the only attachment to the database or the user gives up ("Afbrudt af bruger.").
    void WaitForSingleUser(Fb::Database& database);
    // Runs one upgrade step (or, with `unversioned`, a correction that leaves the version alone) on the show
    // database, or on the standard database when `standard` is set; reconnects afterwards.
    void RunUpgradeScript(const QString& script, int step, bool unversioned = false, bool standard = false);

    // Commits and ends taMain, taStandard and taMedlem; a transaction whose commit fails is rolled back and the
    // first failure is raised after all three are ended.
    void CommitTransactions();
    int GetSynchronizeStep();
    void UpdateSynchronizeStep(int step);

    // The text of the upgrade resource "Script0003" ... "StdScript0009". Tests replace the source to break a
    // step on purpose; an empty function restores the resources.
    using ScriptSource = std::function<QString(const QString& name)>;
    void setScriptSource(ScriptSource source);
    QString loadScript(const QString& name) const;

private:
    bool hasGobelinoxTable(Fb::Transaction& transaction);
    bool hasVersionRow(Fb::Transaction& transaction);
    void ensureCatalogueNumberIndex();
    void reconnect(Fb::Database& database);
    int readIntegerSetting(Fb::Transaction& transaction, const QString& name, bool* found);

    ScriptSource m_scriptSource;
    int m_version = 0;
};

} // namespace Gobelinox::Data
