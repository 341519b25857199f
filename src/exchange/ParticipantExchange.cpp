/*
 * Moves a show's entries between the entry system, the local show database and the herd book.
 * Participants and their animal groups are fetched into temporary datasets, turned into plain
 * structs, planned in memory and written as exhibitors and animals. Later the entries are uploaded
 * to the herd book, or animals already announced there are fetched and taken over into the local
 * rows. Import and take-over share one pattern: collect the problems first, throw them as one
 * list, and write only when there are none. Both write with write-through off, so that rows gather
 * in the change logs and are applied together.
 */
#include "exchange/ParticipantExchange.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/Integer.h"
#include "data/FieldNames.h"
#include "data/ShowClasses.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "data/fb/Latin1.h"
#include "exchange/EntrySystem.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

namespace Gobelinox::Exchange {

using Data::Dataset;
using Data::RecordPtr;

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
// Joins the parts of the composite hash keys. It is the ASCII unit separator, which does not turn
// up in ordinary text, so the parts "1" and "23" cannot give the same key as "12" and "3".
const QChar kSep(0x1f);

bool confirmed(const QString& question)
{
    return Dialogs::MessageDialog(question, Dialogs::mtConfirmation) == Dialogs::mrYes;
}

void warn(const QString& text) { Dialogs::MessageDialog(text, Dialogs::mtWarning); }

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QVariant textValue(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Reads through the record instead of the cursor, so it also works for rows that a filter or a
// master link keeps out of the view. A field index below 0 gives empty text.
QString textOf(const Dataset& ds, const RecordPtr& r, int field)
{
    return field < 0 ? QString() : ds.valueOf(*r, field).toString();
}

// Why the entry system did not let us in: its own reason, or the refused password that a login answered with
// 200 but without a cookie says.
QString loginFailure(int result)
{
    return QStringLiteral("Login fejlede: ") + QString::number(result) + kLineBreak +
           webFailureReason(QStringLiteral("Tilmeldingssystemet godkendte ikke brugernavn og adgangskode (ingen "
                                           "login-cookie)."));
}

// A value against the column it goes into: its length and range, and whether the database's Latin-1 holds it.
// Empty when it fits; otherwise the column's own message, naming the field.
QString columnProblem(const Data::FieldDef& def, const QVariant& value)
{
    // Null passes here. Whether a column may be left empty is decided by the rules in planImport
    // and takeOverAnnouncedAnimals, not by this check.
    if (!value.isValid())
        return QString();
    try {
        Data::checkedFieldValue(def, value);
        if (Data::isTextField(def.type))
            Fb::Latin1::encode(value.toString(), def.displayLabel());
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

QString showDate(const QDate& date) { return date.toString(QStringLiteral("dd-MM-yyyy")); }

} // namespace

// ------------------------------------------------------------------------------------------------ fetching

bool confirmStandardSynchronised()
{
    return confirmed(QStringLiteral("Har du synkroniseret gruppe-race-point-variant med online databasen (stambog)?"));
}

bool fetchShowList(Dataset& cdsOversigt, const std::function<void()>& beforeFetch)
{
    if (!confirmed(QStringLiteral("Vil du hente liste med aktuelle skuer fra tilmeldinger?")))
        return false;
    // Runs only after the user has said yes, and before the old list is closed.
    if (beforeFetch)
        beforeFetch();
    // Closed before the login, so a refused login or a failed fetch does not leave an earlier list
    // open as if it were the new one.
    if (cdsOversigt.active())
        cdsOversigt.close();
    // The login cookie belongs to this client, so the login and the fetch after it must go through
    // the same one.
    const auto client = Web::CreateWebClient();
    const int login = Web::LoginEntrySystem(*client);
    // Before, a refused login or fetch ended without a word, and the user could not tell why no list came.
    if (!Web::LoginSucceeded(*client, login)) {
        warn(loginFailure(login));
        return false;
    }
    const int result = EntrySystem::GetEntryShowList(*client, cdsOversigt);
    if (result <= 0) {
        if (cdsOversigt.active())
            cdsOversigt.close();
        warn(QStringLiteral("Skuelisten kunne ikke hentes fra tilmeldingssystemet. Værdi=") + QString::number(result) +
             kLineBreak + webFailureReason(QStringLiteral("Svaret indeholdt ingen skueliste, der kunne læses.")));
        return false;
    }
    // An open list without rows also counts as fetched; fetchParticipants is stricter and refuses
    // an empty answer.
    return cdsOversigt.active();
}

bool fetchParticipants(const QString& titel, const QString& forkortelse, Dataset& cdsTempDeltagere,
                       Dataset& cdsTempDyrGruppe, const std::function<void()>& beforeFetch)
{
    if (!confirmed(QStringLiteral("Hent deltager oplysninger på tilmelding ") + quoted(titel) + QStringLiteral(" ?")))
        return false;
    if (beforeFetch)
        beforeFetch();
    const auto client = Web::CreateWebClient();
    const int login = Web::LoginEntrySystem(*client);
    if (!Web::LoginSucceeded(*client, login)) {
        warn(loginFailure(login));
        return false;
    }
    const int result = EntrySystem::GetEntryParticipants(*client, forkortelse, cdsTempDeltagere, cdsTempDyrGruppe);
    // An answer without a single participant (an empty show, or a text that is no list) has nothing to import.
    const bool read = result > 0 && cdsTempDeltagere.active() && cdsTempDyrGruppe.active();
    if (read && !cdsTempDeltagere.isEmpty())
        return true;
    // The fetch itself went well in this case, so the reason for stopping is put into the shared
    // error text before the warning below is composed.
    if (read)
        Web::LastWebError = QStringLiteral("Svaret fra tilmeldingssystemet indeholdt ingen deltagere.");
    // Half an answer must not be imported.
    for (Dataset* ds : {&cdsTempDyrGruppe, &cdsTempDeltagere}) {
        if (ds->active())
            ds->close();
    }
    warn(QStringLiteral("Hent dyr fejlede: ") + QString::number(result) + kLineBreak +
         webFailureReason(QStringLiteral("Svaret indeholdt ingen deltagere, der kunne læses.")));
    return false;
}

// ------------------------------------------------------------------------------------------------ import

int entryBreederNumber(const QString& avlernummer)
{
    const int number = SysUtils::ParseIntLenient(avlernummer);
    // "0012" is no breeder number: only a text that is exactly the number's own counts.
    if (number == 0 || QString::number(number) != avlernummer)
        return 0;
    // A negative number can pass the comparison above, since its text may be exactly its own; it
    // is turned away here. Callers treat 0 as "no breeder number".
    return number >= 1 ? number : 0;
}

NewExhibitor newExhibitor(const EntryParticipant& p)
{
    NewExhibitor e;
    e.avlernr = entryBreederNumber(p.avlernummer);
    e.adresse = p.adresse.trimmed();
    // "8000 Aarhus C" becomes the postcode "8000" and the town "Aarhus C"; a text without a blank
    // becomes the postcode and leaves the town empty.
    const QString town = p.postBy.trimmed();
    const qsizetype blank = town.indexOf(QLatin1Char(' '));
    e.postnr = blank < 0 ? town : town.left(blank).trimmed();
    e.by = blank < 0 ? QString() : town.mid(blank + 1).trimmed();
    const QString name = p.navn.trimmed();
    // Split at the last blank: "A B C" gives the first name "A B" and the last name "C". A single
    // word becomes the last name, because that is the one planImport insists on.
    const qsizetype last = name.lastIndexOf(QLatin1Char(' '));
    e.fornavn = last < 0 ? QString() : name.left(last).trimmed();
    e.efternavn = last < 0 ? name : name.mid(last + 1).trimmed();
    e.eMail = p.email.trimmed();
    // The first number that is not blank wins, in the order mobile, general, landline.
    for (const QString& phone : {p.mobilTlf, p.telefon, p.fastTlf}) {
        if (!phone.trimmed().isEmpty()) {
            e.telefon = phone.trimmed();
            break;
        }
    }
    e.ungdomsmedlem = p.ua;
    return e;
}

namespace {

QString participantName(const EntryParticipant& p)
{
    const QString name = p.navn.trimmed();
    return QStringLiteral("Deltager ") + p.autoNr + (name.isEmpty() ? QString() : QStringLiteral(" (") + name + ')');
}

// Serves both the column checks in planImport and the writing in writeImport, so a column added
// here is checked as well as stored. Avlernr and Ungdomsmedlem are not texts and are set
// separately by writeImport.
QList<std::pair<QString, QString>> exhibitorValues(const NewExhibitor& e)
{
    return {{QStringLiteral("Fornavn"), e.fornavn}, {QStringLiteral("Efternavn"), e.efternavn},
            {QStringLiteral("Adresse"), e.adresse}, {QStringLiteral("Postnr"), e.postnr},
            {QStringLiteral("By"), e.by},           {QStringLiteral("eMail"), e.eMail},
            {QStringLiteral("Telefon"), e.telefon}};
}

// Lower case on both parts, so that two participants who write the same address with different
// capitals are taken as one household.
QString addressKey(const QString& adresse, const QString& postnr)
{
    return adresse.toLower() + kSep + postnr.toLower();
}

int breedIndex(const QHash<QString, int>& byName, const QString& name) { return byName.value(name.toLower(), -1); }

// Ignores case and returns the first match, so among variants of equal name the order set by
// localBreeds decides. The result is a position in breed.variants, or -1.
int variantIndex(const LocalBreed& breed, const QString& name)
{
    for (int i = 0; i < breed.variants.size(); ++i) {
        if (breed.variants[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// Works in memory only: the two datasets are read for their column definitions, and whatever
// stands in the way of the import is added to plan.problems instead of being thrown. The animals
// point at their exhibitor by its position in plan.exhibitors, so that list may only grow at its
// end; sorting it or removing from it would give animals to the wrong exhibitor.
ImportPlan planImport(const QList<EntryParticipant>& participants, const QList<LocalBreed>& breeds,
                      const Dataset& exhibitorColumns, const Dataset& animalColumns)
{
    ImportPlan plan;
    QHash<QString, int> breedByName;
    for (int i = 0; i < breeds.size(); ++i) {
        // Names are matched without regard to case, and of two breeds with the same name the first
        // in `breeds` is kept.
        const QString key = breeds[i].name.toLower();
        if (!breedByName.contains(key))
            breedByName.insert(key, i);
    }

    // Every group's breed and variant must be known here before anything is written.
    for (const EntryParticipant& p : participants) {
        for (const EntryGroup& g : p.groups) {
            const int b = breedIndex(breedByName, g.race);
            if (b < 0) {
                plan.problems << participantName(p) + QStringLiteral(": Race ") + quoted(g.race) +
                                     QStringLiteral(" ikke fundet.");
            } else if (variantIndex(breeds[b], g.variant.trimmed()) < 0) {
                plan.problems << participantName(p) + QStringLiteral(": Race ") + quoted(g.race) +
                                     QStringLiteral(", variant ") + quoted(g.variant.trimmed()) +
                                     QStringLiteral(" ikke fundet.");
            }
        }
    }

    const auto checkColumn = [&](const EntryParticipant& p, const Dataset& columns, const QString& column,
                                 const QVariant& value) {
        // A column that the dataset does not have is passed over without a problem.
        const int index = columns.fieldIndex(column);
        if (index < 0)
            return;
        const QString problem = columnProblem(columns.fieldDef(index), value);
        if (!problem.isEmpty())
            plan.problems << participantName(p) + QStringLiteral(": ") + problem;
    };

    QHash<int, int> byBreeder;
    QHash<QString, int> byAddress;
    QHash<QString, int> counts; // exhibitor, breed, variant and class: animals made so far
    for (const EntryParticipant& p : participants) {
        // As the database will hold them, so that they are matched as they will be found later.
        FittedTexts fitted;
        NewExhibitor made = newExhibitor(p);
        // The pointers let the fitted text replace the original inside `made`, so the matching,
        // the checks and the writing below all use the text as it will be stored.
        for (auto [column, value] : {std::pair{QStringLiteral("Fornavn"), &made.fornavn},
                                     {QStringLiteral("Efternavn"), &made.efternavn},
                                     {QStringLiteral("Adresse"), &made.adresse},
                                     {QStringLiteral("Postnr"), &made.postnr},
                                     {QStringLiteral("By"), &made.by},
                                     {QStringLiteral("eMail"), &made.eMail},
                                     {QStringLiteral("Telefon"), &made.telefon}}) {
            const int at = exhibitorColumns.fieldIndex(column);
            if (at >= 0)
                *value = fitted.fit(participantName(p), exhibitorColumns.fieldDef(at), *value);
        }
        // A participant with a breeder number is matched on that number alone: if it is new, a new
        // exhibitor is made even when the address is known. One without a number is matched by
        // address, also against exhibitors that have a number. So after number 1234 at "Vej 1", a
        // participant without number at "vej 1" with the same postcode adds animals to exhibitor
        // 1234.
        int index = -1;
        if (made.avlernr > 0)
            index = byBreeder.value(made.avlernr, -1);
        // Without an address every participant without breeder number and postcode would be one exhibitor.
        else if (!made.adresse.isEmpty())
            index = byAddress.value(addressKey(made.adresse, made.postnr), -1);
        // Only the first participant matched to an exhibitor supplies name, address and phone. A
        // later one adds its animal groups, and its own fitting notes are dropped together with
        // `made`.
        if (index < 0) {
            index = int(plan.exhibitors.size());
            plan.exhibitors << made;
            plan.fitted.add(fitted);
            if (made.avlernr > 0)
                byBreeder.insert(made.avlernr, index);
            if (!made.adresse.isEmpty()) {
                // As the exhibitor list finds them: the first by name.
                const QString key = addressKey(made.adresse, made.postnr);
                const auto it = byAddress.constFind(key);
                // Compares last name, then first name. Several numbered exhibitors can share an
                // address, and the key must point at the one that sorts first: with "Berg" stored
                // and "Ager" coming later at the same address, the key moves to "Ager".
                const auto before = [&](const NewExhibitor& a, const NewExhibitor& b) {
                    const int c =
                        Dataset::compareValues(Data::FieldType::String, textValue(a.efternavn), textValue(b.efternavn));
                    return c != 0 ? c < 0
                                  : Dataset::compareValues(Data::FieldType::String, textValue(a.fornavn),
                                                           textValue(b.fornavn)) < 0;
                };
                if (it == byAddress.constEnd() || before(made, plan.exhibitors[*it]))
                    byAddress.insert(key, index);
            }
            if (made.efternavn.isEmpty())
                plan.problems << participantName(p) + QStringLiteral(": Efternavn mangler (navnet er tomt).");
            for (const auto& [column, value] : exhibitorValues(made))
                checkColumn(p, exhibitorColumns, column, textValue(value));
        }

        for (const EntryGroup& g : p.groups) {
            int b = breedIndex(breedByName, g.race.trimmed());
            if (b < 0)
                b = breedIndex(breedByName, g.race);
            // The first pass has already listed this breed as a problem, so skipping the group
            // hides nothing from the user.
            if (b < 0)
                continue;
            const LocalBreed& breed = breeds[b];
            const int v = variantIndex(breed, g.variant.trimmed());
            if (v < 0)
                continue;
            // Only the first letter of the class text counts, so "K1" is taken as "K". The
            // column's definition is used for fitting when there is one.
            const int klasseAt = animalColumns.fieldIndex(QStringLiteral("Klasse"));
            const QString klasse = klasseAt < 0 ? g.klasse.trimmed().left(1)
                                                : plan.fitted.fit(participantName(p), animalColumns.fieldDef(klasseAt),
                                                                  g.klasse.trimmed().left(1));
            // A group without a number asks for 0 animals and so makes none.
            const int wanted = g.antal.isValid() ? SysUtils::ParseIntLenient(g.antal.toString()) : 0;
            const QString& variantName = breed.variants[v].first;
            const QString& variantKey = breed.variants[v].second;
            const QString countKey = QString::number(index) + kSep + breed.key + kSep + variantKey + kSep + klasse;
            // `wanted` is a total for this exhibitor, breed, variant and class, not an addition.
            // If a first group asks for 3, three animals are made; a second group with the same
            // key asking for 5 adds two, and one asking for 2 adds none.
            int count = counts.value(countKey);
            if (count >= wanted)
                continue;
            // The animal rules, checked here once for the group instead of refusing its first animal.
            const QString group =
                QStringLiteral(", race ") + quoted(breed.name) + QStringLiteral(", variant ") + quoted(variantName);
            if (klasse.isEmpty())
                plan.problems << participantName(p) + group + QStringLiteral(": Klasse mangler.");
            else if (breed.classQGroup && klasse != QLatin1String("Q"))
                plan.problems << participantName(p) + group + QStringLiteral(": klasse ") + quoted(klasse) +
                                     QStringLiteral(" passer ikke til en race der benyttes i klasse Q.");
            else if (!breed.classQGroup && klasse == QLatin1String("Q"))
                plan.problems << participantName(p) + group +
                                     QStringLiteral(": klasse \"Q\" passer ikke til en race der IKKE benyttes i "
                                                    "klasse Q.");
            if (variantKey.isEmpty())
                plan.problems << participantName(p) + group + QStringLiteral(": varianten har ingen nøgle.");
            // In class K the variant's name doubles as the second class, which that class must
            // have; in the other classes the column stays empty.
            const QString andreklasser = klasse == QLatin1String("K") ? variantName : QString();
            if (klasse == QLatin1String("K") && andreklasser.isEmpty())
                plan.problems << participantName(p) + group + QStringLiteral(": Andreklasser mangler til klasse K.");
            checkColumn(p, animalColumns, QStringLiteral("Klasse"), textValue(klasse));
            checkColumn(p, animalColumns, QStringLiteral("Andreklasser"), textValue(andreklasser));
            // Continues from the animals already made under this key. They are added even if
            // problems were found above, since importParticipants discards the whole plan in that
            // case.
            for (; count < wanted; ++count)
                plan.animals << NewAnimal{index, breed.key, variantKey, klasse, andreklasser};
            counts.insert(countKey, count);
        }
    }
    return plan;
}

QList<EntryParticipant> entryParticipants(Dataset& cdsTempDeltagere, Dataset& cdsTempDyrGruppe)
{
    QList<EntryParticipant> list;
    if (!cdsTempDeltagere.active())
        return list;
    // The whole tables, not the views: the group dataset may be a detail showing one participant's groups.
    QHash<QString, QList<std::pair<QString, EntryGroup>>> groupsOf;
    if (cdsTempDyrGruppe.active()) {
        const Dataset& g = cdsTempDyrGruppe;
        const int owner = g.fieldIndex(QStringLiteral("AutoNrFoerer"));
        const int nr = g.fieldIndex(QStringLiteral("AutoNrKanin"));
        const int race = g.fieldIndex(QStringLiteral("Race"));
        const int klasse = g.fieldIndex(QStringLiteral("Klasse"));
        const int variant = g.fieldIndex(QStringLiteral("Variant"));
        const int antal = g.fieldIndex(QStringLiteral("Antal"));
        for (const RecordPtr& r : g.store()->records()) {
            EntryGroup group{textOf(g, r, race), textOf(g, r, klasse), textOf(g, r, variant),
                             antal < 0 ? QVariant() : g.valueOf(*r, antal)};
            // Filed under the participant's number as text, so the participant loop below can
            // fetch its groups in one look-up. Groups whose owner is not among the participants
            // are never picked up.
            groupsOf[textOf(g, r, owner)].append({textOf(g, r, nr), group});
        }
    }
    const Dataset& d = cdsTempDeltagere;
    const auto at = [&d](const char* name) { return d.fieldIndex(QString::fromLatin1(name)); };
    const int autoNr = at("AutoNrFoerer"), navn = at("Navn"), adresse = at("Adresse"), postBy = at("PostBy"),
              email = at("Email"), fast = at("FastTlf"), mobil = at("MobilTlf"), telefon = at("Telefon"), ua = at("UA"),
              avlernummer = at("Avlernummer");
    for (const RecordPtr& r : d.store()->records()) {
        EntryParticipant p;
        p.autoNr = textOf(d, r, autoNr);
        p.navn = textOf(d, r, navn);
        p.adresse = textOf(d, r, adresse);
        p.postBy = textOf(d, r, postBy);
        p.email = textOf(d, r, email);
        p.fastTlf = textOf(d, r, fast);
        p.mobilTlf = textOf(d, r, mobil);
        p.telefon = textOf(d, r, telefon);
        p.avlernummer = textOf(d, r, avlernummer);
        p.ua = ua >= 0 && Data::flagIsTrue(d.valueOf(*r, ua));
        auto groups = groupsOf.value(p.autoNr);
        // The numbers are compared as text, so "10" comes before "2".
        std::stable_sort(groups.begin(), groups.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        for (const auto& g : groups)
            p.groups << g.second;
        list << p;
    }
    // The order matters to planImport, where the first participant with a given breeder number or
    // address becomes the exhibitor. Sorting here makes that choice independent of how the grid is
    // sorted. These numbers too are compared as text.
    std::stable_sort(list.begin(), list.end(), [](const EntryParticipant& a, const EntryParticipant& b) {
        return a.autoNr.compare(b.autoNr) < 0;
    });
    return list;
}

// Joins the local tables into plain structs in two steps: the variants are first grouped by their
// breed's key, with their names looked up in the variant list, and the breeds then collect their
// own group. That way the variant table is read once instead of once for each breed.
QList<LocalBreed> localBreeds(TdmMain& dm)
{
    QHash<QString, QList<std::pair<int, std::pair<QString, QString>>>> variantsOf;
    {
        const Dataset& v = dm.cdsVariant;
        const int race = v.fieldIndex(QStringLiteral("RaceUQ"));
        const int sort = v.fieldIndex(QStringLiteral("Sortering"));
        const int entry = v.fieldIndex(QStringLiteral("VariantUQ"));
        const int listName = dm.cdsVarlist.fieldIndex(QStringLiteral("Variant"));
        for (const RecordPtr& r : v.store()->records()) {
            const QString key = v.valueOf(*r, entry).toString();
            const RecordPtr e = dm.cdsVarlist.lookup(Data::Col::Uniquekey, key);
            // A variant whose entry is missing from the list keeps its key and gets an empty name.
            const QString name = e ? dm.cdsVarlist.valueOf(*e, listName).toString() : QString();
            variantsOf[v.valueOf(*r, race).toString()].append({v.valueOf(*r, sort).toInt(), {name, key}});
        }
    }
    QList<LocalBreed> breeds;
    Dataset& b = dm.cdsRaceSrch2;
    const int key = b.fieldIndex(Data::Col::Uniquekey);
    const int name = b.fieldIndex(QStringLiteral("Race"));
    const int groupKey = b.fieldIndex(QStringLiteral("GruppeUQ"));
    const int classQ = dm.cdsGruppe.fieldIndex(QStringLiteral("KlasseQ"));
    // Walks the view in its own order, which decides in planImport which of two breeds with the
    // same name is used.
    for (int row = 0; row < b.recordCount(); ++row) {
        LocalBreed breed;
        breed.key = b.value(row, key).toString();
        breed.name = b.value(row, name).toString();
        if (const RecordPtr g = dm.cdsGruppe.lookup(Data::Col::Uniquekey, b.value(row, groupKey)))
            breed.classQGroup = Data::flagIsTrue(dm.cdsGruppe.valueOf(*g, classQ));
        auto variants = variantsOf.value(breed.key);
        // By sort number, and by key where the numbers are equal, so the order is the same from
        // run to run.
        std::stable_sort(variants.begin(), variants.end(), [](const auto& x, const auto& y) {
            return x.first != y.first ? x.first < y.first : x.second.second < y.second.second;
        });
        for (const auto& v : variants)
            breed.variants << v.second;
        breeds << breed;
    }
    return breeds;
}

namespace {

// Puts the cursor of `ds` on the row, so that a detail follows it and the rules read it.
void makeCurrent(Dataset& ds, const RecordPtr& record)
{
    // Spares a cursor move, and the refresh of linked details that comes with it, when several
    // animals in a row belong to the same exhibitor.
    if (ds.currentRecord() == record)
        return;
    const int row = ds.rowOf(record);
    // The record may have been removed or hidden from the view since it was found. Going on would
    // let the rules read some other row.
    if (row < 0)
        throw Error(QStringLiteral("En række er ikke længere i ") + ds.objectName() + QLatin1Char('.'));
    ds.moveTo(row);
}

// The newest row of the dataset's change log: the row just posted with write-through off.
RecordPtr posted(Dataset& ds)
{
    const auto& changes = ds.store()->changes();
    return changes.empty() ? ds.currentRecord() : changes.back().record;
}

// Keeps the widgets of the datasets quiet for as long as it lives.
class QuietControls
{
public:
    explicit QuietControls(std::initializer_list<Dataset*> datasets) : m_datasets(datasets)
    {
        for (Dataset* ds : m_datasets)
            ds->disableControls();
    }
    ~QuietControls()
    {
        // Woken in the reverse of the order in which they were silenced.
        for (auto it = m_datasets.rbegin(); it != m_datasets.rend(); ++it)
            (*it)->enableControls();
    }
    QuietControls(const QuietControls&) = delete;
    QuietControls& operator=(const QuietControls&) = delete;

private:
    std::vector<Dataset*> m_datasets;
};

// Hides every row of the animal list that the left-ear rule walks, for as long as it lives; nothing when the list is
// filtered already.
class MarksCheckedAbove
{
public:
    // Remembers whether the filter is this object's own, so that the destructor does not clear one
    // that somebody else had set.
    explicit MarksCheckedAbove(Dataset& list) : m_list(list), m_hidden(!list.filtered())
    {
        if (m_hidden)
            m_list.setFilter([](const Dataset&, const Data::Record&) { return false; });
    }
    ~MarksCheckedAbove()
    {
        if (m_hidden)
            m_list.clearFilter();
    }
    MarksCheckedAbove(const MarksCheckedAbove&) = delete;
    MarksCheckedAbove& operator=(const MarksCheckedAbove&) = delete;

private:
    Dataset& m_list;
    bool m_hidden;
};

// The show's animals all in the animal dataset's view for as long as it lives, found by row: as a detail of the
// exhibitors it would read all 30,000 animals again at every change of exhibitor. Linked again as the data module
// links them when it goes.
class AllAnimalsInView
{
public:
    // The master is noted before the link is cut, because the destructor needs it to link the
    // animals again; without a master nothing is cut or linked.
    explicit AllAnimalsInView(Dataset& animals) : m_animals(animals), m_master(animals.master())
    {
        if (m_master)
            m_animals.clearMaster();
        m_rows.reserve(m_animals.recordCount());
        // Numbered after the link is gone, when the view holds the animals of all exhibitors.
        for (int row = 0; row < m_animals.recordCount(); ++row)
            m_rows.insert(m_animals.recordAt(row).get(), row);
    }
    ~AllAnimalsInView()
    {
        if (m_master)
            m_animals.setMaster(m_master, {Data::Col::Uniquekey}, {QStringLiteral("UdstillerUQ")});
    }
    AllAnimalsInView(const AllAnimalsInView&) = delete;
    AllAnimalsInView& operator=(const AllAnimalsInView&) = delete;

    // The take-over changes none of the fields the animals are ordered by, so the rows stay where they were.
    void makeCurrent(const RecordPtr& record)
    {
        // The stored row is only a hint: it is used if the record still stands there, and
        // otherwise the slower search through the view finds it.
        int row = m_rows.value(record.get(), -1);
        if (row < 0 || m_animals.recordAt(row) != record)
            row = m_animals.rowOf(record);
        if (row < 0)
            throw Error(QStringLiteral("Et dyr er ikke længere i skuens dyr."));
        m_animals.moveTo(row);
    }

private:
    Dataset& m_animals;
    Dataset* m_master;
    QHash<const Data::Record*, int> m_rows;
};

// Write-through off for the length of a bulk write; back as it was on every way out.
class BulkWrite
{
public:
    explicit BulkWrite(TdmMain& dm) : m_dm(dm), m_was(dm.GeneralAfterPostActive) { dm.GeneralAfterPostActive = false; }
    ~BulkWrite() { m_dm.GeneralAfterPostActive = m_was; }
    bool wasWriteThrough() const { return m_was; }
    // Gives the flag back before the scope ends, so that ApplyUpdates runs with the setting the
    // caller had. The destructor then sets the same value once more, which changes nothing.
    void end() { m_dm.GeneralAfterPostActive = m_was; }
    BulkWrite(const BulkWrite&) = delete;
    BulkWrite& operator=(const BulkWrite&) = delete;

private:
    TdmMain& m_dm;
    bool m_was;
};

// Expects a plan without problems and an exhibitor table that was empty. Exhibitors are posted
// before animals, because an animal can only be made with its exhibitor in focus, and they are
// applied in the same order. A failure at any point before the final commit cancels both logs and
// rethrows.
void writeImport(TdmMain& dm, const ImportPlan& plan)
{
    Dataset& exhibitors = dm.cdsUdstiller;
    Dataset& animals = dm.cdsDyr;
    // Older unwritten work first, so that giving up the import never gives it up.
    for (Dataset* ds : {&exhibitors, &animals}) {
        if (ds->store()->hasChanges())
            dm.ApplyUpdates(*ds);
    }
    // Declared before the bulk guard and therefore released after it: the widgets wake up only
    // when the write-through flag is back.
    const QuietControls quiet{&animals, &dm.cdsDyrList, &dm.cdsDyrListSrch2};
    BulkWrite bulk(dm);
    std::vector<RecordPtr> made;
    made.reserve(size_t(plan.exhibitors.size()));
    bool exhibitorsStored = false;
    try {
        for (const NewExhibitor& e : plan.exhibitors) {
            Data::EditScope row(exhibitors, Data::EditScope::Append);
            // Without a breeder number the column is left untouched instead of getting 0.
            if (e.avlernr > 0)
                exhibitors.field(QStringLiteral("Avlernr")).setValue(e.avlernr);
            for (const auto& [column, value] : exhibitorValues(e))
                exhibitors.field(column).setValue(textValue(value));
            exhibitors.field(QStringLiteral("Ungdomsmedlem")).setValue(Data::flagValue(e.ungdomsmedlem));
            row.post();
            // Runs parallel to plan.exhibitors, so that an animal's `exhibitor` index finds its
            // stored row here. The record is kept instead of a row number because rows can move as
            // more are added.
            made.push_back(posted(exhibitors));
        }
        // The exhibitors are new: each one's animals are numbered from 1 in the order they are made, as the
        // rules number the animals of the exhibitor in focus. The view holds all animals meanwhile.
        const AllAnimalsInView all(animals);
        std::vector<int> numbered(made.size(), 0);
        for (const NewAnimal& a : plan.animals) {
            // UdstillerUQ is not set below: the new animal belongs to the exhibitor in focus, so
            // the cursor must stand on the right one before the append begins.
            makeCurrent(exhibitors, made[size_t(a.exhibitor)]);
            Data::EditScope row(animals, Data::EditScope::Append);
            // Counted here for each exhibitor: the first animal gets 1, the next 2, also when
            // animals of other exhibitors come in between.
            animals.field(QStringLiteral("Sortering")).setValue(++numbered[size_t(a.exhibitor)]);
            animals.field(QStringLiteral("RaceUQ")).setValue(a.raceUQ);
            animals.field(QStringLiteral("Variant")).setValue(a.variantUQ);
            animals.field(QStringLiteral("Klasse")).setValue(a.klasse);
            animals.field(QStringLiteral("Ungdomsmedlem"))
                .setValue(Data::flagValue(plan.exhibitors[a.exhibitor].ungdomsmedlem));
            if (!a.andreklasser.isEmpty())
                animals.field(QStringLiteral("Andreklasser")).setValue(a.andreklasser);
            row.post();
        }
        bulk.end();
        // If the caller had already switched write-through off, the rows stay in the change logs
        // and writing them is left to that caller.
        if (bulk.wasWriteThrough()) {
            dm.ApplyUpdates(exhibitors);
            // Set between the two writes, so that the handler below can tell whether the database
            // already has the exhibitors.
            exhibitorsStored = true;
            dm.ApplyUpdates(animals);
        }
    } catch (...) {
        bulk.end();
        // The animals go before the exhibitors they belong to. Once the exhibitors have been
        // applied, cancelling their log no longer takes them away, which is why they are removed
        // one by one below.
        animals.store()->cancelUpdates();
        exhibitors.store()->cancelUpdates();
        if (exhibitorsStored) {
            // The exhibitors went in without their animals: they go again, so that the import can run once more.
            for (const RecordPtr& r : made)
                exhibitors.store()->remove(r);
            try {
                dm.ApplyUpdates(exhibitors);
            } catch (...) {
                // A failure while clearing up is swallowed here, so that the rethrow below reports
                // the error that stopped the import.
                exhibitors.store()->cancelUpdates();
            }
        }
        throw;
    }
    dm.CommitTransactions();
}

// Classes the show does not have go into the list of problems, once for each exhibitor and class.
void addClassProblems(ImportPlan& plan, const QStringList& openClasses)
{
    QSet<QString> listed;
    for (const NewAnimal& a : std::as_const(plan.animals)) {
        // The text includes the reason, so an exhibitor with twenty animals in one missing class
        // gets a single line, and one with two missing classes gets a line for each.
        const QString wrong = Data::classTextProblem(a.klasse, openClasses);
        if (wrong.isEmpty())
            continue;
        const NewExhibitor& e = plan.exhibitors.at(a.exhibitor);
        const QString line = e.efternavn + QStringLiteral(", ") + e.fornavn + QStringLiteral(": ") + wrong;
        if (!listed.contains(line)) {
            listed.insert(line);
            plan.problems << line;
        }
    }
}

} // namespace

ImportOutcome importParticipants(TdmMain& dm, const QString& forkortelse, Dataset& cdsTempDeltagere,
                                 Dataset& cdsTempDyrGruppe)
{
    // Looks at the whole store, so a filter on the view cannot hide existing exhibitors. The rest
    // relies on the table being empty: planImport matches participants only among themselves, and
    // writeImport numbers the animals from 1.
    if (!dm.cdsUdstiller.store()->records().empty()) {
        warn(QStringLiteral("Kan ikke importere tilmeldinger når der findes udstillere."));
        return ImportOutcome::Stopped;
    }
    if (!cdsTempDeltagere.active() || cdsTempDeltagere.isEmpty())
        return ImportOutcome::Stopped;
    if (!confirmed(QStringLiteral("Indlæs deltager og dyre-gruppe oplysninger ?")))
        return ImportOutcome::Stopped;
    ImportPlan plan =
        planImport(entryParticipants(cdsTempDeltagere, cdsTempDyrGruppe), localBreeds(dm), dm.cdsUdstiller, dm.cdsDyr);
    // Added before the plan is judged, so that the user sees the class problems in the same list
    // as the others.
    addClassProblems(plan, Data::openClassLetters(dm.cdsSkue));
    if (!plan.problems.isEmpty())
        throw Error(QStringLiteral("Tilmeldingerne er ikke indlæst; intet er gemt. Ret dette først:") + kLineBreak +
                    plan.problems.join(kLineBreak));

    Dataset& show = dm.cdsSkue;
    // Checked before the first write, since the edit below needs a show row to work on.
    if (show.isEmpty())
        throw Error(QStringLiteral("Skuens oplysninger mangler; udfyld dem under Skuens oplysninger først."));
    {
        Data::EditScope row(show);
        // Stored and committed separately, ahead of the exhibitors and animals.
        show.field(QStringLiteral("WebForkortelse")).setValue(textValue(forkortelse));
        row.post();
    }
    dm.CommitTransactions();
    writeImport(dm, plan);
    // Reached only when writeImport did not throw, so the step is not marked as done for an import
    // that failed.
    advanceStep(dm, 3);
    if (!plan.fitted.isEmpty())
        Dialogs::ShowInformationMessage(QStringLiteral("Tilmeldingerne er indlæst.") + kLineBreak +
                                        plan.fitted.report());
    return ImportOutcome::Imported;
}

// ------------------------------------------------------------------------------------------------ entries

void prepareAnnouncedGrid(Dataset& cdsTempDyr)
{
    for (int i = 0; i < cdsTempDyr.fieldCount(); ++i) {
        Data::FieldDef& def = cdsTempDyr.fieldDef(i);
        // Leaves the birth date as the single column the user can correct before the take-over.
        // The breed and variant keys stay in the dataset, where the look-ups need them, and are
        // merely hidden below.
        def.readOnly = def.name != QLatin1String("foeddato");
        if (def.name == QLatin1String("raceUQ") || def.name == QLatin1String("varlistUQ"))
            def.visible = false;
    }
}

// One button with two outcomes. If the herd book already has animals for this show, they are
// fetched and left open in `cdsTempDyr` for takeOverAnnouncedAnimals; if it has none, the local
// entries are uploaded after two more questions. The fetch therefore has to come first, and a
// failed one must not be read as "no animals", since that would lead on to an upload.
CheckOutcome checkOrUploadEntries(TdmMain& dm, Dataset& cdsTempDyr, const std::function<void()>& beforeFetch)
{
    if (beforeFetch)
        beforeFetch();
    // Closed before the question, so that after a "no" there are no earlier animals left that
    // could be taken over.
    if (cdsTempDyr.active())
        cdsTempDyr.close();
    if (!confirmed(QStringLiteral("Vil du tjekke for anmeldelser online? Hvis der findes anmeldelser hentes disse og "
                                  "skue lukkes i stambog.") +
                   kLineBreak +
                   QStringLiteral("Hvis der ikke tidligere er overført dyr online fra denne skue, fortsæt for at "
                                  "upload anmeldelser til stambog.")))
        return CheckOutcome::Stopped;
    const Data::Field id = dm.cdsSkue.field(Data::Col::Skue::StambogID);
    const QString host = herdBookHost();
    if (dm.cdsSkue.isEmpty() || id.isNull())
        throw Error(QStringLiteral("Skuen er ikke oprettet i ") + host +
                    QStringLiteral(" endnu; opret den under Skuens oplysninger først."));
    const int stambogId = id.asInteger();
    {
        const auto client = Web::CreateWebClient();
        const int result = HerdBook::GetEntryForms(*client, stambogId, cdsTempDyr);
        if (result <= 0 || !cdsTempDyr.active()) {
            // Noted before closing, because the warning tells whether the dataset had been opened.
            const bool open = cdsTempDyr.active();
            if (open)
                cdsTempDyr.close();
            warn(QStringLiteral("Hent dyr fra stambog fejlede. ") + QString::number(result) + QStringLiteral(" / ") +
                 (open ? QStringLiteral("True") : QStringLiteral("False")) + kLineBreak +
                 webFailureReason(QStringLiteral("Svaret indeholdt ingen dyr, der kunne læses.")));
            return CheckOutcome::FetchFailed;
        }
    }
    if (!cdsTempDyr.isEmpty()) {
        // Animals announced for another show must never be taken over into this one: the answer is refused whole.
        const int showAt = cdsTempDyr.fieldIndex(QStringLiteral("skueID"));
        int foreign = 0;
        // Without a skueID column the loop does not run, and a row whose skueID is null is not
        // counted as foreign.
        for (int row = 0; showAt >= 0 && row < cdsTempDyr.recordCount(); ++row) {
            const QVariant skueId = cdsTempDyr.value(row, showAt);
            if (skueId.isValid() && skueId.toLongLong() != stambogId)
                ++foreign;
        }
        if (foreign > 0) {
            cdsTempDyr.close();
            warn(QStringLiteral("Hent dyr fra stambog fejlede. ") + host + QStringLiteral(" sendte ") +
                 QString::number(foreign) +
                 (foreign == 1 ? QStringLiteral(" anmeldt dyr") : QStringLiteral(" anmeldte dyr")) +
                 QStringLiteral(" fra en anden skue (skueID forskellig fra denne skues id ") +
                 QString::number(stambogId) + QStringLiteral("). Intet er hentet; kontakt foreningen."));
            return CheckOutcome::FetchFailed;
        }
        prepareAnnouncedGrid(cdsTempDyr);
        return CheckOutcome::AnimalsOnline;
    }
    // The second question is asked only after a yes to the first.
    if (!confirmed(QStringLiteral("Der findes ingen dyr online i stambog til denne skue.") + kLineBreak +
                   QStringLiteral("Har du tildelt katalognumre?")) ||
        !confirmed(QStringLiteral("Vil du overføre dyr til online databasen (stambog)?")))
        return CheckOutcome::Stopped;

    // Every exhibitor's animals must have their catalogue numbers.
    QSet<QString> exhibitorKeys;
    // The keys are collected first, so that animals whose exhibitor is not in the table are passed
    // over below: they neither block the upload nor count as something to send.
    const int exhibitorKey = dm.cdsUdstiller.fieldIndex(Data::Col::Uniquekey);
    for (const RecordPtr& r : dm.cdsUdstiller.store()->records())
        exhibitorKeys.insert(dm.cdsUdstiller.valueOf(*r, exhibitorKey).toString());
    const Dataset& animals = dm.cdsDyr;
    const int owner = animals.fieldIndex(QStringLiteral("UdstillerUQ"));
    const int number = animals.fieldIndex(QStringLiteral("Katalognr"));
    bool any = false;
    for (const RecordPtr& r : animals.store()->records()) {
        if (!exhibitorKeys.contains(animals.valueOf(*r, owner).toString()))
            continue;
        any = true;
        const QVariant nr = animals.valueOf(*r, number);
        // The first animal whose number is null, 0 or negative stops the upload, without looking
        // at the rest.
        if (!nr.isValid() || nr.toInt() <= 0) {
            warn(QStringLiteral("Der er IKKE tildelt katalognumre."));
            return CheckOutcome::Stopped;
        }
    }
    // The loop also ends without complaint when it found no animals at all, so that case is caught
    // separately.
    if (!any) {
        warn(QStringLiteral("Der findes INGEN dyr at overføre."));
        return CheckOutcome::Stopped;
    }

    const Json::Value document = HerdBook::EntryDocument(dm);
    const auto client = Web::CreateWebClient();
    const int result = HerdBook::UploadEntries(*client, stambogId, document);
    // The result 1 is the single value taken as accepted; any other number is reported as a failed
    // upload and the step stays where it was.
    if (result != 1) {
        // Recorded as done, the step would close the menu's entry on entries the herd book never got.
        warn(QStringLiteral("Tilmeldingerne blev ikke overført til ") + host + QStringLiteral(". Værdi=") +
             QString::number(result) + kLineBreak +
             webFailureReason(QStringLiteral("Svaret fra ") + host + QStringLiteral(" sagde ikke \"ok\".")));
        return CheckOutcome::UploadFailed;
    }
    advanceStep(dm, 6);
    Dialogs::ShowInformationMessage(host + QStringLiteral(" er ajourført ") + QString::number(result) + kLineBreak +
                                    Web::LastWebError);
    return CheckOutcome::Uploaded;
}

// ------------------------------------------------------------------------------------------------ take-over

bool boughtIn(const QVariant& exhibitorAvlernr, const QString& hojreoere)
{
    // For exhibitor 1234 the right ear "1234" gives false and "987" gives true. An exhibitor
    // without a breeder number or an animal without a right-ear mark gives false, because there is
    // nothing to compare.
    const int breeder = exhibitorAvlernr.isValid() ? exhibitorAvlernr.toInt() : 0;
    return breeder > 0 && !hojreoere.isEmpty() && SysUtils::ParseIntLenient(hojreoere) != breeder;
}

namespace {

// One value of the announced animal for the local animal, and the progress marker after it.
struct Assignment
{
    QString field;
    QVariant value;
    int pAfter = 0; // 0: the marker stays
    // False keeps the local value, yet `pAfter` still moves the marker.
    bool set = true;
};

// A price as the money columns hold it, in hundredths.
QVariant cents(const QVariant& v)
{
    // Rounded instead of cut: 19.99 times 100 is slightly below 1999 as a double, and cutting
    // would store 1998. A null price stays null.
    return v.isValid() ? QVariant(qlonglong(std::llround(v.toDouble() * 100.0))) : QVariant();
}

QVariant dateOf(const QVariant& v)
{
    // Null stays null, and a value with a time of day loses the time, so that only the date is
    // compared and stored.
    if (!v.isValid())
        return QVariant();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

// The indexes of the announced animals' fields, found once.
struct AnnouncedFields
{
    // A field that the answer does not have gets the index -1, which the reader in `assignments`
    // turns into null.
    explicit AnnouncedFields(const Dataset& ds)
    {
        const auto at = [&ds](const char* name) { return ds.fieldIndex(QString::fromLatin1(name)); };
        id = at("id");
        katalognr = at("katalognr");
        raceUQ = at("raceUQ");
        varlistUQ = at("varlistUQ");
        koen = at("koen");
        foeddato = at("foeddato");
        hojreoere = at("hojreoere");
        venstreoere = at("venstreoere");
        tilsalg = at("tilsalg");
        salgspris = at("salgspris");
        bem = at("bem");
        vaegt = at("vaegt");
        ungdyr = at("ungdyr");
        farRegnr = at("farRegnr");
        morRegnr = at("morRegnr");
        kaninNavn = at("kaninNavn");
        afkomFoeddato = at("afkomFoeddato");
        afkomVarlistUQ = at("afkomVarlistUQ");
        afkomVenstreoere = at("afkomVenstreoere");
        ikkeMoedt = at("ikkeMoedt");
        erklaering1 = at("erklaering1");
        erklaering2 = at("erklaering2");
        regnr = at("regnr");
        aarstal = at("aarstal");
        farve = at("farve");
    }
    int id, katalognr, raceUQ, varlistUQ, koen, foeddato, hojreoere, venstreoere, tilsalg, salgspris, bem, vaegt,
        ungdyr, farRegnr, morRegnr, kaninNavn, afkomFoeddato, afkomVarlistUQ, afkomVenstreoere, ikkeMoedt, erklaering1,
        erklaering2, regnr, aarstal, farve;
};

// The show's rows found by hash, built once for the whole take-over.
struct TakeOverTables
{
    // The records found here through the list and search datasets are later used as rows of
    // cdsDyr, cdsRacer and cdsVarlist, so each pair must be views of the same records. The tables
    // are not updated while the take-over runs.
    explicit TakeOverTables(TdmMain& dm)
    {
        Dataset& list = dm.cdsDyrList;
        const int nr = list.fieldIndex(QStringLiteral("Katalognr"));
        const int owner = list.fieldIndex(QStringLiteral("UdstillerUQ"));
        const int sort = list.fieldIndex(QStringLiteral("Sortering"));
        // In the list's order, so that of two animals with one number the list's first is found.
        for (int row = 0; row < list.recordCount(); ++row) {
            const QVariant n = list.value(row, nr);
            if (n.isValid() && !byNumber.contains(n.toInt()))
                byNumber.insert(n.toInt(), list.recordAt(row));
        }
        // Each exhibitor's animals by number, the first by their order.
        for (const RecordPtr& r : list.store()->records()) {
            const QVariant n = list.valueOf(*r, nr);
            if (!n.isValid())
                continue;
            // The number is unique only as far as the user kept it so, hence the exhibitor in the
            // key. If one exhibitor has two animals with number 12, the one with the lower
            // Sortering is kept; an empty Sortering counts as 0.
            const QString key = list.valueOf(*r, owner).toString() + kSep + QString::number(n.toInt());
            const auto it = ofExhibitor.constFind(key);
            if (it == ofExhibitor.constEnd() || list.valueOf(*r, sort).toInt() < list.valueOf(**it, sort).toInt())
                ofExhibitor.insert(key, r);
        }
        const Dataset& ex = dm.cdsUdstiller;
        const int exKey = ex.fieldIndex(Data::Col::Uniquekey);
        for (const RecordPtr& r : ex.store()->records()) {
            const QString k = ex.valueOf(*r, exKey).toString();
            if (!exhibitors.contains(k))
                exhibitors.insert(k, r);
        }
        Dataset& breeds = dm.cdsRaceSrch2;
        // OnlineUQ is the key by which the herd book names a breed, so an announced animal's
        // raceUQ is looked up here and not among the local keys. The variants below work the same
        // way.
        const int breedOnline = breeds.fieldIndex(QStringLiteral("OnlineUQ"));
        for (int row = 0; row < breeds.recordCount(); ++row) {
            const QString k = breeds.value(row, breedOnline).toString();
            // A breed never matched with the herd book has no key to be found by.
            if (!k.isEmpty() && !breedByOnline.contains(k))
                breedByOnline.insert(k, breeds.recordAt(row));
        }
        Dataset& variants = dm.cdsVarListSrch2;
        const int variantOnline = variants.fieldIndex(QStringLiteral("OnlineUQ"));
        for (int row = 0; row < variants.recordCount(); ++row) {
            const QString k = variants.value(row, variantOnline).toString();
            if (!k.isEmpty() && !variantByOnline.contains(k))
                variantByOnline.insert(k, variants.recordAt(row));
        }
    }
    QHash<int, RecordPtr> byNumber;
    QHash<QString, RecordPtr> ofExhibitor;
    QHash<QString, RecordPtr> exhibitors;
    QHash<QString, RecordPtr> breedByOnline;
    QHash<QString, RecordPtr> variantByOnline;
};

// One announced animal with what it was found as.
struct Announced
{
    int row = 0;
    QVariant katalognr;
    // Filled by lookUp from left to right. The one whose look-up fails is null, and so are those
    // after it, so they may be used only while `failedAt` is 0.
    RecordPtr listRow, exhibitor, animal, breed, variant;
    int failedAt = 0; // the marker at which it could not be found
    QString error;
    QList<Assignment> assigned; // Table 1 as checked, with the fetched texts made fit for their columns
};

QString numberText(const QVariant& katalognr) { return katalognr.isValid() ? katalognr.toString() : QString(); }

// Steps 1 to 5: the look-ups. The marker where one fails, and its error.
void lookUp(Announced& a, const Dataset& temp, const AnnouncedFields& f, const TakeOverTables& t, TdmMain& dm)
{
    const QString nr = quoted(numberText(a.katalognr));
    const auto fail = [&a](int p, const QString& text) {
        a.failedAt = p;
        a.error = text;
    };
    // The look-ups build on each other: the number gives a row in the list, the row its exhibitor,
    // and exhibitor and number together the animal. Breed and variant follow from the announced
    // row. The first failure ends the chain, so an animal gets at most one error here.
    a.listRow = a.katalognr.isValid() ? t.byNumber.value(a.katalognr.toInt()) : nullptr;
    if (!a.listRow)
        return fail(1, QStringLiteral("1) Katalognr ") + nr + QStringLiteral(", ikke fundet."));
    const QString owner =
        dm.cdsDyrList.valueOf(*a.listRow, dm.cdsDyrList.fieldIndex(QStringLiteral("UdstillerUQ"))).toString();
    a.exhibitor = t.exhibitors.value(owner);
    if (!a.exhibitor)
        return fail(2, QStringLiteral("2) Katalognr ") + nr + QStringLiteral(", ikke fundet."));
    // The list row served only to find the exhibitor. The animal to be changed is the exhibitor's
    // own first one with that number, which need not be the same row when a number is used twice.
    a.animal = t.ofExhibitor.value(owner + kSep + QString::number(a.katalognr.toInt()));
    if (!a.animal)
        return fail(3, QStringLiteral("3) Katalognr ") + nr + QStringLiteral(", ikke fundet."));
    const QString raceKey = temp.value(a.row, f.raceUQ).toString();
    a.breed = t.breedByOnline.value(raceKey);
    if (!a.breed)
        return fail(4, QStringLiteral("Race ") + quoted(raceKey) + QStringLiteral(" ikke fundet."));
    const QString variantKey = temp.value(a.row, f.varlistUQ).toString();
    a.variant = t.variantByOnline.value(variantKey);
    if (!a.variant)
        return fail(5, QStringLiteral("Variant ") + quoted(variantKey) + QStringLiteral(" ikke fundet."));
}

// Table 1: what the announced animal sets on the local one, in order, with the markers.
QList<Assignment> assignments(const Announced& a, const Dataset& temp, const AnnouncedFields& f,
                              const TakeOverTables& t, TdmMain& dm, const QString& currentHojreoere)
{
    // Reads a field of the announced row and gives null when the answer lacks the field.
    const auto v = [&](int field) { return field < 0 ? QVariant() : temp.value(a.row, field); };
    const auto text = [&](int field) { return v(field).toString(); };
    // A flag the herd book left out is false: the show stores "T" or "F", never nothing.
    const auto flag = [&](int field) { return Data::flagValue(Data::flagIsTrue(v(field))); };
    const auto when = [](bool condition, const char* field, const QVariant& value, int pAfter = 0) {
        return Assignment{QString::fromLatin1(field), value, pAfter, condition};
    };
    const int keyOfBreed = dm.cdsRacer.fieldIndex(Data::Col::Uniquekey);
    const int keyOfEntry = dm.cdsVarlist.fieldIndex(Data::Col::Uniquekey);
    // Two kinds of entries follow. Those with the condition `true` overwrite the local value even
    // with nothing, so a missing sex empties Koen. The others keep the local value when the herd
    // book sends none. The order has to stay, because the markers tell in an error message how far
    // an animal got.
    QList<Assignment> list;
    list << when(true, "RaceUQ", dm.cdsRacer.valueOf(*a.breed, keyOfBreed))
         << when(true, "Variant", dm.cdsVarlist.valueOf(*a.variant, keyOfEntry), 8)
         << when(true, "Koen", textValue(text(f.koen)));
    const QVariant born = dateOf(v(f.foeddato));
    list << when(born.isValid(), "Foeddato", born, 9) << when(!text(f.hojreoere).isEmpty(), "Hojreoere", v(f.hojreoere))
         << when(!text(f.venstreoere).isEmpty(), "Venstreoere", v(f.venstreoere), 10)
         << when(true, "Tilsalg", flag(f.tilsalg))
         << when(v(f.salgspris).isValid(), "Salgspris", cents(v(f.salgspris)), 11)
         << when(!text(f.bem).isEmpty(), "Bem", v(f.bem), 12)
         << when(v(f.vaegt).isValid() && v(f.vaegt).toDouble() > 0, "Vaegt", v(f.vaegt), 13)
         << when(true, "Ungdyr", flag(f.ungdyr), 14) << when(!text(f.farRegnr).isEmpty(), "FarRegnr", v(f.farRegnr))
         << when(!text(f.morRegnr).isEmpty(), "MorRegnr", v(f.morRegnr), 15)
         << when(!text(f.kaninNavn).isEmpty(), "KaninNavn", v(f.kaninNavn), 16);
    const QVariant litter = dateOf(v(f.afkomFoeddato));
    // Sets nothing; it is there to move the marker to 17 whether or not the animal has a litter.
    list << when(false, "UngerFoeddato", QVariant(), 17);
    if (litter.isValid()) {
        // An unknown litter variant is no error: the colour is left as it is and the rest of the
        // litter is still taken over. The animal's own variant, by contrast, stops it in lookUp.
        const RecordPtr colour = t.variantByOnline.value(text(f.afkomVarlistUQ));
        list << when(true, "UngerFoeddato", litter, 18)
             << when(bool(colour), "UngerFarve", colour ? dm.cdsVarlist.valueOf(*colour, keyOfEntry) : QVariant(), 19)
             << when(true, "UngerOerenumre", textValue(text(f.afkomVenstreoere)), 20);
    }
    list << when(true, "IkkeMoedt", flag(f.ikkeMoedt), 21) << when(true, "Erklaering1", flag(f.erklaering1))
         << when(true, "Erklaering2", flag(f.erklaering2)) << when(!text(f.regnr).isEmpty(), "Regnr", v(f.regnr))
         << when(v(f.aarstal).isValid() && v(f.aarstal).toInt() > 0, "Aarstal", v(f.aarstal), 22)
         << when(!text(f.farve).isEmpty(), "Farve", v(f.farve), 23);
    // The mark the animal will have afterwards: the fetched one, or the present one when none was
    // fetched.
    const QString rightEar = text(f.hojreoere).isEmpty() ? currentHojreoere : text(f.hojreoere);
    const QVariant breeder =
        dm.cdsUdstiller.valueOf(*a.exhibitor, dm.cdsUdstiller.fieldIndex(QStringLiteral("Avlernr")));
    // The flag is only ever turned on here. An animal that is not found to be bought in keeps
    // whatever Opkoebt it has.
    list << when(boughtIn(breeder, rightEar), "Opkoebt", Data::flagValue(true), 24);
    return list;
}

// The error dialog of a take-over that stopped, before the error itself is shown.
void showStopped(int n, int p, const QVariant& katalognr, int dyrStep)
{
    Dialogs::MessageDialog(QStringLiteral("Fejl: n = ") + QString::number(n) + QStringLiteral(", p = ") +
                               QString::number(p) + kLineBreak + QStringLiteral("katalognr = ") +
                               numberText(katalognr) + QStringLiteral(", dyrStep = ") + QString::number(dyrStep),
                           Dialogs::mtError);
}

} // namespace

// Goes through the announced animals twice. The first pass looks each one up, fits its values and
// works out in memory how the local row would end up, so that the rules can be judged without
// touching a dataset; the second pass writes exactly the values prepared in the first. `split`,
// when given, receives the time spent on checking, editing and writing. A problem found in the
// first pass throws before any animal is changed.
TakeOverOutcome takeOverAnnouncedAnimals(TdmMain& dm, Dataset& cdsTempDyr, const std::function<void()>& letPaint,
                                         TakeOverSplit* split)
{
    if (!cdsTempDyr.active() || cdsTempDyr.isEmpty())
        return TakeOverOutcome::Stopped;
    if (!confirmed(QStringLiteral("Ajourfør dyr oplysninger ?")))
        return TakeOverOutcome::Stopped;
    dm.CommitTransactions();

    QElapsedTimer clock;
    clock.start();
    const AnnouncedFields f(cdsTempDyr);
    const TakeOverTables tables(dm);
    // In the order of the herd book's ids, whatever order the grid shows.
    QList<Announced> announced;
    announced.reserve(cdsTempDyr.recordCount());
    for (int row = 0; row < cdsTempDyr.recordCount(); ++row) {
        Announced a;
        a.row = row;
        a.katalognr = f.katalognr < 0 ? QVariant() : cdsTempDyr.value(row, f.katalognr);
        announced << a;
    }
    // Sorts positions in the list, not the dataset, so the grid keeps its order. The order counts
    // when two announced animals lead to the same local one: the later id is written last and
    // wins.
    std::stable_sort(announced.begin(), announced.end(), [&](const Announced& x, const Announced& y) {
        return cdsTempDyr.value(x.row, f.id).toLongLong() < cdsTempDyr.value(y.row, f.id).toLongLong();
    });

    Dataset& animals = dm.cdsDyr;
    Dataset& exhibitors = dm.cdsUdstiller;
    const int fieldCount = int(animals.store()->fields().size());
    const auto at = [&animals](const char* name) { return animals.fieldIndex(QString::fromLatin1(name)); };
    const int klasseAt = at("Klasse"), ownerAt = at("UdstillerUQ"), markAt = at("Venstreoere"),
              rightAt = at("Hojreoere"), bornAt = at("Foeddato"), bemAt = at("Bem"), otherAt = at("Andreklasser"),
              boughtAt = at("Opkoebt"), variantAt = at("Variant"), raceAt = at("RaceUQ");
    const int youthAt = exhibitors.fieldIndex(QStringLiteral("Ungdomsmedlem"));
    const int groupAt = dm.cdsRacer.fieldIndex(QStringLiteral("GruppeUQ"));
    const int classQAt = dm.cdsGruppe.fieldIndex(QStringLiteral("KlasseQ"));
    QDate showStart = dm.cdsSkue.isEmpty() ? QDate() : dm.cdsSkue.field(QStringLiteral("FraDato")).asDate();
    // Stands for "no date": it replaces a missing start date of the show, and an animal born on it
    // is exempt from the age rule below.
    const QDate zero(1899, 12, 30);
    if (!showStart.isValid())
        showStart = zero;
    const QStringList openClasses = Data::openClassLetters(dm.cdsSkue);

    // Everything is looked up and checked before the first write: a take-over stopped half-way would leave the
    // show half updated.
    struct FirstProblem
    {
        int n = 0, p = 0;
        QVariant katalognr;
    };
    // The dialog shows where the first problem arose, while the error lists them all. Both places
    // that add to `problems` make sure that this is set, so it holds a value whenever the list is
    // not empty.
    std::optional<FirstProblem> first;
    QStringList problems;
    FittedTexts fitted;
    QHash<RecordPtr, QVector<QVariant>> after; // the animals as the take-over leaves them
    int n = 0;
    for (Announced& a : announced) {
        lookUp(a, cdsTempDyr, f, tables, dm);
        // Counted once its exhibitor is found, as the walk counts it.
        if (a.failedAt == 0 || a.failedAt >= 3)
            ++n;
        const QString who = QStringLiteral("Katalognr ") + quoted(numberText(a.katalognr)) + QStringLiteral(": ");
        const auto problem = [&](int p, const QString& text) {
            if (!first)
                first = FirstProblem{n, p, a.katalognr};
            // The look-ups' own errors name the number already.
            problems << (p <= 3 ? text : who + text);
        };
        if (a.failedAt) {
            problem(a.failedAt, a.error);
            continue;
        }
        // Starts from what an earlier announced animal has already made of the same local one, or
        // else from the stored values. Resized so that each field has a place even if the record
        // holds fewer values.
        QVector<QVariant> values = after.value(a.animal, a.animal->values);
        values.resize(fieldCount);
        // Follows the same numbering as the writing loop further down, so that a problem found
        // here names the point where the write would have stopped.
        int p = 7;
        const QString record = QStringLiteral("Katalognr ") + quoted(numberText(a.katalognr));
        a.assigned = assignments(a, cdsTempDyr, f, tables, dm, values.value(rightAt).toString());
        for (Assignment& s : a.assigned) {
            if (s.set) {
                const int index = animals.fieldIndex(s.field);
                // The fitted value is put back into the list, and the writing loop stores it from
                // there, so what was checked is what is written.
                s.value = fitted.fit(record, animals.fieldDef(index), s.value);
                const QString wrong = columnProblem(animals.fieldDef(index), s.value);
                if (!wrong.isEmpty())
                    problem(p, wrong);
                else
                    values[index] = Data::checkedFieldValue(animals.fieldDef(index), s.value);
            }
            if (s.pAfter)
                p = s.pAfter;
        }
        // The animal rules, as they will judge the row when it is stored.
        const QString klasse = values.value(klasseAt).toString();
        // From here on the marker is 25, the one that stands for storing the row, because these
        // are the rules applied at that point. They judge the combined values: a class, for
        // example, comes from the local animal and is not part of what was fetched.
        if (values.value(raceAt).toString().isEmpty() || values.value(variantAt).toString().isEmpty())
            problem(25, QStringLiteral("Du skal vælge en race og en variant"));
        if (klasse.isEmpty())
            problem(25, QStringLiteral("Du skal vælge en klasse"));
        else if (const QString wrong = Data::classTextProblem(klasse, openClasses); !wrong.isEmpty())
            problem(25, wrong);
        if (klasse == QLatin1String("K") && values.value(otherAt).toString().isEmpty())
            problem(25, QStringLiteral("Du skal vælge en anden-klasse"));
        // The group is reached through the new breed, not the old one. For a breed without a group
        // neither class Q rule is tried.
        if (const RecordPtr group = dm.cdsGruppe.lookup(Data::Col::Uniquekey, dm.cdsRacer.valueOf(*a.breed, groupAt))) {
            const bool classQGroup = Data::flagIsTrue(dm.cdsGruppe.valueOf(*group, classQAt));
            if (classQGroup && klasse != QLatin1String("Q"))
                problem(25, QStringLiteral("Du skal vælge en RACE der benyttes i klasse Q."));
            if (!classQGroup && klasse == QLatin1String("Q"))
                problem(25, QStringLiteral("Du skal vælge en RACE der IKKE benyttes i klasse Q."));
        }
        if (klasse != QLatin1String("K") && klasse != QLatin1String("Q")) {
            const QDate born = values.value(bornAt).toDate();
            // For a show starting 15-06 an animal born 14-05 passes, since a month later is 14-06;
            // one born 15-05 gives 15-06, which is not before the start, and is refused. Classes K
            // and Q are exempt.
            if (born.isValid() && born != zero && born.addMonths(1) >= showStart)
                problem(25, QStringLiteral("Fødsels-dato ") + showDate(born) +
                                QStringLiteral(" er ikke mindst 1 måned før skues-dato ") + showDate(showStart));
        }
        // The remark with the markers the rules put in front of it.
        QString remark = values.value(bemAt).toString();
        // A marker already present anywhere in the remark, in capitals or not, is not put in
        // again. Since OD is added after UA it ends up first: "Fin" becomes "UA Fin" and then "OD
        // UA Fin".
        const auto addMarker = [&remark](const QString& marker) {
            if (!remark.toUpper().contains(marker))
                remark = (marker + QLatin1Char(' ') + remark).trimmed();
        };
        if (Data::flagIsTrue(exhibitors.valueOf(*a.exhibitor, youthAt)))
            addMarker(QStringLiteral("UA"));
        if (Data::flagIsTrue(values.value(boughtAt)))
            addMarker(QStringLiteral("OD"));
        // A fetched remark that fills its column leaves no room for the markers: it is cut further, so that the
        // rules can put them in front of it.
        const Data::FieldDef& bemDef = animals.fieldDef(bemAt);
        // With room for 20 characters, a remark of 20 grows to 23 with "UA " in front; 3 are cut
        // off, and 17 plus the marker fill the column exactly. Only a fetched remark is shortened:
        // a local one that is too long is left whole and reported by the check below.
        if (bemDef.size > 0 && remark.size() > bemDef.size) {
            for (Assignment& s : a.assigned) {
                if (!s.set || s.field != QLatin1String("Bem"))
                    continue;
                QString cut = s.value.toString();
                cut.chop(remark.size() - bemDef.size);
                s.value = textValue(cut.trimmed());
                values[bemAt] = s.value;
                fitted.note(record, bemDef);
                // Built again from the cut text instead of shortened directly, because the cut may
                // have removed a marker word that stood at the end, which then has to be added in
                // front.
                remark = values.value(bemAt).toString();
                if (Data::flagIsTrue(exhibitors.valueOf(*a.exhibitor, youthAt)))
                    addMarker(QStringLiteral("UA"));
                if (Data::flagIsTrue(values.value(boughtAt)))
                    addMarker(QStringLiteral("OD"));
            }
        }
        const QString wrongRemark = columnProblem(animals.fieldDef(bemAt), textValue(remark));
        if (!wrongRemark.isEmpty())
            problem(25, wrongRemark);
        // Stored even if problems were found, so that the left-ear check below sees the animal as
        // it would become.
        after.insert(a.animal, values);
    }
    // The left-ear rule, as the take-over would leave the animals: an animal's mark is looked for from the first
    // animal carrying it in catalogue order through the unbroken run of animals with that mark; another animal of
    // the same exhibitor and class in that run is refused. Walked once in the order of the rule's list, the first
    // run of every mark counted by exhibitor and class, so that 30,000 animals take no longer than reading them.
    if (!after.isEmpty()) {
        struct FirstRun
        {
            // Needed besides the counts to tell whether the animal being judged is itself among
            // those counted.
            QSet<RecordPtr> members;
            QHash<QString, int> byOwnerAndClass;
        };
        QHash<QString, FirstRun> firstRuns; // by the mark, case folded
        // An animal that is not taken over counts with its present values. The reference points
        // into `after` or the record, so neither may change while the walk uses it.
        const auto valuesOf = [&](const RecordPtr& r) -> const QVector<QVariant>& {
            const auto it = after.constFind(r);
            return it != after.constEnd() ? *it : r->values;
        };
        const auto ownerAndClass = [&](const QVector<QVariant>& v) {
            return v.value(ownerAt).toString() + kSep + v.value(klasseAt).toString();
        };
        Dataset& order = dm.cdsDyrListSrch2; // catalogue number, exhibitor, entry order; the take-over moves none
        QString runMark;
        bool countingRun = false;
        for (int row = 0; row < order.recordCount(); ++row) {
            const RecordPtr r = order.recordAt(row);
            const QVector<QVariant>& v = valuesOf(r);
            const QString mark = v.value(markAt).toString().toCaseFolded();
            // A change of mark starts a new run. The test for row 0 is needed because an empty
            // first mark equals the initial `runMark`. With the marks A, A, B, A the first run of
            // A has two animals, and the last A is not counted because A already has its run.
            // Animals without a mark are never counted.
            if (mark != runMark || row == 0) {
                runMark = mark;
                countingRun = !mark.isEmpty() && !firstRuns.contains(mark);
            }
            if (!countingRun)
                continue;
            FirstRun& run = firstRuns[mark];
            run.members.insert(r);
            ++run.byOwnerAndClass[ownerAndClass(v)];
        }
        for (const Announced& a : std::as_const(announced)) {
            if (a.failedAt || !after.contains(a.animal))
                continue;
            const QVector<QVariant>& values = after[a.animal];
            const QString mark = values.value(markAt).toString();
            const auto run = firstRuns.constFind(mark.toCaseFolded());
            if (mark.isEmpty() || run == firstRuns.constEnd())
                continue;
            // The animal is taken out of its own count. If its run holds two animals of the same
            // exhibitor and class and it is one of them, one other remains and it is refused; if
            // it stands outside the run, a single match is enough.
            const int others =
                run->byOwnerAndClass.value(ownerAndClass(values)) - (run->members.contains(a.animal) ? 1 : 0);
            if (others > 0) {
                // The position is given as 0, since this check runs after the walk that counts the
                // animals.
                if (!first)
                    first = FirstProblem{0, 25, a.katalognr};
                problems << QStringLiteral("Katalognr ") + quoted(numberText(a.katalognr)) +
                                QStringLiteral(": Et dyr mærket med \"") + mark +
                                QStringLiteral("\" i venstre øre findes allerede!");
            }
        }
    }
    if (!problems.isEmpty()) {
        showStopped(first->n, first->p, first->katalognr, dm.dyrStep);
        throw Error(QStringLiteral("Dyrene er ikke ajourført; intet er ændret. Ret dette først:") + kLineBreak +
                    problems.join(kLineBreak));
    }

    if (split)
        split->checkMs = double(clock.nsecsElapsed()) / 1e6;
    // The writing: every animal through the animal rules, all of them written together at the end.
    if (animals.store()->hasChanges())
        dm.ApplyUpdates(animals);
    // Counted afresh for the writing, so that a failure there is reported with the position and
    // the marker of the animal being written.
    n = 0;
    int p = 0;
    QVariant katalognr;
    {
        // The guards are released in reverse order: first the write-through flag, then the link to
        // the exhibitors, then the filter, and the widgets last, when the datasets are back as
        // they were. The block ends before the commit below.
        const QuietControls quiet{&animals, &dm.cdsDyrList, &dm.cdsDyrListSrch2};
        // The left-ear rule walks the whole animal list in catalogue order for every animal stored: 30,000 animals
        // would take minutes. The marks were checked above for all animals at once, as the take-over leaves them,
        // so the rule is given an empty list to walk while the animals are stored.
        const MarksCheckedAbove marks(dm.cdsDyrListSrch2);
        AllAnimalsInView all(animals);
        BulkWrite bulk(dm);
        try {
            for (const Announced& a : std::as_const(announced)) {
                katalognr = a.katalognr;
                p = 1;
                ++n;
                // Lets the window repaint after each tenth animal, as the loop may run for long.
                if (letPaint && n % 10 == 0)
                    letPaint();
                // The exhibitor comes first, because the rules that run when the animal is edited
                // and posted read the exhibitor in focus. The helper on the next line works from
                // the row index and so avoids a search through the whole view.
                makeCurrent(exhibitors, a.exhibitor);
                all.makeCurrent(a.animal);
                p = 6;
                Data::EditScope row(animals);
                p = 7;
                for (const Assignment& s : a.assigned) {
                    if (s.set)
                        animals.field(s.field).setValue(s.value);
                    if (s.pAfter)
                        p = s.pAfter;
                }
                p = 25;
                // Runs the animal rules and puts the row into the change log; with write-through
                // off nothing is sent to the database yet.
                row.post();
            }
            p = 26;
            if (split)
                split->editMs = double(clock.nsecsElapsed()) / 1e6 - split->checkMs;
            bulk.end();
            if (bulk.wasWriteThrough())
                dm.ApplyUpdates(animals);
        } catch (...) {
            bulk.end();
            // Older changes were applied before the loop, so this undoes the animals of this
            // take-over and nothing else. The local rows then stand as they did before it.
            animals.store()->cancelUpdates();
            showStopped(n, p, katalognr, dm.dyrStep);
            throw;
        }
    }
    dm.CommitTransactions();
    // The three parts add up to the time elapsed here, so the write part covers applying the log
    // as well as the commit.
    if (split)
        split->writeMs = double(clock.nsecsElapsed()) / 1e6 - split->checkMs - split->editMs;
    // Moved on only after the commit; each earlier way out either returns Stopped or throws and
    // leaves the step alone.
    advanceStep(dm, 8);
    Dialogs::ShowInformationMessage(QStringLiteral("Dyr ajourført.") +
                                    (fitted.isEmpty() ? QString() : kLineBreak + fitted.report()));
    return TakeOverOutcome::TakenOver;
}

} // namespace Gobelinox::Exchange
