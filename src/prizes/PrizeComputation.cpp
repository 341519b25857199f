/*
 * Turns each exhibitor's animals into prize candidates. addAnimal fills a working list,
 * evaluateExhibitor sends every animal through evaluateClass for each class it stands in, and the
 * evaluator for that letter either drops it or hands a lead with partners to addCandidate. Animals
 * are passed about as indexes into the working list, which beginExhibitor empties, so a candidate
 * copies what it needs. Positions come from point scales, where a lower index is better and a
 * negative one means no place. For classes A, B, D, L and E, m_candidateByKey keeps one live
 * candidate per exhibitor, breed variant and class.
 */
#include "prizes/PrizeComputation.h"

#include "prizes/PrizeScales.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <memory>

namespace Gobelinox::Prizes {
namespace {

// The match is case-sensitive, so class letters must be upper case before they get here. A null
// QChar never matches, because the loop stops at the terminator before comparing it.
bool isOneOf(QChar letter, const char* letters)
{
    for (const char* c = letters; *c != 0; ++c) {
        if (letter == QLatin1Char(*c))
            return true;
    }
    return false;
}

// The members' catalogue numbers as prmandre and prmsorteret hold them: comma-separated, no blanks.
QString numbersText(const std::vector<TAnimalRec>& animals, const QVector<int>& members)
{
    // The order of the members is kept: catalogue numbers 15 and 12, in that order, give "15,12".
    // No members give an empty text.
    QString s;
    for (const int m : members) {
        if (!s.isEmpty())
            s += QLatin1Char(',');
        s += QString::number(animals[m].Katalognr);
    }
    return s;
}

int sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

} // namespace

TossSource ClockSeededToss()
{
    // The generator is shared, so copies of the returned function go on with one sequence; a
    // generator held by value would repeat the same draws in each copy.
    auto generator = std::make_shared<QRandomGenerator>(quint32(QDateTime::currentMSecsSinceEpoch()));
    return [generator] { return int(generator->bounded(100)); };
}

int CompareSubScores(double a, double b) { return CompareSubScoreRanks(SubScoreRank(a), SubScoreRank(b)); }

int CompareSubScoreRanks(int ra, int rb)
{
    // Equality has to be tested first: two unranked values are both negative, and the next test
    // would otherwise put whichever came first ahead.
    if (ra == rb)
        return 0;
    if (ra < 0)
        return 1;
    if (rb < 0)
        return -1;
    // The lower rank is the better one: 2 against 5 gives 1, 5 against 2 gives -1.
    return ra < rb ? 1 : -1;
}

// An empty clock or toss function is allowed and replaced by the system date or the clock-seeded
// draw. The clock is asked just this once.
PrizeComputation::PrizeComputation(PrizeRules rules, PrizeClock clock, TossSource toss)
    : m_rules(std::move(rules)), m_today(clock ? clock() : QDate::currentDate()),
      m_toss(toss ? std::move(toss) : ClockSeededToss())
{
}

// Only the working list is emptied. The candidates and their keys stay, since they gather over all
// exhibitors until the ranking; indexes into the old list are meaningless from here on.
void PrizeComputation::beginExhibitor()
{
    m_animals.clear();
    m_variantKeys.clear();
    m_otherClasses.clear();
}

void PrizeComputation::addAnimal(const TAnimalRec& animal)
{
    // The three vectors share one index and must grow together. Folding the case here, once per
    // animal, lets isEligible compare variants and look up class letters directly.
    m_animals.push_back(animal);
    m_variantKeys.push_back(animal.RaceVariant.toCaseFolded());
    m_otherClasses.push_back(animal.AndreKlasser.toUpper());
}

// Call this after the last addAnimal, because each evaluation counts and compares the whole
// working list. An animal added later would be missing from the groups already formed.
void PrizeComputation::evaluateExhibitor()
{
    for (int x = 0; x < int(m_animals.size()); ++x) {
        const TAnimalRec& animal = m_animals[size_t(x)];
        evaluateClass(animal.Klasse, x);
        if (!animal.AK || animal.Klasse == QLatin1Char('K'))
            continue;
        // Anything but the four separators is taken as a class letter, so "B, c" evaluates B and
        // then c, which evaluateClass turns into C.
        for (const QChar c : animal.AndreKlasser) {
            if (!isOneOf(c, " ,-/"))
                evaluateClass(c, x);
        }
    }
}

QVector<TAnimalRec> PrizeComputation::candidates() const
{
    QVector<TAnimalRec> result;
    result.reserve(m_live);
    for (const Candidate& c : m_candidates) {
        // Replaced family groups are still stored and only flagged, so they have to be skipped
        // here; m_live already leaves them out.
        if (!c.removed)
            result << c.rec;
    }
    return result;
}

int PrizeComputation::candidateCount() const { return m_live; }

QString PrizeComputation::candidateKey(const QString& exhibitor, const QString& variantKey, QChar letter) const
{
    // The separator character keeps the parts apart: without it, exhibitor "AB" with variant "C"
    // and exhibitor "A" with variant "BC" would share a key.
    return exhibitor + QChar(0x1f) + variantKey + QChar(0x1f) + letter;
}

// ---------------------------------------------------------------------------------------------------- one class

void PrizeComputation::evaluateClass(QChar letter, int x)
{
    letter = letter.toUpper();
    if (letter == QLatin1Char('Q'))
        return;
    const TAnimalRec& animal = m_animals[size_t(x)];
    // Once one animal has produced the candidate for this exhibitor, variant and class, the others
    // stop here. An attempt that yielded no candidate leaves no key, so the next animal may still
    // try.
    if (isOneOf(letter, "ABDL") &&
        m_candidateByKey.contains(candidateKey(animal.UdstillerUQ, m_variantKeys[size_t(x)], letter)))
        return;
    if (isOneOf(letter, "EFG") && !animal.stamdyr)
        return;

    Evaluation e;
    e.letter = letter;
    e.x = x;
    // The minimum is in months of 30 days: 6 asks for at least 180 days, 4 for 120. For L and E it
    // is 0 in this count, and their evaluators apply their own minimum when they pick members.
    const int minAge = letter == QLatin1Char('A') ? 6 : isOneOf(letter, "BFG") ? 4 : 0;
    for (int s = 0; s < int(m_animals.size()); ++s) {
        if (!isEligible(e, minAge, s))
            continue;
        const TAnimalRec& other = m_animals[size_t(s)];
        ++e.eligible;
        if (other.Koen == kHun)
            ++e.females;
        else if (other.Koen == kHan)
            ++e.males;
        // The counting above must run to the end of the list even after the animal has lost its
        // standing, as the evaluators rely on the full numbers.
        if (!e.representative)
            continue;
        // A female with the same points is taken as ranking ahead of a male, but a male entered before her (lower
        // catalogue number) keeps his place as long as nothing else puts her ahead.
        const bool equal = other.Point == animal.Point;
        // Example: a male with number 14 gives way to an equally pointed female with number 12,
        // since 14 >= 12. Against a female with number 20 he keeps his place unless the comparison
        // puts her ahead.
        const bool femaleOverMale = equal && other.Koen == kHun && animal.Koen == kHan;
        const bool byComparison =
            equal && !(animal.Koen == kHun && other.Koen == kHan) && compareAnimals(other, animal, letter, false) > 0;
        if (other.Point > animal.Point || byComparison || (femaleOverMale && animal.Katalognr >= other.Katalognr))
            e.representative = false;
    }
    e.minIndex = MinIndex(m_rules, letter);
    e.youthMinIndex = YouthMinIndex(m_rules, letter);

    switch (letter.unicode()) {
    case u'A': evaluateGroups(e, 6, false); break;
    case u'B': evaluateGroups(e, 4, false); break;
    case u'L': evaluateGroups(e, 4, true); break;
    case u'C':
    case u'H':
    case u'M': evaluateSingle(e, pEnkeltdyr); break;
    case u'D': evaluateDoeWithLitter(e); break;
    case u'E': evaluateFamilyGroup(e); break;
    case u'F':
    case u'G': evaluateCollection(e); break;
    case u'K': evaluateSingle(e, pProdukt); break;
    default: break; // class I and unknown letters earn nothing
    }
}

bool PrizeComputation::isEligible(const Evaluation& e, int minAge, int s) const
{
    const TAnimalRec& other = m_animals[size_t(s)];
    // Classes C, G, H and K compete across breeds; the others only within the breed variant.
    if (!isOneOf(e.letter, "CGHK") && m_variantKeys[size_t(s)] != m_variantKeys[size_t(e.x)])
        return false;
    if (other.Alder < 30 * minAge)
        return false;
    // An animal counts through its own class or, with AK set, through its other classes. Products
    // are excepted: K is matched by the own class alone.
    return other.Klasse == e.letter ||
           (e.letter != QLatin1Char('K') && other.AK && m_otherClasses[size_t(s)].contains(e.letter));
}

// The lead alone decides whether the youth limit applies: with minIndex 3 and youthMinIndex 5,
// position 5 qualifies under a UA lead and fails under any other.
bool PrizeComputation::qualifies(const Evaluation& e, int position, int lead) const
{
    if (position < 0)
        return false;
    return position <= e.minIndex || (m_animals[size_t(lead)].UA && position <= e.youthMinIndex);
}

// ---------------------------------------------------------------------------------------------------- selection

bool PrizeComputation::isBetter(Evaluation& e, int newcomer, int current)
{
    const TAnimalRec& n = m_animals[size_t(newcomer)];
    const TAnimalRec& c = m_animals[size_t(current)];
    if (n.Point != c.Point)
        return n.Point > c.Point;
    // Points are equal here. With e.toss set, a tie that survives the sub-scores and colour uses
    // up one draw, so the outcome depends on the order of the calls.
    return compareAnimals(n, c, e.letter, e.toss) > 0;
}

int PrizeComputation::bestOfSex(Evaluation& e, int minAge, TKoen sex, const QVector<int>& excluded)
{
    int best = -1;
    for (int s = 0; s < int(m_animals.size()); ++s) {
        if (m_animals[size_t(s)].Koen != sex || excluded.contains(s) || !isEligible(e, minAge, s))
            continue;
        // The animal found first holds its place on a tie without toss, which makes the working
        // list's order count. With toss each unresolved tie is drawn on the spot.
        if (best < 0 || isBetter(e, s, best))
            best = s;
    }
    return best;
}

QVector<int> PrizeComputation::twoBestOfSex(Evaluation& e, int lead, int minAge, TKoen sex)
{
    // The lead is excluded from the start, since in a single-sex group it would otherwise be
    // picked again as its own partner. Fewer than two results mean the class ran out of that sex.
    QVector<int> taken{lead};
    QVector<int> result;
    for (int pass = 0; pass < 2; ++pass) {
        const int s = bestOfSex(e, minAge, sex, taken);
        if (s < 0)
            break;
        taken << s;
        result << s;
    }
    return result;
}

QVector<int> PrizeComputation::threeBySexes(Evaluation& e, int lead, int minAge, TKoen sexB, TKoen sexC)
{
    QVector<int> taken{lead};
    QVector<int> result;
    // Two of sexC are picked before one of sexB. When both are the same sex this simply yields the
    // three best. A missing animal is passed over, and the caller rejects the short list by its
    // size.
    for (const TKoen sex : {sexC, sexC, sexB}) {
        const int s = bestOfSex(e, minAge, sex, taken);
        if (s < 0)
            continue;
        taken << s;
        result << s;
    }
    return result;
}

QVector<int> PrizeComputation::fiveOfGroup(Evaluation& e, int lead, qint32 grpnr, int minAge)
{
    QVector<int> result;
    // Each pass takes the best animal not yet chosen, so the result runs from best to worst and a
    // caller may cut it short. It holds fewer than five when the group number has too few eligible
    // animals.
    for (int pass = 0; pass < 5; ++pass) {
        int best = -1;
        for (int s = 0; s < int(m_animals.size()); ++s) {
            if (s == lead || m_animals[size_t(s)].grpnr != grpnr || result.contains(s) || !isEligible(e, minAge, s))
                continue;
            if (best < 0 || isBetter(e, s, best))
                best = s;
        }
        if (best >= 0)
            result << best;
    }
    return result;
}

void PrizeComputation::orderMembers(QVector<int>& members)
{
    const auto position = [&](int m) {
        const int p = ScaleIndex(m_animals[size_t(m)].Point, GroupScale4());
        // An animal off the scale gets a negative index, which would sort it first; kNoPosition
        // sends it to the end instead.
        return p < 0 ? kNoPosition : p;
    };
    for (int i = 0; i < members.size(); ++i) {
        for (int j = i + 1; j < members.size(); ++j) {
            // Both members are read again in each round, because a swap puts a different animal at
            // place i. Within one scale position compareAnimals decides, first by points, and no
            // toss is drawn, so the order is repeatable.
            const int a = members[i];
            const int b = members[j];
            if (position(b) < position(a) ||
                (position(b) == position(a) &&
                 compareAnimals(m_animals[size_t(b)], m_animals[size_t(a)], QLatin1Char('L'), false) > 0))
                members.swapItemsAt(i, j);
        }
    }
}

int PrizeComputation::drawToss() { return m_toss(); }

// Returns 1 when a ranks ahead, -1 when b does and 0 for a tie. The first difference found
// decides, so the order of the tests is the order of precedence; class D looks at litter scores
// where the others look at body and fur.
int PrizeComputation::compareAnimals(const TAnimalRec& a, const TAnimalRec& b, QChar letter, bool toss)
{
    if (a.Point != b.Point)
        return sign(a.Point - b.Point);
    if (letter == QLatin1Char('K'))
        return 0;
    int c = 0;
    if (letter == QLatin1Char('D')) {
        c = CompareSubScores(a.Antalunger, b.Antalunger);
        if (c == 0)
            c = CompareSubScores(a.Hunkond, b.Hunkond);
        if (c == 0)
            c = CompareSubScores(a.Kuldens, b.Kuldens);
        if (c == 0)
            c = CompareSubScores(a.Ungkond, b.Ungkond);
    } else {
        c = CompareSubScores(a.Kropsform, b.Kropsform);
        if (c == 0)
            c = CompareSubScores(a.Pelskval, b.Pelskval);
        if (c == 0)
            c = CompareSubScores(a.Pelstaet, b.Pelstaet);
    }
    if (c != 0)
        return c;
    // The colour kind with the lower enum value ranks ahead, so reordering TTFH would change
    // results.
    if (a.TFH != b.TFH)
        return b.TFH > a.TFH ? 1 : -1;
    // Draws 0 to 49 favour a and 50 to 99 favour b, an even split over the range of the toss.
    if (toss)
        return drawToss() >= 50 ? -1 : 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------------- evaluators

void PrizeComputation::evaluateGroups(Evaluation& e, int minAge, bool collections)
{
    // Only an animal that no eligible rival beats gets past this. The groups are then formed from
    // the whole class, so the lead of the candidate need not be this animal.
    const TAnimalRec& x = m_animals[size_t(e.x)];
    if (x.Alder < 30 * minAge || !e.representative)
        return;
    e.toss = true;
    const std::span<const double> scale = e.letter == QLatin1Char('L') ? GroupScale4() : GroupScale3();
    const auto positionOf = [&](double total, int lead) {
        const int p = ScaleIndex(total, scale);
        return qualifies(e, p, lead) ? p : kNoPosition;
    };
    const auto totalOf = [&](const Formed& f) {
        double total = m_animals[size_t(f.lead)].Point;
        for (const int m : f.partners)
            total += m_animals[size_t(m)].Point;
        return total;
    };
    // Position, total and sorted list are filled in only for a full group; otherwise they keep
    // their initial values. The sorted list starts as the lead followed by the partners as picked.
    const auto complete = [&](Formed& f, int size) {
        if (f.lead < 0 || f.partners.size() != size - 1)
            return false;
        f.total = totalOf(f);
        f.position = positionOf(f.total, f.lead);
        f.sorted = QVector<int>{f.lead} + f.partners;
        return true;
    };

    Formed collection;
    bool haveCollection = false;
    if (collections) {
        // The lead is a male in all three kinds and sexB and sexC complete the set: for pKol22 the
        // partners are two females and one male, for pKol31 two males and one female.
        const struct
        {
            TPraemieType type;
            bool possible;
            TKoen sexB, sexC;
        } kinds[] = {{pKol13, e.males >= 1 && e.females >= 3, kHun, kHun},
                     {pKol22, e.males >= 2 && e.females >= 2, kHan, kHun},
                     {pKol31, e.males >= 3 && e.females >= 1, kHun, kHan}};
        for (const auto& kind : kinds) {
            if (!kind.possible)
                continue;
            Formed f;
            f.type = kind.type;
            // The lead is chosen afresh for each kind, so ties may be drawn again and two equal
            // males can lead different collections.
            f.lead = bestOfSex(e, minAge, kHan);
            if (f.lead >= 0)
                f.partners = threeBySexes(e, f.lead, minAge, kind.sexB, kind.sexC);
            if (!complete(f, 4))
                continue;
            orderMembers(f.sorted);
            // The first complete collection stands unless a later one places strictly better.
            if (!haveCollection || f.position < collection.position) {
                collection = f;
                haveCollection = true;
            }
        }
    }

    Formed stamme12, gruppeHun, stamme21, gruppeHan;
    if (e.eligible >= 3) {
        // An impossible composition returns before any animal is picked, which also means that it
        // uses up no draw.
        const auto form = [&](Formed& f, TPraemieType type, bool possible, TKoen leadSex, TKoen partnerSex) {
            f.type = type;
            if (!possible)
                return;
            f.lead = bestOfSex(e, minAge, leadSex);
            if (f.lead >= 0)
                f.partners = twoBestOfSex(e, f.lead, minAge, partnerSex);
            if (!complete(f, 3))
                f.position = kNoPosition;
        };
        form(stamme12, pStamme12, e.males >= 1 && e.females >= 2, kHan, kHun);
        form(gruppeHun, pGrphun, e.females >= 3, kHun, kHun);
        form(stamme21, pStamme21, e.males >= 2 && e.females >= 1, kHun, kHan);
        form(gruppeHan, pGrphan, e.males >= 3, kHan, kHan);
        // The mixed trios need sorting because their lead is picked for its sex, not its rank. The
        // single-sex groups already come out best first.
        if (e.letter == QLatin1Char('L')) {
            orderMembers(stamme12.sorted);
            orderMembers(stamme21.sorted);
        }
    }

    // Example: single 4, s12 4 and nothing else placed. The test for the single animal fails on
    // the tie, han, s21 and hun are no better than s12, and s12 beats the unplaced collection, so
    // stamme12 is chosen.
    const int single = positionOf(x.Point, e.x);
    const int coll = collection.position;
    const int s12 = stamme12.position, hun = gruppeHun.position, s21 = stamme21.position, han = gruppeHan.position;
    // Checked from the single animal to the collection, each needing a strictly better position than the choices
    // after it: on equal positions the later choice (the larger group) wins.
    const Formed* chosen = nullptr;
    if (single < coll && single < s12 && single < hun && single < s21 && single < han) {
        addCandidate(e, e.x, pEnkeltdyr, {}, {e.x}, x.Point);
        return;
    }
    if (han < coll && han < s12 && han < hun && han < s21)
        chosen = &gruppeHan;
    else if (s21 < coll && s21 < s12 && s21 < hun)
        chosen = &stamme21;
    else if (hun < coll && hun < s12)
        chosen = &gruppeHun;
    else if (s12 < coll)
        chosen = &stamme12;
    else if (coll < kNoPosition)
        chosen = &collection;
    if (chosen != nullptr)
        addCandidate(e, chosen->lead, chosen->type, chosen->partners, chosen->sorted, chosen->total);
}

void PrizeComputation::evaluateSingle(Evaluation& e, TPraemieType type)
{
    // Classes C, H, M and the products of K: no youth minimum, which only the A, B and L groups know.
    const TAnimalRec& x = m_animals[size_t(e.x)];
    // There is no test for being the representative and no key is stored for these classes, so
    // each animal that reaches the limit becomes a candidate of its own.
    const int p = ScaleIndex(x.Point, SingleScale());
    if (p >= 0 && p <= e.minIndex)
        addCandidate(e, e.x, type, {}, {e.x}, x.Point);
}

void PrizeComputation::evaluateDoeWithLitter(Evaluation& e)
{
    // Equal does are separated by a draw. Without a female in the class nothing is added;
    // otherwise the stored key keeps later animals of the variant from adding a second doe.
    e.toss = true;
    const int doe = bestOfSex(e, 0, kHun);
    if (doe < 0)
        return;
    const int p = ScaleIndex(m_animals[size_t(e.x)].Point, GroupScale4());
    if (p >= 0 && p <= e.minIndex)
        addCandidate(e, doe, pHunMedUnger, {}, {doe}, m_animals[size_t(doe)].Point);
}

void PrizeComputation::evaluateFamilyGroup(Evaluation& e)
{
    // Six is the parent plus five young. This is only a quick way out, as the count ignores group
    // number and age; the check on the members found is the one that decides.
    if (e.eligible < 6)
        return;
    const TAnimalRec& x = m_animals[size_t(e.x)];
    const QVector<int> members = fiveOfGroup(e, e.x, x.grpnr, 6);
    if (members.size() < 5)
        return;
    // The young animals make the total; the parent leading the group is judged on its own.
    double total = 0;
    for (const int m : members)
        total += m_animals[size_t(m)].Point;
    const int p = ScaleIndex(total, FamilyScale());
    if (p < 0 || p > e.minIndex)
        return;
    const QString key = candidateKey(x.UdstillerUQ, m_variantKeys[size_t(e.x)], e.letter);
    const int old = m_candidateByKey.value(key, -1);
    if (old >= 0) {
        Candidate& previous = m_candidates[size_t(old)];
        // The earlier family group stays if it is placed better, or equally with a parent that
        // ranks ahead. On a complete tie the newer one replaces it. Both indexes come from
        // FamilyScale, so they can be compared.
        if (previous.rec.pidx < p || (previous.rec.pidx == p && compareAnimals(previous.rec, x, e.letter, false) > 0))
            return;
        // The old entry is flagged, not erased, because m_candidateByKey holds positions in
        // m_candidates and erasing would shift those behind it.
        previous.removed = true;
        --m_live;
        m_candidateByKey.remove(key);
    }
    addCandidate(e, e.x, pFamiliegruppe, members, QVector<int>{e.x} + members, total);
}

void PrizeComputation::evaluateCollection(Evaluation& e)
{
    if (e.eligible < 4)
        return;
    const TAnimalRec& x = m_animals[size_t(e.x)];
    // The list comes best first, so the first three are the strongest partners of at least 120
    // days with the lead's group number.
    const QVector<int> partners = fiveOfGroup(e, e.x, x.grpnr, 4).mid(0, 3);
    if (partners.size() < 3)
        return;
    double total = x.Point;
    int males = x.Koen == kHan ? 1 : 0;
    for (const int m : partners) {
        total += m_animals[size_t(m)].Point;
        males += m_animals[size_t(m)].Koen == kHan ? 1 : 0;
    }
    const int p = ScaleIndex(total, CollectionScale());
    if (p < 0 || p > e.minIndex)
        return;
    // Class G has one type whatever the sexes. In F the lead counts too: a male lead with two male
    // partners and one female makes three males, hence pKol31.
    const TPraemieType type = e.letter == QLatin1Char('G') ? pElitegrp
                              : males == 3                 ? pKol31
                              : males == 2                 ? pKol22
                                                           : pKol13;
    addCandidate(e, e.x, type, partners, QVector<int>{e.x} + partners, total);
}

PrizeComputation::MemberFacts PrizeComputation::factsOf(int animal) const
{
    // The values are listed in the order MemberFacts declares its fields. Several neighbours share
    // a type, so a changed order there could compile and still mix them up.
    const TAnimalRec& a = m_animals[size_t(animal)];
    return {a.Point,
            a.Kropsform,
            a.Pelskval,
            a.Pelstaet,
            a.TFH,
            a.Koen,
            SubScoreRank(a.Kropsform),
            SubScoreRank(a.Pelskval),
            SubScoreRank(a.Pelstaet)};
}

void PrizeComputation::addCandidate(const Evaluation& e, int lead, TPraemieType type, const QVector<int>& partners,
                                    const QVector<int>& sorted, double total)
{
    Candidate c;
    // The record is copied, not referenced, as the working list is emptied for the next exhibitor.
    // The prize fields are then set on the copy alone.
    c.rec = m_animals[size_t(lead)];
    c.rec.pt = type;
    c.rec.ppnt = total;
    // The index is looked up again here, for all classes but E on GroupScale4. For A and B, which
    // qualify on GroupScale3, it is therefore not the position evaluateGroups compared.
    c.rec.pidx = ScaleIndex(total, e.letter == QLatin1Char('E') ? FamilyScale() : GroupScale4());
    c.rec.prmandre = numbersText(m_animals, partners);
    c.rec.prmsorteret = numbersText(m_animals, sorted);
    c.rec.prmklasse = e.letter;
    c.rec.beregnet = false;
    // This reads pt and pidx from the record, so both must be set before it. The order of the
    // values must follow the fields of LeadFacts.
    c.lead = {c.rec.Point,
              c.rec.pidx,
              c.rec.Koen,
              c.rec.TFH,
              c.rec.pt,
              SubScoreRank(c.rec.Kropsform),
              SubScoreRank(c.rec.Pelskval),
              SubScoreRank(c.rec.Pelstaet),
              SubScoreRank(c.rec.Antalunger),
              SubScoreRank(c.rec.Hunkond),
              SubScoreRank(c.rec.Kuldens),
              SubScoreRank(c.rec.Ungkond)};
    for (const int m : sorted)
        c.sorted << factsOf(m);
    for (const int m : partners)
        c.others << factsOf(m);
    // The key has to be stored before the push: the current size is the index the candidate is
    // about to get, and its record is moved away afterwards.
    if (isOneOf(e.letter, "ABDLE"))
        m_candidateByKey.insert(candidateKey(c.rec.UdstillerUQ, m_variantKeys[size_t(lead)], e.letter),
                                int(m_candidates.size()));
    m_candidates.push_back(std::move(c));
    ++m_live;
}

} // namespace Gobelinox::Prizes
