/*
 * Carries one prize run from the open show's datasets to the stored result rows. Exhibitors are
 * walked in dataset order; those of their animals that may take part are handed to a
 * PrizeComputation between beginExhibitor and evaluateExhibitor, and the candidates found that way
 * are ranked together after the last exhibitor. Only then does writeResults touch the database, so
 * an early return during the gathering leaves the stored data as they were. Small guard objects
 * switch data module settings off for a scope and put them back on return or exception.
 */
#include "prizes/PrizeRun.h"

#include "common/Dialogs.h"
#include "common/RecordID.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"
#include "prizes/PrizeInputs.h"

#include <QElapsedTimer>
#include <algorithm>

using namespace Gobelinox::Data;

namespace Gobelinox::Prizes {

// The empty bodies let an observer override just the steps it shows, and let the run use a plain
// PrizeRunObserver when the caller passes none, so no call needs a null test.
void PrizeRunObserver::stepReached(const QString&) {}
void PrizeRunObserver::exhibitorReached(int, int) {}
void PrizeRunObserver::animalReached(int, int, int, int) {}
void PrizeRunObserver::animalListed(const QString&) {}
void PrizeRunObserver::animalTakesPart(const QString&) {}

namespace {

const QString kPrizeKeyPrefix = QStringLiteral("HVX");

// The field's index in the dataset, by name, read once per run.
struct Columns
{
    // Keeps a reference, so the dataset must outlive this object.
    explicit Columns(const Dataset& ds) : m_ds(ds) {}
    int operator()(const char* name) const { return m_ds.fieldIndex(QLatin1String(name)); }
    const Dataset& m_ds;
};

// While the run writes, each post goes into the change log and the log is written once; the window is opened
// with the setting off already, a run started elsewhere gets the same.
class AfterPostOff
{
public:
    // The old setting is copied before the body overwrites it, so a run started with the setting
    // already off leaves it off.
    explicit AfterPostOff(TdmMain& dm) : m_dm(dm), m_was(dm.GeneralAfterPostActive)
    {
        dm.GeneralAfterPostActive = false;
    }
    // Runs on every way out, including the early return at the missing points question and an
    // exception from the write-back.
    ~AfterPostOff() { m_dm.GeneralAfterPostActive = m_was; }
    AfterPostOff(const AfterPostOff&) = delete;
    AfterPostOff& operator=(const AfterPostOff&) = delete;

private:
    TdmMain& m_dm;
    bool m_was;
};

// Sends the notifications to no control while rows are changed by the thousand; the grids read afresh after.
class ControlsOff
{
public:
    explicit ControlsOff(Dataset& ds) : m_ds(ds) { ds.disableControls(); }
    ~ControlsOff() { m_ds.enableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    Dataset& m_ds;
};

// Deletes the old rows, empties the prize fields of the point records, then appends one row per
// result. Both datasets are filled in memory first and applied together at the end; keyNs is added
// to, not set.
void writeResults(TdmMain& dm, const QVector<TPraemieRec>& results, PrizeRunObserver& observer, qint64& keyNs)
{
    // The old result set goes at once and for good, whatever happens to the new one.
    observer.stepReached(QStringLiteral("Ryd op"));
    {
        // This delete is committed on its own, ahead of the try block, so the error handling
        // further down cannot bring the old rows back.
        Fb::Statement clear(dm.store.taMain, QStringLiteral("delete from \"Praemie\""));
        clear.execute();
        clear.close();
        dm.store.taMain.commit();
        // The table is empty now, and so are the rows in memory, without reading back a table that holds only
        // deleted versions (a read straight after the delete is the one that collects them, at 10,000 rows a
        // tenth of a second). Unwritten changes to it refuse the reread as ever.
        if (dm.cdsPraemie.store()->hasChanges())
            dm.refresh(dm.cdsPraemie);
        else
            dm.cdsPraemie.loadRecords({});
    }
    if (results.isEmpty())
        return;

    // Anything in the points' log from before the run belongs to the user, not to the run: written first, so
    // that undoing the run's changes on an error undoes only those.
    dm.ApplyUpdates(dm.cdsPoint);
    try {
        observer.stepReached(QStringLiteral("Gem"));
        {
            Dataset& point = dm.cdsPoint;
            ControlsOff quiet(point);
            const Columns p(point);
            const int praemienr = p("Praemienr");
            const QVector<int> cleared = {praemienr,      p("PrmAndre"), p("PrmType"),
                                          p("PrmKlasse"), p("PrmPoint"), p("PrmIdx")};
            // Only records that carry a placing from an earlier run are edited. A null Praemienr
            // reads as 0 and is passed over, which keeps untouched records out of the change log.
            for (int row = 0; row < point.recordCount(); ++row) {
                if (point.value(row, praemienr).toInt() <= 0)
                    continue;
                // The edit works on the current record, so the cursor has to be moved to the row
                // before the scope is opened.
                point.moveTo(row);
                EditScope edit(point);
                for (const int f : cleared)
                    point.field(f).clear();
                edit.post();
            }
        }
        observer.stepReached(QStringLiteral("Tildel"));
        {
            Dataset& prize = dm.cdsPraemie;
            ControlsOff quiet(prize);
            const Columns c(prize);
            const int key = c("Uniquekey"), nr = c("Katalognr"), place = c("Praemienr"), andre = c("PrmAndre"),
                      type = c("PrmType"), klasse = c("PrmKlasse"), total = c("PrmPoint"), calc = c("Calc"),
                      idx = c("PrmIdx");
            QElapsedTimer keyClock;
            // The results come group by group with places rising from 1, and the rows are appended
            // in that order.
            for (const TPraemieRec& r : results) {
                EditScope row(prize, EditScope::Append);
                // Restarted for each row so that only the making of the key is counted, not the
                // field assignments or the post.
                keyClock.start();
                prize.field(key).setValue(StrUtils::NewRecordID(kPrizeKeyPrefix));
                keyNs += keyClock.nsecsElapsed();
                prize.field(nr).setValue(r.Katalognr);
                prize.field(place).setValue(r.Praemienr);
                prize.field(andre).setValue(r.PrmAndre);
                prize.field(type).setValue(PrmTypeText(r.pt));
                prize.field(klasse).setValue(QString(r.prmklasse));
                prize.field(total).setValue(r.ppnt);
                prize.field(calc).setValue(CalcText(r.TFH));
                prize.field(idx).setValue(r.Praemieidx);
                row.post();
            }
        }
        // Both logs are sent before the single commit, so the emptied point fields and the new
        // prize rows are committed together.
        dm.ApplyUpdates(dm.cdsPoint);
        dm.ApplyUpdates(dm.cdsPraemie);
        dm.CommitTransactions();
    } catch (...) {
        // Half a result set must never reach the database by a later close: the run's changes go.
        for (Dataset* ds : {&dm.cdsPoint, &dm.cdsPointSrch, &dm.cdsPraemie}) {
            // An exception can leave a record half edited. That edit is cancelled first, before
            // the posted changes are taken out of the logs below.
            if (ds->editing())
                ds->cancel();
        }
        for (Dataset* ds : {&dm.cdsPoint, &dm.cdsPraemie}) {
            ControlsOff quiet(*ds);
            ds->store()->cancelUpdates();
        }
        // Passed on so that the caller sees the error; the steps after writeResults, among them
        // the setting of completed, are then skipped.
        throw;
    }
}

} // namespace

// Reads the fields by composed names: for class A these are KlasseA, PrioA, MinA and MinAUA.
// Without a show record the default rules are returned.
PrizeRules PrizeRulesOfShow(TdmMain& dm)
{
    PrizeRules rules;
    Dataset& show = dm.cdsSkue;
    if (show.isEmpty())
        return rules;
    // A negative record number, meaning no current row, falls back to the first row.
    const int row = std::max(0, show.recNo());
    // A field the show table does not have gives an invalid value, which the callers below read as
    // not set instead of indexing with a negative number.
    const auto value = [&](const QString& name) {
        const int f = show.fieldIndex(name);
        return f < 0 ? QVariant() : show.value(row, f);
    };
    const auto number = [&](const QString& name) -> std::optional<double> {
        const QVariant v = value(name);
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toDouble();
    };
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M", "Q"}) {
        const QString k = QLatin1String(letter);
        ClassRule& rule = rules.rule(k.front());
        rule.used = Data::flagIsTrue(value(QStringLiteral("Klasse") + k));
        rule.priority = value(QStringLiteral("Prio") + k).toInt();
        rule.minimum = number(QStringLiteral("Min") + k);
        rule.youthMinimum = number(QStringLiteral("Min") + k + QStringLiteral("UA"));
    }
    return rules;
}

PrizeRunResult RunPrizeComputation(TdmMain& dm, const PrizeClock& clock, const TossSource& toss,
                                   PrizeRunObserver* observerOrNull)
{
    PrizeRunObserver none;
    PrizeRunObserver& observer = observerOrNull ? *observerOrNull : none;
    PrizeRunResult result;
    AfterPostOff afterPostOff(dm);
    QElapsedTimer timer;
    timer.start();

    PrizeComputation run(PrizeRulesOfShow(dm), clock, toss);
    observer.stepReached(QStringLiteral("Udstiller"));

    // Every look-up of the gathering by key, prepared once: the exhibitors' animals in their order, the point
    // records by number, the breeds' schemes by breed.
    const Dataset& animals = dm.cdsDyr;
    const Columns a(animals);
    const int aOwner = a("UdstillerUQ"), aSort = a("Sortering"), aNr = a("Katalognr"), aKey = a("Uniquekey"),
              aKlasse = a("Klasse"), aKoen = a("Koen"), aBirth = a("Foeddato"), aAK = a("AK"),
              aOther = a("Andreklasser"), aStamdyr = a("Stamdyr"), aGrpnr = a("Grpnr"), aRace = a("RaceUQ"),
              aNot = a("IkkePraemieberettiget"), aRaceVariant = a("RaceVariant"), aTfh = a("TFH");
    // Grouped once here, so that the exhibitor loop does not search all animals again for each
    // exhibitor.
    QHash<QString, std::vector<RecordPtr>> animalsOf;
    for (const RecordPtr& r : animals.store()->records())
        animalsOf[r->values.value(aOwner).toString()].push_back(r);
    for (auto it = animalsOf.begin(); it != animalsOf.end(); ++it) {
        // Stable, so animals with the same Sortering stay in the order of the store and are handed
        // to the computation in a repeatable order.
        std::stable_sort(it->begin(), it->end(), [aSort](const RecordPtr& x, const RecordPtr& y) {
            return x->values.value(aSort).toInt() < y->values.value(aSort).toInt();
        });
    }
    const int allAnimals = animals.store()->count();
    const QHash<QString, QVector<Judging::PointScheme>> schemes = Judging::PointSchemesByBreed(dm.cdsRacePoint);
    const Dataset& points = dm.cdsPoint;
    const Columns p(points);
    const int pSamlet = p("Samlet"), pKrop = p("Kropsform"), pTaet = p("Pelstaet"), pKval = p("Pelskval"),
              pUnger = p("Antungerkuld"), pHun = p("Hunkondpleje"), pKuld = p("Kuldensartethed"),
              pUngkond = p("Ungerkondpleje");
    const Dataset& exhibitors = dm.cdsUdstilSrch;
    const Columns u(exhibitors);
    const int uKey = u("Uniquekey"), uLast = u("Efternavn"), uFirst = u("Fornavn"), uYouth = u("Ungdomsmedlem");

    // Lives outside the exhibitor loop, so that an answer given for one exhibitor's animal also
    // holds for the exhibitors after it.
    bool askAboutMissingPoints = true;
    int reached = 0;
    const int exhibitorCount = exhibitors.recordCount();
    for (int e = 0; e < exhibitorCount; ++e) {
        observer.exhibitorReached(e, exhibitorCount);
        const RecordPtr owner = exhibitors.recordAt(e);
        const QString ownerKey = owner->values.value(uKey).toString();
        const QString last = owner->values.value(uLast).toString();
        const QString first = owner->values.value(uFirst).toString();
        const bool youth = Data::flagIsTrue(owner->values.value(uYouth));
        run.beginExhibitor();
        const auto found = animalsOf.constFind(ownerKey);
        // A named object of the same const type as the map's lists, so the conditional below binds
        // a reference instead of copying the exhibitor's list. It must live as long as `own`.
        const std::vector<RecordPtr> noAnimals;
        const std::vector<RecordPtr>& own = found == animalsOf.constEnd() ? noAnimals : *found;
        for (size_t i = 0; i < own.size(); ++i) {
            // The overall counter rises before any test, so skipped animals move the progress too.
            observer.animalReached(int(i), int(own.size()), reached++, allAnimals);
            const Record& animal = *own[i];
            const qint32 katalognr = animal.values.value(aNr).toInt();
            const QString line = InfoLineText(katalognr, last, first);
            observer.animalListed(line);
            // Tested ahead of the point look-up, so the user is never asked about missing points
            // for an animal that is barred anyway.
            if (Data::flagIsTrue(animal.values.value(aNot)))
                continue;
            const RecordPtr point = points.lookup(QStringLiteral("Katalognr"), animal.values.value(aNr));
            if (!point) {
                // An animal without a point record is left out whatever the answers are; they only
                // decide whether the run goes on and whether the next such animal is asked about.
                if (askAboutMissingPoints) {
                    if (Dialogs::MessageDialog(MissingPointsQuestion(katalognr), Dialogs::mtConfirmation) !=
                        Dialogs::mrYes) {
                        // Leaves before writeResults with completed still false; the time and the
                        // animals counted so far stay in the result.
                        result.gatherNs = timer.nsecsElapsed();
                        return result;
                    }
                    askAboutMissingPoints =
                        Dialogs::MessageDialog(AskAgainQuestion(), Dialogs::mtConfirmation) == Dialogs::mrYes;
                }
                continue;
            }
            // An empty field reads as 0, so a point record without a total falls below the limit
            // that follows.
            const auto pv = [&](int f) { return point->values.value(f).toDouble(); };
            const double samlet = pv(pSamlet);
            // The limit itself takes part: 92 stays in, 91.5 is dropped.
            if (samlet < kMinimumPrizePoints)
                continue;
            observer.animalTakesPart(InfoLineWithPoints(line, samlet));
            TAnimalRec rec;
            rec.Katalognr = katalognr;
            rec.UdstillerUQ = ownerKey;
            rec.DyrUQ = animal.values.value(aKey).toString();
            rec.Koen = KoenFromText(animal.values.value(aKoen).toString());
            const auto breed = schemes.constFind(animal.values.value(aRace).toString());
            // The pointer refers into `schemes`, which is not changed after it is built; null
            // tells the rule that the breed is not in the standard.
            rec.TFH = ResolveColourKind(animals.valueOf(animal, aTfh).toString(),
                                        breed == schemes.constEnd() ? nullptr : &*breed);
            rec.stamdyr = Data::flagIsTrue(animal.values.value(aStamdyr));
            // Taken from the exhibitor, so all animals of one exhibitor carry the same value.
            rec.UA = youth;
            rec.grpnr = animal.values.value(aGrpnr).toInt();
            rec.Alder = run.ageInDays(animal.values.value(aBirth).toDate());
            rec.Klasse = ClassLetterOf(animal.values.value(aKlasse).toString());
            rec.AK = Data::flagIsTrue(animal.values.value(aAK));
            rec.AndreKlasser = animal.values.value(aOther).toString();
            rec.Point = samlet;
            rec.Kropsform = pv(pKrop);
            rec.Pelstaet = pv(pTaet);
            rec.Pelskval = pv(pKval);
            rec.Antalunger = pv(pUnger);
            rec.Hunkond = pv(pHun);
            rec.Kuldens = pv(pKuld);
            rec.Ungkond = pv(pUngkond);
            rec.RaceVariant = animals.valueOf(animal, aRaceVariant).toString();
            run.addAnimal(rec);
            ++result.animals;
        }
        // Called once for each exhibitor, also one without animals, after the last of its animals
        // is added.
        run.evaluateExhibitor();
    }
    result.gatherNs = timer.nsecsElapsed();

    result.candidates = run.candidateCount();
    QVector<TPraemieRec> results;
    if (result.candidates > 0) {
        observer.stepReached(QStringLiteral("Præmiedyr"));
        results = run.rank(&observer);
    }
    // The ranking numbers its groups from 1 without gaps, so the highest number is the count;
    // without results it stays 0.
    for (const TPraemieRec& r : results)
        result.groups = std::max(result.groups, int(r.Praemieidx));
    // One timer runs through the whole call, so each phase is the elapsed time less the phases
    // before it.
    result.rankNs = timer.nsecsElapsed() - result.gatherNs;

    // Called for an empty result as well, since the rows of the previous run must still go.
    writeResults(dm, results, observer, result.keyNs);
    result.rows = int(results.size());
    result.writeNs = timer.nsecsElapsed() - result.gatherNs - result.rankNs;

    // Reached only when writeResults has returned without an error; a show at any other step keeps
    // it.
    if (dm.GetSynchronizeStep() == 9)
        dm.UpdateSynchronizeStep(10);
    result.completed = true;
    return result;
}

} // namespace Gobelinox::Prizes
