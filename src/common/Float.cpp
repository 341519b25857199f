#include "common/Float.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>

namespace Gobelinox::SysUtils {

double ParseFloatText(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    while (!s.isEmpty() && !s.back().isDigit() && s.back() != QLatin1Char('.'))
        s.chop(1);
    // The platform's locale-independent conversion: leading blanks, a sign, digits with one point, an exponent.
    static const QRegularExpression number(QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(s).hasMatch())
        return 0.0;
    bool ok = false;
    const double value = s.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

double ParseDanishFloat(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return ParseFloatText(s);
}

QString FormatFloatFixed(int width, int decimals, double number)
{
    return QString::number(number, 'f', decimals).rightJustified(width, QLatin1Char(' '));
}

QString FormatDanishFloat(int width, int decimals, double number)
{
    QString s = QString::number(number, 'f', decimals);
    qsizetype intEnd = s.lastIndexOf(QLatin1Char('.'));
    if (intEnd >= 0)
        s[intEnd] = QLatin1Char(',');
    else
        intEnd = s.size();
    const qsizetype intStart = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Walk the gaps from the right so that inserting does not move the gaps still to come.
    for (qsizetype gap = intEnd - 3; gap > intStart; gap -= 3)
        s.insert(gap, QLatin1Char('.'));
    return s.rightJustified(width, QLatin1Char(' '));
}

double RoundTo2Decimals(double x)
{
    if (!std::isfinite(x))
        return x;
    const double whole = std::trunc(x);
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST); // ties go to the even hundredth
    const double hundredths = std::nearbyint((x - whole) * 100.0);
    std::fesetround(previous);
    return whole + hundredths / 100.0;
}

} // namespace Gobelinox::SysUtils
