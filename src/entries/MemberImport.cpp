/*
 * Reads a member file line by line into the member dataset, adding new breeders and updating known
 * ones. importMemberLines first settles the questions about the file and the old members, then
 * hands a callback to runImportLines. The callback turns a line into a MemberLine and, if it is
 * importable, lets importMember post it through the ImportWriter, which decides when rows reach
 * the database. Lines that lack something needed become notes and do not stop the run; a row that
 * cannot be written ends it with an exception.
 */
#include "entries/MemberImport.h"

#include "common/Dialogs.h"
#include "common/Integer.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"
#include "entries/DyrRules.h"
#include "entries/FieldSplitter.h"
#include "entries/ImportSupport.h"

using namespace Gobelinox::Data;

namespace Gobelinox::Entries {

// The names stand in the order of the Column values below; changing one means changing the other,
// since fields are read by position.
const QString kMemberHeader =
    QStringLiteral("Avlernr;Fornavn;Efternavn;Adresse;Postnr;Bynavn;Telefon;Email;Ungdomsmedlem");

namespace {
// Positions in MemberLine::fields. ColumnCount comes last and so equals 9, the number of fields
// asked of splitFields.
enum Column
{
    Avlernr,
    Fornavn,
    Efternavn,
    Adresse,
    Postnr,
    Bynavn,
    Telefon,
    Email,
    Ungdomsmedlem,
    ColumnCount
};

// The delete goes straight to the database by SQL, so cdsMedlem shows the old members until the
// refresh. It is committed here on its own; an import that stops later does not bring the members
// back.
void emptyRegister(TdmMain& dm)
{
    try {
        dm.CommitTransactions();
        Fb::Statement::exec(dm.store.taMedlem, QStringLiteral("delete from \"Medlem\""));
        dm.store.taMedlem.commit();
        dm.CommitTransactions();
        dm.refresh(dm.cdsMedlem);
    } catch (...) {
        // The list must show what the database holds before the error is shown.
        dm.store.taMedlem.rollbackQuietly();
        dm.refresh(dm.cdsMedlem);
        throw;
    }
}
// Updates the member with the line's breeder number, or appends one; true for a new member. A field left empty in
// the file keeps an existing member's telephone, e-mail and youth mark.
bool importMember(Dataset& members, ImportWriter& writer, const MemberLine& parsed)
{
    const QStringList& f = parsed.fields;
    const RecordPtr found = members.lookup(QStringLiteral("Avlernr"), parsed.number);
    if (found) {
        members.moveTo(members.rowOf(found));
        EditScope row(members);
        // An empty first name, postcode or town replaces the old value with none; last name and
        // address cannot be empty here, since importable() has asked for them.
        members.field(QStringLiteral("Fornavn")).setValue(textValue(f[Fornavn]));
        members.field(QStringLiteral("Efternavn")).setValue(textValue(f[Efternavn]));
        members.field(QStringLiteral("Adresse")).setValue(textValue(f[Adresse]));
        members.field(QStringLiteral("Postnr")).setValue(textValue(f[Postnr]));
        members.field(QStringLiteral("By")).setValue(textValue(f[Bynavn]));
        if (!f[Telefon].isEmpty())
            members.field(QStringLiteral("Telefon")).setValue(f[Telefon]);
        if (!f[Email].isEmpty())
            members.field(QStringLiteral("eMail")).setValue(f[Email]);
        if (!f[Ungdomsmedlem].isEmpty())
            members.field(QStringLiteral("Ungdomsmedlem")).setBoolean(parsed.youth);
        writer.postChanged(row, members, found);
        return false;
    }
    // A breeder number that comes twice in the file is appended once: the second line finds the
    // row posted by the first and updates it.
    EditScope row(members, EditScope::Append);
    members.field(QStringLiteral("Avlernr")).setValue(parsed.number);
    members.field(QStringLiteral("Fornavn")).setValue(textValue(f[Fornavn]));
    members.field(QStringLiteral("Efternavn")).setValue(textValue(f[Efternavn]));
    members.field(QStringLiteral("Adresse")).setValue(textValue(f[Adresse]));
    members.field(QStringLiteral("Postnr")).setValue(textValue(f[Postnr]));
    members.field(QStringLiteral("By")).setValue(textValue(f[Bynavn]));
    members.field(QStringLiteral("Telefon")).setValue(textValue(f[Telefon]));
    members.field(QStringLiteral("eMail")).setValue(textValue(f[Email]));
    members.field(QStringLiteral("Ungdomsmedlem")).setBoolean(parsed.youth);
    writer.postNew(row, members);
    return true;
}
} // namespace

MemberLine parseMemberLine(const QString& line)
{
    MemberLine parsed;
    parsed.fields = splitFields(line, ColumnCount);
    QStringList& f = parsed.fields;
    // importable() asks for a last name, so "12;Anna;;Vej 1" gets the last name "Anna" and an
    // empty first name instead of being turned away.
    if (!f[Fornavn].isEmpty() && f[Efternavn].isEmpty()) {
        f[Efternavn] = f[Fornavn];
        f[Fornavn].clear();
    }
    parsed.number = SysUtils::ParseIntLenient(f[Avlernr]);
    parsed.youth = isYouthMark(f[Ungdomsmedlem]);
    return parsed;
}

bool MemberLine::importable() const { return number > 0 && !fields[Efternavn].isEmpty() && !fields[Adresse].isEmpty(); }

bool MemberLine::empty() const { return fields[Efternavn].isEmpty() && fields[Adresse].isEmpty(); }

bool importMemberLines(TdmMain& dm, const QStringList& lines, ImportProgress* progress, MemberImportResult* result,
                       int batchLines)
{
    if (!checkImportFile(lines, kMemberHeader))
        return false;
    Dataset& members = dm.cdsMedlem;
    if (!members.isEmpty() &&
        Dialogs::MessageDialog(QStringLiteral("Fjern ALLE eksisterende medlemmer fra databasen inden indlæsning af "
                                              "CSV fil?"),
                               Dialogs::mtConfirmation) == Dialogs::mrYes)
        emptyRegister(dm);
    if (!confirmImportCount(lines, QStringLiteral("Indlæs alle (oprettelse og opdatering) ?")))
        return false;

    MemberImportResult outcome;
    {
        if (progress)
            progress->begin(QStringLiteral("Efternavn :"), QStringLiteral("Fornavn :"), QStringLiteral("Avlernr :"));
        // Its destructor closes the progress also when an import error leaves the block. Declared
        // before the writer, it runs after the writer's destructor, and the end of the block puts
        // both before the closing message.
        struct EndProgress
        {
            ImportProgress* p;
            ~EndProgress()
            {
                if (p)
                    p->end();
            }
        } endProgress{progress};
        ImportWriter writer(dm, {&members}, {&members}, batchLines);
        // Called only when the import stops, so the counts are what the writer has stored by then,
        // not what was posted.
        const auto storedMessage = [&](int line, const QString& reason, bool kept) {
            return importStoppedMessage(
                line, reason,
                QStringLiteral("Gemt i databasen: ") + QString::number(writer.stored(members, Change::Kind::Inserted)) +
                    QStringLiteral(" nye og ") + QString::number(writer.stored(members, Change::Kind::Modified)) +
                    QStringLiteral(" opdaterede medlem(mer)."),
                kept,
                QStringLiteral("Medlemmet fra linje %1 er ikke gemt, men står stadig i listen, så det kan rettes "
                               "eller slettes."),
                QStringLiteral("Når fejlen er rettet, kan filen indlæses igen: medlemmer, der allerede er gemt, "
                               "bliver opdateret."));
        };
        const int total = int(lines.size());
        runImportLines(
            writer, total,
            [&](int k) {
                const QString& line = lines.at(k);
                const MemberLine parsed = parseMemberLine(line);
                const QStringList& f = parsed.fields;
                // The header counts in the total: with 5 lines k runs from 1 to 4 and the progress
                // from 20 to 80.
                if (progress)
                    progress->step(f[Efternavn], f[Fornavn], f[Avlernr], k * 100 / total);
                if (parsed.importable()) {
                    if (importMember(members, writer, parsed))
                        ++outcome.created;
                } else if (!parsed.empty()) {
                    outcome.notes << QStringLiteral("Manglende Avlernr, Efternavn eller Adresse, ikke indlæst: ") +
                                         line;
                }
            },
            storedMessage);
    }
    // A stopped import throws past this point, so the message and the filled result belong to a
    // run that got through the file.
    Dialogs::ShowInformationMessage(QStringLiteral("Indlæst ") + QString::number(outcome.created) +
                                    QStringLiteral(" medlemm(mer)."));
    showImportNotes(outcome.notes);
    if (result)
        *result = outcome;
    return true;
}

} // namespace Gobelinox::Entries
