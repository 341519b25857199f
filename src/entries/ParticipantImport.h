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
// false when the user said no or the file was refused (its message has been shown). A row refused by the
// data rules, or any other error, ends the import with an exception; every row posted before it is stored.
bool importParticipantLines(TdmMain& dm, const QStringList& lines, ImportProgress* progress,
                            ParticipantImportResult* result);

} // namespace Gobelinox::Entries
