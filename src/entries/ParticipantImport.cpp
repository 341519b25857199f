/*
 * Turns the lines of a participant file into new exhibitors and animals of the open show. Once the
 * header is accepted and the user has confirmed, the show's tables are read into in-memory
 * look-ups. Each line is then parsed, checked against those look-ups and, where something is
 * missing, appended through an ImportWriter. The look-ups are not read from the tables again, so a
 * posted row has to be entered in them before the next line is handled. Problems with a single
 * line are collected as notes and shown at the end, while an exception stops the run.
 */
#include "entries/ParticipantImport.h"

#include "common/Dialogs.h"
#include "common/Integer.h"
#include "data/ShowClasses.h"
#include "data/dmMainDb.h"
#include "entries/DyrRules.h"
#include "entries/FieldSplitter.h"
#include "entries/ImportSupport.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Gobelinox::Data;

namespace Gobelinox::Entries {

const QString kParticipantHeader = QStringLiteral(
    "Avlernr;Fornavn;Efternavn;Adresse;Postnr;Bynavn;Telefon;Email;Ungdomsmedlem;Nummer;Race;Variant;Klasse;Køn;"
    "Fødselsdato;Venstre øre;Højre øre;Til salg;Salgspris");

namespace {
// The values are positions in a line and must keep the order of kParticipantHeader. The last six
// columns, Køn to Salgspris, have no name because the import does not read them. ColumnCount is
// therefore set by hand: counting on from Klasse, which is 12, would give 13 instead of 19.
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
    Nummer,
    Race,
    Variant,
    Klasse,
    ColumnCount = 19
};

struct VariantChoice
{
    // Lower values are tried first when a variant is chosen.
    int sortering = 0;
    QString variantKey; // the list entry's key, which the animal stores
    bool tegnet = false, farvet = false, hvid = false;
};

// The look-ups of one import, built once: a 30,000-line file must not search the tables line by line.
class ImportTables
{
public:
    explicit ImportTables(TdmMain& dm) : m_openClasses(Data::openClassLetters(dm.cdsSkue))
    {
        Dataset& exhibitors = dm.cdsUdstiller;
        m_last = exhibitors.fieldIndex(QStringLiteral("Efternavn"));
        m_first = exhibitors.fieldIndex(QStringLiteral("Fornavn"));
        m_address = exhibitors.fieldIndex(QStringLiteral("Adresse"));
        // Two exhibitors with the same key leave the later record in the hash, since insert
        // replaces the earlier one.
        for (const RecordPtr& r : exhibitors.store()->records())
            m_exhibitors.insert(personKey(r->values.value(m_last).toString(), r->values.value(m_first).toString(),
                                          r->values.value(m_address).toString()),
                                r);

        const int owner = dm.cdsDyr.fieldIndex(QStringLiteral("UdstillerUQ"));
        const int number = dm.cdsDyr.fieldIndex(QStringLiteral("Sortering"));
        // Reads the store rather than the view, because the view follows the current exhibitor and
        // the numbers of all of them are needed. An animal without a number is entered as 0, which
        // does no harm: importLine turns away numbers below 1 before it asks.
        for (const RecordPtr& r : dm.cdsDyr.store()->records())
            m_numbers[r->values.value(owner).toString()].insert(r->values.value(number).toInt());

        // Breeds in the standard's order, so that the first of two equal names wins.
        Dataset& breeds = dm.cdsRaceSrch2;
        const int breedName = breeds.fieldIndex(QStringLiteral("Race"));
        const int breedKey = breeds.fieldIndex(QStringLiteral("Uniquekey"));
        for (int row = 0; row < breeds.recordCount(); ++row) {
            const QString name = breeds.value(row, breedName).toString().toLower();
            if (!m_breeds.contains(name))
                m_breeds.insert(name, breeds.value(row, breedKey).toString());
        }

        Dataset& variants = dm.cdsVariant;
        const int race = variants.fieldIndex(QStringLiteral("RaceUQ"));
        const int sort = variants.fieldIndex(QStringLiteral("Sortering"));
        const int entry = variants.fieldIndex(QStringLiteral("VariantUQ"));
        Dataset& list = dm.cdsVarListSrch2;
        const int tegnet = list.fieldIndex(QStringLiteral("Tegnet"));
        const int farvet = list.fieldIndex(QStringLiteral("Farvet"));
        const int hvid = list.fieldIndex(QStringLiteral("Hvid"));
        for (const RecordPtr& r : variants.store()->records()) {
            VariantChoice c;
            c.sortering = r->values.value(sort).toInt();
            c.variantKey = r->values.value(entry).toString();
            // A row whose list entry is not found keeps all three flags false, so variant() treats
            // it as a plain variant that fits any kind.
            if (const RecordPtr e = list.lookup(QStringLiteral("Uniquekey"), c.variantKey)) {
                c.tegnet = flagIsTrue(e->values.value(tegnet));
                c.farvet = flagIsTrue(e->values.value(farvet));
                c.hvid = flagIsTrue(e->values.value(hvid));
            }
            m_variants[r->values.value(race).toString()].push_back(c);
        }
        // variant() takes the first match, so the order decides the result. The key settles equal
        // numbers: (2, "a"), (1, "c"), (1, "b") becomes "b", "c", "a".
        for (auto& v : m_variants) {
            std::stable_sort(v.begin(), v.end(), [](const VariantChoice& a, const VariantChoice& b) {
                return a.sortering != b.sortering ? a.sortering < b.sortering : a.variantKey < b.variantKey;
            });
        }
    }

    // Whole texts: a name longer than its column is refused when it is stored, never matched by its beginning.
    static QString personKey(const QString& last, const QString& first, const QString& address)
    {
        // The separator keeps the parts apart. Without it "ab" + "c" and "a" + "bc" would be the
        // same person.
        return last.toLower() + QChar(0x1f) + first.toLower() + QChar(0x1f) + address.toLower();
    }

    // Gives a null pointer for an unknown person, which importLine takes as the sign to create
    // one.
    RecordPtr exhibitor(const QString& key) const { return m_exhibitors.value(key); }
    void addExhibitor(const QString& key, const RecordPtr& r) { m_exhibitors.insert(key, r); }
    bool hasNumber(const QString& owner, int number) const { return m_numbers.value(owner).contains(number); }
    void addNumber(const QString& owner, int number) { m_numbers[owner].insert(number); }
    QString breed(const QString& name) const { return m_breeds.value(name.toLower()); }

    // The first variant of the breed with the flag the file names, or with none of the three flags.
    QString variant(const QString& breedKey, const QString& kind) const
    {
        const auto it = m_variants.constFind(breedKey);
        if (it == m_variants.constEnd())
            return QString();
        for (const VariantChoice& c : *it) {
            const bool named = (kind.compare(QLatin1String("Tegnet"), Qt::CaseInsensitive) == 0 && c.tegnet) ||
                               (kind.compare(QLatin1String("Farvet"), Qt::CaseInsensitive) == 0 && c.farvet) ||
                               (kind.compare(QLatin1String("Hvid"), Qt::CaseInsensitive) == 0 && c.hvid);
            // Sort order comes before an exact match. For "Hvid", a plain variant numbered 1 is
            // chosen ahead of a white one numbered 2. A kind that is none of the three words can
            // only get a plain variant.
            if (named || (!c.tegnet && !c.farvet && !c.hvid))
                return c.variantKey;
        }
        return QString();
    }

    const QStringList& openClasses() const { return m_openClasses; }

private:
    QStringList m_openClasses;
    int m_last, m_first, m_address;
    QHash<QString, RecordPtr> m_exhibitors;
    QHash<QString, QSet<int>> m_numbers;
    QHash<QString, QString> m_breeds;
    QHash<QString, std::vector<VariantChoice>> m_variants;
};

void makeCurrent(Dataset& ds, const RecordPtr& record)
{
    // Successive lines of one exhibitor leave the cursor where it is and save the search for the
    // row.
    if (ds.currentRecord() == record)
        return;
    const int row = ds.rowOf(record);
    if (row >= 0)
        ds.moveTo(row);
}

// Ties the end of the progress display to the scope, so it is also closed when a line throws. A
// null progress is allowed and does nothing.
class ProgressScope
{
public:
    explicit ProgressScope(ImportProgress* progress) : m_progress(progress)
    {
        if (m_progress)
            m_progress->begin(QStringLiteral("Efternavn :"), QStringLiteral("Fornavn :"), QStringLiteral("By :"));
    }
    ~ProgressScope()
    {
        if (m_progress)
            m_progress->end();
    }
    // A copy would call end() a second time.
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ImportProgress* m_progress;
};

// Creates the line's exhibitor when it is new and appends its animal; a line that cannot be fully imported is
// noted. A value a column cannot hold, or a row the rules refuse, throws.
void importLine(TdmMain& dm, ImportWriter& writer, ImportTables& tables, const ParticipantLine& parsed,
                const QString& line, ParticipantImportResult& outcome)
{
    Dataset& exhibitors = dm.cdsUdstiller;
    Dataset& animals = dm.cdsDyr;
    const QStringList& f = parsed.fields;
    const QString person = ImportTables::personKey(f[Efternavn], f[Fornavn], f[Adresse]);
    RecordPtr exhibitor = tables.exhibitor(person);
    // A person already known is left as is: a different telephone or e-mail in the file is not
    // written.
    if (!exhibitor) {
        EditScope row(exhibitors, EditScope::Append);
        exhibitors.field(QStringLiteral("Fornavn")).setValue(textValue(f[Fornavn]));
        exhibitors.field(QStringLiteral("Efternavn")).setValue(textValue(f[Efternavn]));
        exhibitors.field(QStringLiteral("Adresse")).setValue(textValue(f[Adresse]));
        exhibitors.field(QStringLiteral("Postnr")).setValue(textValue(f[Postnr]));
        exhibitors.field(QStringLiteral("By")).setValue(textValue(f[Bynavn]));
        exhibitors.field(QStringLiteral("Telefon")).setValue(textValue(f[Telefon]));
        exhibitors.field(QStringLiteral("eMail")).setValue(textValue(f[Email]));
        exhibitors.field(QStringLiteral("Ungdomsmedlem")).setBoolean(parsed.youth);
        exhibitor = writer.postNew(row, exhibitors);
        // Entered only after the post, so the next line of the same person finds this record
        // instead of creating another.
        tables.addExhibitor(person, exhibitor);
    }
    // The key below is read from the current row, and the animal is appended without its
    // UdstillerUQ being set here. The cursor must therefore stand on this line's exhibitor first.
    makeCurrent(exhibitors, exhibitor);
    const QString owner = exhibitors.field(QStringLiteral("Uniquekey")).asString();

    const int number = parsed.number;
    // The exhibitor has been posted by now, so a line without a usable number still registers the
    // person.
    if (number <= 0) {
        outcome.notes << QStringLiteral("Mangler Nummer til Dyr: ") + line;
        return;
    }
    // Catches animals from before the import as well as repeats within the file. The number counts
    // per exhibitor: two exhibitors may both have a number 5.
    if (tables.hasNumber(owner, number)) {
        outcome.notes << QStringLiteral("Dyr allerede registreret: ") + line;
        return;
    }
    const QString breed = tables.breed(f[Race]);
    if (breed.isEmpty()) {
        // An empty breed ends the line without a note; only a name that is not found gets one.
        if (!f[Race].isEmpty())
            outcome.notes << QStringLiteral("Race ikke fundet til dettet Dyr: ") + line;
        return;
    }
    const QString variant = f[Variant].isEmpty() ? QString() : tables.variant(breed, f[Variant]);
    // There is no return here: the animal is still created, without a variant, and the note tells
    // the user. An empty Variant field gets the same note.
    if (variant.isEmpty())
        outcome.notes << QStringLiteral("Variant ikke fundet til dettet Dyr: ") + line;

    // A class the show does not have would be numbered and printed, and never get a prize.
    const QString klasse = f[Klasse].trimmed().toUpper();
    if (const QString wrong = Data::classTextProblem(klasse, tables.openClasses()); !wrong.isEmpty()) {
        outcome.notes << wrong + QStringLiteral(" Dyret er ikke indlæst: ") + line;
        return;
    }

    EditScope row(animals, EditScope::Append);
    animals.field(QStringLiteral("Sortering")).setValue(number);
    animals.field(QStringLiteral("Klasse")).setValue(textValue(klasse));
    animals.field(QStringLiteral("RaceUQ")).setValue(breed);
    animals.field(QStringLiteral("Variant")).setValue(textValue(variant));
    writer.postNew(row, animals); // a refused row ends the import; the scope cancels it
    // Reached only when the post went through, so a refused animal does not block its number.
    tables.addNumber(owner, number);
    ++outcome.created;
}
} // namespace

ParticipantLine parseParticipantLine(const QString& line)
{
    ParticipantLine parsed;
    parsed.fields = splitFields(line, ColumnCount);
    QStringList& f = parsed.fields;
    // A person known by one name, written as a first name, becomes an exhibitor with that last name.
    parsed.oneName = !f[Fornavn].isEmpty() && f[Efternavn].isEmpty();
    // With Fornavn "Ole" and an empty Efternavn, the last name becomes "Ole" and the first name
    // "". oneName has to be worked out before this move, as afterwards the line looks like one
    // whose first name is missing.
    if (parsed.oneName) {
        f[Efternavn] = f[Fornavn];
        f[Fornavn].clear();
    }
    parsed.number = SysUtils::ParseIntLenient(f[Nummer]);
    parsed.youth = isYouthMark(f[Ungdomsmedlem]);
    return parsed;
}

bool ParticipantLine::skipped() const
{
    // A line with only a last name is skipped, while one with only a first name passes, because
    // parsing has moved that name and set oneName.
    return fields[Efternavn].isEmpty() || (fields[Fornavn].isEmpty() && !oneName) || fields[Adresse].isEmpty();
}

bool importParticipantLines(TdmMain& dm, const QStringList& lines, ImportProgress* progress,
                            ParticipantImportResult* result, int batchLines)
{
    // Both checks come before any table is touched, and a false return leaves the caller's result
    // unchanged.
    if (!checkImportFile(lines, kParticipantHeader))
        return false;
    if (!confirmImportCount(lines, QStringLiteral("Indlæs alle (kun oprettelse) ?")))
        return false;

    // Declared outside the block because the closing messages need it after the writer and the
    // progress display are gone.
    ParticipantImportResult outcome;
    {
        // Declared before the writer and so destroyed after it: the display stays up until the
        // writer has finished.
        ProgressScope shown(progress);
        Dataset& exhibitors = dm.cdsUdstiller;
        Dataset& animals = dm.cdsDyr;
        // The exhibitor list keeps announcing its cursor, so that the animals' view follows each exhibitor and
        // stays small; the animal lists stay quiet until the end.
        ImportWriter writer(dm, {&exhibitors, &animals}, {&animals, &dm.cdsDyrList}, batchLines);
        // The counts are read when the message is built, so they tell what is stored at the moment
        // the import stops.
        const auto storedMessage = [&](int line, const QString& reason, bool kept) {
            return importStoppedMessage(
                line, reason,
                QStringLiteral("Gemt i databasen: ") +
                    QString::number(writer.stored(exhibitors, Change::Kind::Inserted)) +
                    QStringLiteral(" ny(e) udstiller(e) og ") +
                    QString::number(writer.stored(animals, Change::Kind::Inserted)) + QStringLiteral(" dyr."),
                kept,
                QStringLiteral("Dyret fra linje %1 er ikke gemt, men står stadig hos udstilleren, så det kan rettes "
                               "eller slettes."),
                QStringLiteral("Når fejlen er rettet, kan filen indlæses igen: dyr, der allerede er gemt, oprettes "
                               "ikke igen."));
        };
        ImportTables tables(dm);
        const int total = int(lines.size());

        runImportLines(
            writer, total,
            [&](int k) {
                const QString& line = lines.at(k);
                const ParticipantLine parsed = parseParticipantLine(line);
                const QStringList& f = parsed.fields;
                if (progress)
                    progress->step(f[Efternavn], f[Fornavn], f[Bynavn], k * 100 / total);
                if (!parsed.skipped())
                    importLine(dm, writer, tables, parsed, line, outcome);
            },
            storedMessage);
    }
    // Counts animals only; a file that merely adds exhibitors reports 0.
    Dialogs::ShowInformationMessage(QStringLiteral("Indlæst ") + QString::number(outcome.created) +
                                    QStringLiteral(" dyr."));
    showImportNotes(outcome.notes);
    // Filled only when the run completes; after an exception the caller's result is as it was.
    if (result)
        *result = outcome;
    return true;
}

} // namespace Gobelinox::Entries
