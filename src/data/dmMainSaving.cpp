// Saving: every post and delete written through at once, in a short transaction, retried while another
// user is in the way; the update-error answers for rows that cannot be written; re-reading a dataset.
#include "data/dmMainDb.h"

#include "common/Errors.h"
#include "common/RecordID.h"

#include <set>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
} // namespace

void TdmMain::defineSaving()
{
    const auto writeThrough = [this](Dataset& ds, bool afterPost, bool afterDelete) {
        if (afterPost)
            ds.afterPost = [this](Dataset& d) { ApplyAfterPost(d); };
        if (afterDelete)
            ds.afterDelete = [this](Dataset& d) { ApplyUpdates(d); };
    };
    for (Dataset* ds : {&cdsGruppe, &cdsRacer, &cdsRacePoint, &cdsVariant, &cdsVarlist, &cdsMedlem, &cdsSkue,
                        &cdsForening, &cdsDommere, &cdsUdstiller, &cdsDyr, &cdsPoint, &cdsPraemie, &cdsPokal,
                        &cdsDyrList, &cdsUdstilSrch, &cdsPointSrch})
        writeThrough(*ds, true, true);
    for (Dataset* ds : {&cdsRaceSrch, &cdsVarSrch, &cdsRacePointSrch})
        writeThrough(*ds, true, false);
}

void TdmMain::ApplyAfterPost(Dataset& dataset)
{
    if (GeneralAfterPostActive)
        ApplyUpdates(dataset);
}

void TdmMain::ApplyUpdatesAndClose(Dataset& dataset)
{
    if (!dataset.active())
        return;
    dataset.post();
    ApplyUpdates(dataset);
    dataset.close();
}

void TdmMain::refresh(Dataset& dataset)
{
    Dataset& source = sourceOf(dataset);
    if (source.store()->hasChanges())
        throw Error(QStringLiteral("%1: Der er ændringer, som ikke er gemt; data kan ikke genindlæses.")
                        .arg(source.objectName()));
    Provider* provider = providerFor(source);
    // The read's transaction ends with the read: left running while the user looks at the rows, it would keep
    // every record version since alive, and every later write and read on every computer would pay for them.
    Fb::Transaction& transaction = provider->transaction();
    std::vector<RecordPtr> records;
    try {
        records = provider->read(*source.store());
        transaction.commit();
    } catch (...) {
        transaction.rollbackQuietly();
        throw;
    }
    source.loadRecords(std::move(records));
}

void TdmMain::ApplyUpdates(Dataset& dataset)
{
    const WriteOutcome outcome = writeChangeLog(dataset);
    if (outcome.failed == 0)
        return;
    const QString head = QStringLiteral("Kunne ikke gemme data.") + kLineBreak + QStringLiteral("Der opstod ") +
                         QString::number(outcome.failed) +
                         QStringLiteral(" fejl under skrivning til databasen for dataset ") + dataset.objectName() +
                         kLineBreak;
    // The database refuses the change itself (a constraint, a key, a value the column cannot hold): no other
    // user is to blame and no retry helps. The change stays in the log and on the screen, so that the user can
    // put it right from what the database said.
    if (!outcome.conflict)
        throw Error(head + outcome.message);
    dataset.store()->cancelUpdates();
    throw Error(head +
                QStringLiteral("En anden bruger har rettet disse data. Dine ændringer vil derfor ikke blive gemt.") +
                kLineBreak + QStringLiteral("Kontroller venligst de opdaterede data og lav evt. ændringer igen."));
}

bool TdmMain::rekeyNewRow(Dataset& dataset, const Provider::Failure& failure)
{
    // Only a row written through on its own post: during bulk work the caller still holds the keys it made,
    // and later rows of the log may carry them.
    if (!GeneralAfterPostActive || failure.reason != Provider::Failure::Reason::UniqueKey)
        return false;
    RecordStore& rows = *dataset.store();
    const Change* change = rows.changeFor(failure.record);
    Provider* provider = providerFor(dataset);
    const QString keyName = QStringLiteral("Uniquekey");
    if (!change || change->kind != Change::Kind::Inserted || !provider ||
        provider->source().keyFields != QStringList{keyName})
        return false;
    const int keyField = rows.fieldIndex(keyName);
    const QString oldKey = failure.record->values.value(keyField).toString();
    if (keyField < 0 || oldKey.size() != 20)
        return false;
    // The key refused may be another unique column's; a stored row with this key shows it is the row's own.
    if (!provider->refetch(rows, failure.record->values))
        return false;
    // Once a row of the module refers to the key, a new one would leave that row pointing at the other
    // computer's row.
    for (const auto& [source, unused] : m_providers) {
        const RecordStore* other = source->store();
        if (!other)
            continue;
        for (int f = 0; f < other->fields().size(); ++f) {
            if (!other->fields()[f].name.endsWith(QStringLiteral("UQ"), Qt::CaseInsensitive))
                continue;
            const RecordPtr referring = other->find(f, oldKey);
            if (referring && referring != failure.record)
                return false;
        }
    }
    QVector<QVariant> values = failure.record->values;
    values[keyField] = StrUtils::NewRecordID(oldKey.mid(14)); // the prefix as padded stays
    rows.update(failure.record, values);                      // the store's indexes follow the new key
    return true;
}

QVector<QVariant> UpdateErrorInfo::merged() const
{
    if (!record)
        return {};
    if (kind != Change::Kind::Modified || !inDatabase || original.isEmpty())
        return record->values;
    return RecordStore::mergedValues(record->values, original, *inDatabase);
}

TdmMain::WriteOutcome TdmMain::writeChangeLog(Dataset& dataset)
{
    CommitTransactions();
    RecordStore& rows = *dataset.store();
    Provider* provider = providerFor(dataset);
    if (!provider || !rows.logChanges() || !rows.hasChanges())
        return {};
    Dataset& source = sourceOf(dataset);
    const bool askOnError = m_updateErrorHandler && (&source == &cdsDyr || &source == &cdsVariant);
    const auto endAll = [this] {
        for (Fb::Transaction* t : {&store.taMain, &store.taStandard, &store.taMedlem})
            t->rollbackQuietly();
    };
    WriteOutcome outcome;
    try {
        int attempt = 0;
        bool aborted = false;
        bool atOnce = false;             // a row got a new key: nobody to wait for
        std::set<const Record*> rekeyed; // a row gets one new key per write at most
        qint64 start = m_retry.nowMs();
        for (;;) {
            if (attempt > 0 && !atOnce)
                m_retry.sleep(500 + m_retry.random(100));
            atOnce = false;
            const std::optional<Provider::Failure> failure = provider->writeChanges(rows);
            outcome = failure ? WriteOutcome{1, failure->message,
                                             failure->reason == Provider::Failure::Reason::Gone ||
                                                 failure->reason == Provider::Failure::Reason::Conflict}
                              : WriteOutcome{};
            if (failure && !rekeyed.count(failure->record.get()) && rekeyNewRow(dataset, *failure)) {
                rekeyed.insert(failure->record.get());
                endAll();
                atOnce = true;
                continue;
            }
            if (!failure) {
                // A failed commit keeps the log: the database rolled the work back, so the change is not
                // stored and must not vanish from the screen's rows either.
                try {
                    for (Fb::Transaction* t : {&store.taMain, &store.taStandard, &store.taMedlem})
                        t->commit();
                } catch (const std::exception& e) {
                    endAll();
                    throw Error(QStringLiteral("ApplyUpdates Exception: ") + exceptionText(e));
                }
                rows.mergeChangeLog();
            } else if (askOnError) {
                UpdateErrorInfo info;
                info.dataset = &dataset;
                info.record = failure->record;
                const Change* change = rows.changeFor(failure->record);
                info.kind = change ? change->kind : Change::Kind::Modified;
                info.message = failure->message;
                if (change && change->kind != Change::Kind::Inserted)
                    info.original = change->original;
                info.inDatabase = provider->refetch(
                    rows, change ? (change->kind == Change::Kind::Inserted ? failure->record->values : change->original)
                                 : failure->record->values);
                store.taStandard.rollbackQuietly();
                store.taMain.rollbackQuietly();
                const UpdateAction action = m_updateErrorHandler(info);
                // However long the question stood, what the user chose is tried at least once.
                start = m_retry.nowMs();
                switch (action) {
                case UpdateAction::Skip: break;
                case UpdateAction::Abort: aborted = true; break;
                case UpdateAction::Merge:
                    if (info.inDatabase)
                        rows.mergeRecord(failure->record, *info.inDatabase);
                    break;
                case UpdateAction::Correct:
                    if (!info.corrected.isEmpty()) {
                        rows.update(failure->record, info.corrected);
                        if (info.inDatabase)
                            rows.rebaseRecord(failure->record, *info.inDatabase);
                    }
                    break;
                case UpdateAction::Cancel: rows.revertRecord(failure->record); break;
                case UpdateAction::Refresh:
                    rows.refreshRecord(failure->record, info.inDatabase ? &*info.inDatabase : nullptr);
                    break;
                }
                if (!rows.hasChanges())
                    outcome = {};
            }
            endAll();
            ++attempt;
            // Without the dialog, a row the database refuses for itself fails the same way however long we wait.
            const bool hopeless = outcome.failed > 0 && !outcome.conflict && !askOnError;
            if (outcome.failed == 0 || aborted || hopeless || !rows.hasChanges() || m_retry.nowMs() - start >= 10000)
                break;
        }
    } catch (...) {
        endAll();
        throw;
    }
    endAll();
    return outcome;
}
