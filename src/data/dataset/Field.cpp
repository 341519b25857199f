/*
 * Turns typed text and handed-over values into the form a field stores, and stored values back
 * into numbers, dates and Danish text. checkedFieldValue picks a checker by field type; the number
 * checkers take a number and a verdict from small parsers, then return the value or throw an Error
 * naming the field. Field reads and writes by index through its dataset. Its setText converts
 * dates, times and flags itself, but hands numbers on as text. Amounts are whole hundredths from
 * parsing to display, and Float values are cut back to the digits of a 32-bit float when read.
 */
#include "data/dataset/Dataset.h"

#include "common/Errors.h"
#include "common/Float.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

namespace Gobelinox::Data {
namespace {

// The verdict on a number, kept apart from the number itself so that the caller can word the
// refusal: NotNumber leads to refuseText, the two range verdicts to refuseRange.
enum class Fit
{
    Ok,
    NotNumber,
    TooLarge,
    TooSmall
};

// Throws in every case, so callers need no branch after it. The three texts go into one arg()
// call, which fills all places in a single pass: a typed "%2" is quoted as it stands and not
// filled in.
[[noreturn]] void refuseText(const FieldDef& d, const QString& text, const QString& what)
{
    throw Error(QStringLiteral("\"%1\" er ikke %2 (%3).").arg(text, what, d.displayLabel()));
}

// Hundredths with every digit (a double would lose the last ones of large sums): "1.234,56" in Danish notation
// with thousands separators, "1234,56" to edit, "1234.56" in point notation.
enum class Amount
{
    Danish,
    Edit,
    Point
};

QString amountText(qint64 cents, Amount form)
{
    const bool negative = cents < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart in the signed
    // type.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    QString units = QString::number(magnitude / 100);
    if (form == Amount::Danish) {
        // Points go in from the right, so the places still to come do not shift: "1234567" becomes
        // "1234.567" at 4 and then "1.234.567" at 1. With three digits or fewer the loop does not
        // run.
        for (qsizetype i = units.size() - 3; i > 0; i -= 3)
            units.insert(i, QLatin1Char('.'));
    }
    // The sign comes from the flag, since -5 hundredths have "0" as units and would lose it. The
    // remainder is padded to two digits: 1205 gives "12,05" and -5 gives "-0,05".
    return (negative ? QStringLiteral("-") : QString()) + units + QLatin1Char(form == Amount::Point ? '.' : ',') +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString danishCents(qint64 cents) { return amountText(cents, Amount::Danish); }

// Used for quoting values in messages. Fifteen significant digits keep the binary tail of a double
// such as 0.1 out of the text.
QString shownValue(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    return value.toString();
}

// Whatever is not TooLarge is worded as too small, so Ok and NotNumber must be dealt with before
// the call.
[[noreturn]] void refuseRange(const FieldDef& d, const QString& shown, Fit fit, const QString& limit)
{
    if (fit == Fit::TooLarge)
        throw Error(QStringLiteral("Værdien %1 er for stor til feltet \"%2\"; den største værdi er %3.")
                        .arg(shown, d.displayLabel(), limit));
    throw Error(QStringLiteral("Værdien %1 er for lille til feltet \"%2\"; den mindste værdi er %3.")
                    .arg(shown, d.displayLabel(), limit));
}

// A typed whole number: digits with an optional sign. A number too long for 64 bits is too large (or small),
// not "no number".
Fit wholeFromText(const QString& text, qint64* out)
{
    // The pattern is tested first because a failed toLongLong alone would not tell letters from a
    // number that is too long.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return Fit::NotNumber;
    bool ok = false;
    *out = t.toLongLong(&ok);
    if (ok)
        return Fit::Ok;
    // The text is known to be digits here, so the conversion can only have failed by overflow, and
    // the sign tells at which end.
    return t.startsWith(QLatin1Char('-')) ? Fit::TooSmall : Fit::TooLarge;
}

// A whole number from a value of any numeric type or from text; a fraction is no whole number.
Fit wholeFromValue(const QVariant& v, qint64* out)
{
    // The number is valid only when Ok is returned; with other verdicts callers must not use what
    // is in out.
    switch (v.metaType().id()) {
    case QMetaType::Int: *out = *static_cast<const int*>(v.constData()); return Fit::Ok;
    case QMetaType::LongLong: *out = *static_cast<const qlonglong*>(v.constData()); return Fit::Ok;
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::UShort:
    case QMetaType::UChar: *out = v.toLongLong(); return Fit::Ok;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Read as unsigned first: a value above the qint64 maximum would otherwise turn negative
        // and pass as a small number.
        const quint64 u = v.toULongLong();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return Fit::TooLarge;
        *out = qint64(u);
        return Fit::Ok;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.toDouble();
        // Infinity and NaN count as no number here, as does 2.5; 2.0 is accepted as 2.
        if (!std::isfinite(x) || x != std::trunc(x))
            return Fit::NotNumber;
        // 2^63 is exact as a double, while the largest qint64 is not and would round up to it.
        // Hence the uneven tests: 2^63 itself is too large, but -2^63 still fits.
        constexpr double twoTo63 = 9223372036854775808.0;
        if (x >= twoTo63)
            return Fit::TooLarge;
        if (x < -twoTo63)
            return Fit::TooSmall;
        *out = qint64(x);
        return Fit::Ok;
    }
    case QMetaType::QString: return wholeFromText(*static_cast<const QString*>(v.constData()), out);
    // Other types are judged by their text, so a bool arrives as "true" or "false" and is refused
    // as no number.
    default: return wholeFromText(v.toString(), out);
    }
}

// "[-]digits[.digits]" for a typed number, or an empty text when it is none. Danish notation ("1.234,5") and a
// lone point with decimals behind it ("0.1") are read; for money a point before three digits separates
// thousands ("1.234").
QString canonicalNumber(const QString& t, bool money)
{
    // The first line takes digits, plain or in groups of three, with an optional comma part, or a
    // comma with decimals; the second takes a single point with decimals. "1.23.456" fits neither,
    // and nor does an empty text.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?((([0-9]{1,3}(\\.[0-9]{3})+|[0-9]+)(,[0-9]*)?)|,[0-9]+)$|"
                       "^[+-]?[0-9]*\\.[0-9]+$"));
    if (!number.match(t).hasMatch())
        return QString();
    // Decides what a point means. With money set, "1.234" becomes "1234" but "1.23" keeps its
    // decimals; without it "1.234" stays a little over one. Two points or a comma settle it for
    // both.
    const bool danish = t.contains(QLatin1Char(',')) || t.count(QLatin1Char('.')) > 1 ||
                        (money && t.contains(QLatin1Char('.')) && t.section(QLatin1Char('.'), 1).size() == 3 &&
                         t.section(QLatin1Char('.'), 0, 0).size() <= 3);
    QString c = t;
    if (danish) {
        // The separators must go before the comma becomes a point, or the new decimal point would
        // be removed with them: "1.234,5" becomes "1234,5" and then "1234.5".
        c.remove(QLatin1Char('.'));
        c.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (c.startsWith(QLatin1Char('+')))
        c.remove(0, 1);
    // A minus stays in front, and either side of the point may be empty: ",5" gives ".5" and "5,"
    // gives "5.". Readers of the result have to accept both.
    return c;
}

// Exact hundredths of a canonical number, the third decimal rounding half away from zero.
Fit centsFromCanonical(const QString& c, qint64* cents)
{
    const bool negative = c.startsWith(QLatin1Char('-'));
    const QString body = negative ? c.mid(1) : c;
    QString whole = body.section(QLatin1Char('.'), 0, 0);
    const QString fraction = body.section(QLatin1Char('.'), 1);
    // Leading zeros must not count towards the length limit below. A plain "0" ends up empty and
    // is read as zero.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const Fit outside = negative ? Fit::TooSmall : Fit::TooLarge;
    // Sixteen digits and two decimals make the 18 digits of CurrencyMaxCents, so multiplying by
    // 100 below cannot overflow.
    if (whole.size() > 16)
        return outside;
    qint64 v = whole.isEmpty() ? 0 : whole.toLongLong();
    // A missing decimal counts as zero. "2.675" gives 200 + 60 + 7 = 267, and the third decimal
    // then lifts it to 268.
    v = v * 100 + (fraction.size() > 0 ? fraction.at(0).digitValue() * 10 : 0) +
        (fraction.size() > 1 ? fraction.at(1).digitValue() : 0);
    // Later decimals have no say: "0.0049" has a 4 in third place and gives 0. The sign is put on
    // afterwards, so "-2.675" becomes -268.
    if (fraction.size() > 2 && fraction.at(2).digitValue() >= 5)
        ++v;
    // Tested after rounding, because 9999999999999999.995 has an allowed length but is rounded up
    // to one hundredth above the limit.
    if (v > FieldLimits::CurrencyMaxCents)
        return outside;
    *cents = negative ? -v : v;
    return Fit::Ok;
}

// Expects text that canonicalNumber accepted without the money rule, and tests for Danish notation
// in the same way: "1.234" has decimals, "1.234.567" has thousands.
double floatFromText(const QString& t)
{
    // The same reading as the number helpers give for typed text.
    const bool danish = t.contains(QLatin1Char(',')) || t.count(QLatin1Char('.')) > 1;
    return danish ? SysUtils::ParseDanishFloat(t) : SysUtils::ParseFloatText(t);
}

// Takes any value wholeFromValue can read and returns an int, or a qlonglong for LargeInt, as
// FieldType lists them.
QVariant checkedWhole(const FieldDef& d, const QVariant& value)
{
    qint64 n = 0;
    Fit fit = wholeFromValue(value, &n);
    if (fit == Fit::NotNumber)
        refuseText(d, shownValue(value), QStringLiteral("et gyldigt heltal"));
    // For LargeInt the bounds are those of qint64 itself, so the comparisons below cannot fail and
    // an overflow is already in the verdict.
    const qint64 low = d.type == FieldType::SmallInt  ? FieldLimits::SmallIntMin
                       : d.type == FieldType::Integer ? FieldLimits::IntegerMin
                                                      : std::numeric_limits<qint64>::min();
    const qint64 high = d.type == FieldType::SmallInt  ? FieldLimits::SmallIntMax
                        : d.type == FieldType::Integer ? FieldLimits::IntegerMax
                                                       : std::numeric_limits<qint64>::max();
    // The number is compared only when the verdict is Ok. 40000 for a SmallInt is read as Ok,
    // becomes TooLarge here and is refused with 32767 as the limit.
    if (fit == Fit::Ok && n > high)
        fit = Fit::TooLarge;
    else if (fit == Fit::Ok && n < low)
        fit = Fit::TooSmall;
    if (fit != Fit::Ok)
        refuseRange(d, shownValue(value).trimmed(), fit, QString::number(fit == Fit::TooLarge ? high : low));
    return d.type == FieldType::LargeInt ? QVariant(qlonglong(n)) : QVariant(int(n));
}

// The type of the value decides the scale: the text "12" is twelve kroner and gives 1200, while
// the number 12 is twelve hundredths and gives 12.
QVariant checkedCents(const FieldDef& d, const QVariant& value)
{
    qint64 cents = 0;
    Fit fit = Fit::Ok;
    const int type = value.metaType().id();
    if (type == QMetaType::QString) {
        // A text is an amount as typed; a number is hundredths, as the field holds it.
        const QString t = value.toString().trimmed();
        const QString c = canonicalNumber(t, true);
        if (c.isEmpty())
            refuseText(d, t, QStringLiteral("et gyldigt beløb"));
        fit = centsFromCanonical(c, &cents);
        if (fit != Fit::Ok)
            refuseRange(
                d, t, fit,
                danishCents(fit == Fit::TooLarge ? FieldLimits::CurrencyMaxCents : -FieldLimits::CurrencyMaxCents));
        return qlonglong(cents);
    }
    // A double is accepted when it is whole; 12.5 is refused, since there is no half hundredth.
    fit = wholeFromValue(value, &cents);
    if (fit == Fit::NotNumber)
        refuseText(d, shownValue(value), QStringLiteral("et gyldigt beløb i øre"));
    QString shown = shownValue(value); // beyond 64 bits: as given
    // Only a number that was read can be shown as an amount. After an overflow there is none, and
    // the text set above stays.
    if (fit == Fit::Ok) {
        shown = danishCents(cents);
        if (cents > FieldLimits::CurrencyMaxCents)
            fit = Fit::TooLarge;
        else if (cents < -FieldLimits::CurrencyMaxCents)
            fit = Fit::TooSmall;
    }
    if (fit != Fit::Ok)
        refuseRange(d, shown, fit,
                    danishCents(fit == Fit::TooLarge ? FieldLimits::CurrencyMaxCents : -FieldLimits::CurrencyMaxCents));
    return qlonglong(cents);
}

// Text and numbers are read apart but share the range check at the end, where shown must already
// hold what the message quotes.
QVariant checkedFloat(const FieldDef& d, const QVariant& value)
{
    double x = 0;
    QString shown;
    if (value.metaType().id() == QMetaType::QString) {
        // The exponent form is what an editor shows for a very large or small number ("1e+20").
        static const QRegularExpression exponent(
            QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)[eE][+-]?[0-9]+$"));
        shown = value.toString().trimmed();
        if (exponent.match(shown).hasMatch()) {
            // Beyond a double it reads as infinite and is refused below; too close to zero it reads as zero.
            x = QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        } else if (canonicalNumber(shown, false).isEmpty()) {
            // Here canonicalNumber serves as a test of form; the number itself comes from
            // floatFromText.
            refuseText(d, shown, QStringLiteral("et gyldigt tal"));
        } else {
            x = floatFromText(shown);
        }
    } else {
        bool ok = false;
        x = value.toDouble(&ok);
        // NaN has to be stopped here, because both comparisons of the range check are false for
        // it. Infinity is left to that check.
        if (!ok || std::isnan(x))
            refuseText(d, shownValue(value), QStringLiteral("et gyldigt tal"));
        shown = shownValue(x);
    }
    // The column is a FLOAT.
    constexpr double largest = std::numeric_limits<float>::max();
    if (x > largest || x < -largest)
        refuseRange(d, shown, x > 0 ? Fit::TooLarge : Fit::TooSmall, shownValue(x > 0 ? largest : -largest));
    // Returned as the full double; reduction to float digits happens on reading, in
    // atFloatPrecision and floatText.
    return x;
}

QVariant checkedText(const FieldDef& d, const QVariant& value)
{
    // A flag is stored as "T" or "F" whatever the writer handed over ("Y", "true", a bool), so that a reader that
    // looks only for "T" can never disagree with one that reads the whole rule.
    if (d.type == FieldType::Boolean)
        return flagValue(value.metaType().id() == QMetaType::Bool ? value.toBool() : flagIsTrue(value));
    const QString s = value.metaType().id() == QMetaType::QString ? *static_cast<const QString*>(value.constData())
                                                                  : value.toString();
    // A Memo, or a size of zero, means no limit. The length is counted in QChar units, so a
    // character outside the basic plane counts as two.
    if (d.type != FieldType::Memo && d.size > 0 && s.size() > d.size)
        throw Error(QStringLiteral("Teksten i feltet \"%1\" er for lang: %2 tegn, men der er kun plads til %3.")
                        .arg(d.displayLabel())
                        .arg(s.size())
                        .arg(d.size));
    return s;
}

} // namespace

QVariant checkedFieldValue(const FieldDef& d, const QVariant& value)
{
    // Null passes for all types; whether the field is required is not asked here.
    if (!value.isValid())
        return value;
    switch (d.type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Boolean: return checkedText(d, value);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return checkedWhole(d, value);
    case FieldType::Currency: return checkedCents(d, value);
    case FieldType::Float: return checkedFloat(d, value);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return value;
    }
    return value;
}

namespace {

// Every Float field is a FLOAT column of 32 bits: a stored 9,3 comes back as 9.30000019073486. The value is the
// shortest decimal that reads back as the same float, so that it shows and adds up as it was typed.
bool floatDigits(double value, char* first, char* last, char** end)
{
    // A double outside the float range must not be cast to float, so the caller is told to use its
    // fallback instead.
    constexpr double largest = std::numeric_limits<float>::max();
    if (!std::isfinite(value) || value > largest || value < -largest)
        return false;
    // Fixed notation leaves no exponent for floatText to show. Its longest results, about 40
    // digits for the largest values and some more characters for the smallest, fit the callers'
    // 128 characters.
    const std::to_chars_result r = std::to_chars(first, last, float(value), std::chars_format::fixed);
    *end = r.ptr;
    return r.ec == std::errc();
}

// Writes the float's shortest digits and reads them back as a double: a stored 9.30000019073486
// gives "9.3" and then 9.3. A value floatDigits turns down is returned unchanged.
double atFloatPrecision(double value)
{
    char digits[128];
    char* end = nullptr;
    double result = value;
    if (floatDigits(value, digits, digits + sizeof digits, &end))
        std::from_chars(digits, end, result);
    return result;
}

// Same digits as atFloatPrecision, with a decimal comma; outside the float range it falls back to
// 15 significant digits.
QString floatText(double value)
{
    char digits[128];
    char* end = nullptr;
    if (!floatDigits(value, digits, digits + sizeof digits, &end))
        return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    return QString::fromLatin1(digits, end - digits).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatHashPointZero(double value)
{
    // "#.0": one decimal, no leading zero before the comma.
    QString s = SysUtils::FormatFloatFixed(0, 1, value).replace(QLatin1Char('.'), QLatin1Char(','));
    // "0,5" becomes ",5" and "-0,5" becomes "-,5". The test includes the comma and starts at the
    // front, so "10,5" is left alone.
    if (s.startsWith(QLatin1String("0,")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0,")))
        s.remove(1, 1);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- Field

const FieldDef& Field::def() const { return m_dataset->fieldDef(m_index); }
// Asks the dataset on each call and keeps no copy, so methods that need the value twice hold it in
// a local.
QVariant Field::value() const { return m_dataset->currentValue(m_index); }
bool Field::isNull() const { return !value().isValid(); }
// Amounts come out in point notation, 123456 hundredths as "1234.56", unlike displayText and
// editText. Null gives an empty text.
QString Field::asString() const
{
    const QVariant v = value();
    if (def().type == FieldType::Currency && v.isValid())
        return amountText(v.toLongLong(), Amount::Point);
    return v.isValid() ? v.toString() : QString();
}
// Null reads as 0. No scaling is done, so a Currency field gives its hundredths here and in
// asLargeInt.
qint32 Field::asInteger() const { return value().toInt(); }
qint64 Field::asLargeInt() const { return value().toLongLong(); }
// A double cannot hold all 18-digit amounts exactly; exact sums need asCents. Null reads as 0.
double Field::asFloat() const
{
    const QVariant v = value();
    if (def().type == FieldType::Currency)
        return double(v.toLongLong()) / 100.0;
    return def().type == FieldType::Float ? atFloatPrecision(v.toDouble()) : v.toDouble();
}
bool Field::asBoolean() const { return flagIsTrue(value()); }
// A DateTime field gives its date part; null gives an invalid QDate.
QDate Field::asDate() const
{
    const QVariant v = value();
    return def().type == FieldType::DateTime ? v.toDateTime().date() : v.toDate();
}
QTime Field::asTime() const
{
    const QVariant v = value();
    return def().type == FieldType::DateTime ? v.toDateTime().time() : v.toTime();
}
// Returns the held number unscaled, so it means hundredths only for a Currency field.
qint64 Field::asCents() const { return value().toLongLong(); }

QString Field::displayText() const { return Dataset::formatDisplay(def(), value()); }

QString Field::editText() const { return Dataset::formatEdit(def(), value()); }

void Field::setValue(const QVariant& value) { m_dataset->setCurrentValue(m_index, value); }
void Field::setBoolean(bool value) { setValue(flagValue(value)); }

// A setText rule in the field definition replaces everything below, the clearing of empty input
// included. Otherwise blank input clears the field, except for texts and memos, where spaces are
// content.
void Field::setText(const QString& text)
{
    const FieldDef& d = def();
    if (d.setText) {
        d.setText(*m_dataset, text);
        return;
    }
    const QString t = text.trimmed();
    if (t.isEmpty() && d.type != FieldType::String && d.type != FieldType::Memo) {
        clear();
        return;
    }
    // Throws through refuseText, so none of the branches goes on to store an invalid value.
    const auto refuse = [&](const QString& what) { refuseText(d, text, what); };
    switch (d.type) {
    case FieldType::String:
    // Stored untrimmed; an entirely empty text becomes null, so "" is not kept as a value of its
    // own.
    case FieldType::Memo: setValue(text.isEmpty() ? QVariant() : QVariant(text)); return;
    // Stricter than flagIsTrue, which looks at the first letter: here the whole word must match,
    // and "tja" is refused.
    case FieldType::Boolean: {
        const QString l = t.toLower();
        if (l == QLatin1String("t") || l == QLatin1String("y") || l == QLatin1String("ja") ||
            l == QLatin1String("true") || l == QLatin1String("1"))
            setBoolean(true);
        else if (l == QLatin1String("f") || l == QLatin1String("n") || l == QLatin1String("nej") ||
                 l == QLatin1String("false") || l == QLatin1String("0"))
            setBoolean(false);
        else
            refuse(QStringLiteral("en gyldig ja/nej-værdi"));
        return;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Currency:
    case FieldType::Float:
        // The text goes in as it was typed, so that a refusal quotes it and the range is checked in one place.
        setValue(t);
        return;
    case FieldType::Date: {
        QDate date;
        // The first format that gives a valid date wins. The day comes first except in the form
        // that starts with a four-digit year: "3/5/2024" and "03052024" are both 3 May.
        for (const char* format : {"d-M-yyyy", "d/M/yyyy", "d.M.yyyy", "yyyy-MM-dd", "d-M-yy", "ddMMyyyy"}) {
            date = QDate::fromString(t, QLatin1String(format));
            if (date.isValid())
                break;
        }
        if (date.isValid() && date.year() < 100)
            date = date.addYears(date.year() < 50 ? 2000 : 1900);
        if (!date.isValid())
            refuse(QStringLiteral("en gyldig dato"));
        setValue(date);
        return;
    }
    case FieldType::Time: {
        QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
        // A point is accepted between hours and minutes as well, so "9.30" is half past nine.
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("H.mm"));
        if (!time.isValid())
            refuse(QStringLiteral("et gyldigt klokkeslæt"));
        setValue(time);
        return;
    }
    case FieldType::DateTime: {
        // One form only, seconds included: "3-5-2024 9:30:00" is read, "3-5-2024 9:30" is refused.
        const QDateTime dt = QDateTime::fromString(t, QStringLiteral("d-M-yyyy H:mm:ss"));
        if (!dt.isValid())
            refuse(QStringLiteral("et gyldigt tidspunkt"));
        setValue(dt);
        return;
    }
    }
}

QString Dataset::formatDisplay(const FieldDef& d, const QVariant& v)
{
    // Comes before the null test, so a getText function must cope with an invalid QVariant; it can
    // show a text of its own for null.
    if (d.getText)
        return d.getText(v);
    if (!v.isValid())
        return QString();
    switch (d.type) {
    case FieldType::Float:
        // The one display format a Float field heeds. The value goes to float precision first, so
        // that rounding to one decimal starts from the typed digits.
        if (d.displayFormat == QLatin1String("#.0"))
            return formatHashPointZero(atFloatPrecision(v.toDouble()));
        return floatText(v.toDouble());
    case FieldType::Currency: return danishCents(v.toLongLong());
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case FieldType::Time:
        // "hh:nn" is not Qt's notation for minutes, so it is matched as a whole and translated;
        // any other format shows seconds.
        return v.toTime().toString(d.displayFormat == QLatin1String("hh:nn") ? QStringLiteral("HH:mm")
                                                                             : QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    default: return v.toString();
    }
}

// Float and Currency skip getText and the display format, so an editor gets all the digits: 2,25
// under "#.0" stays "2,25", and 123456 hundredths give "1234,56" without separators. The other
// types are edited as they are shown.
QString Dataset::formatEdit(const FieldDef& d, const QVariant& v)
{
    if (!v.isValid())
        return QString();
    switch (d.type) {
    case FieldType::Float: return floatText(v.toDouble());
    case FieldType::Currency: return amountText(v.toLongLong(), Amount::Edit);
    default: return formatDisplay(d, v);
    }
}

} // namespace Gobelinox::Data
