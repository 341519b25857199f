#include "entries/ImportSupport.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dmMainDb.h"

#include <algorithm>

using namespace Gobelinox::Dialogs;

namespace Gobelinox::Entries {
namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

bool checkImportFile(const QStringList& lines, const QString& header)
{
    if (lines.isEmpty()) {
        MessageDialog(QStringLiteral("Filen har intet indhold."), mtError);
        return false;
    }
    if (lines.first().compare(header, Qt::CaseInsensitive) != 0) {
        MessageDialog(QStringLiteral("Filen har forkert indhold!") + kLineBreak +
                          QStringLiteral("Første linie skal indeholde følgende kolonner:") + kLineBreak + header,
                      mtWarning);
        return false;
    }
    return true;
}

bool confirmImportCount(const QStringList& lines, const QString& question)
{
    return MessageDialog(QStringLiteral("Der er fundet ") + QString::number(lines.size() - 1) +
                             QStringLiteral(" post(er) til indlæsning.") + kLineBreak + question,
                         mtConfirmation) == mrYes;
}

void showImportNotes(const QStringList& notes)
{
    if (!notes.isEmpty())
        ShowInformationMessage(notes.join(kLineBreak));
}

ImportWriter::ImportWriter(TdmMain& dm, std::vector<Data::Dataset*> written, std::vector<Data::Dataset*> quiet,
                           int batchLines)
    : m_dm(dm), m_written(std::move(written)), m_quiet(std::move(quiet)), m_batchLines(std::max(1, batchLines)),
      m_wasWriteThrough(dm.GeneralAfterPostActive)
{
    if (m_wasWriteThrough) {
        for (Data::Dataset* ds : m_written)
            m_dm.ApplyUpdates(*ds);
    }
    for (Data::Dataset* ds : m_quiet)
        ds->disableControls();
    m_dm.GeneralAfterPostActive = false;
}

ImportWriter::~ImportWriter() { restore(); }

void ImportWriter::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    m_dm.GeneralAfterPostActive = m_wasWriteThrough;
    // The details before their masters, so that a detail follows its master's final row once.
    for (auto it = m_quiet.rbegin(); it != m_quiet.rend(); ++it)
        (*it)->enableControls();
}

Data::RecordPtr ImportWriter::postNew(Data::EditScope& row, Data::Dataset& dataset)
{
    // The new row is the newest entry of the change log (a filter may keep it out of the dataset's view).
    const Data::RecordStore& store = *dataset.store();
    const size_t before = store.changes().size();
    row.post();
    const Data::RecordPtr record =
        store.changes().size() > before ? store.changes().back().record : dataset.currentRecord();
    note(dataset, record, Data::Change::Kind::Inserted);
    return record;
}

void ImportWriter::postChanged(Data::EditScope& row, Data::Dataset& dataset, const Data::RecordPtr& record)
{
    row.post();
    note(dataset, record, Data::Change::Kind::Modified);
}

void ImportWriter::note(Data::Dataset& dataset, const Data::RecordPtr& record, Data::Change::Kind kind)
{
    if (record)
        m_batch.push_back({m_line, &dataset, record, kind, record->values});
}

void ImportWriter::endLine()
{
    if (++m_linesInBatch >= m_batchLines)
        write();
}

void ImportWriter::finish()
{
    write();
    restore();
}

int ImportWriter::stored(const Data::Dataset& dataset, Data::Change::Kind kind) const
{
    const auto it = m_stored.find({&dataset, kind});
    return it == m_stored.end() ? 0 : it->second;
}

void ImportWriter::countStored(Posted& row)
{
    row.stored = true;
    ++m_stored[{row.dataset, row.kind}];
}

void ImportWriter::write()
{
    m_linesInBatch = 0;
    if (!m_wasWriteThrough) {
        m_batch.clear();
        return;
    }
    size_t done = 0;
    try {
        for (; done < m_written.size(); ++done)
            m_dm.ApplyUpdates(*m_written[done]);
    } catch (const std::exception&) {
        writeOneByOne(done);
        return;
    }
    for (Posted& row : m_batch)
        countStored(row);
    m_batch.clear();
}

void ImportWriter::putBack(const Posted& row)
{
    Data::RecordStore& store = *row.dataset->store();
    const bool present = std::find(store.records().begin(), store.records().end(), row.record) != store.records().end();
    if (row.kind == Data::Change::Kind::Inserted && !present) {
        row.record->values = row.values;
        store.insert(row.record);
    } else {
        store.update(row.record, row.values);
    }
}

void ImportWriter::writeOneByOne(size_t firstFailed)
{
    // The datasets before the failing one were written whole.
    for (Posted& row : m_batch) {
        const auto at = std::find(m_written.begin(), m_written.end(), row.dataset);
        if (size_t(at - m_written.begin()) < firstFailed)
            countStored(row);
    }
    // What is left of the batch goes out of the logs, details first; then each row is put back and written on
    // its own, in the order it was posted, so that a master is always stored before its details.
    for (auto it = m_written.rbegin(); it != m_written.rend(); ++it)
        (*it)->store()->cancelUpdates();
    for (Posted& row : m_batch) {
        if (row.stored)
            continue;
        putBack(row);
        try {
            m_dm.ApplyUpdates(*row.dataset);
        } catch (const std::exception& e) {
            Data::RecordStore& store = *row.dataset->store();
            const bool keep = row.dataset == m_written.back();
            if (keep && !store.changeFor(row.record))
                putBack(row); // the write gave the row up; it stays, unwritten, for the user to correct
            else if (!keep)
                store.revertRecord(row.record);
            const int line = row.line;
            takeBackLaterRows(line);
            m_batch.clear();
            throw ImportStopped(line, exceptionText(e), keep);
        }
        countStored(row);
    }
    m_batch.clear();
}

void ImportWriter::takeBackLaterRows(int line)
{
    // A master created by a later line was written in the batch's first pass, before its details failed; none of
    // its details is stored, so it goes again and the database holds the lines before the stop and no more.
    for (Data::Dataset* ds : m_written) {
        std::vector<Posted*> later;
        for (Posted& row : m_batch) {
            if (row.dataset == ds && row.stored && row.line > line && row.kind == Data::Change::Kind::Inserted)
                later.push_back(&row);
        }
        if (later.empty())
            continue;
        for (Posted* row : later) {
            ds->store()->remove(row->record);
            --m_stored[{ds, row->kind}];
        }
        try {
            m_dm.ApplyUpdates(*ds);
        } catch (const std::exception&) {
            // The rows are back in the dataset as they are in the database: stored after all.
            for (Posted* row : later)
                ++m_stored[{ds, row->kind}];
        }
    }
}

void runImportLines(ImportWriter& writer, int lineCount, const std::function<void(int line)>& importLine,
                    const std::function<QString(int line, const QString& reason, bool keptPending)>& stoppedMessage)
{
    const auto storeWhatCameBefore = [&] {
        try {
            writer.finish();
        } catch (const ImportStopped& stop) {
            throw Error(stoppedMessage(stop.line(), stop.message(), stop.keptPending()));
        }
    };
    int k = 1;
    try {
        for (; k < lineCount; ++k) {
            writer.beginLine(k);
            importLine(k);
            writer.endLine();
        }
        writer.finish();
    } catch (const ImportStopped& stop) {
        throw Error(stoppedMessage(stop.line(), stop.message(), stop.keptPending()));
    } catch (const SilentAbort&) {
        storeWhatCameBefore();
        throw;
    } catch (const std::exception& e) {
        const QString reason = exceptionText(e);
        storeWhatCameBefore();
        throw Error(stoppedMessage(k, reason, false));
    }
}

QString importStoppedMessage(int line, const QString& reason, const QString& stored, bool keptPending,
                             const QString& keptRow, const QString& again)
{
    const QString fileLine = QString::number(line + 1);
    QString text = QStringLiteral("Indlæsningen stoppede ved linje ") + fileLine + QLatin1Char(':') + kLineBreak +
                   reason + kLineBreak + stored + kLineBreak;
    if (keptPending)
        text += keptRow.arg(fileLine) + kLineBreak + QStringLiteral("Resten af filen er ikke indlæst.");
    else
        text += QStringLiteral("Linje ") + fileLine + QStringLiteral(" og resten af filen er ikke indlæst.");
    return text + kLineBreak + again;
}

} // namespace Gobelinox::Entries
