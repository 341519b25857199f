#pragma once

#include "entries/ImportProgress.h"

#include <QStringList>

class TdmMain;

namespace Gobelinox::Entries {

extern const QString kMemberHeader;

// One line of a member file: the nine fields, a name written only as a first name moved to the last name,
// and the breeder number by the lenient conversion.
struct MemberLine
{
    QStringList fields;
    int number = 0;
    bool youth = false;
    bool importable() const; // breeder number above 0, last name and address
    bool empty() const;      // neither last name nor address: skipped without a note
};
MemberLine parseMemberLine(const QString& line);

struct MemberImportResult
{
    int created = 0; // new members; updated ones are not counted
    QStringList notes;
};

// Imports the lines of a member file (header included) into the member register: asks whether to empty the
// register first (when it holds members) and whether to import; creates new members and updates the ones
// found by breeder number. Returns false when the user said no or the file was refused. The members are written
// every `batchLines` lines and at the end. An error ends the import with an exception that names the line and
// says what is stored (SilentAbort when a rule refused the row and showed its message); the members of the
// lines before it are stored.
bool importMemberLines(TdmMain& dm, const QStringList& lines, ImportProgress* progress, MemberImportResult* result,
                       int batchLines = kImportBatchLines);

} // namespace Gobelinox::Entries
