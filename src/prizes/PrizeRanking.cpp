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
    const auto subScores = [](const MemberFacts& x, const MemberFacts& y) {
        int c = CompareSubScoreRanks(x.kropsformRank, y.kropsformRank);
        if (c == 0)
            c = CompareSubScoreRanks(x.pelskvalRank, y.pelskvalRank);
        if (c == 0)
            c = CompareSubScoreRanks(x.pelstaetRank, y.pelstaetRank);
        return c;
    };
    const auto membersCompare = [&](const QVector<MemberFacts>& x, const QVector<MemberFacts>& y) {
        const qsizetype n = std::min(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (const int c = subScores(x[i], y[i]))
                return c;
        }
        return 0;
    };
    const auto membersColour = [](const QVector<MemberFacts>& x, const QVector<MemberFacts>& y) {
        const qsizetype n = std::min(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (x[i].tfh != y[i].tfh)
                return y[i].tfh > x[i].tfh ? 1 : -1;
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

    const TAnimalRec& x = a.rec;
    const TAnimalRec& y = b.rec;
    if (x.Point != y.Point)
        return sign(x.Point - y.Point);
    if (x.pidx != y.pidx)
        return x.pidx > y.pidx ? 1 : -1;
    if (letter == QLatin1Char('K'))
        return 0; // products are never tossed for: equal ones keep their order
    if (letter == QLatin1Char('D')) {
        int c = CompareSubScoreRanks(a.ranks.antalunger, b.ranks.antalunger);
        if (c == 0)
            c = CompareSubScoreRanks(a.ranks.hunkond, b.ranks.hunkond);
        if (c == 0)
            c = CompareSubScoreRanks(a.ranks.kuldens, b.ranks.kuldens);
        if (c == 0)
            c = CompareSubScoreRanks(a.ranks.ungkond, b.ranks.ungkond);
        if (c != 0)
            return c;
        if (x.TFH != y.TFH)
            return y.TFH > x.TFH ? 1 : -1;
        return toss();
    }
    if (x.Koen != y.Koen)
        return x.Koen == kHun ? 1 : -1; // when neither is a female, b ranks ahead
    int c = CompareSubScoreRanks(a.ranks.kropsform, b.ranks.kropsform);
    if (c == 0)
        c = CompareSubScoreRanks(a.ranks.pelskval, b.ranks.pelskval);
    if (c == 0)
        c = CompareSubScoreRanks(a.ranks.pelstaet, b.ranks.pelstaet);
    if (c != 0)
        return c;
    if (x.TFH != y.TFH)
        return y.TFH > x.TFH ? 1 : -1;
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
    // Everything the first three rules read, looked up once per member so that each of the quadratic number of
    // comparisons costs a few integer tests.
    struct Key
    {
        int pidx;
        int priority;
        TPraemieType type;
    };
    std::vector<Key> keys;
    keys.reserve(group.size());
    for (const int c : group) {
        const TAnimalRec& r = m_candidates[size_t(c)].rec;
        keys.push_back({r.pidx, int(priorities.indexOf(r.prmklasse)), r.pt});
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
                    swap = preference == 1 ||
                           (preference == 0 &&
                            compareCandidates(m_candidates[size_t(group[j])], m_candidates[size_t(group[i])],
                                              m_candidates[size_t(group[i])].rec.prmklasse) > 0);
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
        if (opener.removed || opener.rec.beregnet)
            continue;
        observer->candidateReached(i, count);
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
