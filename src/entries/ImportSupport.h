#pragma once

#include "common/Errors.h"
#include "data/dataset/Dataset.h"
#include "data/dataset/EditScope.h"
#include "entries/ImportProgress.h"

#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class TdmMain;

// What the two file imports share: the questions about the file, and how their rows are written.
namespace Gobelinox::Entries {

// Refuses an empty file ("Filen har intet indhold.") and one whose first line is not the header (compared
// without regard to case), each with its message; true when the file may be imported.
bool checkImportFile(const QStringList& lines, const QString& header);

// "Der er fundet n post(er) til indlæsning." and the question of the import; true on yes.
bool confirmImportCount(const QStringList& lines, const QString& question);

// Shows the notes in one message, one per line, when there are any.
void showImportNotes(const QStringList& notes);

// Ends an import at a line whose rows could not be written. Every row of the lines before it is stored; the
// message is the database layer's.
class ImportStopped : public Gobelinox::Error
{
public:
    ImportStopped(int line, const QString& message, bool keptPending)
        : Gobelinox::Error(message), m_line(line), m_keptPending(keptPending)
    {
    }
    int line() const { return m_line; } // index in the file's lines; the header is 0
    // The row that failed is still in its dataset, unwritten, so that the user can correct or delete it.
    bool keptPending() const { return m_keptPending; }

private:
    int m_line;
    bool m_keptPending;
};

// For the length of an import: the datasets' controls are quiet, posts stay in the change logs instead of each
// taking a transaction of its own, and the logs are written every `batchLines` lines and at the end, masters
// before their details, so that a detail is never stored without its master.
//
// When a batch cannot be written, its rows are taken back out of the logs and written again one at a time in the
// order they were posted, so that every row before the failing one is stored. The failing row stays in its
// dataset unwritten when nothing depends on it (it belongs to the last of the written datasets); a master that
// could not be written is taken out, since its details could otherwise be written without it. The rows after it
// are given up (a master of a later line that the batch had already written is deleted again), and
// ImportStopped says at which line.
//
// With write-through switched off when the import starts (bulk work), nothing is written: the logs are left to
// whoever switched it off.
class ImportWriter
{
public:
    // Writes what is already pending first, so that an old change is never mixed up with the import's rows.
    ImportWriter(TdmMain& dm, std::vector<Data::Dataset*> written, std::vector<Data::Dataset*> quiet,
                 int batchLines = kImportBatchLines);
    ~ImportWriter();
    ImportWriter(const ImportWriter&) = delete;
    ImportWriter& operator=(const ImportWriter&) = delete;

    // The line (index in the file's lines) whose rows are posted next.
    void beginLine(int line) { m_line = line; }
    // Posts the row of the scope and notes it for writing; returns the row as stored.
    Data::RecordPtr postNew(Data::EditScope& row, Data::Dataset& dataset);
    void postChanged(Data::EditScope& row, Data::Dataset& dataset, const Data::RecordPtr& record);
    // After each line: writes when the batch is full. Throws ImportStopped.
    void endLine();
    // Writes what is left. Throws ImportStopped.
    void finish();

    // Rows of the dataset stored by this import, new or changed.
    int stored(const Data::Dataset& dataset, Data::Change::Kind kind) const;

private:
    struct Posted
    {
        int line;
        Data::Dataset* dataset;
        Data::RecordPtr record;
        Data::Change::Kind kind;
        QVector<QVariant> values; // as posted; a later line may change the row again
        bool stored = false;
    };

    void note(Data::Dataset& dataset, const Data::RecordPtr& record, Data::Change::Kind kind);
    void write();
    void writeOneByOne(size_t firstFailed);
    void putBack(const Posted& row);
    void countStored(Posted& row);
    void takeBackLaterRows(int line);
    void restore();

    TdmMain& m_dm;
    std::vector<Data::Dataset*> m_written;
    std::vector<Data::Dataset*> m_quiet;
    int m_batchLines;
    bool m_wasWriteThrough;
    bool m_restored = false;
    int m_line = 0;
    int m_linesInBatch = 0;
    std::vector<Posted> m_batch;
    std::map<std::pair<const Data::Dataset*, Data::Change::Kind>, int> m_stored;
};

// Runs `importLine` for every line after the header (index 1 on), the writer noting each line, and writes what
// is left at the end. A line that cannot be imported ends the import there: what the lines before posted is
// written first, and the error becomes one Error made by `stoppedMessage` (where, why, what is stored). A rule's
// refusal stays a SilentAbort, since the rule has shown its message.
void runImportLines(ImportWriter& writer, int lineCount, const std::function<void(int line)>& importLine,
                    const std::function<QString(int line, const QString& reason, bool keptPending)>& stoppedMessage);

// The message of an import that stopped at a line: why, what is stored, what is not.
//   `stored`: "Gemt i databasen: ..." as the import counts it; `keptRow`: the sentence for a failed row kept in
//   its dataset (used when the stop says so); `again`: what a second import of the file does.
QString importStoppedMessage(int line, const QString& reason, const QString& stored, bool keptPending,
                             const QString& keptRow, const QString& again);

// A text for a field: an empty text is stored as no value.
inline QVariant textValue(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace Gobelinox::Entries
