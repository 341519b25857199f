#include "prizes/PrizeComputation.h"

#include "common/Float.h"
#include "common/Integer.h"
#include "prizes/PrizeScales.h"

#include <algorithm>

namespace Gobelinox::Prizes {
namespace {

// The seven group types from the most preferred; -1 for every other type.
int groupTypeRank(TPraemieType type)
{
    switch (type) {
    case pKol13: return 0;
    case pKol22: return 1;
    case pKol31: return 2;
    case pStamme12: return 3;
    case pGrphun: return 4;
    case pStamme21: return 5;
    case pGrphan: return 6;
    default: return -1;
    }
}

// The groups of three and four whose other members are compared one by one (not the family group of six).
bool isThreeOrFourAnimalGroup(TPraemieType type) { return (type >= pGrphan && type <= pKol31) || type == pElitegrp; }

int sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

// A total in no scale never qualifies, so it places after every total that has a position: a doe with litter
// judged at 96,3 must not rank ahead of one at 100 because -1 sorts first.
int rankPosition(int pidx) { return pidx < 0 ? kNoPosition : pidx; }

} // namespace

void RankingObserver::candidateReached(int, int) {}
void RankingObserver::groupScanning(int) {}
void RankingObserver::groupSaving(int) {}
void RankingObserver::placed(const TPraemieRec&, const QString&) {}

QString PrizeLogLine(qint32 place, const TAnimalRec& candidate)
{
    QString line = SysUtils::PadLeftZeros(place, 3) + QLatin1Char(' ') +
                   SysUtils::FormatDanishFloat(3, 1, candidate.ppnt) + QLatin1Char('-') + candidate.prmklasse +
                   QLatin1Char('(') + SysUtils::PadLeftZeros(candidate.pidx, 3) + QLatin1Char(')') +
                   PrmTypeLogText(candidate.pt) + QString::number(candidate.Katalognr);
    if (IsGroupType(candidate.pt))
        line += QLatin1Char(',') + candidate.prmandre;
    return line + QLatin1Char(',') + candidate.RaceVariant;
}

int CompareTypePreference(TPraemieType a, TPraemieType b)
{
    if (a == b)
        return 0;
    const int ra = groupTypeRank(a);
    if (ra < 0)
        return 0;
    const int rb = groupTypeRank(b);
    return rb < 0 || ra < rb ? 1 : -1;
}

int PrizeComputation::compareCandidates(const Candidate& a, const Candidate& b, QChar letter)
{
    return compareCandidates(a, a.lead, b, b.lead, letter);
}

int PrizeComputation::compareCandidates(const Candidate& a, const LeadFacts& x, const Candidate& b, const LeadFacts& y,
                                        QChar letter)
{
    const auto subScores = [](const MemberFacts& p, const MemberFacts& q) {
        int c = CompareSubScoreRanks(p.kropsformRank, q.kropsformRank);
        if (c == 0)
            c = CompareSubScoreRanks(p.pelskvalRank, q.pelskvalRank);
        if (c == 0)
            c = CompareSubScoreRanks(p.pelstaetRank, q.pelstaetRank);
        return c;
    };
    const auto membersCompare = [&](const QVector<MemberFacts>& p, const QVector<MemberFacts>& q) {
        const qsizetype n = std::min(p.size(), q.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (const int c = subScores(p[i], q[i]))
                return c;
        }
        return 0;
    };
    const auto membersColour = [](const QVector<MemberFacts>& p, const QVector<MemberFacts>& q) {
        const qsizetype n = std::min(p.size(), q.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i].tfh != q[i].tfh)
                return q[i].tfh > p[i].tfh ? 1 : -1;
        }
        return 0;
    };
    const auto toss = [&] { return drawToss() < 50 ? 1 : -1; };

    if (letter == QLatin1Char('L')) {
        // Class L mixes singles, groups and collections, so it compares by the best member of each.
        if (const int c = sign(a.sorted.front().point - b.sorted.front().point))
            return c;
        if (const int c = membersCompare(a.sorted, b.sorted))
            return c;
        const bool aMale = a.sorted.front().koen == kHan;
        const bool bMale = b.sorted.front().koen == kHan;
        if (aMale != bMale)
            return aMale ? -1 : 1;
        if (const int c = membersColour(a.sorted, b.sorted))
            return c;
        return toss();
    }

    if (x.point != y.point)
        return sign(x.point - y.point);
    if (rankPosition(x.pidx) != rankPosition(y.pidx))
        return rankPosition(x.pidx) > rankPosition(y.pidx) ? 1 : -1;
    if (letter == QLatin1Char('K'))
        return 0; // products are never tossed for: equal ones keep their order
    if (letter == QLatin1Char('D')) {
        int c = CompareSubScoreRanks(x.antalunger, y.antalunger);
        if (c == 0)
            c = CompareSubScoreRanks(x.hunkond, y.hunkond);
        if (c == 0)
            c = CompareSubScoreRanks(x.kuldens, y.kuldens);
        if (c == 0)
            c = CompareSubScoreRanks(x.ungkond, y.ungkond);
        if (c != 0)
            return c;
        if (x.tfh != y.tfh)
            return y.tfh > x.tfh ? 1 : -1;
        return toss();
    }
    if (x.koen != y.koen)
        return x.koen == kHun ? 1 : -1; // when neither is a female, b ranks ahead
    int c = CompareSubScoreRanks(x.kropsform, y.kropsform);
    if (c == 0)
        c = CompareSubScoreRanks(x.pelskval, y.pelskval);
    if (c == 0)
        c = CompareSubScoreRanks(x.pelstaet, y.pelstaet);
    if (c != 0)
        return c;
    if (x.tfh != y.tfh)
        return y.tfh > x.tfh ? 1 : -1;
    if (isThreeOrFourAnimalGroup(x.pt) && isThreeOrFourAnimalGroup(y.pt)) {
        if (const int c = membersCompare(a.others, b.others))
            return c;
        if (const int c = membersColour(a.others, b.others))
            return c;
    }
    return toss();
}

void PrizeComputation::exchangeSort(std::vector<int>& group, const QString& priorities)
{
    // Everything the rules read of a lead, copied once per member side by side, so that each of the quadratic
    // number of comparisons costs a few integer tests on memory at hand; only the swapped keys move.
    struct Key
    {
        int pidx;
        int priority;
        TPraemieType type;
        int slot; // into `facts` and `letters`
        double point;
        bool classL;
    };
    std::vector<Key> keys;
    std::vector<LeadFacts> facts;
    std::vector<QChar> letters;
    keys.reserve(group.size());
    facts.reserve(group.size());
    letters.reserve(group.size());
    for (const int c : group) {
        const Candidate& candidate = m_candidates[size_t(c)];
        const TAnimalRec& r = candidate.rec;
        keys.push_back({rankPosition(r.pidx), int(priorities.indexOf(r.prmklasse)), r.pt, int(facts.size()), candidate.lead.point,
                        r.prmklasse == QLatin1Char('L')});
        facts.push_back(candidate.lead);
        letters.push_back(r.prmklasse);
    }

    for (size_t i = 0; i < group.size(); ++i) {
        for (size_t j = i + 1; j < group.size(); ++j) {
            const Key& x = keys[i];
            const Key& y = keys[j];
            bool swap = y.pidx < x.pidx;
            if (!swap && y.pidx == x.pidx) {
                swap = y.priority < x.priority;
                if (!swap && y.priority == x.priority) {
                    const int preference = CompareTypePreference(y.type, x.type);
                    // Outside class L the points decide first, and most pairs differ there.
                    if (preference == 0 && !x.classL && y.point != x.point)
                        swap = y.point > x.point;
                    else
                        swap =
                            preference == 1 ||
                            (preference == 0 && compareCandidates(m_candidates[size_t(group[j])], facts[size_t(y.slot)],
                                                                  m_candidates[size_t(group[i])], facts[size_t(x.slot)],
                                                                  letters[size_t(x.slot)]) > 0);
                }
            }
            if (swap) {
                std::swap(group[i], group[j]);
                std::swap(keys[i], keys[j]);
            }
        }
    }
}

QVector<TPraemieRec> PrizeComputation::rank(RankingObserver* observer)
{
    RankingObserver none;
    if (observer == nullptr)
        observer = &none;
    QVector<TPraemieRec> results;
    const int count = int(m_candidates.size());

    // The candidates of each class letter in the order found, so that a competition group collects its members by
    // letter instead of walking every later candidate.
    QHash<QChar, std::vector<int>> byLetter;
    for (int i = 0; i < count; ++i) {
        m_candidates[size_t(i)].rec.beregnet = false;
        if (!m_candidates[size_t(i)].removed)
            byLetter[m_candidates[size_t(i)].rec.prmklasse].push_back(i);
    }
    QHash<QChar, QString> priorityStrings;

    int groupNumber = 0;
    for (int i = 0; i < count; ++i) {
        Candidate& opener = m_candidates[size_t(i)];
        // The bar follows the walk through every candidate, also those an earlier group took, so that it ends
        // full however few groups there are.
        observer->candidateReached(i, count);
        if (opener.removed || opener.rec.beregnet)
            continue;
        opener.rec.beregnet = true;
        const QChar letter = opener.rec.prmklasse;
        auto known = priorityStrings.constFind(letter);
        if (known == priorityStrings.constEnd())
            known = priorityStrings.insert(letter, BuildPriorityString(letter, m_rules));
        const QString& priorities = *known;

        // Every candidate before the opener is already in a group, so all unmarked ones of a letter are later ones,
        // and once a letter has been taken its list is used up.
        std::vector<int> group;
        QString seen;
        for (const QChar c : priorities) {
            if (c == QLatin1Char(' ') || seen.contains(c))
                continue;
            seen += c;
            const auto it = byLetter.find(c);
            if (it == byLetter.end())
                continue;
            for (const int k : *it) {
                if (!m_candidates[size_t(k)].rec.beregnet) {
                    m_candidates[size_t(k)].rec.beregnet = true;
                    group.push_back(k);
                }
            }
            it->clear();
        }
        std::sort(group.begin(), group.end()); // back into the order found
        ++groupNumber;
        if (!group.empty()) {
            // The opener competes from the end of the list, which is where the exchange sort leaves it on a full tie.
            group.push_back(i);
            observer->groupScanning(int(group.size()));
            exchangeSort(group, priorities);
            observer->groupSaving(int(group.size()));
        } else {
            group.push_back(i);
        }
        for (size_t place = 0; place < group.size(); ++place) {
            const TAnimalRec& c = m_candidates[size_t(group[place])].rec;
            TPraemieRec r;
            r.Katalognr = c.Katalognr;
            r.DyrUQ = c.DyrUQ;
            r.Praemienr = qint32(place + 1);
            r.Praemieidx = groupNumber;
            r.UdstillerUQ = c.UdstillerUQ;
            r.RaceVariant = c.RaceVariant;
            r.PrmAndre = c.prmandre;
            r.prmklasse = c.prmklasse;
            r.pt = c.pt;
            r.ppnt = c.ppnt;
            r.TFH = c.TFH;
            results << r;
            observer->placed(r, PrizeLogLine(r.Praemienr, c));
        }
    }
    return results;
}

} // namespace Gobelinox::Prizes
