// Saving: every post and delete written through at once, in a short transaction, retried while another
// user is in the way; the update-error answers for rows that cannot be written; re-reading a dataset.
#include "data/dmMainDb.h"

#include "common/Errors.h"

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
    source.loadRecords(provider->read(*source.store()));
}

void TdmMain::ApplyUpdates(Dataset& dataset)
{
    const WriteOutcome outcome = writeChangeLog(dataset);
    if (outcome.failed == 0)
        return;
    dataset.store()->cancelUpdates();
    throw Error(QStringLiteral("Kunne ikke gemme data.") + kLineBreak + QStringLiteral("Der opstod ") +
                QString::number(outcome.failed) + QStringLiteral(" fejl under skrivning til databasen for dataset ") +
                dataset.objectName() + kLineBreak +
                QStringLiteral("En anden bruger har rettet disse data. Dine ændringer vil derfor ikke blive gemt.") +
                kLineBreak + QStringLiteral("Kontroller venligst de opdaterede data og lav evt. ændringer igen."));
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
        qint64 start = m_retry.nowMs();
        for (;;) {
            if (attempt > 0)
                m_retry.sleep(500 + m_retry.random(100));
            const std::optional<Provider::Failure> failure = provider->writeChanges(rows);
            outcome = failure ? WriteOutcome{1, failure->message} : WriteOutcome{};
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
            if (outcome.failed == 0 || aborted || !rows.hasChanges() || m_retry.nowMs() - start >= 10000)
                break;
        }
    } catch (...) {
        endAll();
        throw;
    }
    endAll();
    return outcome;
}
