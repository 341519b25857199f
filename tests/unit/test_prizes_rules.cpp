// The prize rules on small exhibitors: which candidates each class makes, and how the competition groups rank them.
// Every expected candidate is worked out by hand from the rules; positions are read off the listed scales
// (GroupScale3: 285 → 38, 96 → 39, 284,5 → 40, 95 → 47, 94 → 55; GroupScale4: 396 → 15, 297 → 17, 99 → 30,
// 97 → 65, 285 → 80, 96 → 81, 284,5 → 83, 95 → 96).

#include "prizes/PrizeComputation.h"
#include "prizes/PrizeScales.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>

using namespace Gobelinox::Prizes;

namespace {

// An animal that takes part; by default an adult of the first exhibitor's "Rex sort" with unranked sub-scores.
struct Animal
{
    TAnimalRec r;
    Animal(qint32 katalognr, char klasse, TKoen koen, double point)
    {
        r.Katalognr = katalognr;
        r.DyrUQ = QStringLiteral("D%1").arg(katalognr);
        r.UdstillerUQ = QStringLiteral("U1");
        r.RaceVariant = QStringLiteral("Rex sort");
        r.Klasse = QLatin1Char(klasse);
        r.Koen = koen;
        r.Point = point;
        r.Alder = 400;
    }
    Animal& exhibitor(const char* uq)
    {
        r.UdstillerUQ = QString::fromLatin1(uq);
        return *this;
    }
    Animal& variant(const char* v)
    {
        r.RaceVariant = QString::fromLatin1(v);
        return *this;
    }
    Animal& age(qint32 days)
    {
        r.Alder = days;
        return *this;
    }
    Animal& kropsform(double v)
    {
        r.Kropsform = v;
        return *this;
    }
    Animal& litter(double antalunger)
    {
        r.Antalunger = antalunger;
        return *this;
    }
    Animal& colour(TTFH kind)
    {
        r.TFH = kind;
        return *this;
    }
    Animal& youth()
    {
        r.UA = true;
        return *this;
    }
    Animal& lead(qint32 group)
    {
        r.stamdyr = true;
        r.grpnr = group;
        return *this;
    }
    Animal& member(qint32 group)
    {
        r.grpnr = group;
        return *this;
    }
    Animal& otherClasses(const char* classes)
    {
        r.AK = true;
        r.AndreKlasser = QString::fromLatin1(classes);
        return *this;
    }
    operator TAnimalRec() const { return r; }
};

// A run with a fixed day and a toss that hands out prepared numbers and counts the draws.
class PrizeRun
{
public:
    PrizeRules rules;
    std::deque<int> tosses;
    int draws = 0;

    PrizeComputation& computation()
    {
        if (!m_computation)
            m_computation = std::make_unique<PrizeComputation>(
                rules, [] { return QDate(2024, 6, 1); },
                [this] {
                    ++draws;
                    if (tosses.empty()) {
                        ADD_FAILURE() << "a toss nobody expected";
                        return 0;
                    }
                    const int v = tosses.front();
                    tosses.pop_front();
                    return v;
                });
        return *m_computation;
    }
    void exhibitor(std::initializer_list<Animal> animals)
    {
        computation().beginExhibitor();
        for (const Animal& a : animals)
            computation().addAnimal(a);
        computation().evaluateExhibitor();
    }
    // Each candidate as "number type [prmandre] [prmsorteret] total pidx class".
    QStringList candidates()
    {
        QStringList out;
        for (const TAnimalRec& c : computation().candidates())
            out << QStringLiteral("%1 %2 [%3] [%4] %5 %6 %7")
                       .arg(c.Katalognr)
                       .arg(PrmTypeText(c.pt), c.prmandre, c.prmsorteret)
                       .arg(c.ppnt)
                       .arg(c.pidx)
                       .arg(c.prmklasse);
        return out;
    }
    // Each result as "group/place:number".
    QStringList ranked()
    {
        QStringList out;
        for (const TPraemieRec& r : computation().rank())
            out << QStringLiteral("%1/%2:%3").arg(r.Praemieidx).arg(r.Praemienr).arg(r.Katalognr);
        return out;
    }

private:
    std::unique_ptr<PrizeComputation> m_computation;
};

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- groups

TEST(PrizeGroups, ASingleMale)
{
    PrizeRun run;
    run.exhibitor({Animal(1, 'A', kHan, 96)});
    EXPECT_EQ(run.candidates(), list({"1 Enkeltdyr [] [1] 96 81 A"}));
    EXPECT_EQ(run.ranked(), list({"1/1:1"}));
}

TEST(PrizeGroups, EachGroupTypeIsChosen)
{
    struct Case
    {
        const char* why;
        std::vector<Animal> animals;
        const char* expected;
    } cases[] = {
        // 96+95+94 = 285 at 38 beats the single 96 at 39.
        {"three males",
         {Animal(1, 'A', kHan, 96), Animal(2, 'A', kHan, 95), Animal(3, 'A', kHan, 94)},
         "1 Gruppe han [2,3] [1,2,3] 285 80 A"},
        {"three females",
         {Animal(1, 'A', kHun, 96), Animal(2, 'A', kHun, 95), Animal(3, 'A', kHun, 94)},
         "1 Gruppe hun [2,3] [1,2,3] 285 80 A"},
        {"a male and two females",
         {Animal(1, 'A', kHan, 96), Animal(2, 'A', kHun, 95), Animal(3, 'A', kHun, 94)},
         "1 Stamme 1,2 [2,3] [1,2,3] 285 80 A"},
        // The Stamme 2,1 is led by the best female, not by the animal being evaluated.
        {"two males and a female",
         {Animal(1, 'A', kHan, 96), Animal(2, 'A', kHan, 95), Animal(3, 'A', kHun, 94)},
         "3 Stamme 2,1 [1,2] [3,1,2] 285 80 A"},
        // 100 at 6 beats the Stamme 1,2 of 100+92,5+92 = 284,5 at 40.
        {"a single beats a weaker group",
         {Animal(1, 'A', kHan, 100), Animal(2, 'A', kHun, 92.5), Animal(3, 'A', kHun, 92)},
         "1 Enkeltdyr [] [1] 100 14 A"},
        // Two animals: no group can be formed.
        {"two animals", {Animal(1, 'B', kHan, 95), Animal(2, 'B', kHan, 94)}, "1 Enkeltdyr [] [1] 95 96 B"},
        // Another variant is no partner.
        {"other variant",
         {Animal(1, 'A', kHan, 96), Animal(2, 'A', kHan, 95).variant("Angora"), Animal(3, 'A', kHan, 94)},
         "1 Enkeltdyr [] [1] 96 81 A"},
    };
    for (const Case& c : cases) {
        PrizeRun run;
        run.computation().beginExhibitor();
        for (const Animal& a : c.animals)
            run.computation().addAnimal(a);
        run.computation().evaluateExhibitor();
        const QStringList found = run.candidates();
        ASSERT_FALSE(found.isEmpty()) << c.why;
        EXPECT_EQ(found.first(), QString::fromLatin1(c.expected)) << c.why;
        EXPECT_EQ(run.draws, 0) << c.why;
    }
}

TEST(PrizeGroups, OnEqualPositionsTheLaterChoiceWins)
{
    // The male is not the representative (the females have more points), so the best female is evaluated. The
    // Stamme 1,2 (94+96+95) and the Gruppe hun (96+95+94) both total 285 at 38: the Stamme 1,2 comes later in the
    // choosing order and wins, led by the male.
    PrizeRun run;
    run.exhibitor(
        {Animal(1, 'A', kHan, 94), Animal(2, 'A', kHun, 96), Animal(3, 'A', kHun, 95), Animal(4, 'A', kHun, 94)});
    EXPECT_EQ(run.candidates(), list({"1 Stamme 1,2 [2,3] [1,2,3] 285 80 A"}));
}

TEST(PrizeGroups, EqualPointsGoToTheToss)
{
    // 95+95+94,5 = 284,5 at 40 beats the single 95 at 47. The two males of 95 are equal in everything, so the toss
    // picks the lead: 50 or more keeps the first, less takes the newcomer.
    for (const auto& [toss, expected] : {std::pair{99, "1 Gruppe han [2,3] [1,2,3] 284.5 83 A"},
                                         std::pair{0, "2 Gruppe han [1,3] [2,1,3] 284.5 83 A"}}) {
        PrizeRun run;
        run.tosses = {toss};
        run.exhibitor({Animal(1, 'A', kHan, 95), Animal(2, 'A', kHan, 95), Animal(3, 'A', kHan, 94.5)});
        EXPECT_EQ(run.candidates(), list({expected}));
        EXPECT_EQ(run.draws, 1);
    }
}

TEST(PrizeGroups, OneCandidatePerExhibitorVariantAndClass)
{
    PrizeRun run;
    run.exhibitor({Animal(1, 'A', kHan, 96), Animal(2, 'A', kHan, 95).variant("REX SORT"),
                   Animal(3, 'A', kHan, 95).variant("Angora"), Animal(4, 'B', kHan, 94)});
    run.exhibitor({Animal(5, 'A', kHan, 96).exhibitor("U2")});
    // 1 and 2 are one variant without regard to case: only the representative 1 makes a candidate.
    EXPECT_EQ(run.candidates(), list({"1 Enkeltdyr [] [1] 96 81 A", "3 Enkeltdyr [] [3] 95 96 A",
                                      "4 Enkeltdyr [] [4] 94 112 B", "5 Enkeltdyr [] [5] 96 81 A"}));
}

TEST(PrizeGroups, RepresentativeMaleBeforeAnEqualFemale)
{
    struct Case
    {
        const char* why;
        Animal male, female;
        const char* expected;
    } cases[] = {
        {"the male's lower number keeps him", Animal(10, 'A', kHan, 95), Animal(11, 'A', kHun, 95),
         "10 Enkeltdyr [] [10] 95 96 A"},
        {"a higher number gives way to the female", Animal(11, 'A', kHan, 95), Animal(10, 'A', kHun, 95),
         "10 Enkeltdyr [] [10] 95 96 A"},
        {"a better female wins whatever the numbers", Animal(10, 'A', kHan, 95).kropsform(37),
         Animal(11, 'A', kHun, 95).kropsform(38), "11 Enkeltdyr [] [11] 95 96 A"},
    };
    for (const Case& c : cases) {
        PrizeRun run;
        run.exhibitor({c.male, c.female});
        EXPECT_EQ(run.candidates(), list({c.expected})) << c.why;
        EXPECT_EQ(run.draws, 0) << c.why;
    }
}

TEST(PrizeGroups, MinimumAgeCountsThirtyDaysAMonth)
{
    struct Case
    {
        char klasse;
        qint32 age;
        bool candidate;
    } cases[] = {{'A', 179, false}, {'A', 180, true}, {'B', 119, false}, {'B', 120, true},
                 {'L', 119, false}, {'L', 120, true}, {'C', 0, true}};
    for (const Case& c : cases) {
        PrizeRun run;
        run.exhibitor({Animal(1, c.klasse, kHan, 96).age(c.age)});
        EXPECT_EQ(run.computation().candidateCount(), c.candidate ? 1 : 0) << c.klasse << " " << c.age;
    }
}

TEST(PrizeGroups, YouthMinimumOnlyForGroupClasses)
{
    struct Case
    {
        char klasse;
        bool youthMember;
        bool candidate;
    } cases[] = {
        // Minimum 96, youth minimum 94: the single 95 passes only for a youth member.
        {'A', true, true},
        {'A', false, false},
        {'B', true, true},
        {'L', true, true},
        {'L', false, false},
        // No youth minimum for the single classes.
        {'C', true, false},
        {'H', true, false},
        {'M', true, false},
    };
    for (const Case& c : cases) {
        PrizeRun run;
        run.rules.rule(QLatin1Char(c.klasse)).minimum = 96;
        run.rules.rule(QLatin1Char(c.klasse)).youthMinimum = 94;
        Animal a(1, c.klasse, kHan, 95);
        if (c.youthMember)
            a.youth();
        run.exhibitor({a});
        EXPECT_EQ(run.computation().candidateCount(), c.candidate ? 1 : 0) << c.klasse << " " << c.youthMember;
    }
}

TEST(PrizeGroups, AMinimumOutsideTheScaleLetsEveryTotalPass)
{
    PrizeRun run;
    run.rules.rule(QLatin1Char('A')).minimum = 99.3;
    run.exhibitor({Animal(1, 'A', kHan, 92)});
    EXPECT_EQ(run.candidates(), list({"1 Enkeltdyr [] [1] 92 130 A"}));

    PrizeRun strict;
    strict.rules.rule(QLatin1Char('A')).minimum = 92.5;
    strict.exhibitor({Animal(1, 'A', kHan, 92), Animal(2, 'A', kHan, 95.3).exhibitor("U2")});
    EXPECT_EQ(strict.computation().candidateCount(), 0); // 92 is below, 95,3 in no scale
}

// ---------------------------------------------------------------------------------------------------- collections

TEST(PrizeCollections, ClassLCollections)
{
    // All of 99 (GroupScale4 30): four make 396 at 15, three 297 at 17, so the collection is chosen. Ties are settled
    // by Kropsform (39 row 2, 38 row 4, 37,5 row 5, 37 row 6), so no toss is drawn.
    {
        // 1,3: the male leads; the females in their ranking.
        PrizeRun run;
        run.exhibitor({Animal(1, 'L', kHan, 99).kropsform(38), Animal(2, 'L', kHun, 99).kropsform(38),
                       Animal(3, 'L', kHun, 99).kropsform(37.5), Animal(4, 'L', kHun, 99).kropsform(37)});
        EXPECT_EQ(run.candidates(), list({"1 Kollektion 1,3 [2,3,4] [1,2,3,4] 396 15 L"}));
        EXPECT_EQ(run.draws, 0);
    }
    {
        // 2,2: only the best female (4) is the representative; the best male (2) leads; partners female, female,
        // male; the member list is sorted by Kropsform.
        PrizeRun run;
        run.exhibitor({Animal(1, 'L', kHan, 99).kropsform(37), Animal(2, 'L', kHan, 99).kropsform(37.5),
                       Animal(3, 'L', kHun, 99).kropsform(38), Animal(4, 'L', kHun, 99).kropsform(39)});
        EXPECT_EQ(run.candidates(), list({"2 Kollektion 2,2 [4,3,1] [4,3,2,1] 396 15 L"}));
        EXPECT_EQ(run.draws, 0);
    }
    {
        // 3,1: partners male, male, female.
        PrizeRun run;
        run.exhibitor({Animal(1, 'L', kHan, 99).kropsform(39), Animal(2, 'L', kHan, 99).kropsform(38),
                       Animal(3, 'L', kHan, 99).kropsform(37.5), Animal(4, 'L', kHun, 99).kropsform(37)});
        EXPECT_EQ(run.candidates(), list({"1 Kollektion 3,1 [2,3,4] [1,2,3,4] 396 15 L"}));
        EXPECT_EQ(run.draws, 0);
    }
    {
        // Classes A and B never form collections: the Stamme 1,2 of 297 is chosen there.
        PrizeRun run;
        run.exhibitor({Animal(1, 'B', kHan, 99).kropsform(38), Animal(2, 'B', kHun, 99).kropsform(38),
                       Animal(3, 'B', kHun, 99).kropsform(37.5), Animal(4, 'B', kHun, 99).kropsform(37)});
        EXPECT_EQ(run.candidates(), list({"1 Stamme 1,2 [2,3] [1,2,3] 297 17 B"}));
    }
}

TEST(PrizeCollections, ALaterCollectionReplacesTheFirstOnlyWhenItPlacesBetter)
{
    // Class L, two males and three females: Kollektion 1,3 is formed first, then 2,2 (3,1 needs three males).
    // GroupScale4: 396 at 15, 395,5 at 16, both ahead of the Stamme 1,2 of 297 at 17. Sub-scores differ, so no toss.
    struct Case
    {
        const char* why;
        double male2, female3;
        const char* type;
    } cases[] = {
        {"2,2 places better (396 against 395,5)", 99, 98.5, "Kollektion 2,2"},
        {"both 396: the first stands", 99, 99, "Kollektion 1,3"},
        {"2,2 places worse (395,5 against 396)", 98.5, 99, "Kollektion 1,3"},
    };
    for (const Case& c : cases) {
        PrizeRun run;
        run.exhibitor({Animal(1, 'L', kHan, 99).kropsform(39), Animal(2, 'L', kHan, c.male2).kropsform(38.5),
                       Animal(3, 'L', kHun, 99).kropsform(38), Animal(4, 'L', kHun, 99).kropsform(37.5),
                       Animal(5, 'L', kHun, c.female3).kropsform(37)});
        const QStringList found = run.candidates();
        ASSERT_EQ(found.size(), 1) << c.why;
        EXPECT_EQ(found.first().section(QLatin1Char(' '), 1, 2), QString::fromLatin1(c.type)) << c.why;
        EXPECT_EQ(run.draws, 0) << c.why;
    }
}

TEST(PrizeCollections, ClassLOrdersAStammeByPosition)
{
    // Class L, two males and a female: the Stamme 2,1 (94+96+95 = 285 at 80) beats the single 96 (81). Its member
    // list is ordered by GroupScale4 position (96 at 81, 95 at 96, 94 at 112), not lead first.
    PrizeRun run;
    run.exhibitor({Animal(1, 'L', kHan, 96), Animal(2, 'L', kHan, 95), Animal(3, 'L', kHun, 94)});
    EXPECT_EQ(run.candidates(), list({"3 Stamme 2,1 [1,2] [1,2,3] 285 80 L"}));
}

TEST(PrizeCollections, ClassFTypeByMales)
{
    // A lead and three partners of its group number: 96+95+95+94 = 380 (CollectionScale 40, GroupScale4 78).
    struct Case
    {
        TKoen lead, a, b, c;
        const char* type;
    } cases[] = {{kHan, kHan, kHan, kHun, "Kollektion 3,1"},
                 {kHan, kHan, kHun, kHun, "Kollektion 2,2"},
                 {kHun, kHan, kHun, kHun, "Kollektion 1,3"},
                 {kHun, kHun, kHun, kHun, "Kollektion 1,3"},
                 {kHan, kHan, kHan, kHan, "Kollektion 1,3"}};
    for (const Case& c : cases) {
        PrizeRun run;
        run.exhibitor({Animal(1, 'F', c.lead, 96).lead(5), Animal(2, 'F', c.a, 95).member(5),
                       Animal(3, 'F', c.b, 95).member(5), Animal(4, 'F', c.c, 94).member(5)});
        EXPECT_EQ(run.candidates(),
                  list({qPrintable(QStringLiteral("1 %1 [2,3,4] [1,2,3,4] 380 78 F").arg(QLatin1String(c.type)))}));
    }
}

TEST(PrizeCollections, EliteGroupAcrossBreeds)
{
    PrizeRun run;
    run.exhibitor({Animal(1, 'G', kHan, 96).lead(5), Animal(2, 'G', kHun, 95).member(5).variant("Angora"),
                   Animal(3, 'G', kHun, 95).member(5).variant("Hermelin"), Animal(4, 'G', kHun, 94).member(5),
                   Animal(5, 'G', kHun, 99).member(6)});
    EXPECT_EQ(run.candidates(), list({"1 Elitegruppe [2,3,4] [1,2,3,4] 380 78 G"}));

    // Class F stays within the variant: only two animals are eligible with the lead.
    PrizeRun f;
    f.exhibitor({Animal(1, 'F', kHan, 96).lead(5), Animal(2, 'F', kHun, 95).member(5).variant("Angora"),
                 Animal(3, 'F', kHun, 95).member(5), Animal(4, 'F', kHun, 94).member(5)});
    EXPECT_EQ(f.computation().candidateCount(), 0);

    // Without the stamdyr mark nothing leads.
    PrizeRun unmarked;
    unmarked.exhibitor({Animal(1, 'G', kHan, 96).member(5), Animal(2, 'G', kHun, 95).member(5),
                        Animal(3, 'G', kHun, 95).member(5), Animal(4, 'G', kHun, 94).member(5)});
    EXPECT_EQ(unmarked.computation().candidateCount(), 0);
}

// ---------------------------------------------------------------------------------------------------- family

TEST(PrizeFamily, FiveYoungMakeTheTotal)
{
    // The parent (99) is not counted: five young of 96 make 480, FamilyScale position 40.
    PrizeRun run;
    run.exhibitor({Animal(1, 'E', kHun, 99).lead(7), Animal(2, 'E', kHan, 96).member(7),
                   Animal(3, 'E', kHun, 96).member(7), Animal(4, 'E', kHun, 96).member(7),
                   Animal(5, 'E', kHun, 96).member(7), Animal(6, 'E', kHun, 96).member(7)});
    EXPECT_EQ(run.candidates(), list({"1 Familiegruppe [2,3,4,5,6] [1,2,3,4,5,6] 480 40 E"}));
    EXPECT_EQ(run.draws, 0);

    // One young below 180 days: six animals are counted, but only four members are old enough.
    PrizeRun young;
    young.exhibitor({Animal(1, 'E', kHun, 99).lead(7), Animal(2, 'E', kHan, 96).member(7),
                     Animal(3, 'E', kHun, 96).member(7), Animal(4, 'E', kHun, 96).member(7),
                     Animal(5, 'E', kHun, 96).member(7), Animal(6, 'E', kHun, 96).member(7).age(179)});
    EXPECT_EQ(young.computation().candidateCount(), 0);
}

TEST(PrizeFamily, ASecondFamilyReplacesOrGivesWay)
{
    const auto family = [](qint32 first, qint32 group, double parent, double young) {
        std::vector<Animal> animals{Animal(first, 'E', kHun, parent).lead(group)};
        for (qint32 k = first + 1; k <= first + 5; ++k)
            animals.push_back(Animal(k, 'E', kHun, young).member(group));
        return animals;
    };
    struct Case
    {
        const char* why;
        double parent1, young1, parent2, young2;
        const char* expected;
    } cases[] = {
        {"a better second family replaces the first", 99, 96, 98, 97,
         "7 Familiegruppe [8,9,10,11,12] [7,8,9,10,11,12] 485 30 E"},
        {"a weaker second family is dropped", 98, 97, 99, 96, "1 Familiegruppe [2,3,4,5,6] [1,2,3,4,5,6] 485 30 E"},
        {"equal totals: the better parent of the first keeps it", 99, 96, 98, 96,
         "1 Familiegruppe [2,3,4,5,6] [1,2,3,4,5,6] 480 40 E"},
        {"equal totals: a better second parent takes it", 98, 96, 99, 96,
         "7 Familiegruppe [8,9,10,11,12] [7,8,9,10,11,12] 480 40 E"},
    };
    for (const Case& c : cases) {
        PrizeRun run;
        run.computation().beginExhibitor();
        for (const Animal& a : family(1, 7, c.parent1, c.young1))
            run.computation().addAnimal(a);
        for (const Animal& a : family(7, 8, c.parent2, c.young2))
            run.computation().addAnimal(a);
        run.computation().evaluateExhibitor();
        EXPECT_EQ(run.candidates(), list({c.expected})) << c.why;
        EXPECT_EQ(run.ranked().size(), 1) << c.why; // the dropped one is no longer ranked
    }
}

// ---------------------------------------------------------------------------------------------------- single classes

TEST(PrizeSingles, DoeProductAndOtherClasses)
{
    {
        // The doe evaluated first is not the best: the best female of the class becomes the candidate.
        PrizeRun run;
        run.exhibitor({Animal(1, 'D', kHun, 94), Animal(2, 'D', kHun, 96)});
        EXPECT_EQ(run.candidates(), list({"2 Hun med unger [] [2] 96 81 D"}));
    }
    {
        // Equal points: the litter size decides (10 is row 0, 9,5 row 4).
        PrizeRun run;
        run.exhibitor({Animal(1, 'D', kHun, 96).litter(9.5), Animal(2, 'D', kHun, 96).litter(10)});
        EXPECT_EQ(run.candidates(), list({"2 Hun med unger [] [2] 96 81 D"}));
        EXPECT_EQ(run.draws, 0);
    }
    struct Case
    {
        std::optional<double> minK;
        double points;
        bool candidate;
    } products[] = {{93, 93, true}, {std::nullopt, 93, true}, {93.5, 93, false}, {std::nullopt, 93.3, false}};
    for (const Case& c : products) {
        PrizeRun run;
        run.rules.rule(QLatin1Char('K')).minimum = c.minK;
        run.exhibitor({Animal(1, 'K', kHan, c.points)});
        EXPECT_EQ(run.computation().candidateCount(), c.candidate ? 1 : 0) << c.points;
    }
    PrizeRun product;
    product.exhibitor({Animal(1, 'K', kHan, 93).otherClasses("C")});
    EXPECT_EQ(product.candidates(), list({"1 Produkt [] [1] 93 128 K"})); // class K never looks at AndreKlasser

    PrizeRun nothing;
    nothing.exhibitor({Animal(1, 'Q', kHan, 99), Animal(2, 'I', kHan, 99), Animal(3, 'X', kHan, 99)});
    EXPECT_EQ(nothing.computation().candidateCount(), 0);
}

TEST(PrizeSingles, OtherClassesAreEvaluatedToo)
{
    PrizeRun run;
    run.exhibitor({Animal(1, 'A', kHan, 96).otherClasses("c, h/q-")});
    EXPECT_EQ(run.candidates(),
              list({"1 Enkeltdyr [] [1] 96 81 A", "1 Enkeltdyr [] [1] 96 81 C", "1 Enkeltdyr [] [1] 96 81 H"}));

    // Class C competes across breeds, so another variant's C animal is no reason to hold back.
    PrizeRun across;
    across.exhibitor({Animal(1, 'C', kHan, 96), Animal(2, 'C', kHan, 97).variant("Angora")});
    EXPECT_EQ(across.computation().candidateCount(), 2);
}

// ---------------------------------------------------------------------------------------------------- ranking

TEST(PrizeRankingRuns, PidxFirst)
{
    PrizeRun run;
    run.exhibitor({Animal(1, 'C', kHan, 95)});
    run.exhibitor({Animal(2, 'C', kHan, 97).exhibitor("U2")});
    run.exhibitor({Animal(3, 'C', kHan, 96).exhibitor("U3")});
    EXPECT_EQ(run.ranked(), list({"1/1:2", "1/2:3", "1/3:1"}));
    EXPECT_EQ(run.draws, 0);
}

TEST(PrizeRankingRuns, ADoeOffTheScaleRanksAfterEveryPlacedDoe)
{
    // The doe at 96 qualifies the exhibitor, but the best female, at 96,3, is the candidate and has no position.
    PrizeRun run;
    run.exhibitor({Animal(1, 'D', kHun, 96), Animal(2, 'D', kHun, 96.3)});
    run.exhibitor({Animal(3, 'D', kHun, 100).exhibitor("U2")});
    run.exhibitor({Animal(4, 'D', kHun, 95).exhibitor("U3")});
    EXPECT_EQ(run.candidates(), list({"2 Hun med unger [] [2] 96.3 -1 D", "3 Hun med unger [] [3] 100 14 D",
                                      "4 Hun med unger [] [4] 95 96 D"}));
    EXPECT_EQ(run.ranked(), list({"1/1:3", "1/2:4", "1/3:2"}));
}

TEST(PrizeRankingRuns, PriorityDecidesAtEqualPositions)
{
    for (const bool aFirst : {true, false}) {
        PrizeRun run;
        run.rules.rule(QLatin1Char('A')) = {true, 1, {}, {}};
        run.rules.rule(QLatin1Char('B')) = {true, 2, {}, {}};
        // The B animal would win every later rule; the class priority comes first.
        const Animal a = Animal(1, 'A', kHan, 96);
        const Animal b = Animal(2, 'B', kHan, 96).kropsform(40).exhibitor("U2");
        run.exhibitor({aFirst ? a : b});
        run.exhibitor({aFirst ? b : a});
        EXPECT_EQ(run.ranked(), list({"1/1:1", "1/2:2"})) << aFirst;
        EXPECT_EQ(run.draws, 0);
    }
}

TEST(PrizeRankingRuns, PidxBeforePriorityAndGroupsInFoundOrder)
{
    PrizeRun run;
    run.rules.rule(QLatin1Char('A')) = {true, 1, {}, {}};
    run.rules.rule(QLatin1Char('B')) = {true, 2, {}, {}};
    run.exhibitor({Animal(1, 'A', kHan, 96), Animal(2, 'A', kHan, 95), Animal(3, 'A', kHan, 94)}); // 285 at 80
    run.exhibitor({Animal(4, 'C', kHan, 99).exhibitor("U2")}); // no priority: a group of its own
    run.exhibitor({Animal(5, 'B', kHan, 97).exhibitor("U3")}); // 97 at 65
    EXPECT_EQ(run.ranked(), list({"1/1:5", "1/2:1", "2/1:4"}));
}

TEST(PrizeRankingRuns, TypePreference)
{
    // A Gruppe han and a Stamme 1,2 of 285 each (80): the Stamme ranks ahead whichever was found first.
    for (const bool groupFirst : {true, false}) {
        PrizeRun run;
        const std::vector<Animal> han{Animal(1, 'A', kHan, 96), Animal(2, 'A', kHan, 95), Animal(3, 'A', kHan, 94)};
        const std::vector<Animal> stamme{Animal(4, 'A', kHan, 96).exhibitor("U2"),
                                         Animal(5, 'A', kHun, 95).exhibitor("U2"),
                                         Animal(6, 'A', kHun, 94).exhibitor("U2")};
        for (const auto* animals : groupFirst ? std::vector{&han, &stamme} : std::vector{&stamme, &han}) {
            run.computation().beginExhibitor();
            for (const Animal& a : *animals)
                run.computation().addAnimal(a);
            run.computation().evaluateExhibitor();
        }
        EXPECT_EQ(run.ranked(), list({"1/1:4", "1/2:1"})) << groupFirst;
        EXPECT_EQ(run.draws, 0);
    }
}

TEST(PrizeRankingRuns, TieBreaksPerClass)
{
    // Two candidates of equal total; the first found opens the group and so sits last before the sort.
    struct Case
    {
        const char* why;
        Animal first, second;
        const char* expected;
    } cases[] = {
        {"a female ranks ahead of a male", Animal(1, 'C', kHan, 96), Animal(2, 'C', kHun, 96), "1/1:2 1/2:1"},
        {"also when found first", Animal(1, 'C', kHun, 96), Animal(2, 'C', kHan, 96), "1/1:1 1/2:2"},
        {"neither female: the one sitting ahead stays", Animal(1, 'C', kHan, 96), Animal(2, 'C', k30, 96),
         "1/1:2 1/2:1"},
        {"and the other way round", Animal(1, 'C', k30, 96), Animal(2, 'C', kHan, 96), "1/1:2 1/2:1"},
        {"Kropsform", Animal(1, 'C', kHan, 96).kropsform(38), Animal(2, 'C', kHan, 96).kropsform(37), "1/1:1 1/2:2"},
        {"an unranked Kropsform ranks ahead of a ranked one", Animal(1, 'C', kHan, 96).kropsform(0),
         Animal(2, 'C', kHan, 96).kropsform(40), "1/1:1 1/2:2"},
        {"marked ahead of white", Animal(1, 'H', kHan, 96).colour(tTegnet), Animal(2, 'H', kHan, 96), "1/1:1 1/2:2"},
        {"doe: litter size", Animal(1, 'D', kHun, 96).litter(10), Animal(2, 'D', kHun, 96).litter(9.5), "1/1:1 1/2:2"},
        {"class L: a male first member gives way", Animal(1, 'L', kHan, 96), Animal(2, 'L', kHun, 96), "1/1:2 1/2:1"},
        {"class L: colour of the members", Animal(1, 'L', kHun, 96).colour(tTegnet),
         Animal(2, 'L', kHun, 96).colour(tFarvet), "1/1:1 1/2:2"},
        // Products are never tossed for: the later one stays ahead of the opener, where the exchange sort leaves it.
        {"equal products", Animal(1, 'K', kHan, 96), Animal(2, 'K', kHan, 96), "1/1:2 1/2:1"},
    };
    for (const Case& c : cases) {
        PrizeRun run;
        run.exhibitor({c.first});
        run.exhibitor({Animal(c.second).exhibitor("U2")});
        EXPECT_EQ(run.ranked().join(QLatin1Char(' ')), QString::fromLatin1(c.expected)) << c.why;
        EXPECT_EQ(run.draws, 0) << c.why;
    }
}

TEST(PrizeRankingRuns, GroupMembersBreakTies)
{
    // Two Gruppe han of 285 with equal leads: the second member's Kropsform (39 against 38) decides.
    PrizeRun run;
    run.exhibitor({Animal(1, 'A', kHan, 96).kropsform(38), Animal(2, 'A', kHan, 95).kropsform(39),
                   Animal(3, 'A', kHan, 94).kropsform(38)});
    run.exhibitor({Animal(4, 'A', kHan, 96).kropsform(38).exhibitor("U2"),
                   Animal(5, 'A', kHan, 95).kropsform(38).exhibitor("U2"),
                   Animal(6, 'A', kHan, 94).kropsform(38).exhibitor("U2")});
    EXPECT_EQ(run.ranked(), list({"1/1:1", "1/2:4"}));
    EXPECT_EQ(run.draws, 0);
}

TEST(PrizeRankingRuns, TheTossSettlesWhatNothingElseDoes)
{
    // Below 50 the later candidate (1, the opener at the end) moves ahead; 50 or more leaves the list as it is.
    for (const auto& [toss, expected] : {std::pair{10, "1/1:1 1/2:2"}, std::pair{70, "1/1:2 1/2:1"}}) {
        for (const char klasse : {'C', 'D', 'L'}) {
            PrizeRun run;
            run.tosses = {toss};
            run.exhibitor({Animal(1, klasse, kHun, 96)});
            run.exhibitor({Animal(2, klasse, kHun, 96).exhibitor("U2")});
            EXPECT_EQ(run.ranked().join(QLatin1Char(' ')), QString::fromLatin1(expected)) << klasse << toss;
            EXPECT_EQ(run.draws, 1) << klasse;
        }
    }
    // Three equal products: no toss, the found order with the opener last.
    PrizeRun products;
    for (const qint32 k : {1, 2, 3})
        products.exhibitor({Animal(k, 'K', kHan, 96).exhibitor(qPrintable(QStringLiteral("U%1").arg(k)))});
    EXPECT_EQ(products.ranked(), list({"1/1:2", "1/2:3", "1/3:1"}));
    EXPECT_EQ(products.draws, 0);
}

TEST(PrizeRankingRuns, ObserverSeesTheLogLines)
{
    class Log : public RankingObserver
    {
    public:
        QStringList lines;
        QStringList steps;
        void groupScanning(int count) override { steps << QStringLiteral("Scan %1").arg(count); }
        void groupSaving(int count) override { steps << QStringLiteral("Save %1").arg(count); }
        void placed(const TPraemieRec&, const QString& line) override { lines << line; }
    };
    PrizeRun run;
    run.exhibitor({Animal(1, 'A', kHan, 96), Animal(2, 'A', kHan, 95), Animal(3, 'A', kHan, 94)});
    run.exhibitor({Animal(4, 'A', kHan, 97).exhibitor("U2")});
    run.exhibitor({Animal(5, 'C', kHan, 93).exhibitor("U3")});
    Log log;
    const QVector<TPraemieRec> results = run.computation().rank(&log);
    EXPECT_EQ(log.lines,
              list({"001 97,0-A(065) enkeltdyr: 4,Rex sort", "002 285,0-A(080) gruppe han 3,0: 1,2,3,Rex sort",
                    "001 93,0-C(128) enkeltdyr: 5,Rex sort"}));
    EXPECT_EQ(log.steps, list({"Scan 2", "Save 2"}));
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[1].PrmAndre, "2,3");
    EXPECT_EQ(results[1].pt, pGrphan);
    EXPECT_EQ(results[1].ppnt, 285);
    EXPECT_EQ(results[1].DyrUQ, "D1");
    EXPECT_EQ(results[1].UdstillerUQ, "U1");
    EXPECT_EQ(results[1].prmklasse, QLatin1Char('A'));
    EXPECT_EQ(results[2].Praemieidx, 2);
}
