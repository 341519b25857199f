#include "standard/StandardSync.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "data/dmMainSchema.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace Gobelinox::Standard {

using Data::Dataset;
using Data::EditScope;
using Data::Record;
using Data::RecordPtr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
using Rows = std::vector<RecordPtr>;
using Naming = std::function<QString()>;

// The run stops at a race variant whose variant-list entry is not linked: its text names the herd-book row
// already, so nothing is added to it.
class MissingVariant : public Error
{
public:
    using Error::Error;
};

// A flag is set when it holds "T", on both sides; anything else, null too, is not set.
bool isSet(const QVariant& v) { return Data::flagIsTrue(v); }

// A herd-book list as fetched.
struct HerdList
{
    Dataset& ds;

    QVariant value(const RecordPtr& r, const QString& field) const
    {
        const int f = ds.fieldIndex(field);
        return f < 0 ? QVariant() : ds.valueOf(*r, f);
    }
    QString text(const RecordPtr& r, const QString& field) const { return value(r, field).toString(); }
    QString key(const RecordPtr& r) const { return text(r, QStringLiteral("uniquekey")); }
    bool flag(const RecordPtr& r, const QString& field) const { return isSet(value(r, field)); }

    Rows rows() const { return ds.store() ? ds.store()->records() : Rows(); }

    // The rows in the order of the fields, as the herd-book datasets show them.
    Rows sorted(const QStringList& fields) const
    {
        QVector<int> order;
        for (const QString& f : fields)
            order << ds.fieldIndex(f);
        Rows out = rows();
        std::stable_sort(out.begin(), out.end(), [&](const RecordPtr& a, const RecordPtr& b) {
            for (const int f : order) {
                const int c = Dataset::compareValues(ds.fieldDef(f).type, ds.valueOf(*a, f), ds.valueOf(*b, f));
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        return out;
    }

    // Sorted rows by the text of their master link.
    QHash<QString, Rows> byMaster(const QString& link, const QStringList& order) const
    {
        QHash<QString, Rows> out;
        for (const RecordPtr& r : sorted(order))
            out[text(r, link)].push_back(r);
        return out;
    }
};

// The text a value gives for matching positions: a null position matches a null one.
QString positionText(const QVariant& v) { return v.isValid() ? v.toString() : QStringLiteral("\x01"); }

QString nameText(const QVariant& v) { return v.toString().trimmed().toCaseFolded(); }

QString flagsText(bool tegnet, bool farvet, bool hvid)
{
    return QString(QLatin1Char(tegnet ? 'T' : 'F')) + QLatin1Char(farvet ? 'T' : 'F') + QLatin1Char(hvid ? 'T' : 'F');
}

// A herd-book name as the local table keeps it: without surrounding blanks, null when the herd book sent none.
QVariant trimmedName(const QVariant& v) { return v.isValid() ? QVariant(v.toString().trimmed()) : QVariant(); }

int percentOf(qsizetype number, qsizetype count)
{
    return count > 0 ? int(std::lround(double(number) * 100.0 / double(count))) : 100;
}

} // namespace

// One local table as the run edits it: a cursor of its own on the module's rows (so no shown cursor moves and
// no master narrows the search), the module's check before posting, and the run's bookkeeping.
struct LocalTable
{
    Dataset& source;
    Dataset cursor;
    int key, online, sort, name;
    // Rows some herd-book row has taken during this run; a row is taken once.
    QSet<const Record*> taken;
    // Every fetched herd-book key of the table (expired rows too): a local row with such a key belongs to that
    // herd-book row alone, and is never taken by name or position.
    QSet<QString> reserved;
    // Rows this run has stored (or found already as the herd book has them).
    QSet<const Record*> stored;

    LocalTable(Dataset& module, const char* cursorName, const char* nameField)
        : source(module), cursor(QString::fromLatin1(cursorName))
    {
        cursor.cloneCursor(&module);
        cursor.open();
        cursor.setOrder(module.orderFields());
        cursor.beforePost = module.beforePost;
        key = cursor.fieldIndex(QStringLiteral("Uniquekey"));
        online = cursor.fieldIndex(QStringLiteral("OnlineUQ"));
        sort = cursor.fieldIndex(QStringLiteral("Sortering"));
        name = nameField ? cursor.fieldIndex(QString::fromLatin1(nameField)) : -1;
    }

    QVariant value(const RecordPtr& r, int field) const { return cursor.valueOf(*r, field); }
    QString keyOf(const RecordPtr& r) const { return value(r, key).toString(); }

    Rows inOrder() const
    {
        Rows rows;
        rows.reserve(size_t(cursor.recordCount()));
        for (int i = 0; i < cursor.recordCount(); ++i)
            rows.push_back(cursor.recordAt(i));
        return rows;
    }
    QHash<QString, Rows> byField(const QString& field) const
    {
        const int f = cursor.fieldIndex(field);
        QHash<QString, Rows> out;
        for (const RecordPtr& r : inOrder())
            out[value(r, f).toString()].push_back(r);
        return out;
    }

    void moveTo(const RecordPtr& r)
    {
        const int row = cursor.rowOf(r);
        if (row < 0)
            throw Error(QStringLiteral("%1: Posten findes ikke længere.").arg(source.objectName()));
        cursor.moveTo(row);
    }

    bool free(const RecordPtr& r) const { return !taken.contains(r.get()) && !reserved.contains(keyOf(r)); }
};

struct StandardSync::Tables
{
    HerdList herdVarList, herdGroups, herdBreeds, herdPoints, herdVariants;
    LocalTable varlist, groups, breeds, points, variants;

    Tables(TdmMain& dm, const HerdBookStandard& herd)
        : herdVarList{herd.varList}, herdGroups{herd.groups}, herdBreeds{herd.breeds}, herdPoints{herd.points},
          herdVariants{herd.variants}, varlist(dm.cdsVarlist, "cdsVarlistSync", "Variant"),
          groups(dm.cdsGruppe, "cdsGruppeSync", "Gruppe"), breeds(dm.cdsRacer, "cdsRacerSync", "Race"),
          points(dm.cdsRacePoint, "cdsRacePointSync", nullptr), variants(dm.cdsVariant, "cdsVariantSync", nullptr)
    {
        const auto reserve = [](LocalTable& local, const HerdList& list) {
            for (const RecordPtr& r : list.rows())
                local.reserved.insert(list.key(r));
        };
        reserve(varlist, herdVarList);
        reserve(groups, herdGroups);
        reserve(breeds, herdBreeds);
        reserve(points, herdPoints);
        reserve(variants, herdVariants);
    }

    std::array<LocalTable*, 5> all() { return {&varlist, &groups, &breeds, &points, &variants}; }

    // Rows whose link is to be cleared (or name trimmed), in the clean-up's order.
    std::vector<std::pair<LocalTable*, RecordPtr>> toClean;
    // The variant-list row this run stored for each herd-book key. A race variant is linked through it: until the
    // deferred clean-up another row may still carry that key from an earlier run.
    QHash<QString, RecordPtr> varlistOfHerdKey;
};

namespace {

using KeyText = std::function<QString(const RecordPtr&)>;

// The local row each herd-book row of one level updates (null: it is appended). The whole level is matched
// before anything is written, keys first, then names, then positions, so that a herd-book row matched by
// position can no longer take the row another one has by key or by name: one variant inserted mid-list would
// otherwise rename every later one. Keys are looked up in the whole table (a row may have moved to another
// group or breed in the herd book); names and positions only among `scope`.
Rows resolve(const HerdList& herd, const Rows& herdRows, LocalTable& local, const Rows& scope, const KeyText& herdName,
             const KeyText& localName)
{
    Rows match(herdRows.size());
    for (size_t i = 0; i < herdRows.size(); ++i) {
        const QString key = herd.key(herdRows[i]);
        const RecordPtr r = local.cursor.lookup(QStringLiteral("Uniquekey"), key);
        if (r && !local.taken.contains(r.get())) {
            match[i] = r;
            local.taken.insert(r.get());
        }
    }
    const auto pass = [&](const KeyText& herdText, const KeyText& localText) {
        QHash<QString, Rows> candidates;
        for (const RecordPtr& r : scope) {
            if (local.free(r))
                candidates[localText(r)].push_back(r);
        }
        for (size_t i = 0; i < herdRows.size(); ++i) {
            if (match[i])
                continue;
            const auto it = candidates.constFind(herdText(herdRows[i]));
            if (it == candidates.cend())
                continue;
            for (const RecordPtr& r : *it) {
                if (!local.taken.contains(r.get())) {
                    match[i] = r;
                    local.taken.insert(r.get());
                    break;
                }
            }
        }
    };
    if (herdName)
        pass(herdName, localName);
    pass([&](const RecordPtr& r) { return positionText(herd.value(r, QStringLiteral("sortering"))); },
         [&](const RecordPtr& r) { return positionText(local.value(r, local.sort)); });
    return match;
}

// Updates `existing` or appends a row, filled by `fill`; the row stored. A refusal names the herd-book row.
RecordPtr storeRow(LocalTable& t, const RecordPtr& existing, const Naming& naming,
                   const std::function<void(Dataset&)>& fill)
{
    try {
        if (existing)
            t.moveTo(existing);
        EditScope row(t.cursor, existing ? EditScope::Edit : EditScope::Append);
        fill(t.cursor);
        // A row that is already as the herd book has it is left alone, so that a second run writes nothing.
        if (!existing || t.cursor.buffer() != existing->values)
            row.post();
    } catch (const MissingVariant&) {
        throw;
    } catch (const SilentAbort&) {
        // The check has shown its own message.
        throw Error(QStringLiteral("Posten blev afvist.") + kCrLf + QStringLiteral("Stambogens post: ") + naming());
    } catch (const Error& e) {
        throw Error(e.message() + kCrLf + QStringLiteral("Stambogens post: ") + naming());
    }
    const RecordPtr r = existing ? existing : t.cursor.currentRecord();
    t.taken.insert(r.get());
    t.stored.insert(r.get());
    return r;
}

void set(Dataset& ds, const char* field, const QVariant& value)
{
    ds.setCurrentValue(ds.fieldIndex(QString::fromLatin1(field)), value);
}

QVariant flag(bool value) { return Data::flagValue(value); }

bool needsCleaning(const LocalTable& t, const RecordPtr& r)
{
    const QVariant name = t.name >= 0 ? t.value(r, t.name) : QVariant();
    return !t.value(r, t.online).toString().isEmpty() ||
           (name.isValid() && name.toString() != name.toString().trimmed());
}

// Clears the link and trims the name of a local row.
void cleanRow(LocalTable& t, const RecordPtr& r)
{
    const QVariant name = t.name >= 0 ? t.value(r, t.name) : QVariant();
    const bool untrimmed = name.isValid() && name.toString() != name.toString().trimmed();
    t.moveTo(r);
    EditScope row(t.cursor);
    t.cursor.setCurrentValue(t.online, QVariant());
    if (untrimmed)
        t.cursor.setCurrentValue(t.name, name.toString().trimmed());
    row.post();
}

} // namespace

QString checkHerdBookStandard(const HerdBookStandard& herd)
{
    const struct
    {
        Dataset& ds;
        const char* what;
    } lists[] = {{herd.varList, "variantlisten"},
                 {herd.groups, "gruppelisten"},
                 {herd.breeds, "racelisten"},
                 {herd.points, "listen over racepoint"},
                 {herd.variants, "listen over race-varianter"}};
    const QString head = QStringLiteral("Stambogens data kan ikke bruges: ");
    const QString tail = kCrLf + QStringLiteral("Den lokale race-variant database er ikke ændret. Hent data igen.");
    for (const auto& list : lists) {
        const QString what = QString::fromUtf8(list.what);
        const HerdList rows{list.ds};
        if (!list.ds.active() || rows.rows().empty())
            return head + what + QStringLiteral(" er tom.") + tail;
        QSet<QString> seen;
        for (const RecordPtr& r : rows.rows()) {
            const QString key = rows.key(r);
            if (key.trimmed().isEmpty())
                return head + what + QStringLiteral(" har en post uden nøgle.") + tail;
            if (seen.contains(key))
                return head + QStringLiteral("nøglen \"%1\" findes mere end én gang i %2.").arg(key, what) + tail;
            seen.insert(key);
        }
    }
    return QString();
}

bool isExpired(const QVariant& aktivTil, const QDate& today)
{
    if (!aktivTil.isValid())
        return false;
    const QDateTime at = aktivTil.toDateTime();
    if (!at.isValid())
        return false;
    // Day 1 of the calendar (31 December 1899) and before stand for an empty date.
    const QDate dayOne(1899, 12, 31);
    if (at.date() < dayOne || (at.date() == dayOne && at.time() <= QTime(0, 0)))
        return false;
    return at.date() < today;
}

StandardSync::StandardSync(TdmMain& dm, const HerdBookStandard& herd, WaitFormProgress& progress, Today today)
    : m_dm(dm), m_herd(herd), m_progress(progress), m_today(std::move(today))
{
    if (!m_today)
        m_today = [] { return QDate::currentDate(); };
}

QString StandardSync::question()
{
    return QStringLiteral("Ajourfør lokal gruppe-race-point-variant med online databasen (fra stambog)?");
}

namespace {

// The grids over the local standard stay still for the whole run, and show the result once it is over.
class GridsSuspended
{
public:
    explicit GridsSuspended(TdmMain& dm)
        : m_datasets{&dm.cdsGruppe, &dm.cdsRacer, &dm.cdsRacePoint, &dm.cdsVarlist, &dm.cdsVariant}
    {
        for (Dataset* ds : m_datasets)
            ds->disableControls();
    }
    ~GridsSuspended()
    {
        for (Dataset* ds : m_datasets)
            ds->enableControls();
    }
    GridsSuspended(const GridsSuspended&) = delete;
    GridsSuspended& operator=(const GridsSuspended&) = delete;

private:
    QList<Dataset*> m_datasets;
};

} // namespace

SyncOutcome StandardSync::run()
{
    m_lastError.clear();
    const QString problem = checkHerdBookStandard(m_herd);
    if (!problem.isEmpty()) {
        m_lastError = problem;
        Dialogs::MessageDialog(problem, Dialogs::mtWarning);
        return SyncOutcome::Refused;
    }
    // Fresh rows: what another computer stored meanwhile is matched too.
    m_dm.WriteAndReread();
    if (Dialogs::MessageDialog(question(), Dialogs::mtConfirmation) != Dialogs::mrYes)
        return SyncOutcome::Declined;

    // Posts stay in the change logs and are written at the commit points, not one transaction per row.
    const QScopedValueRollback<bool> logOnly(m_dm.GeneralAfterPostActive, false);
    QString error;
    {
        Tables tables(m_dm, m_herd);
        std::optional<GridsSuspended> grids(std::in_place, m_dm);
        m_progress.show();
        try {
            synchronize(tables);
            finishCleanUp(tables);
            writePending(tables);
        } catch (const SilentAbort&) {
            error = QStringLiteral("Kørslen blev afbrudt.");
        } catch (const std::exception& e) {
            error = exceptionText(e);
        }
        m_progress.close();
        grids.reset();
        if (!error.isEmpty()) {
            // Rows stored before the error stay stored, as they would have with a write per row, and every other
            // row has lost its link as after the clean-up; what cannot be written now is given up rather than
            // left half in memory.
            try {
                finishCleanUp(tables);
            } catch (const SilentAbort&) {
            } catch (const std::exception& e) {
                error += kCrLf + exceptionText(e);
            }
            for (LocalTable* t : tables.all()) {
                if (!t->source.store()->hasChanges())
                    continue;
                try {
                    m_dm.ApplyUpdates(t->source);
                } catch (const std::exception& e) {
                    error += kCrLf + exceptionText(e);
                    t->source.store()->cancelUpdates();
                }
            }
        }
    }
    m_dm.CommitTransactions();
    if (!error.isEmpty()) {
        m_lastError = error;
        Dialogs::MessageDialog(QStringLiteral("Fejl under kørsel:") + kCrLf + error, Dialogs::mtError);
        return SyncOutcome::Failed;
    }
    if (m_dm.GetSynchronizeStep() < 1)
        m_dm.UpdateSynchronizeStep(1);
    return SyncOutcome::Completed;
}

void StandardSync::writePending(Tables& t)
{
    for (LocalTable* table : t.all()) {
        if (table->source.store()->hasChanges())
            m_dm.ApplyUpdates(table->source);
    }
}

void StandardSync::synchronize(Tables& t)
{
    cleanUp(t);
    variantListPass(t);
    groupPass(t);
}

void StandardSync::cleanUp(Tables& t)
{
    // The clean-up only notes the rows here; they are cleared at the end (finishCleanUp), unless the run has
    // linked them again meanwhile. Cleared and linked again one by one, every row of a second run would be
    // written twice to end up as it was.
    m_progress.setGroup(QStringLiteral("Oprydning"));
    const auto note = [&t](LocalTable& table, const RecordPtr& r) {
        if (needsCleaning(table, r))
            t.toClean.emplace_back(&table, r);
    };
    const Rows entries = t.varlist.inOrder();
    for (size_t i = 0; i < entries.size(); ++i) {
        m_progress.setPercent(percentOf(qsizetype(i) + 1, qsizetype(entries.size())));
        note(t.varlist, entries[i]);
    }
    const QHash<QString, Rows> breedsOf = t.breeds.byField(QStringLiteral("GruppeUQ"));
    const QHash<QString, Rows> pointsOf = t.points.byField(QStringLiteral("RaceUQ"));
    const QHash<QString, Rows> variantsOf = t.variants.byField(QStringLiteral("RaceUQ"));
    QSet<const Record*> seenBreeds;
    QSet<const Record*> seenRows;
    const auto noteBreed = [&](const RecordPtr& breed) {
        seenBreeds.insert(breed.get());
        note(t.breeds, breed);
        const QString key = t.breeds.keyOf(breed);
        for (LocalTable* table : {&t.points, &t.variants}) {
            for (const RecordPtr& r : (table == &t.points ? pointsOf : variantsOf).value(key)) {
                seenRows.insert(r.get());
                note(*table, r);
            }
        }
    };
    const Rows groups = t.groups.inOrder();
    for (size_t i = 0; i < groups.size(); ++i) {
        m_progress.setPercent(percentOf(qsizetype(i) + 1, qsizetype(groups.size())));
        note(t.groups, groups[i]);
        for (const RecordPtr& breed : breedsOf.value(t.groups.keyOf(groups[i])))
            noteBreed(breed);
    }
    // Rows whose group or breed is gone keep no link either: a later run could otherwise find two local rows
    // claiming the same herd-book row.
    for (const RecordPtr& breed : t.breeds.inOrder()) {
        if (!seenBreeds.contains(breed.get()))
            noteBreed(breed);
    }
    for (LocalTable* table : {&t.points, &t.variants}) {
        for (const RecordPtr& r : table->inOrder()) {
            if (!seenRows.contains(r.get()))
                note(*table, r);
        }
    }
}

void StandardSync::finishCleanUp(Tables& t)
{
    for (const auto& [table, r] : t.toClean) {
        if (!table->stored.contains(r.get()) && table->cursor.rowOf(r) >= 0)
            cleanRow(*table, r);
    }
    t.toClean.clear();
}

void StandardSync::variantListPass(Tables& t)
{
    m_day = m_today();
    m_progress.setGroup(QStringLiteral("Ajourfør varianter"));
    m_progress.setRace(QString());
    const HerdList& herd = t.herdVarList;
    const Rows rows = herd.sorted({QStringLiteral("sortering")});
    const auto herdFlags = [&](const RecordPtr& r) {
        return flagsText(herd.flag(r, QStringLiteral("tegnet")), herd.flag(r, QStringLiteral("farvet")),
                         herd.flag(r, QStringLiteral("hvid")));
    };
    LocalTable& local = t.varlist;
    const int tegnet = local.cursor.fieldIndex(QStringLiteral("Tegnet"));
    const int farvet = local.cursor.fieldIndex(QStringLiteral("Farvet"));
    const int hvid = local.cursor.fieldIndex(QStringLiteral("Hvid"));
    // Expiry does not apply to the variant list: animals of earlier shows still name old variants.
    const Rows match = resolve(
        herd, rows, local, local.inOrder(),
        [&](const RecordPtr& r) { return nameText(herd.value(r, QStringLiteral("variant"))) + herdFlags(r); },
        [&](const RecordPtr& r) {
            return nameText(local.value(r, local.name)) +
                   flagsText(isSet(local.value(r, tegnet)), isSet(local.value(r, farvet)), isSet(local.value(r, hvid)));
        });
    for (size_t i = 0; i < rows.size(); ++i) {
        const RecordPtr& h = rows[i];
        m_progress.setVariant(herd.text(h, QStringLiteral("variant")));
        m_progress.setPercent(percentOf(qsizetype(i) + 1, qsizetype(rows.size())));
        if ((i + 1) % 50 == 0)
            m_progress.processMessages();
        const QString key = herd.key(h);
        t.varlistOfHerdKey[key] = storeRow(
            local, match[i],
            [&] {
                return QStringLiteral("variant %1 (nøgle: %2, sortering: %3)")
                    .arg(herd.text(h, QStringLiteral("variant")), key, herd.text(h, QStringLiteral("sortering")));
            },
            [&](Dataset& ds) {
                if (!match[i])
                    set(ds, "Uniquekey", key);
                set(ds, "OnlineUQ", key);
                set(ds, "Sortering", herd.value(h, QStringLiteral("sortering")));
                set(ds, "Variant", trimmedName(herd.value(h, QStringLiteral("variant"))));
                set(ds, "Tegnet", flag(herd.flag(h, QStringLiteral("tegnet"))));
                set(ds, "Farvet", flag(herd.flag(h, QStringLiteral("farvet"))));
                set(ds, "Hvid", flag(herd.flag(h, QStringLiteral("hvid"))));
            });
    }
    writePending(t);
    m_dm.CommitTransactions();
}

void StandardSync::groupPass(Tables& t)
{
    m_progress.setGroup(QStringLiteral("Ajourfør grupper"));
    const QString kSort = QStringLiteral("sortering");
    const QString kAktivTil = QStringLiteral("aktivTil");
    const auto current = [&](const HerdList& herd, const Rows& rows) {
        Rows out;
        for (const RecordPtr& r : rows) {
            if (!isExpired(herd.value(r, kAktivTil), m_day))
                out.push_back(r);
        }
        return out;
    };
    const HerdList& herdGroups = t.herdGroups;
    const HerdList& herdBreeds = t.herdBreeds;
    const HerdList& herdPoints = t.herdPoints;
    const HerdList& herdVariants = t.herdVariants;
    const Rows allGroups = herdGroups.sorted({QStringLiteral("gruppe")});
    const Rows groups = current(herdGroups, allGroups);
    const QHash<QString, Rows> breedsOf =
        herdBreeds.byMaster(QStringLiteral("gruppeUQ"), {QStringLiteral("gruppeUQ"), QStringLiteral("race")});
    const QHash<QString, Rows> pointsOf =
        herdPoints.byMaster(QStringLiteral("raceUQ"), {QStringLiteral("raceUQ"), kSort});
    const QHash<QString, Rows> variantsOf =
        herdVariants.byMaster(QStringLiteral("raceUQ"), {QStringLiteral("raceUQ"), kSort});
    // The local rows of each group and breed as they are before the pass; rows taken meanwhile drop out.
    const QHash<QString, Rows> localBreedsOf = t.breeds.byField(QStringLiteral("GruppeUQ"));
    const QHash<QString, Rows> localPointsOf = t.points.byField(QStringLiteral("RaceUQ"));
    const QHash<QString, Rows> localVariantsOf = t.variants.byField(QStringLiteral("RaceUQ"));

    const auto byName = [](const HerdList& herd, const char* herdField, const LocalTable& local) {
        return std::pair<KeyText, KeyText>{
            [&herd, herdField](const RecordPtr& r) { return nameText(herd.value(r, QString::fromLatin1(herdField))); },
            [&local](const RecordPtr& r) { return nameText(local.value(r, local.name)); }};
    };
    const auto [groupName, localGroupName] = byName(herdGroups, "gruppe", t.groups);
    const Rows groupMatch = resolve(herdGroups, groups, t.groups, t.groups.inOrder(), groupName, localGroupName);
    const auto [breedName, localBreedName] = byName(herdBreeds, "race", t.breeds);

    QStringList schemeCategories = Data::Schema::kSchemeCategories;
    for (const QString& letter : {QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")}) {
        if (t.points.cursor.fieldIndex(letter) >= 0)
            schemeCategories << letter;
    }

    size_t g = 0; // position among the current groups
    for (size_t gi = 0; gi < allGroups.size(); ++gi) {
        const RecordPtr& hg = allGroups[gi];
        const QString gruppe = herdGroups.text(hg, QStringLiteral("gruppe"));
        m_progress.setGroup(gruppe);
        m_progress.setRace(QString());
        m_progress.setVariant(QString());
        m_progress.setPercent(percentOf(qsizetype(gi) + 1, qsizetype(allGroups.size())));
        if (g >= groups.size() || groups[g] != hg)
            continue; // expired, with its breeds, schemes and race variants
        const RecordPtr& groupLocal = groupMatch[g++];
        const QString groupKey = herdGroups.key(hg);
        const auto groupNaming = [&] { return QStringLiteral("gruppe %1 (nøgle: %2)").arg(gruppe, groupKey); };
        const RecordPtr localGroup = storeRow(t.groups, groupLocal, groupNaming, [&](Dataset& ds) {
            if (!groupLocal)
                set(ds, "Uniquekey", groupKey);
            set(ds, "OnlineUQ", groupKey);
            set(ds, "Sortering", herdGroups.value(hg, kSort));
            set(ds, "Gruppe", trimmedName(herdGroups.value(hg, QStringLiteral("gruppe"))));
            set(ds, "KlasseQ", flag(herdGroups.flag(hg, QStringLiteral("klasseQ"))));
        });
        writePending(t);
        const QString localGroupKey = t.groups.keyOf(localGroup);

        const Rows breeds = current(herdBreeds, breedsOf.value(groupKey));
        const Rows breedMatch =
            resolve(herdBreeds, breeds, t.breeds, localBreedsOf.value(localGroupKey), breedName, localBreedName);
        for (size_t b = 0; b < breeds.size(); ++b) {
            const RecordPtr& hb = breeds[b];
            const QString race = herdBreeds.text(hb, QStringLiteral("race"));
            const QString breedKey = herdBreeds.key(hb);
            m_progress.setRace(race);
            const auto breedNaming = [&] {
                return QStringLiteral("race %1 (nøgle: %2) i gruppe %3").arg(race, breedKey, gruppe);
            };
            const RecordPtr localBreed = storeRow(t.breeds, breedMatch[b], breedNaming, [&](Dataset& ds) {
                if (!breedMatch[b])
                    set(ds, "Uniquekey", breedKey);
                set(ds, "OnlineUQ", breedKey);
                set(ds, "Sortering", herdBreeds.value(hb, kSort));
                set(ds, "Race", trimmedName(herdBreeds.value(hb, QStringLiteral("race"))));
                set(ds, "GruppeUQ", localGroupKey);
            });
            writePending(t);
            const QString localBreedKey = t.breeds.keyOf(localBreed);

            const Rows variants = current(herdVariants, variantsOf.value(breedKey));
            const Rows variantMatch =
                resolve(herdVariants, variants, t.variants, localVariantsOf.value(localBreedKey), {}, {});
            for (size_t v = 0; v < variants.size(); ++v) {
                const RecordPtr& hv = variants[v];
                const QString position = herdVariants.text(hv, kSort);
                const QString key = herdVariants.key(hv);
                m_progress.setVariant(position);
                storeRow(
                    t.variants, variantMatch[v],
                    [&] {
                        return QStringLiteral("race-variant med sortering %1 (nøgle: %2) til race %3 i gruppe %4")
                            .arg(position, key, race, gruppe);
                    },
                    [&](Dataset& ds) {
                        const QString listKey = herdVariants.text(hv, QStringLiteral("variantUQ"));
                        const RecordPtr entry = listKey.isEmpty() ? nullptr : t.varlistOfHerdKey.value(listKey);
                        if (!entry) {
                            const QString head = QStringLiteral("Manglende race-variant til varlist reference findes "
                                                                "ikke! ");
                            throw MissingVariant(
                                head + (variantMatch[v] ? kCrLf : QString()) + QStringLiteral("nøgle: ") + listKey +
                                kCrLf + QStringLiteral("gruppe: ") + gruppe + kCrLf + QStringLiteral("race: ") + race +
                                kCrLf + QStringLiteral("sortering: ") + position);
                        }
                        if (!variantMatch[v])
                            set(ds, "Uniquekey", key);
                        set(ds, "OnlineUQ", key);
                        set(ds, "Sortering", herdVariants.value(hv, kSort));
                        set(ds, "RaceUQ", localBreedKey);
                        set(ds, "VariantUQ", t.varlist.keyOf(entry));
                        // The joined name, so that the grid shows it before the rows are read again.
                        set(ds, "Variant", t.varlist.value(entry, t.varlist.name));
                    });
            }
            writePending(t);

            const Rows points = current(herdPoints, pointsOf.value(breedKey));
            const Rows pointMatch = resolve(herdPoints, points, t.points, localPointsOf.value(localBreedKey), {}, {});
            for (size_t p = 0; p < points.size(); ++p) {
                const RecordPtr& hp = points[p];
                const QString key = herdPoints.key(hp);
                storeRow(
                    t.points, pointMatch[p],
                    [&] {
                        return QStringLiteral("pointskema med sortering %1 (nøgle: %2) til race %3 i gruppe %4")
                            .arg(herdPoints.text(hp, kSort), key, race, gruppe);
                    },
                    [&](Dataset& ds) {
                        if (!pointMatch[p])
                            set(ds, "Uniquekey", key);
                        set(ds, "OnlineUQ", key);
                        set(ds, "Sortering", herdPoints.value(hp, kSort));
                        set(ds, "Bem", herdPoints.value(hp, QStringLiteral("bem")));
                        set(ds, "Tegnet", flag(herdPoints.flag(hp, QStringLiteral("tegnet"))));
                        set(ds, "Hvid", flag(herdPoints.flag(hp, QStringLiteral("hvid"))));
                        set(ds, "Farvet", flag(herdPoints.flag(hp, QStringLiteral("farvet"))));
                        for (const QString& category : schemeCategories)
                            ds.setCurrentValue(ds.fieldIndex(category), herdPoints.value(hp, category));
                        set(ds, "RaceUQ", localBreedKey);
                    });
            }
            writePending(t);
            m_progress.processMessages();
        }
        m_progress.processMessages();
    }
}

} // namespace Gobelinox::Standard
