#pragma once

#include "entries/ImportProgress.h"

#include <QStringList>

class TdmMain;

namespace Gobelinox::Entries {

// The header line a participant file must start with (compared without regard to case).
extern const QString kParticipantHeader;

// One line of a participant file as the import reads it: the 19 fields, with a name written only as a first
// name moved to the last name, and the registration number by the lenient conversion.
struct ParticipantLine
{
    QStringList fields;
    bool oneName = false;
    int number = 0;
    bool youth = false;
    // Lines without a last name, a first name (unless it was the only name) or an address are skipped.
    bool skipped() const;
};
ParticipantLine parseParticipantLine(const QString& line);

struct ParticipantImportResult
{
    int created = 0;   // animals
    QStringList notes; // lines not fully imported, with the reason
};

// Imports the lines of a participant file (header included) into the open show: creates the exhibitors that
// are missing and appends the animals, never changing what exists. Asks how many to import first; returns
// false when the user said no or the file was refused (its message has been shown). The rows are written every
// `batchLines` lines and at the end, each exhibitor before its animals.
// A row refused by the data rules ends the import with SilentAbort (the rule showed its message); any other
// error, a value a column cannot hold or a row the database refuses, ends it with an Error that names the line
// and says what is stored. Every row of the lines before is stored in both cases.
bool importParticipantLines(TdmMain& dm, const QStringList& lines, ImportProgress* progress,
                            ParticipantImportResult* result, int batchLines = kImportBatchLines);

} // namespace Gobelinox::Entries
