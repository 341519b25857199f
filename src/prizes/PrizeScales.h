#pragma once

#include "prizes/PrizeTypes.h"

#include <span>

// The point scales that let a single animal, a three-animal group and a four-animal collection be compared by one
// number: a position in a scale, lower being better. The combined scales interleave the totals out of 100, 300 and
// 400 by the association's table, not by a formula, so they are kept as the lists the regulations print.
namespace Gobelinox::Prizes {

// Classes C, H, K, M: 100 down to 92 in half points.
std::span<const double> SingleScale();
// Class E: 500 down to 460.
std::span<const double> FamilyScale();
// Classes F, G: 400 down to 368.
std::span<const double> CollectionScale();
// Classes A, B: totals of three animals interleaved with single animals (66 values).
std::span<const double> GroupScale3();
// Classes D, L and every candidate's pidx except class E: totals of four, three and one animal (131 values).
std::span<const double> GroupScale4();

// The 0-based position of a total in a scale, by exact equality, or -1. A total with a decimal other than ,0 or ,5
// is in no scale, so it can never earn a prize; that is the regulations' rule, not a rounding problem.
int ScaleIndex(double total, std::span<const double> scale);

// The scale a class's totals are placed in; empty for a class without prizes (I, Q and any unknown letter).
std::span<const double> ScaleOfClass(QChar letter);

// Stands for "no position": a group that could not be formed, a total that does not qualify, or a minimum that is
// not in the scale. Above every real position, so a missing minimum lets every total in the scale pass.
inline constexpr int kNoPosition = 999;

// The position of the class's minimum in the class's scale, kNoPosition when it is not set or not in the scale.
int MinIndex(const PrizeRules& rules, QChar letter);
// The position of the youth minimum when it is set and in the scale, else MinIndex.
int YouthMinIndex(const PrizeRules& rules, QChar letter);

// Sub-score ranks. Row i holds what a deduction of i steps leaves on the three category maxima (40, 20 and 10), so
// 38 of 40, 19 of 20 and 9,5 of 10 share a row and compare as equal whatever the category's maximum.
inline constexpr int kSubScoreRows = 25;
struct SubScoreRow
{
    double of40;
    double of20; // 0 where no value of 20 matches the row
    double of10; // 0 where no value of 10 matches the row
};
std::span<const SubScoreRow> SubScoreRankTable();
// The first row holding the value in any column; -1 for a value of 0 or less and for one in no row.
int SubScoreRank(double value);

// The letters of the classes that compete together with `letter`, each at its priority (1-based) in a string of 46
// blanks; a class placed later in the order A … M overwrites an earlier one at the same priority. When `letter` is
// not among them, the string is the letter alone, so the class competes only with itself. A priority outside 1 to
// 46 (the column takes any number) places nothing rather than writing outside the string. Class Q never competes.
QString BuildPriorityString(QChar letter, const PrizeRules& rules);

} // namespace Gobelinox::Prizes
