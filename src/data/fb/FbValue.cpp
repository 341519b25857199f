/*
 * Converts a stored database value to the type a caller asks for. Conversions to whole numbers and
 * money take exact decimals through rescale(), which works in integers, and floating values
 * through roundedToInt64(). Text that does not parse, or a type with no numeric meaning, is
 * reported through the optional ok flag, whereas a number out of range throws through
 * refuseNumber().
 */
#include "data/fb/FbValue.h"

#include "common/Errors.h"

#include <cmath>
#include <limits>

namespace Gobelinox::Fb {

namespace {

[[noreturn]] void refuseNumber(const QString& shown, const char* target)
{
    throw Gobelinox::Error(
        QStringLiteral("Tallet %1 er uden for det område, der kan gemmes som %2.").arg(shown, QLatin1String(target)));
}

qint64 pow10(int n)
{
    // 10^18 is the largest power of ten a qint64 holds, so a larger exponent is refused before the
    // loop can overflow.
    if (n > 18)
        refuseNumber(QStringLiteral("10^%1").arg(n), "et 64-bit heltal");
    qint64 result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

// A whole number from a double, rounded half away from zero; never the undefined cast of a number too large.
qint64 roundedToInt64(double x, const char* target)
{
    // 2^63 is exact as a double but the largest qint64, 2^63 - 1, is not. The upper bound is
    // therefore tested with >= against 2^63, while -2^63 itself is still accepted.
    constexpr double twoTo63 = 9223372036854775808.0;
    const double r = std::round(x);
    if (!std::isfinite(r) || r >= twoTo63 || r < -twoTo63)
        refuseNumber(QString::number(x, 'g', 17), target);
    return qint64(r);
}

QString scaledText(Scaled s)
{
    // A scale of zero or more appends zeros, so {12, 2} gives "1200"; a zero value stays "0"
    // instead of becoming "000".
    if (s.scale >= 0)
        return s.value == 0 ? QStringLiteral("0") : QString::number(s.value) + QString(s.scale, QLatin1Char('0'));
    const bool negative = s.value < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive
    // counterpart does not fit in a qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(s.value) : quint64(s.value);
    const quint64 divisor = quint64(pow10(-s.scale));
    // The sign is written separately because the whole part may be zero: {-5, -2} has magnitude 5
    // and divisor 100, giving "-0.05". Padding the remainder to the scale's width keeps the zero
    // after the point.
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / divisor)
        .arg(magnitude % divisor, -s.scale, 10, QLatin1Char('0'));
}

// Rounds half away from zero, as money is rounded.
qint64 rescale(Scaled s, int targetScale)
{
    if (s.scale == targetScale)
        return s.value;
    // Moving to a finer scale multiplies and loses nothing: {5, 0} at scale -2 becomes 500.
    if (s.scale > targetScale) {
        qint64 result = 0;
        if (__builtin_mul_overflow(s.value, pow10(s.scale - targetScale), &result))
            refuseNumber(scaledText(s), "et 64-bit heltal");
        return result;
    }
    const qint64 divisor = pow10(targetScale - s.scale);
    const qint64 quotient = s.value / divisor;
    const qint64 remainder = s.value % divisor;
    // Division truncates toward zero and the remainder keeps the sign of the value. {-1250, -2} at
    // scale 0 gives quotient -12 and remainder -50; twice 50 reaches the divisor 100, so the
    // result is -13. Doubling cannot overflow, as the divisor is at most 10^18.
    if (2 * std::abs(remainder) >= divisor)
        return quotient + (s.value < 0 ? -1 : 1);
    return quotient;
}

void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

QString Value::toString() const
{
    // type() is the index of the variant, so the Type enumerators and the variant's alternatives
    // must stay in the same order; otherwise std::get here would throw.
    switch (type()) {
    case Type::Null: return QString();
    case Type::Text: return std::get<QString>(m_data);
    case Type::Bytes: return QString::fromLatin1(std::get<QByteArray>(m_data));
    case Type::Int16: return QString::number(std::get<qint16>(m_data));
    case Type::Int32: return QString::number(std::get<qint32>(m_data));
    case Type::Int64: return QString::number(std::get<qint64>(m_data));
    case Type::Scaled: return scaledText(std::get<Scaled>(m_data));
    case Type::Currency: return std::get<Currency>(m_data).toString();
    // Seven digits hide the noise of widening to double: a float 0.1 prints as "0.1", not
    // "0.100000001490116".
    case Type::Float: return QString::number(double(std::get<float>(m_data)), 'g', 7);
    case Type::Double: return QString::number(std::get<double>(m_data), 'g', 15);
    case Type::Date: return std::get<QDate>(m_data).toString(Qt::ISODate);
    case Type::Time: return std::get<QTime>(m_data).toString(QStringLiteral("HH:mm:ss"));
    case Type::DateTime: return std::get<QDateTime>(m_data).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return QString();
}

QByteArray Value::toByteArray() const
{
    if (type() == Type::Bytes)
        return std::get<QByteArray>(m_data);
    return toString().toLatin1();
}

qint64 Value::toInt64(bool* ok) const
{
    setOk(ok, true);
    switch (type()) {
    case Type::Int16: return std::get<qint16>(m_data);
    case Type::Int32: return std::get<qint32>(m_data);
    case Type::Int64: return std::get<qint64>(m_data);
    case Type::Scaled: return rescale(std::get<Scaled>(m_data), 0);
    // Money is whole cents, which is the same as a scaled number with scale -2, so it shares the
    // rounding: 1250 cents become 13.
    case Type::Currency: return rescale(Scaled{std::get<Currency>(m_data).cents(), -2}, 0);
    case Type::Float: return roundedToInt64(double(std::get<float>(m_data)), "et 64-bit heltal");
    case Type::Double: return roundedToInt64(std::get<double>(m_data), "et 64-bit heltal");
    case Type::Text:
    case Type::Bytes: {
        bool parsed = false;
        const qint64 v = toString().trimmed().toLongLong(&parsed);
        setOk(ok, parsed);
        return parsed ? v : 0;
    }
    default: setOk(ok, false); return 0;
    }
}

int Value::toInt(bool* ok) const
{
    const qint64 v = toInt64(ok);
    // Text that failed to parse arrives here as 0 and passes the test, so *ok stays false and
    // nothing is thrown.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        refuseNumber(QString::number(v), "et 32-bit heltal");
    return int(v);
}

double Value::toDouble(bool* ok) const
{
    setOk(ok, true);
    switch (type()) {
    case Type::Float: return double(std::get<float>(m_data));
    case Type::Double: return std::get<double>(m_data);
    case Type::Scaled: {
        const Scaled s = std::get<Scaled>(m_data);
        return double(s.value) * std::pow(10.0, s.scale);
    }
    case Type::Currency: return double(std::get<Currency>(m_data).cents()) / 100.0;
    case Type::Text:
    case Type::Bytes: {
        bool parsed = false;
        const double v = toString().trimmed().toDouble(&parsed);
        setOk(ok, parsed);
        return parsed ? v : 0.0;
    }
    case Type::Int16:
    case Type::Int32:
    case Type::Int64: return double(toInt64());
    default: setOk(ok, false); return 0.0;
    }
}

Currency Value::toCurrency(bool* ok) const
{
    setOk(ok, true);
    switch (type()) {
    case Type::Currency: return std::get<Currency>(m_data);
    // {12345, -3}, that is 12.345, becomes 1235 cents; a value already at scale -2 passes
    // unchanged.
    case Type::Scaled: return Currency::fromCents(rescale(std::get<Scaled>(m_data), -2));
    case Type::Int16:
    case Type::Int32:
    case Type::Int64: {
        qint64 cents = 0;
        // A large BIGINT may fit as a whole number but not once multiplied by 100, so the product
        // is checked.
        if (__builtin_mul_overflow(toInt64(), qint64(100), &cents))
            refuseNumber(toString(), "et beløb i øre");
        return Currency::fromCents(cents);
    }
    case Type::Float:
    case Type::Double: return Currency::fromCents(roundedToInt64(toDouble() * 100.0, "et beløb i øre"));
    case Type::Text:
    case Type::Bytes: {
        Currency c;
        const bool parsed = Currency::parse(toString(), &c);
        setOk(ok, parsed);
        return parsed ? c : Currency();
    }
    default: setOk(ok, false); return Currency();
    }
}

Scaled Value::toScaled() const
{
    switch (type()) {
    case Type::Scaled: return std::get<Scaled>(m_data);
    case Type::Currency: return Scaled{std::get<Currency>(m_data).cents(), -2};
    // Falls back to whole units through toInt64(), so a double 2.5 becomes {3, 0}.
    default: return Scaled{toInt64(), 0};
    }
}

QDate Value::toDate() const
{
    switch (type()) {
    case Type::Date: return std::get<QDate>(m_data);
    case Type::DateTime: return std::get<QDateTime>(m_data).date();
    case Type::Text: return QDate::fromString(std::get<QString>(m_data).trimmed(), Qt::ISODate);
    default: return QDate();
    }
}

QTime Value::toTime() const
{
    switch (type()) {
    case Type::Time: return std::get<QTime>(m_data);
    case Type::DateTime: return std::get<QDateTime>(m_data).time();
    case Type::Text: return QTime::fromString(std::get<QString>(m_data).trimmed(), Qt::ISODate);
    default: return QTime();
    }
}

QDateTime Value::toDateTime() const
{
    switch (type()) {
    case Type::DateTime: return std::get<QDateTime>(m_data);
    // A date without a time becomes midnight at the start of that day.
    case Type::Date: return QDateTime(std::get<QDate>(m_data), QTime(0, 0));
    case Type::Text: return QDateTime::fromString(std::get<QString>(m_data).trimmed(), Qt::ISODate);
    default: return QDateTime();
    }
}

} // namespace Gobelinox::Fb
