/*
 * Turns totals and sub-scores into positions that can be compared as whole numbers, where a
 * smaller position is better. A class letter selects a scale, and a total or a class minimum
 * becomes its index there; sub-scores are ranked through a separate table of three columns. The
 * generated tables are built on first use and kept for the rest of the program, so the returned
 * spans stay valid. Look-ups compare exactly, which works because the table values are exact
 * binary fractions.
 */
#include "prizes/PrizeScales.h"

#include <cmath>
#include <vector>

namespace Gobelinox::Prizes {
namespace {

// Every half point from `high` down to `low`.
std::vector<double> halfPoints(double high, double low)
{
    std::vector<double> values;
    // Counts in whole halves to avoid adding up fractions: 100 down to 92 runs from 200 to 184 and
    // gives 17 values, both ends included.
    for (int twice = int(high * 2); twice >= int(low * 2); --twice)
        values.push_back(twice / 2.0);
    return values;
}

// Two ranges merged into one order of merit, so the numbers do not simply fall: 100 stands at
// index 6, after 297.5 and ahead of 297. The order is the rule and must not be sorted.
const double kGroupScale3[] = {300,  299.5, 299,   298.5, 298,   297.5, 100,   297,   296.5, 296,   295.5,
                               99.5, 295,   294.5, 99,    294,   293.5, 293,   292.5, 292,   98.5,  291.5,
                               291,  98,    290.5, 290,   289.5, 289,   97.5,  288.5, 288,   97,    287.5,
                               287,  286.5, 286,   96.5,  285.5, 285,   96,    284.5, 284,   283.5, 283,
                               95.5, 282.5, 282,   95,    281.5, 281,   280.5, 280,   94.5,  279.5, 279,
                               94,   278.5, 278,   277.5, 277,   93.5,  276.5, 276,   93,    92.5,  92};

const double kGroupScale4[] = {
    400,   399.5, 300,   399,   299.5, 398.5, 299,   398,   397.5, 298.5, 397,   298,   396.5, 297.5, 100, 396,   395.5,
    297,   395,   296.5, 394.5, 296,   394,   393.5, 295.5, 99.5,  393,   295,   392.5, 294.5, 99,    392, 391.5, 294,
    391,   293.5, 390.5, 293,   390,   389.5, 292.5, 389,   292,   98.5,  388.5, 291.5, 388,   387.5, 291, 98,    387,
    290.5, 386.5, 290,   386,   385.5, 289.5, 385,   289,   97.5,  384.5, 288.5, 384,   383.5, 288,   97,  383,   287.5,
    382.5, 287,   382,   381.5, 286.5, 381,   286,   96.5,  380.5, 285.5, 380,   379.5, 285,   96,    379, 284.5, 378.5,
    284,   378,   377.5, 283.5, 377,   283,   95.5,  376.5, 282.5, 376,   282,   95,    375.5, 281.5, 375, 281,   374.5,
    374,   280.5, 373.5, 280,   94.5,  373,   372.5, 279.5, 372,   279,   94,    371.5, 278.5, 371,   278, 370.5, 370,
    277.5, 369.5, 277,   93.5,  369,   368.5, 276.5, 368,   276,   93,    92.5,  92};

// Guards against a lost or doubled entry, which would shift all later positions: 49 half points
// from 300 to 276 and 17 from 100 to 92 make 66. The longer scale adds 65 from 400 to 368, making
// 131.
static_assert(std::size(kGroupScale3) == 66);
static_assert(std::size(kGroupScale4) == 131);

std::vector<SubScoreRow> buildRankTable()
{
    // Row 4 holds 38, 19 and 9.5; row 2 holds 39, 19.5 and 0. The 0 marks a column without a value
    // in that row.
    std::vector<SubScoreRow> rows;
    for (int i = 0; i < kSubScoreRows; ++i)
        rows.push_back({40 - 0.5 * i, i % 2 == 0 ? 20 - 0.25 * i : 0, i % 4 == 0 ? 10 - 0.125 * i : 0});
    return rows;
}

} // namespace

std::span<const double> SingleScale()
{
    static const std::vector<double> scale = halfPoints(100, 92);
    return scale;
}

std::span<const double> FamilyScale()
{
    static const std::vector<double> scale = halfPoints(500, 460);
    return scale;
}

std::span<const double> CollectionScale()
{
    static const std::vector<double> scale = halfPoints(400, 368);
    return scale;
}

std::span<const double> GroupScale3() { return kGroupScale3; }
std::span<const double> GroupScale4() { return kGroupScale4; }

// The total must equal an entry: in the single scale 92 gives 16, while 96.3 gives -1, as does any
// total in an empty scale.
int ScaleIndex(double total, std::span<const double> scale)
{
    for (size_t i = 0; i < scale.size(); ++i) {
        if (scale[i] == total)
            return int(i);
    }
    return -1;
}

std::span<const double> ScaleOfClass(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case u'A':
    case u'B': return GroupScale3();
    case u'C':
    case u'H':
    case u'K':
    case u'M': return SingleScale();
    case u'D':
    case u'L': return GroupScale4();
    case u'E': return FamilyScale();
    case u'F':
    case u'G': return CollectionScale();
    // An empty scale makes each look-up for such a letter fail with -1.
    default: return {};
    }
}

int MinIndex(const PrizeRules& rules, QChar letter)
{
    const ClassRule& rule = rules.rule(letter);
    // A missing minimum and one that is not on the class's scale end alike, as kNoPosition. For
    // class C a minimum of 95 gives 10.
    const int p = rule.minimum ? ScaleIndex(*rule.minimum, ScaleOfClass(letter)) : -1;
    return p < 0 ? kNoPosition : p;
}

int YouthMinIndex(const PrizeRules& rules, QChar letter)
{
    const ClassRule& rule = rules.rule(letter);
    const int p = rule.youthMinimum ? ScaleIndex(*rule.youthMinimum, ScaleOfClass(letter)) : -1;
    // Without a usable youth minimum the ordinary one applies, which may itself be kNoPosition.
    return p < 0 ? MinIndex(rules, letter) : p;
}

std::span<const SubScoreRow> SubScoreRankTable()
{
    static const std::vector<SubScoreRow> table = buildRankTable();
    return table;
}

int SubScoreRank(double value)
{
    // Must come first, or a 0 could match the filler zeros of the table.
    if (value <= 0)
        return -1;
    // The ranking asks this millions of times. Each column falls by its own step, so a value can sit in one row
    // of a column only: that row is worked out from the step and checked against the table, and the first row
    // of the (at most three) found is the value's rank, as walking the table would give.
    const std::span<const SubScoreRow> table = SubScoreRankTable();
    int first = -1;
    const auto tryColumn = [&](double top, double rowsPerPoint, double SubScoreRow::*column) {
        const double row = std::round((top - value) * rowsPerPoint);
        // Written as a negated test so that NaN is turned away too, before the conversion to int.
        if (!(row >= 0 && row < double(table.size())))
            return;
        const int i = int(row);
        // Rounding only proposes a row; the comparison decides. For 19 the second column proposes
        // row 4, which matches and beats any later row from the first column; 19.1 matches
        // nowhere.
        if (table[size_t(i)].*column == value && (first < 0 || i < first))
            first = i;
    };
    tryColumn(40, 2, &SubScoreRow::of40);
    tryColumn(20, 4, &SubScoreRow::of20);
    tryColumn(10, 8, &SubScoreRow::of10);
    return first;
}

QString BuildPriorityString(QChar letter, const PrizeRules& rules)
{
    static const char16_t kOrder[] = u"ABCDEFGHIKLM";
    constexpr int kLength = 46;
    QString s(kLength, QLatin1Char(' '));
    for (const char16_t* c = kOrder; *c != 0; ++c) {
        const ClassRule& rule = rules.rule(QChar(*c));
        // The priority is the letter's place in the string: A with 1 and C with 3 give "A C"
        // followed by blanks. If two used classes share a priority, the later letter in kOrder
        // takes the place.
        if (rule.used && rule.priority > 0 && rule.priority <= kLength)
            s[rule.priority - 1] = QChar(*c);
    }
    const QChar wanted = letter.toUpper();
    // A class that has no place in the string competes only with its own letter.
    if (wanted == QLatin1Char(' ') || !s.contains(wanted))
        return QString(wanted);
    return s;
}

} // namespace Gobelinox::Prizes
