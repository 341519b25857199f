#pragma once

#include "data/dataset/Dataset.h"

#include <QStringList>
#include <vector>

class TdmMain;

// What the two file imports share: the questions about the file, and the bulk mode they run in.
namespace Gobelinox::Entries {

// Refuses an empty file ("Filen har intet indhold.") and one whose first line is not the header (compared
// without regard to case), each with its message; true when the file may be imported.
bool checkImportFile(const QStringList& lines, const QString& header);

// "Der er fundet n post(er) til indlæsning." and the question of the import; true on yes.
bool confirmImportCount(const QStringList& lines, const QString& question);

// Shows the notes in one message, one per line, when there are any.
void showImportNotes(const QStringList& notes);

// For the length of an import: the datasets' controls are quiet, and posts stay in the change logs instead of
// each taking a transaction of its own. finish() writes the logs; the destructor does it too when an error
// ends the import, so that every row posted before the error is stored.
class BulkPosting
{
public:
    BulkPosting(TdmMain& dm, std::vector<Data::Dataset*> written, std::vector<Data::Dataset*> quiet);
    ~BulkPosting();
    BulkPosting(const BulkPosting&) = delete;
    BulkPosting& operator=(const BulkPosting&) = delete;

    void finish();

private:
    void restore();

    TdmMain& m_dm;
    std::vector<Data::Dataset*> m_written;
    std::vector<Data::Dataset*> m_quiet;
    bool m_wasWriteThrough;
    bool m_done = false;
};

// A text for a field: an empty text is stored as no value.
inline QVariant textValue(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace Gobelinox::Entries
