#include "entries/CatalogueNumbering.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "exchange/ExchangeSteps.h"

#include <QHash>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>

using namespace Gobelinox::Data;

namespace Gobelinox::Entries {
namespace {

const QString kAlphabet = QStringLiteral("0123456789AÁÄÃBCDEÉËFGHIÍÏJKLMNOÓÖÕPQRSTUÚÜVWXYZÆØÅ");
const QString kPunctuation = QStringLiteral(" ,.;:+-_/{}()[]'\"&#!@");
const QString kSeparators = QStringLiteral(" ,/;:.");
const QString kLineBreak = QStringLiteral("\r\n");

QString classS() { return QStringLiteral("S"); }

// The rows of a table in a dataset's order: the same comparison the datasets sort with, stable over the rows as
// read, so that the run walks the standard exactly as the standard window shows it.
std::vector<RecordPtr> ordered(const Dataset& ds, const std::vector<RecordPtr>& rows, const QStringList& fields)
{
    std::vector<std::pair<int, FieldType>> order;
    for (const QString& f : fields) {
        const int i = ds.fieldIndex(f);
        order.emplace_back(i, ds.fieldDef(i).type);
    }
    std::vector<RecordPtr> result = rows;
    std::stable_sort(result.begin(), result.end(), [&](const RecordPtr& a, const RecordPtr& b) {
        for (const auto& [i, type] : order) {
            const int c = Dataset::compareValues(type, a->values.value(i), b->values.value(i));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return result;
}

QString text(const RecordPtr& r, int field) { return r->values.value(field).toString(); }

// The key of an animal's variant slot: breed and variant-list key.
QString slotKey(const QString& breed, const QString& variant) { return breed + QChar(0x1f) + variant; }

} // namespace

// ------------------------------------------------------------------------------------------ collating sequence

CollatingSequence::CollatingSequence(const QString& sortering)
{
    const QString s = sortering.trimmed().toUpper();
    QString letters;
    const auto add = [&](QChar c) {
        if (kAlphabet.contains(c))
            letters += c;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (kSeparators.contains(c))
            continue;
        if (c == QLatin1Char('-'))
            continue; // a hyphen that starts no range
        // A letter, a hyphen and a second character make a range, also at the very end of the text.
        if (c.isLetter() && i + 2 < s.size() && s[i + 1] == QLatin1Char('-')) {
            const qsizetype from = kAlphabet.indexOf(c);
            const qsizetype to = kAlphabet.indexOf(s[i + 2]);
            if (from >= 0 && to >= 0)
                letters += kAlphabet.mid(std::min(from, to), std::abs(to - from) + 1);
            i += 2;
            continue;
        }
        add(c);
    }
    QString digits;
    for (QChar d = QLatin1Char('0'); d <= QLatin1Char('9'); d = QChar(d.unicode() + 1)) {
        if (!letters.contains(d))
            digits += d;
    }
    letters.prepend(digits);
    for (const QChar c : kAlphabet) {
        if (!letters.contains(c))
            letters += c;
    }
    m_text = kPunctuation + letters;
    for (qsizetype i = m_text.size() - 1; i >= 0; --i)
        m_rank[m_text[i].unicode()] = int(i + 1); // backwards, so that the first place wins
}

int compareExhibitorEntries(const QString& a, const QString& b, const CollatingSequence& sequence)
{
    const auto folded = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'a' && u <= u'z' ? QChar(char16_t(u - 0x20)) : c;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ra = sequence.rank(folded(a[i]));
        const int rb = sequence.rank(folded(b[i]));
        if (ra != rb)
            return ra > rb ? int(i + 1) : -int(i + 1);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -int(n + 1) : int(n + 1);
}

ExhibitorEntry knownExhibitorEntry(const QString& lastName, const QString& firstName, const QString& key)
{
    return {lastName + QStringLiteral(", ") + firstName + QStringLiteral("[[") + key + QStringLiteral("]]"), key};
}

ExhibitorEntry unknownExhibitorEntry(const QString& key)
{
    return {QStringLiteral("<ukendt> [[") + key + QStringLiteral("]]"), key};
}

void sortExhibitorEntries(std::vector<ExhibitorEntry>& entries, const CollatingSequence& sequence)
{
    // Quadratic, but a variant has few exhibitors; and equal entries must land where the exchange puts them.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            if (compareExhibitorEntries(entries[i].text, entries[j].text, sequence) > 0)
                std::swap(entries[i], entries[j]);
        }
    }
}

// ------------------------------------------------------------------------------------------------ the plan

NumberingPlan planCatalogueNumbers(TdmMain& dm)
{
    NumberingPlan plan;
    Dataset& groups = dm.cdsGruppe;
    Dataset& breeds = dm.cdsRacer;
    Dataset& variants = dm.cdsVariant;
    Dataset& animals = dm.cdsDyr;
    Dataset& exhibitors = dm.cdsUdstilSrch;

    // The show record is read where it is stored, so that no cursor a window shows moves.
    const RecordStore* show = dm.cdsSkue.store();
    const int order = dm.cdsSkue.fieldIndex(QStringLiteral("Sortering"));
    const CollatingSequence sequence(show->records().empty() ? QString() : text(show->records().front(), order));

    // The animals of each variant slot, in the order the run walks them: exhibitor, then registration order.
    const int aBreed = animals.fieldIndex(QStringLiteral("RaceUQ"));
    const int aVariant = animals.fieldIndex(QStringLiteral("Variant"));
    const int aOwner = animals.fieldIndex(QStringLiteral("UdstillerUQ"));
    const int aClass = animals.fieldIndex(QStringLiteral("Klasse"));
    const int aNumber = animals.fieldIndex(QStringLiteral("Katalognr"));
    QHash<QString, std::vector<RecordPtr>> bySlot;
    for (const RecordPtr& r : animals.store()->records()) {
        const QVariant& breed = r->values[aBreed];
        const QVariant& variant = r->values[aVariant];
        if (breed.isValid() && variant.isValid())
            bySlot[slotKey(breed.toString(), variant.toString())].push_back(r);
    }
    for (auto& rows : bySlot)
        rows = ordered(animals, rows, {QStringLiteral("UdstillerUQ"), QStringLiteral("Sortering")});

    // The standard: breeds of each group and variants of each breed, each in its dataset's order.
    const int gKey = groups.fieldIndex(QStringLiteral("Uniquekey"));
    const int gName = groups.fieldIndex(QStringLiteral("Gruppe"));
    const int bKey = breeds.fieldIndex(QStringLiteral("Uniquekey"));
    const int bGroup = breeds.fieldIndex(QStringLiteral("GruppeUQ"));
    const int bName = breeds.fieldIndex(QStringLiteral("Race"));
    const int vBreed = variants.fieldIndex(QStringLiteral("RaceUQ"));
    const int vEntry = variants.fieldIndex(QStringLiteral("VariantUQ"));
    const int vName = variants.fieldIndex(QStringLiteral("Variant"));
    QHash<QString, std::vector<RecordPtr>> breedsOf, variantsOf;
    for (const RecordPtr& r : breeds.store()->records())
        breedsOf[text(r, bGroup)].push_back(r);
    for (auto& rows : breedsOf)
        rows = ordered(breeds, rows, {QStringLiteral("Sortering"), QStringLiteral("Race")});
    for (const RecordPtr& r : variants.store()->records())
        variantsOf[text(r, vBreed)].push_back(r);
    for (auto& rows : variantsOf)
        rows = ordered(variants, rows, {QStringLiteral("Sortering"), QStringLiteral("VariantUQ")});
    const std::vector<RecordPtr> groupRows =
        ordered(groups, groups.store()->records(), {QStringLiteral("Sortering"), QStringLiteral("Gruppe")});

    const int eLast = exhibitors.fieldIndex(QStringLiteral("Efternavn"));
    const int eFirst = exhibitors.fieldIndex(QStringLiteral("Fornavn"));
    const auto entryFor = [&](const QString& key) {
        const RecordPtr e = exhibitors.lookup(QStringLiteral("Uniquekey"), key);
        return e ? knownExhibitorEntry(text(e, eLast), text(e, eFirst), key) : unknownExhibitorEntry(key);
    };

    QSet<QString> reached;
    for (const bool saleClass : {false, true}) {
        QSet<QString> walked; // a variant listed twice under its breed is numbered once
        for (const RecordPtr& g : groupRows) {
            for (const RecordPtr& b : breedsOf.value(text(g, gKey))) {
                const QString breedKey = text(b, bKey);
                for (const RecordPtr& v : variantsOf.value(breedKey)) {
                    const QString key = slotKey(breedKey, text(v, vEntry));
                    NumberingPlan::Slot slot{text(g, gName), text(b, bName), text(v, vName), plan.order.size(),
                                             plan.order.size()};
                    const auto rowsIt = bySlot.constFind(key);
                    if (rowsIt != bySlot.constEnd() && !walked.contains(key)) {
                        walked.insert(key);
                        reached.insert(key);
                        // This pass's animals, each exhibitor's together and in registration order.
                        std::vector<ExhibitorEntry> entries;
                        QHash<QString, std::vector<RecordPtr>> rowsOf;
                        for (const RecordPtr& r : *rowsIt) {
                            if ((r->values[aClass].toString() == classS()) != saleClass)
                                continue;
                            const QString owner = text(r, aOwner);
                            auto& own = rowsOf[owner];
                            if (own.empty())
                                entries.push_back(entryFor(owner));
                            own.push_back(r);
                        }
                        sortExhibitorEntries(entries, sequence);
                        for (const ExhibitorEntry& e : entries) {
                            const auto& own = rowsOf[e.key];
                            plan.order.insert(plan.order.end(), own.begin(), own.end());
                        }
                        slot.end = plan.order.size();
                    }
                    plan.walk.push_back(std::move(slot));
                }
            }
        }
    }

    for (auto it = bySlot.constBegin(); it != bySlot.constEnd(); ++it) {
        if (reached.contains(it.key()))
            continue;
        for (const RecordPtr& r : it.value()) {
            if (r->values[aNumber].isValid())
                plan.unreachableNumbers << r->values[aNumber].toInt();
            else
                ++plan.unreachableWithoutNumber;
        }
    }
    // Animals without a breed or a variant are outside every slot as well.
    for (const RecordPtr& r : animals.store()->records()) {
        if (r->values[aBreed].isValid() && r->values[aVariant].isValid())
            continue;
        if (r->values[aNumber].isValid())
            plan.unreachableNumbers << r->values[aNumber].toInt();
        else
            ++plan.unreachableWithoutNumber;
    }
    std::sort(plan.unreachableNumbers.begin(), plan.unreachableNumbers.end());
    return plan;
}

QString unreachableMessage(const QList<int>& numbers, int withoutNumber)
{
    if (numbers.isEmpty() && withoutNumber == 0)
        return QString();
    QString message = QStringLiteral("Nogle dyr har en race og variant, som ikke findes i racestandarden, og har "
                                     "derfor ikke fået nyt katalognummer.");
    if (!numbers.isEmpty()) {
        QStringList shown;
        for (const int n : numbers)
            shown << QString::number(n);
        message += kLineBreak + QStringLiteral("De beholder deres gamle numre, som nu kan være givet til andre dyr: ") +
                   shown.join(QStringLiteral(", "));
    }
    if (withoutNumber > 0)
        message += kLineBreak + QString::number(withoutNumber) + QStringLiteral(" af dem har intet katalognummer.");
    return message + kLineBreak + QStringLiteral("Ret dyrenes race og variant, og tildel numre igen.");
}

// ------------------------------------------------------------------------------------------------- the run

namespace {

QString tooManyMessage(size_t count)
{
    return QStringLiteral("Skuet har ") + QString::number(count) +
           QStringLiteral(" dyr, men katalognumre kan højst gå til ") + QString::number(kMaxCatalogueNumber) +
           QStringLiteral(".") + kLineBreak + QStringLiteral("Der er ikke tildelt nogen numre.");
}

// What the run switches off while it numbers, and puts back on every way out.
class RunState
{
public:
    RunState(TdmMain& dm, ImportProgress* progress) : m_dm(dm), m_progress(progress)
    {
        if (m_progress)
            m_progress->begin(QStringLiteral("Gruppe :"), QStringLiteral("Race :"), QStringLiteral("Variant :"));
    }
    ~RunState()
    {
        try {
            finish();
        } catch (...) {
            // Only reached while an error of the run is on its way out; that error is the one to show.
        }
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    void start()
    {
        // The list stays quiet until it is read again at the end: reading the show again builds its derived
        // fields anew, and a grid shown over it must not ask for them in between.
        Dataset& list = m_dm.cdsDyrList;
        list.disableControls();
        m_disabled = true;
        // The list in number order would move each renumbered row through 30,000 others, and every reading of
        // the show would sort it again. In reading order nothing moves and nothing is sorted; the number order
        // is put back once at the end. The second number-ordered clone waits closed for the same reason.
        list.setOrder({});
        m_reordered = true;
        m_dm.cdsDyrListSrch2.close();
        m_closedSearch = true;
        // Every pending change written and everything read again, as closing and opening the show would;
        // reconnecting is left out, since it only costs time.
        m_dm.WriteAndReread();
        m_flagsOff = true;
        m_afterScroll = m_dm.GeneralAfterScrollActive;
        m_afterPost = m_dm.GeneralAfterPostActive;
        m_dm.GeneralAfterScrollActive = false;
        m_dm.GeneralAfterPostActive = false;
        list.clearFilter();
    }

    void step(const NumberingPlan::Slot& slot, int percent)
    {
        if (m_progress)
            m_progress->step(slot.group, slot.breed, slot.variant, percent);
    }

    // The closing steps; they write the numbers given so far, also after a failure.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_progress)
            m_progress->end();
        // Put back on every way out, after the show is read again (or could not be).
        struct Restore
        {
            RunState& s;
            ~Restore()
            {
                if (s.m_flagsOff) {
                    s.m_dm.GeneralAfterScrollActive = s.m_afterScroll;
                    s.m_dm.GeneralAfterPostActive = s.m_afterPost;
                }
                try {
                    if (s.m_reordered) {
                        s.m_dm.cdsDyrList.setOrder(
                            {QStringLiteral("Katalognr"), QStringLiteral("UdstillerUQ"), QStringLiteral("Sortering")});
                        s.m_dm.cdsDyrList.first();
                    }
                    if (s.m_closedSearch)
                        s.m_dm.cdsDyrListSrch2.open();
                } catch (...) {
                    // Only the order of a list is at stake; the run's own error, if any, is the one to show.
                }
                if (s.m_disabled)
                    s.m_dm.cdsDyrList.enableControls();
            }
        } restore{*this};
        if (!m_flagsOff)
            return;
        m_dm.WriteAndReread();
        m_dm.cdsDyrList.clearFilter();
    }

private:
    TdmMain& m_dm;
    ImportProgress* m_progress;
    bool m_flagsOff = false, m_disabled = false, m_reordered = false, m_closedSearch = false, m_finished = false;
    bool m_afterScroll = true, m_afterPost = true;
};

void giveNumbers(TdmMain& dm, const NumberingPlan& plan, RunState& state)
{
    Dataset& list = dm.cdsDyrList;
    // Where each animal stands in the list: it is in reading order, so no row moves while the numbers change.
    QHash<const Record*, int> rowOf;
    rowOf.reserve(list.recordCount());
    for (int row = 0; row < list.recordCount(); ++row)
        rowOf.insert(list.recordAt(row).get(), row);
    const int number = list.fieldIndex(QStringLiteral("Katalognr"));
    const int total = std::max(1, list.recordCount());
    int counter = 0;
    for (const NumberingPlan::Slot& slot : plan.walk) {
        state.step(slot, counter * 100 / total);
        for (size_t i = slot.begin; i < slot.end; ++i) {
            const auto at = rowOf.constFind(plan.order[i].get());
            if (at == rowOf.constEnd())
                throw Error(QStringLiteral("Et dyr forsvandt fra dyrelisten under tildelingen af katalognumre."));
            ++counter;
            list.moveTo(*at);
            EditScope row(list);
            list.field(number).setValue(counter);
            row.post();
        }
    }
}

} // namespace

bool assignCatalogueNumbers(TdmMain& dm, ImportProgress* progress, NumberingOutcome* outcome)
{
    using namespace Gobelinox::Dialogs;
    if (!dm.cdsDyrList.currentRecord())
        return false;
    // Refused before any question: a run that stopped at number 32,768 would leave half a catalogue.
    {
        const NumberingPlan plan = planCatalogueNumbers(dm);
        if (plan.order.size() > size_t(kMaxCatalogueNumber)) {
            MessageDialog(tooManyMessage(plan.order.size()), mtError);
            return false;
        }
    }
    if (MessageDialog(QStringLiteral("Ønsker du at tildele dyr katalog-nummer ?"), mtConfirmation) != mrYes)
        return false;
    // Points are stored by catalogue number: new numbers would hand the judged cards to other animals.
    const int cards = dm.cdsPoint.store() ? dm.cdsPoint.store()->count() : 0;
    if (cards > 0 && ShowDialog(QStringLiteral("Der er allerede indtastet point fra ") + QString::number(cards) +
                                    QStringLiteral(" bedømmelseskort.") + kLineBreak +
                                    QStringLiteral("Pointene hører til katalognumrene, så nye numre flytter dem over "
                                                   "på andre dyr.") +
                                    kLineBreak + QStringLiteral("Ønsker du alligevel at tildele nye katalognumre ?"),
                                dkConfirmation, mrNo) != mrYes)
        return false;

    NumberingOutcome result;
    {
        RunState state(dm, progress);
        state.start();
        const NumberingPlan plan = planCatalogueNumbers(dm);
        // Another computer may have added animals since the question.
        if (plan.order.size() > size_t(kMaxCatalogueNumber))
            throw Error(tooManyMessage(plan.order.size()));
        giveNumbers(dm, plan, state);
        state.finish();
        result.ran = true;
        result.numbered = int(plan.order.size());
        result.unreachableNumbers = plan.unreachableNumbers;
        result.unreachableWithoutNumber = plan.unreachableWithoutNumber;
    }
    Exchange::advanceStep(dm, 5);
    if (outcome)
        *outcome = result;
    const QString unreached = unreachableMessage(result.unreachableNumbers, result.unreachableWithoutNumber);
    if (!unreached.isEmpty())
        ShowInformationMessage(unreached);
    return true;
}

} // namespace Gobelinox::Entries
