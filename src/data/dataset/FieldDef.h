#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace Gobelinox::Data {

class Dataset;

// How a column's value is held in a row (as a QVariant):
//   String, Memo  QString          Boolean  QString "T"/"F" as stored (read as true for T, t, Y, y)
//   SmallInt, Integer  int         LargeInt qlonglong
//   Float  double                  Currency qlonglong hundredths (exact, never a double)
//   Date QDate, Time QTime, DateTime QDateTime
// A null value is an invalid QVariant.
enum class FieldType
{
    String,
    Memo,
    SmallInt,
    Integer,
    LargeInt,
    Boolean,
    Float,
    Currency,
    Date,
    Time,
    DateTime
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a String
    bool required = false;
    QString label; // shown in grids; the name when empty
    bool visible = true;
    bool readOnly = false;
    QString displayFormat; // "#.0" for numbers, "hh:nn" for times
    // Derived fields are computed from the row's stored values (and look-ups) whenever they are read; never
    // stored or written.
    std::function<QVariant(const QVector<QVariant>& values)> compute;
    // Replaces the plain conversions between text and value (an input rule, a display format of its own).
    std::function<void(Dataset& dataset, const QString& text)> setText;
    std::function<QString(const QVariant& value)> getText;
    // Stored in the row but never written back (a joined column).
    bool writable = true;

    bool isDerived() const { return bool(compute); }
    QString displayLabel() const { return label.isEmpty() ? name : label; }
};

inline FieldDef defineField(const QString& name, FieldType type, int size = 0, bool required = false)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    return d;
}

// Texts, memos and flags compare and check as text.
inline bool isTextField(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::Boolean;
}

// A stored flag: "T", "t", "Y" and "y" are true; anything else, the empty text included, is false.
inline bool flagIsTrue(const QVariant& value)
{
    const QString s = value.toString();
    return !s.isEmpty() && (s[0] == QLatin1Char('T') || s[0] == QLatin1Char('t') || s[0] == QLatin1Char('Y') ||
                            s[0] == QLatin1Char('y'));
}

inline QVariant flagValue(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }

// What the columns behind the field types can hold: SMALLINT, INTEGER, BIGINT, and NUMERIC(18,2) in hundredths.
struct FieldLimits
{
    static constexpr qint64 SmallIntMin = -32768;
    static constexpr qint64 SmallIntMax = 32767;
    static constexpr qint64 IntegerMin = -2147483647LL - 1;
    static constexpr qint64 IntegerMax = 2147483647LL;
    static constexpr qint64 CurrencyMaxCents = 999999999999999999LL; // 18 digits
};

// The value as the field holds it (the type shown at FieldType), or a Gobelinox::Error with a Danish message
// naming the field when its column cannot hold the value: an integer or an amount outside the column's range, a
// text longer than the column, a value that is no number for a number field. Nothing is cut or wrapped.
QVariant checkedFieldValue(const FieldDef& def, const QVariant& value);

} // namespace Gobelinox::Data
