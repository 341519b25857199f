#pragma once

#include "data/DataStore.h"
#include "data/dataset/Dataset.h"
#include "data/dataset/Provider.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>

class IniFile;

namespace Gobelinox::Data {

// What the update-error window decided for a row that could not be written.
enum class UpdateAction
{
    Skip,
    Abort,
    Merge,
    Correct,
    Cancel,
    Refresh
};

struct UpdateErrorInfo
{
    Dataset* dataset = nullptr;
    RecordPtr record;
    Change::Kind kind = Change::Kind::Modified;
    QString message;                             // the database's
    QVector<QVariant> original;                  // the row's values when it was read; empty for a new row
    std::optional<QVector<QVariant>> inDatabase; // the row as the database holds it now; empty when gone
    // For Correct: the whole row as it is to be stored over the database's. Start from merged(), so that
    // columns the user neither changed nor corrected keep the database's values.
    QVector<QVariant> corrected;

    // The row as a merge stores it: the columns this user changed with the user's values, the others as the
    // database holds them now. The row's own values when there is nothing to merge with.
    QVector<QVariant> merged() const;
};

// The clock, the pause and the random spread of the write retries; tests run the 10 seconds in milliseconds.
struct RetryEnvironment
{
    std::function<qint64()> nowMs;
    std::function<void(int ms)> sleep;
    std::function<int(int bound)> random;
};

} // namespace Gobelinox::Data

// The data module: the three database connections and every dataset of the program, under their names, with
// the data rules that every window relies on and the saving that writes each change through at once.
class TdmMain : public QObject
{
    Q_OBJECT

public:
    using Dataset = Gobelinox::Data::Dataset;

    explicit TdmMain(QObject* parent = nullptr);
    ~TdmMain() override;

    Gobelinox::Data::DataStore store;
    Gobelinox::Fb::Database& dbStandard = store.dbStandard;
    Gobelinox::Fb::Database& dbMedlem = store.dbMedlem;
    Gobelinox::Fb::Database& dbMain = store.dbMain;

    // The defaults file, open for as long as the data module lives.
    IniFile* Settings = nullptr;

    bool GeneralAfterPostActive = true;
    bool skipDeleteQuestions = false;
    QString orgRegnr;
    int sortnr = 0;
    int dyrStep = 0;
    // Switched off by windows during bulk work. The derived fields here look rows up through an index instead
    // of following cursors, so scrolling never has work to skip; the flags keep the windows' protocol.
    bool GeneralAfterScrollActive = true;
    bool cdsRaceSrchRefreshOnScroll = true;
    bool cdsVarSrchRefreshOnScroll = true;

    // Show database.
    Dataset cdsSkue{QStringLiteral("cdsSkue")};
    Dataset cdsForening{QStringLiteral("cdsForening")};
    Dataset cdsDommere{QStringLiteral("cdsDommere")};
    Dataset cdsUdstiller{QStringLiteral("cdsUdstiller")};
    Dataset cdsDyr{QStringLiteral("cdsDyr")};
    Dataset cdsPoint{QStringLiteral("cdsPoint")};
    Dataset cdsPraemie{QStringLiteral("cdsPraemie")};
    Dataset cdsPokal{QStringLiteral("cdsPokal")};
    Dataset cdsDyrList{QStringLiteral("cdsDyrList")};
    Dataset cdsDyrListSrch2{QStringLiteral("cdsDyrListSrch2")};
    Dataset cdsUdstilSrch{QStringLiteral("cdsUdstilSrch")};
    Dataset cdsUdstilSrch2{QStringLiteral("cdsUdstilSrch2")};
    Dataset cdsUdstilSrch3{QStringLiteral("cdsUdstilSrch3")};
    Dataset cdsPointSrch{QStringLiteral("cdsPointSrch")};
    // Standard database.
    Dataset cdsGruppe{QStringLiteral("cdsGruppe")};
    Dataset cdsRacer{QStringLiteral("cdsRacer")};
    Dataset cdsRacePoint{QStringLiteral("cdsRacePoint")};
    Dataset cdsVariant{QStringLiteral("cdsVariant")};
    Dataset cdsVarlist{QStringLiteral("cdsVarlist")};
    Dataset cdsRaceSrch{QStringLiteral("cdsRaceSrch")};
    Dataset cdsRaceSrch2{QStringLiteral("cdsRaceSrch2")};
    Dataset cdsRaceSrch3{QStringLiteral("cdsRaceSrch3")};
    Dataset cdsRacePointSrch{QStringLiteral("cdsRacePointSrch")};
    Dataset cdsVarSrch{QStringLiteral("cdsVarSrch")};
    Dataset cdsVarListSrch2{QStringLiteral("cdsVarListSrch2")};
    Dataset cdsVarListSrch3{QStringLiteral("cdsVarListSrch3")};
    // Member database.
    Dataset cdsMedlem{QStringLiteral("cdsMedlem")};

    void OpenDatabase();
    // Writes every dataset's pending edit and change log, then closes the datasets and the connections. Every
    // dataset is tried even after one has failed. When anything could not be written, nothing is closed: the
    // show stays open as it was, with the refused edits and the unwritten logs, and one error names them.
    void CloseDatabase();
    // What closing and opening the show gives a run that rewrites much of it, without reconnecting: every
    // pending edit and change log written (or, as with closing, one error naming what could not be and nothing
    // read), every dataset read again, every cursor on its first row.
    void WriteAndReread();
    // Gives up whatever is still unwritten (edits are cancelled, change logs undone) and closes everything.
    void discardAndClose();
    bool isOpen() const { return m_open; }
    // Whether the dataset's rows (shared with its clones) hold work not yet in the database: a change log or a
    // row being edited.
    bool holdsUnwrittenWork(const Dataset& dataset) const;
    bool ValidateRaceVariant() const { return true; }

    void CommitTransactions() { store.CommitTransactions(); }
    int GetSynchronizeStep() { return store.GetSynchronizeStep(); }
    void UpdateSynchronizeStep(int step) { store.UpdateSynchronizeStep(step); }

    // Writes the dataset's change log, retrying while another user is in the way.
    void ApplyUpdates(Dataset& dataset);
    void ApplyUpdatesAndClose(Dataset& dataset);
    void ApplyAfterPost(Dataset& dataset);
    // Re-reads the dataset (and so its clones) from its database.
    void refresh(Dataset& dataset);

    // Answers for rows that cannot be written (cdsDyr and cdsVariant); the window layer installs its dialog.
    using UpdateErrorHandler = std::function<Gobelinox::Data::UpdateAction(Gobelinox::Data::UpdateErrorInfo&)>;
    void setUpdateErrorHandler(UpdateErrorHandler handler) { m_updateErrorHandler = std::move(handler); }
    const UpdateErrorHandler& updateErrorHandler() const { return m_updateErrorHandler; }
    void setRetryEnvironment(Gobelinox::Data::RetryEnvironment environment);

    // The exhibitor's full name ("Efternavn, Fornavn") for an exhibitor key; empty when there is none.
    QString exhibitorName(const QVariant& exhibitorKey) const;
    // The breed's name, with ", " and the variety's when the animal has one; empty without a known breed.
    QVariant raceVariantText(const QVector<QVariant>& animal, const Dataset& breeds, const Dataset& varieties) const;

private:
    // The writing half of closing: every dataset is tried even after one has failed; one error names those
    // that could not be written.
    void writeEverything();
    struct WriteOutcome
    {
        int failed = 0;  // rows still failing when the retries ended
        QString message; // the database's message for the last failing row
        // Whether waiting for the other user could have helped (a row gone or changed, a lock). Otherwise the
        // database refuses the row itself, and the change stays for the user to put right.
        bool conflict = false;
    };
    // A new row refused for its own key, which another computer made in the same second, gets a fresh key
    // when nothing refers to the old one yet. Whether it did.
    bool rekeyNewRow(Dataset& dataset, const Gobelinox::Data::Provider::Failure& failure);
    // Writes the change log with the retries and the update-error handling. A log that cannot be written is
    // left as it is; the caller decides whether it is discarded.
    WriteOutcome writeChangeLog(Dataset& dataset);
    void closeAll();

    void defineDatasets();
    void defineRules();
    void defineSaving();
    void openSource(Dataset& dataset);
    void setUpClone(Dataset& clone, Dataset& source, const QStringList& order);
    void insertDefaultRecords();
    Gobelinox::Data::Provider* providerFor(Dataset& dataset);
    Dataset& sourceOf(Dataset& dataset);
    Gobelinox::Fb::Transaction& transactionOf(Dataset& dataset);
    void releaseStatements(const Gobelinox::Fb::Transaction* of);

    // Rules.
    void animalCheck(Dataset& ds);
    void animalNewRecord(Dataset& ds);
    void deleteAnimalsOfExhibitor(const QVariant& exhibitorKey);
    void deleteBreedsOfGroup();
    void deleteBreedCascade(Dataset& breeds);
    bool confirm(const QString& question) const;
    void trophyNumbersSetText(Dataset& trophies, const QString& text);

    std::map<Dataset*, std::unique_ptr<Gobelinox::Data::Provider>> m_providers;
    std::map<Dataset*, Dataset*> m_cloneSources;
    UpdateErrorHandler m_updateErrorHandler;
    Gobelinox::Data::RetryEnvironment m_retry;
    bool m_open = false;
};

// The one data module while a show database is open; null otherwise.
extern TdmMain* dmMain;
