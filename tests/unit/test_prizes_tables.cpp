// The prize computation's tables and texts: the point scales as the regulations print them, the sub-score ranks, the
// class minima, the priority string, and the texts the run shows and stores. Expected values are read off the
// regulations' lists by hand.

#include "judging/PointRules.h"
#include "prizes/PrizeComputation.h"
#include "prizes/PrizeScales.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Prizes;

namespace {

// The combined scales exactly as the regulations list them.
const std::vector<double> kListedGroupScale3 = {
    300,   299.5, 299,   298.5, 298,   297.5, 100,   297,   296.5, 296,   295.5, 99.5,  295,   294.5,
    99,    294,   293.5, 293,   292.5, 292,   98.5,  291.5, 291,   98,    290.5, 290,   289.5, 289,
    97.5,  288.5, 288,   97,    287.5, 287,   286.5, 286,   96.5,  285.5, 285,   96,    284.5, 284,
    283.5, 283,   95.5,  282.5, 282,   95,    281.5, 281,   280.5, 280,   94.5,  279.5, 279,   94,
    278.5, 278,   277.5, 277,   93.5,  276.5, 276,   93,    92.5,  92};
// Positions matter as much as values, since ScaleIndex is tested against them: 400 is position 0,
// 399 is 3, 100 is 14 and 92 is 130. The list merges the 65 totals from 400 to 368, the 49 from
// 300 to 276 and the 17 from 100 to 92. Moving a single value shifts the expected index of those
// after it.
const std::vector<double> kListedGroupScale4 = {
    400,   399.5, 300,   399,   299.5, 398.5, 299,   398,   397.5, 298.5, 397,   298,   396.5, 297.5, 100, 396,   395.5,
    297,   395,   296.5, 394.5, 296,   394,   393.5, 295.5, 99.5,  393,   295,   392.5, 294.5, 99,    392, 391.5, 294,
    391,   293.5, 390.5, 293,   390,   389.5, 292.5, 389,   292,   98.5,  388.5, 291.5, 388,   387.5, 291, 98,    387,
    290.5, 386.5, 290,   386,   385.5, 289.5, 385,   289,   97.5,  384.5, 288.5, 384,   383.5, 288,   97,  383,   287.5,
    382.5, 287,   382,   381.5, 286.5, 381,   286,   96.5,  380.5, 285.5, 380,   379.5, 285,   96,    379, 284.5, 378.5,
    284,   378,   377.5, 283.5, 377,   283,   95.5,  376.5, 282.5, 376,   282,   95,    375.5, 281.5, 375, 281,   374.5,
    374,   280.5, 373.5, 280,   94.5,  373,   372.5, 279.5, 372,   279,   94,    371.5, 278.5, 371,   278, 370.5, 370,
    277.5, 369.5, 277,   93.5,  369,   368.5, 276.5, 368,   276,   93,    92.5,  92};

// std::span has no operator==, so the scales are copied into vectors, whose comparison checks
// length, values and order at once.
std::vector<double> asVector(std::span<const double> s) { return {s.begin(), s.end()}; }

// Builds the falling run from high to low in steps of a half, with both ends included: halves(100,
// 92) gives 17 values, (100 - 92) / 0.5 + 1.
std::vector<double> halves(double high, double low)
{
    std::vector<double> v;
    // A half is exact in binary, so repeated subtraction gathers no rounding error and the last
    // step lands exactly on low. A step such as 0.1 could miss the end value.
    for (double x = high; x >= low; x -= 0.5)
        v.push_back(x);
    return v;
}

// The values of a scale that lie in [low, high], in the scale's order.
std::vector<double> part(std::span<const double> scale, double low, double high)
{
    std::vector<double> v;
    for (const double x : scale) {
        // Both limits belong to the part. The ranges asked for below (92 to 100, 276 to 300, 368
        // to 400) do not overlap, so each picks the totals of one number of animals out of a
        // combined scale.
        if (x >= low && x <= high)
            v.push_back(x);
    }
    return v;
}

} // namespace

TEST(PrizeScales, AreTheListedScalesWithoutDuplicates)
{
    EXPECT_EQ(asVector(SingleScale()), halves(100, 92));
    EXPECT_EQ(SingleScale().size(), 17u);
    // Five animals of 100 down to five of 92, since 5 x 92 = 460.
    EXPECT_EQ(asVector(FamilyScale()), halves(500, 460));
    EXPECT_EQ(FamilyScale().size(), 81u);
    // The four-animal totals alone, from 4 x 100 down to 4 x 92 = 368; GroupScale4 holds the same
    // 65 values with the smaller totals in between.
    EXPECT_EQ(asVector(CollectionScale()), halves(400, 368));
    EXPECT_EQ(CollectionScale().size(), 65u);
    EXPECT_EQ(asVector(GroupScale3()), kListedGroupScale3);
    // 49 three-animal totals from 300 to 276 and 17 single totals from 100 to 92.
    EXPECT_EQ(GroupScale3().size(), 66u);
    EXPECT_EQ(asVector(GroupScale4()), kListedGroupScale4);
    EXPECT_EQ(GroupScale4().size(), 131u);

    for (const std::span<const double> scale :
         {SingleScale(), FamilyScale(), CollectionScale(), GroupScale3(), GroupScale4()}) {
        QSet<double> seen;
        for (const double x : scale)
            EXPECT_FALSE(seen.contains(x)) << x;
        for (const double x : scale)
            seen.insert(x);
    }
    // Each combined scale is its single, three- and four-animal scales interleaved, every one complete and in
    // falling order: no total of the regulations is missing or out of place within its kind.
    EXPECT_EQ(part(GroupScale3(), 92, 100), halves(100, 92));
    // 276 is three animals of 92, the lowest value of the single scale, so the group part ends
    // where its members' own scale does.
    EXPECT_EQ(part(GroupScale3(), 276, 300), halves(300, 276));
    EXPECT_EQ(part(GroupScale4(), 92, 100), halves(100, 92));
    EXPECT_EQ(part(GroupScale4(), 276, 300), halves(300, 276));
    EXPECT_EQ(part(GroupScale4(), 368, 400), halves(400, 368));
}

// The position is counted from 0 at the best total, so a lower index is a better result and totals
// of different kinds can be compared by index alone. A total that is not in the scale gives -1; it
// is not rounded to a neighbour. In GroupScale3 the group of 284,5 has index 40 and the single 95
// has 47, so the group goes ahead although its average is below 95.
TEST(PrizeScales, ScaleIndexIsTheExactPosition)
{
    struct Case
    {
        double total;
        // The same total has another index in another scale: 96 is 39 in GroupScale3 and 81 in
        // GroupScale4. An index therefore means something only together with its scale.
        std::span<const double> scale;
        int expected;
        const char* why;
    } cases[] = {
        {300, GroupScale3(), 0, "the best group"},
        {100, GroupScale3(), 6, "a perfect single sits after 297,5"},
        {284.5, GroupScale3(), 40, "three animals of 95, 95 and 94,5"},
        {95, GroupScale3(), 47, "the single 95 places below that group"},
        {96, GroupScale3(), 39, ""},
        {94, GroupScale3(), 55, ""},
        {92, GroupScale3(), 65, "the last value"},
        {275.5, GroupScale3(), -1, "below the lowest group"},
        {95.3, GroupScale3(), -1, "a total ending in ,3 is in no scale"},
        {400, GroupScale4(), 0, ""},
        {396, GroupScale4(), 15, ""},
        {297, GroupScale4(), 17, ""},
        {99, GroupScale4(), 30, ""},
        {285, GroupScale4(), 80, ""},
        {96, GroupScale4(), 81, ""},
        {284.5, GroupScale4(), 83, ""},
        {92, GroupScale4(), 130, "the last value"},
        {93, SingleScale(), 14, ""},
        {91.5, SingleScale(), -1, "below 92"},
        {500, FamilyScale(), 0, ""},
        {480, FamilyScale(), 40, ""},
        {460, FamilyScale(), 80, ""},
        {380, CollectionScale(), 40, ""},
        {368, CollectionScale(), 64, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleIndex(c.total, c.scale), c.expected) << c.total << " " << c.why;
}

// A row joins sub-scores that have lost the same share of their maximum of 40, 20 or 10. One row
// down costs 0,5 of 40, 0,25 of 20 or 0,125 of 10, and only whole and half points are entered. Row
// 4 thus holds 38, 19 and 9,5, while 18,5 lies in row 6: 1,5 lost, divided by 0,25.
TEST(PrizeScales, SubScoreRanks)
{
    // An assertion that stops the test, because the lines below index up to row 24 and would read
    // outside a shorter table.
    ASSERT_EQ(SubScoreRankTable().size(), 25u);
    EXPECT_EQ(SubScoreRankTable()[1].of40, 39.5);
    EXPECT_EQ(SubScoreRankTable()[1].of20, 0); // odd rows hold no value of 20
    EXPECT_EQ(SubScoreRankTable()[2].of10, 0); // only every fourth row holds a value of 10
    EXPECT_EQ(SubScoreRankTable()[24].of40, 28);
    EXPECT_EQ(SubScoreRankTable()[24].of20, 14);
    EXPECT_EQ(SubScoreRankTable()[24].of10, 7);

    // The columns run from 40 to 28, 20 to 14 and 10 to 7 without overlapping, so a value alone
    // tells which maximum it belongs to. Zero must give -1 although the table uses 0 for its empty
    // cells; a search that did not leave those out would find it in row 1.
    struct Case
    {
        double value;
        int rank;
    } cases[] = {
        {40, 0},    {20, 0},    {10, 0},    {39.5, 1}, {19.5, 2}, {38, 4},  {19, 4},     {9.5, 4}, {18.5, 6},
        {8.5, 12},  {33, 14},   {16.5, 14}, {28, 24},  {14, 24},  {7, 24},  {19.75, -1}, // would be row 1 of 20, which
                                                                                         // does not exist
        {9.75, -1}, {27.5, -1}, {6.5, -1},  {0, -1},   {-2, -1},  {41, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubScoreRank(c.value), c.rank) << c.value;
}

// A result of 1 puts the first value ahead, -1 the second. The results are those of comparing the
// ranks with the lower one ahead: an unranked value has rank -1, which comes before row 0, so
// 19,75 goes ahead even of a full 40.
TEST(PrizeScales, CompareSubScoresPutsAnUnrankedValueFirst)
{
    EXPECT_EQ(CompareSubScores(38, 19), 0); // same row: equal deductions
    EXPECT_EQ(CompareSubScores(39, 38), 1); // fewer deductions rank ahead
    EXPECT_EQ(CompareSubScores(38, 39), -1);
    EXPECT_EQ(CompareSubScores(0, 38), 1); // an empty sub-score ranks ahead of a ranked one, as the rule says
    EXPECT_EQ(CompareSubScores(38, 0), -1);
    EXPECT_EQ(CompareSubScores(19.75, 40), 1); // so does a value in no row
    EXPECT_EQ(CompareSubScores(0, 19.75), 0);  // two unranked values are equal
}

// A class minimum is turned into its position in the scale that belongs to the class letter, so it
// can be held against a prize index. A minimum found in no scale, or never set, gives 999, which
// lies beyond the last position of the longest scale, 130. The youth minimum is looked up by
// itself and falls back to the ordinary one when it has no position.
TEST(PrizeScales, MinIndexAndYouthMinIndex)
{
    PrizeRules rules;
    rules.rule(QLatin1Char('A')).minimum = 96;      // GroupScale3 position 39
    rules.rule(QLatin1Char('A')).youthMinimum = 94; // position 55
    rules.rule(QLatin1Char('B')).minimum = 95.3;    // in no scale
    // Only the ordinary minimum of B is unusable, so the youth index is still 55 and does not
    // inherit the 999.
    rules.rule(QLatin1Char('B')).youthMinimum = 94;
    rules.rule(QLatin1Char('C')).minimum = 93; // SingleScale position 14
    // 94,3 is in no scale, so the youth index of C becomes that of the ordinary minimum, 14.
    rules.rule(QLatin1Char('C')).youthMinimum = 94.3;
    rules.rule(QLatin1Char('E')).minimum = 480; // FamilyScale position 40
    rules.rule(QLatin1Char('F')).minimum = 380; // CollectionScale position 40
    rules.rule(QLatin1Char('L')).minimum = 399; // GroupScale4 position 3
    rules.rule(QLatin1Char('M')).minimum = 300; // a group total is no single total

    struct Case
    {
        char letter;
        int min;
        int youth;
    } cases[] = {
        {'A', 39, 55}, {'B', 999, 55}, {'C', 14, 14},   {'D', 999, 999}, {'E', 40, 40},
        {'F', 40, 40}, {'L', 3, 3},    {'M', 999, 999}, {'H', 999, 999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MinIndex(rules, QLatin1Char(c.letter)), c.min) << c.letter;
        EXPECT_EQ(YouthMinIndex(rules, QLatin1Char(c.letter)), c.youth) << c.letter;
    }
}

// The classes that compete with each other share one string of 46 characters, each letter standing
// at its priority and blanks elsewhere. If the asked letter is not in that string, the result is
// the letter alone, one character without padding. With A and C both at priority 1, C overwrites
// A: asking for C gives the shared string, asking for A gives "A".
TEST(PrizeScales, BuildPriorityString)
{
    const QString blanks(46, QLatin1Char(' '));
    const auto at = [&](std::initializer_list<std::pair<int, char>> placed) {
        QString s = blanks;
        // Priorities count from 1 and string positions from 0, hence the subtraction: priority 46
        // fills the last character and 47 would fall outside.
        for (const auto& [position, letter] : placed)
            s[position - 1] = QLatin1Char(letter);
        return s;
    };
    struct Case
    {
        const char* why;
        std::vector<std::tuple<char, bool, int>> classes; // letter, used, priority
        char letter;
        QString expected;
    } cases[] = {
        {"A and B compete together", {{'A', true, 1}, {'B', true, 2}}, 'A', at({{1, 'A'}, {2, 'B'}})},
        {"the same string for B", {{'A', true, 1}, {'B', true, 2}}, 'B', at({{1, 'A'}, {2, 'B'}})},
        {"a class without priority competes alone", {{'A', true, 1}, {'C', true, 0}}, 'C', "C"},
        {"an unused class is not placed", {{'A', true, 1}, {'C', false, 3}}, 'C', "C"},
        {"a later class overwrites an earlier", {{'A', true, 1}, {'C', true, 1}}, 'C', at({{1, 'C'}})},
        {"so the earlier one competes alone", {{'A', true, 1}, {'C', true, 1}}, 'A', "A"},
        {"the last position", {{'M', true, 46}, {'I', true, 5}}, 'M', at({{5, 'I'}, {46, 'M'}})},
        {"a priority past the string is left out", {{'A', true, 47}, {'B', true, 2}}, 'A', "A"},
        {"and does not disturb the others", {{'A', true, 47}, {'B', true, 2}}, 'B', at({{2, 'B'}})},
        {"a negative priority is left out", {{'A', true, -3}, {'B', true, 2}}, 'A', "A"},
        {"class Q never takes part", {{'Q', true, 3}, {'A', true, 1}}, 'A', at({{1, 'A'}})},
        {"not even alone with others", {{'Q', true, 3}}, 'Q', "Q"},
    };
    for (const Case& c : cases) {
        // Fresh rules for each case, so that no class keeps the used flag or priority of the case
        // before.
        PrizeRules rules;
        for (const auto& [letter, used, priority] : c.classes) {
            rules.rule(QLatin1Char(letter)).used = used;
            rules.rule(QLatin1Char(letter)).priority = priority;
        }
        EXPECT_EQ(BuildPriorityString(QLatin1Char(c.letter), rules), c.expected) << c.why;
    }
}

TEST(PrizeTexts, TypesSexesAndColourLetters)
{
    // The first text is the plain name, the second the piece PrizeLogLine puts between the index
    // and the catalogue number. The second brings its own leading blank and closing colon, so
    // those blanks are part of the format. The two may also be spelled differently, as for
    // pElitegrp.
    const std::pair<TPraemieType, std::pair<const char*, const char*>> types[] = {
        {pEnkeltdyr, {"Enkeltdyr", " enkeltdyr: "}},
        {pGrphan, {"Gruppe han", " gruppe han 3,0: "}},
        {pGrphun, {"Gruppe hun", " gruppe hun 0,3: "}},
        {pStamme12, {"Stamme 1,2", " stamme 1,2: "}},
        {pStamme21, {"Stamme 2,1", " stamme 2,1: "}},
        {pKol13, {"Kollektion 1,3", " kollektion 1,3: "}},
        {pKol22, {"Kollektion 2,2", " kollektion 2,2: "}},
        {pKol31, {"Kollektion 3,1", " kollektion 3,1: "}},
        {pHunMedUnger, {"Hun med unger", " hun med unger: "}},
        {pFamiliegruppe, {"Familiegruppe", " familiegruppe: "}},
        {pElitegrp, {"Elitegruppe", " elite-gruppe: "}},
        {pProdukt, {"Produkt", " produkt: "}},
        {pUkendt, {"Ukendt", ""}},
    };
    for (const auto& [type, texts] : types) {
        EXPECT_EQ(PrmTypeText(type), QString::fromUtf8(texts.first));
        EXPECT_EQ(PrmTypeLogText(type), QString::fromUtf8(texts.second));
    }
    // The text must match exactly; whatever is not recognised counts as kHun, including an empty
    // text and "1, 0" with a blank inside.
    const std::pair<const char*, TKoen> sexes[] = {{"3,0", k30},  {"2,1", k21},  {"1,2", k12}, {"0,3", k03},
                                                   {"1,0", kHan}, {"0,1", kHun}, {"", kHun},   {"1, 0", kHun}};
    for (const auto& [text, sex] : sexes)
        EXPECT_EQ(KoenFromText(QString::fromLatin1(text)), sex) << text;
    EXPECT_EQ(CalcText(tTegnet), "T");
    EXPECT_EQ(CalcText(tFarvet), "F");
    EXPECT_EQ(CalcText(tHvid), "H");
}

// The line is built from the running number and the index, both padded to three digits, the points
// with one decimal and a comma, the class letter, the type's log text, the catalogue number, the
// other members and the breed text.
TEST(PrizeTexts, LogLine)
{
    TAnimalRec group;
    group.Katalognr = 12;
    group.RaceVariant = QStringLiteral("Rex, sort");
    group.pt = pGrphan;
    group.ppnt = 284.5;
    group.pidx = 83;
    group.prmklasse = QLatin1Char('A');
    group.prmandre = QStringLiteral("13,14");
    EXPECT_EQ(PrizeLogLine(1, group), "001 284,5-A(083) gruppe han 3,0: 12,13,14,Rex, sort");

    TAnimalRec single = group;
    single.pt = pEnkeltdyr;
    single.ppnt = 96;
    single.pidx = 81;
    single.prmklasse = QLatin1Char('C');
    // Without members their comma goes too: the breed text follows directly after "12,".
    single.prmandre.clear();
    EXPECT_EQ(PrizeLogLine(12, single), "012 96,0-C(081) enkeltdyr: 12,Rex, sort");

    // The doe carries no member list; the family group does, although it is no group of three or four.
    TAnimalRec doe = single;
    doe.pt = pHunMedUnger;
    doe.prmandre = QStringLiteral("99");
    doe.prmklasse = QLatin1Char('D');
    EXPECT_EQ(PrizeLogLine(2, doe), "002 96,0-D(081) hun med unger: 12,Rex, sort");
    TAnimalRec family = group;
    family.pt = pFamiliegruppe;
    family.ppnt = 480;
    family.pidx = 40;
    family.prmklasse = QLatin1Char('E');
    family.prmandre = QStringLiteral("2,3,4,5,6");
    EXPECT_EQ(PrizeLogLine(3, family), "003 480,0-E(040) familiegruppe: 12,2,3,4,5,6,Rex, sort");
}

// The points are written here with a decimal point and always one decimal, 96 as 96.0, whereas the
// log line uses a comma.
TEST(PrizeTexts, GatheringTexts)
{
    const QString line = InfoLineText(12, QStringLiteral("Hansen"), QStringLiteral("Jens"));
    EXPECT_EQ(line, "12  Hansen, Jens");
    EXPECT_EQ(InfoLineWithPoints(line, 95.5), "12  Hansen, Jens 95.5");
    EXPECT_EQ(InfoLineWithPoints(line, 96), "12  Hansen, Jens 96.0");
    EXPECT_EQ(MissingPointsQuestion(7),
              QString::fromUtf8("Der blev ikke fundet \"Point\" til katalognr. 7.\r\nVil du fortsætte med "
                                "præmie-beregningen ?"));
    EXPECT_EQ(AskAgainQuestion(), QString::fromUtf8("Vil du spørges igen hvis der findes andre dyr uden \"Point\" ?"));
    // Only the first character counts, raised to upper case; an empty text gives a null character,
    // which callers have to expect.
    EXPECT_EQ(ClassLetterOf(QStringLiteral("a - voksne")), QLatin1Char('A'));
    EXPECT_TRUE(ClassLetterOf(QString()).isNull());
}

TEST(PrizeInputs, AgeInDaysOnTheDayOfTheRun)
{
    // 2024 is a leap year: 31 + 29 + 31 + 30 + 31 = 152.
    EXPECT_EQ(AgeInDays(QDate(2024, 1, 1), QDate(2024, 6, 1)), 152);
    EXPECT_EQ(AgeInDays(QDate(2024, 6, 1), QDate(2024, 6, 1)), 0);
    // No birth date: counted from day zero, old enough for every class.
    EXPECT_EQ(AgeInDays(QDate(), QDate(1900, 1, 1)), 2);

    // The day comes from the function passed in, which keeps the ages below independent of the
    // date on which the test is run.
    PrizeComputation run(
        PrizeRules(), [] { return QDate(2024, 6, 1); }, [] { return 0; });
    EXPECT_EQ(run.today(), QDate(2024, 6, 1));
    // 28 days from 4 December to 1 January and the 152 days from there to 1 June.
    EXPECT_EQ(run.ageInDays(QDate(2023, 12, 4)), 180);
}

// The letter names a kind, and that kind stands if one of the breed's schemes covers it, not just
// the first: T is found in the second scheme here, an online one. If none does, the first scheme
// decides, its marked flag before its coloured one. With no schemes to consult, the letter's own
// kind is kept.
TEST(PrizeInputs, ResolveColourKind)
{
    Judging::PointScheme colouredLocal;
    colouredLocal.farvet = true;
    Judging::PointScheme markedOnline;
    markedOnline.tegnet = true;
    markedOnline.onlineUQ = QStringLiteral("X1");
    const QVector<Judging::PointScheme> breed{colouredLocal, markedOnline};
    const QVector<Judging::PointScheme> none;
    Judging::PointScheme all;
    all.tegnet = all.farvet = all.hvid = false;
    Judging::PointScheme markedAndColoured;
    markedAndColoured.tegnet = markedAndColoured.farvet = true;
    const QVector<Judging::PointScheme> bothFirst{markedAndColoured};

    struct Case
    {
        const char* letter;
        // A pointer, because null (breed not in the standard) is a case of its own beside an empty
        // list, though both keep the letter's kind.
        const QVector<Judging::PointScheme>* schemes;
        TTFH expected;
        const char* why;
    } cases[] = {
        {"T", &breed, tTegnet, "a scheme for marked animals exists"},
        {"F", &breed, tFarvet, "a scheme for coloured animals exists"},
        {"H", &breed, tFarvet, "no white scheme: the breed's first scheme is for coloured animals"},
        {"t", &breed, tFarvet, "only a capital T names marked: this is white, and falls back"},
        {"H", &bothFirst, tTegnet, "the first scheme's marked flag goes before its coloured one"},
        {"T", nullptr, tTegnet, "breed not in the standard: the letter stands"},
        {"X", nullptr, tHvid, "anything else is white"},
        {"F", &none, tFarvet, "a breed without schemes keeps the letter's kind"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveColourKind(QString::fromLatin1(c.letter), c.schemes), c.expected) << c.why;
}

// A result of 1 prefers the first type, -1 the second, 0 neither. Swapping the arguments does not
// always swap the sign: a group against a single animal gives 1, the single animal against the
// group 0. The function is therefore no ordering to sort by on its own, and callers must mind
// which type they pass first. Elite and family groups do not count as group types here.
TEST(PrizeRanking, CompareTypePreferenceIsAsymmetric)
{
    struct Case
    {
        TPraemieType a, b;
        int expected;
    } cases[] = {
        {pKol13, pKol22, 1},      {pKol22, pKol13, -1},    {pKol31, pStamme12, 1},        {pStamme12, pGrphun, 1},
        {pGrphun, pStamme21, 1},  {pStamme21, pGrphan, 1}, {pGrphan, pKol13, -1},         {pGrphan, pGrphan, 0},
        {pGrphan, pEnkeltdyr, 1}, // a group type wins over any other type
        {pEnkeltdyr, pGrphan, 0}, // but no other type wins by type
        {pElitegrp, pGrphan, 0},  {pGrphan, pElitegrp, 1}, {pFamiliegruppe, pProdukt, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareTypePreference(c.a, c.b), c.expected) << c.a << " " << c.b;
}
