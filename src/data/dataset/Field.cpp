#include "data/dataset/Dataset.h"

#include "common/Errors.h"
#include "common/Float.h"

#include <QRegularExpression>
#include <cmath>

namespace Gobelinox::Data {
namespace {

QString formatHashPointZero(double value)
{
    // "#.0": one decimal, no leading zero before the comma.
    QString s = SysUtils::FormatFloatFixed(0, 1, value).replace(QLatin1Char('.'), QLatin1Char(','));
    if (s.startsWith(QLatin1String("0,")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0,")))
        s.remove(1, 1);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- Field

const FieldDef& Field::def() const { return m_dataset->fieldDef(m_index); }
QVariant Field::value() const { return m_dataset->currentValue(m_index); }
bool Field::isNull() const { return !value().isValid(); }
QString Field::asString() const
{
    const QVariant v = value();
    if (def().type == FieldType::Currency && v.isValid())
        return SysUtils::FormatFloatFixed(0, 2, double(v.toLongLong()) / 100.0);
    return v.isValid() ? v.toString() : QString();
}
qint32 Field::asInteger() const { return value().toInt(); }
qint64 Field::asLargeInt() const { return value().toLongLong(); }
double Field::asFloat() const
{
    const QVariant v = value();
    return def().type == FieldType::Currency ? double(v.toLongLong()) / 100.0 : v.toDouble();
}
bool Field::asBoolean() const { return flagIsTrue(value()); }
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
qint64 Field::asCents() const { return value().toLongLong(); }

QString Field::displayText() const { return Dataset::formatDisplay(def(), value()); }

QString Field::editText() const
{
    const FieldDef& d = def();
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    switch (d.type) {
    case FieldType::Float: return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldType::Currency:
        return SysUtils::FormatFloatFixed(0, 2, double(v.toLongLong()) / 100.0)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    default: return displayText();
    }
}

void Field::setValue(const QVariant& value) { m_dataset->setCurrentValue(m_index, value); }
void Field::setBoolean(bool value) { setValue(flagValue(value)); }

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
    const auto refuse = [&](const QString& what) {
        throw Error(QStringLiteral("\"%1\" er ikke %2 (%3).").arg(text, what, d.displayLabel()));
    };
    switch (d.type) {
    case FieldType::String:
    case FieldType::Memo: setValue(text.isEmpty() ? QVariant() : QVariant(text)); return;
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
    case FieldType::LargeInt: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        const bool fits = d.type == FieldType::SmallInt  ? (n >= -32768 && n <= 32767)
                          : d.type == FieldType::Integer ? (n >= INT_MIN && n <= INT_MAX)
                                                         : true;
        if (!ok || !fits)
            refuse(QStringLiteral("et gyldigt heltal"));
        setValue(d.type == FieldType::LargeInt ? QVariant(n) : QVariant(int(n)));
        return;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        static const QRegularExpression number(
            QStringLiteral("^[+-]?((([0-9]{1,3}(\\.[0-9]{3})+|[0-9]+)(,[0-9]*)?)|,[0-9]+)$|"
                           "^[+-]?[0-9]*\\.[0-9]+$"));
        if (!number.match(t).hasMatch())
            refuse(QStringLiteral("et gyldigt tal"));
        // Danish notation; a lone point with decimals behind it is read as a decimal point.
        const double x = t.contains(QLatin1Char(',')) || t.count(QLatin1Char('.')) > 1 ||
                                 (t.contains(QLatin1Char('.')) && t.section(QLatin1Char('.'), 1).size() == 3 &&
                                  t.section(QLatin1Char('.'), 0, 0).size() <= 3 && d.type == FieldType::Currency)
                             ? SysUtils::ParseDanishFloat(t)
                             : SysUtils::ParseFloatText(t);
        if (d.type == FieldType::Currency)
            setValue(qlonglong(std::llround(x * 100.0)));
        else
            setValue(x);
        return;
    }
    case FieldType::Date: {
        QDate date;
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
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("H.mm"));
        if (!time.isValid())
            refuse(QStringLiteral("et gyldigt klokkeslæt"));
        setValue(time);
        return;
    }
    case FieldType::DateTime: {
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
    if (d.getText)
        return d.getText(v);
    if (!v.isValid())
        return QString();
    switch (d.type) {
    case FieldType::Float:
        if (d.displayFormat == QLatin1String("#.0"))
            return formatHashPointZero(v.toDouble());
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldType::Currency: return SysUtils::FormatDanishFloat(0, 2, double(v.toLongLong()) / 100.0);
    case FieldType::Date: return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case FieldType::Time:
        return v.toTime().toString(d.displayFormat == QLatin1String("hh:nn") ? QStringLiteral("HH:mm")
                                                                             : QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    default: return v.toString();
    }
}

} // namespace Gobelinox::Data
