#include "judging/PointRules.h"

#include "common/Float.h"

#include <cmath>

namespace Gobelinox::Judging {
namespace {

// Sums of one-decimal values carry binary noise in their last digits; one decimal is what a score holds. The
// default rounding mode rounds halves to even.
double toOneDecimal(double x) { return std::nearbyint(x * 10.0) / 10.0; }

} // namespace

double RunningTotal(const QStringList& values)
{
    double total = 0;
    for (const QString& text : values) {
        const double v = SysUtils::ParseDanishFloat(text);
        if (v == 0)
            return 0;
        total += v;
    }
    return total;
}

QString TotalLabelText(double total)
{
    return QStringLiteral("Ialt ") + SysUtils::FormatDanishFloat(0, 1, total) + QStringLiteral(" point");
}

bool HasMoreThanOneDecimal(double value)
{
    const double fraction = value - std::trunc(value);
    const double thousandths = std::nearbyint(fraction * 1000.0);
    return std::fmod(thousandths, 100.0) != 0;
}

ScoreVerdict CheckScore(const QStringList& values, const QString& judgeTotal)
{
    ScoreVerdict verdict;
    double total = 0;
    for (int r = 0; r < values.size(); ++r) {
        const double v = SysUtils::ParseDanishFloat(values[r]);
        verdict.lastValue = v;
        if (v == 0) {
            // A category left at nothing means the animal was not judged in full: it scores 0.
            total = 0;
            verdict.row = r;
            verdict.stoppedAtZero = true;
            break;
        }
        if (HasMoreThanOneDecimal(v)) {
            verdict.refusal = ScoreRefusal::MoreThanOneDecimal;
            verdict.row = r;
            verdict.total = total;
            return verdict;
        }
        total += v;
    }
    verdict.total = toOneDecimal(total);
    if (verdict.total > 100.0) {
        verdict.refusal = ScoreRefusal::Above100;
        return verdict;
    }
    // The judge's total is taken as typed: rounding it as well would let a mistyped "95,54" pass as 95,5. One
    // decimal divided by ten and the typed text parsed both give the nearest double, so equal totals compare equal.
    if (verdict.total != SysUtils::ParseDanishFloat(judgeTotal))
        verdict.refusal = ScoreRefusal::DiffersFromJudge;
    return verdict;
}

QString ScoreRefusalText(const ScoreVerdict& verdict)
{
    switch (verdict.refusal) {
    case ScoreRefusal::None: return QString();
    case ScoreRefusal::MoreThanOneDecimal:
    case ScoreRefusal::Above100:
        return QStringLiteral("Fejl i point:\r\n1) Antal point ") + SysUtils::FormatDanishFloat(0, 1, verdict.total) +
               QStringLiteral(" er større end max. 100.0\r\n") +
               QStringLiteral("2) Der mangler del-point i indtastning\r\n") +
               QStringLiteral("3) Mere end 1 decimal i del-point ") +
               SysUtils::FormatDanishFloat(0, 2, verdict.lastValue);
    case ScoreRefusal::DiffersFromJudge: return QStringLiteral("Antal point indtastet afviger fra sammentælling!");
    }
    return QString();
}

} // namespace Gobelinox::Judging
