#pragma once

#include "prizes/PrizeInputs.h"
#include "prizes/PrizeTypes.h"

#include <QHash>
#include <QVector>
#include <functional>
#include <vector>

// The honour-prize computation over plain records. A run is driven from outside in two halves:
//
//   PrizeComputation run(rules, clock, toss);
//   for each exhibitor (name order):
//       run.beginExhibitor();
//       for each of its animals (their order) that takes part: run.addAnimal(rec);
//       run.evaluateExhibitor();
//   const QVector<TPraemieRec> results = run.rank(&observer);
//
// Only the caller touches the data module: it decides which animals take part (not marked IkkePraemieberettiget, a
// point record found, at least kMinimumPrizePoints), asks the missing-points questions and stores the results. The
// split is there so that the rules, which decide who gets a prize, can be worked through by hand in tests, and so
// that an answer of "&Nej" can end a run before anything has been deleted: nothing here writes anywhere.
namespace Gobelinox::Prizes {

// The toss that settles a tie nothing else settles: a whole number from 0 to 99 per draw. Injected so that tests can
// fix every draw; the window uses ClockSeededToss, so such ties can come out differently from one run to the next.
using TossSource = std::function<int()>;
TossSource ClockSeededToss();

// Lets the window move its fourth bar, show the step and let paint events through while the ranking runs.
class RankingObserver
{
public:
    virtual ~RankingObserver() = default;
    // Before the candidate at `index` (of `count`, in the order found) is looked at as the opener of a group.
    virtual void candidateReached(int index, int count);
    // Before and after the exchange sort of a competition group; `count` includes the opener ("Scan ", "Save ").
    virtual void groupScanning(int count);
    virtual void groupSaving(int count);
    // One placed candidate with its clbPrm line, in the order of the result list.
    virtual void placed(const TPraemieRec& result, const QString& logLine);
};

// The clbPrm line of a placed candidate.
QString PrizeLogLine(qint32 place, const TAnimalRec& candidate);

// Whether `a`'s group type is preferred over `b`'s: +1, -1, or 0 for equal types. Deliberately asymmetric: a type
// outside the seven group types never wins by type (0), while a group type wins over it (+1); the ranking then
// settles the 0 cases by CompareCandidates, so a single animal can still rank ahead of a group with equal position.
int CompareTypePreference(TPraemieType a, TPraemieType b);

// +1 when sub-score `a` ranks ahead of `b`, -1 when `b` does, 0 when both sit in the same row of the rank table. An
// unranked value (0, or one in no row) ranks ahead of any ranked one: that is the regulations' rule as the association
// has always applied it, odd as it looks.
int CompareSubScores(double a, double b);
// The same for two values' SubScoreRank, for callers that have them already.
int CompareSubScoreRanks(int rankA, int rankB);

class PrizeComputation
{
public:
    PrizeComputation(PrizeRules rules, PrizeClock clock, TossSource toss);

    // The day of the run, read once from the clock, so every animal's age is counted to the same day.
    QDate today() const { return m_today; }
    qint32 ageInDays(const QDate& birth) const { return AgeInDays(birth, m_today); }

    // Starts the next exhibitor's working list. Several exhibitors' animals never meet in the rules: each
    // exhibitor is evaluated on its own, and only the ranking brings their candidates together.
    void beginExhibitor();
    // One animal that takes part, in the exhibitor's order; the order decides ties the rules leave open.
    void addAnimal(const TAnimalRec& animal);
    // Evaluates every animal of the working list for its own class and, with AK set (not class K), for each class
    // letter in AndreKlasser. Adds candidates; may replace an earlier family-group candidate of the exhibitor.
    void evaluateExhibitor();

    // The candidates so far, in the order found (a replaced family group is gone).
    QVector<TAnimalRec> candidates() const;
    int candidateCount() const;

    // Forms the competition groups and ranks each. The result rows come in group order, places 1, 2, 3 … within a
    // group. Ties that survive every rule draw from the toss, so call this once per run.
    QVector<TPraemieRec> rank(RankingObserver* observer = nullptr);

private:
    // What the ranking reads of a member of a candidate, copied when the candidate is made so that a comparison of
    // the exchange sort never has to look anything up.
    struct MemberFacts
    {
        double point = 0;
        double kropsform = 0;
        double pelskval = 0;
        double pelstaet = 0;
        TTFH tfh = tHvid;
        TKoen koen = kHun;
        // SubScoreRank of kropsform, pelskval and pelstaet.
        int kropsformRank = -1;
        int pelskvalRank = -1;
        int pelstaetRank = -1;
    };
    // What the comparisons of the ranking read of the lead, with its sub-scores' SubScoreRank worked out once:
    // small and kept side by side for one competition group, so that the sort's comparisons stay in the cache.
    struct LeadFacts
    {
        double point = 0;
        int pidx = 0;
        TKoen koen = kHun;
        TTFH tfh = tHvid;
        TPraemieType pt = pUkendt;
        int kropsform = -1;
        int pelskval = -1;
        int pelstaet = -1;
        int antalunger = -1;
        int hunkond = -1;
        int kuldens = -1;
        int ungkond = -1;
    };
    struct Candidate
    {
        TAnimalRec rec;
        LeadFacts lead;
        QVector<MemberFacts> sorted; // as prmsorteret
        QVector<MemberFacts> others; // as prmandre
        bool removed = false;
    };
    // One EvaluateClass call: the letter, the animal x and what was counted for it.
    struct Evaluation
    {
        QChar letter;
        int x = -1;
        bool toss = false;
        int eligible = 0;
        int females = 0;
        int males = 0;
        bool representative = true;
        int minIndex = 0;
        int youthMinIndex = 0;
    };
    // A group or collection as formed: lead and partners are indexes into the working list.
    struct Formed
    {
        TPraemieType type = pUkendt;
        int lead = -1;
        QVector<int> partners;
        QVector<int> sorted;
        double total = 0;
        int position = 999;
    };

    void evaluateClass(QChar letter, int x);
    void evaluateGroups(Evaluation& e, int minAge, bool collections);
    void evaluateSingle(Evaluation& e, TPraemieType type);
    void evaluateDoeWithLitter(Evaluation& e);
    void evaluateFamilyGroup(Evaluation& e);
    void evaluateCollection(Evaluation& e);

    bool isEligible(const Evaluation& e, int minAge, int s) const;
    bool isBetter(Evaluation& e, int newcomer, int current);
    int bestOfSex(Evaluation& e, int minAge, TKoen sex, const QVector<int>& excluded = {});
    QVector<int> twoBestOfSex(Evaluation& e, int lead, int minAge, TKoen sex);
    QVector<int> threeBySexes(Evaluation& e, int lead, int minAge, TKoen sexB, TKoen sexC);
    QVector<int> fiveOfGroup(Evaluation& e, int lead, qint32 grpnr, int minAge);
    void orderMembers(QVector<int>& members);
    bool qualifies(const Evaluation& e, int position, int lead) const;

    int compareAnimals(const TAnimalRec& a, const TAnimalRec& b, QChar letter, bool toss);
    int compareCandidates(const Candidate& a, const Candidate& b, QChar letter);
    // The same with the leads' facts at hand; the candidates are read only for class L and the members.
    int compareCandidates(const Candidate& a, const LeadFacts& x, const Candidate& b, const LeadFacts& y, QChar letter);
    int drawToss();

    void addCandidate(const Evaluation& e, int lead, TPraemieType type, const QVector<int>& partners,
                      const QVector<int>& sorted, double total);
    QString candidateKey(const QString& exhibitor, const QString& variantKey, QChar letter) const;
    MemberFacts factsOf(int animal) const;

    void exchangeSort(std::vector<int>& group, const QString& priorities);

    PrizeRules m_rules;
    QDate m_today;
    TossSource m_toss;

    // The working list (AnimalList) of the exhibitor being evaluated, with what IsEligible compares, prepared once.
    std::vector<TAnimalRec> m_animals;
    std::vector<QString> m_variantKeys;
    std::vector<QString> m_otherClasses;

    std::vector<Candidate> m_candidates; // PraemieDyrList, in the order found
    int m_live = 0;
    // A, B, D, L: one candidate per exhibitor, breed variant and class; E: the family group a new one is measured
    // against. By key, never by walking the candidates.
    QHash<QString, int> m_candidateByKey;
};

} // namespace Gobelinox::Prizes
