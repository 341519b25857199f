/*
 * Converts amounts between whole hundredths and text with integer arithmetic only, so no rounding
 * occurs.
 */
#include "data/Currency.h"

#include <QRegularExpression>

namespace Gobelinox::Fb {

QString Currency::toString() const
{
    const bool negative = m_cents < 0;
    // Work in unsigned so that the most negative value keeps its digits.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_cents) : quint64(m_cents);
    // The sign is written separately because -5 / 100 is 0 and would lose it: -5 gives "-", 0 and
    // 05.
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(int(magnitude % 100), 2, 10, QLatin1Char('0'));
}

bool Currency::parse(const QString& text, Currency* result)
{
    // Sixteen digits times 100 still fit in qint64.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([-+]?)(\\d{1,16})(?:[.,](\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // On failure *result stays untouched.
    if (!match.hasMatch())
        return false;
    qint64 cents = match.captured(2).toLongLong() * 100;
    const QString fraction = match.captured(3);
    // A single digit means tenths: "12.3" gives 1200 + 30 = 1230.
    if (!fraction.isEmpty())
        cents += fraction.length() == 1 ? fraction.toInt() * 10 : fraction.toInt();
    if (match.captured(1) == QLatin1String("-"))
        cents = -cents;
    *result = Currency(cents);
    return true;
}

} // namespace Gobelinox::Fb
