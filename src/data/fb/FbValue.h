#pragma once

#include "data/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

namespace Gobelinox::Fb {

// An exact scaled number as NUMERIC/DECIMAL columns deliver it: value × 10^scale (scale ≤ 0).
struct Scaled
{
    qint64 value = 0;
    int scale = 0;
    bool operator==(const Scaled&) const = default;
};

// One parameter or column value. Integers keep their width so that a statement can tell SMALLINT from BIGINT;
// text and text blobs are both QString, binary blobs QByteArray.
class Value
{
public:
    enum class Type
    {
        Null,
        Text,
        Bytes,
        Int16,
        Int32,
        Int64,
        Scaled,
        Currency,
        Float,
        Double,
        Date,
        Time,
        DateTime
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(const QString& v) : m_data(v) {}
    Value(const char* v) : m_data(QString::fromUtf8(v)) {}
    Value(const QByteArray& v) : m_data(v) {}
    Value(qint16 v) : m_data(v) {}
    Value(qint32 v) : m_data(v) {}
    Value(qint64 v) : m_data(v) {}
    Value(Scaled v) : m_data(v) {}
    Value(Currency v) : m_data(v) {}
    Value(float v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    // An invalid date, time or date-time is NULL, as the dataset layer keeps "no value".
    Value(const QDate& v)
    {
        if (v.isValid())
            m_data = v;
    }
    Value(const QTime& v)
    {
        if (v.isValid())
            m_data = v;
    }
    Value(const QDateTime& v)
    {
        if (v.isValid())
            m_data = v;
    }

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions follow what the column held; a text that is no number gives 0 (or an invalid date) and
    // *ok false. NULL gives the empty value. A number the result cannot hold is never wrapped or cut: it
    // throws Gobelinox::Error.
    QString toString() const;
    QByteArray toByteArray() const;
    qint64 toInt64(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    Currency toCurrency(bool* ok = nullptr) const; // exact for scales down to 2 decimals, else rounded half away
    Scaled toScaled() const;                       // integers and money exactly; anything else as whole units
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, QString, QByteArray, qint16, qint32, qint64, Scaled, Currency, float, double, QDate,
                 QTime, QDateTime>
        m_data;
};

} // namespace Gobelinox::Fb
