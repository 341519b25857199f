#pragma once

#include "data/dataset/Dataset.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// Reading the data module's rows for a printout. Everything goes through the rows themselves and the stores'
// look-ups, never through a dataset's cursor, order, range or filter: a printout that stops half way (an error,
// the user's abort, a check that ends the run) then cannot leave a window's dataset moved or narrowed.
namespace Gobelinox::Print::Rows {

// One row of a dataset, read by field name. An empty row reads as nothing.
class Row
{
public:
    Row() = default;
    Row(const Data::Dataset& dataset, Data::RecordPtr record) : m_dataset(&dataset), m_record(std::move(record)) {}

    explicit operator bool() const { return m_record != nullptr; }
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    bool flag(const QString& field) const;  // "T"
    QDate date(const QString& field) const; // invalid when unset, also for the old zero date
    bool isNull(const QString& field) const { return isNullValue(value(field)); }

    // The same by a field name written as a literal: its place is remembered, since a printout reads the same
    // few fields of every animal tens of thousands of times.
    QVariant value(const char* field) const { return valueAt(indexOf(field)); }
    QString text(const char* field) const { return value(field).toString(); }
    bool flag(const char* field) const { return flagValue(value(field)); }
    QDate date(const char* field) const { return dateValue(value(field)); }
    bool isNull(const char* field) const { return isNullValue(value(field)); }
    // A money column in kroner: the row holds hundredths, as the money fields store them.
    double amount(const char* field) const { return double(value(field).toLongLong()) / 100.0; }

    const Data::RecordPtr& record() const { return m_record; }

private:
    int indexOf(const char* field) const;
    QVariant valueAt(int index) const;
    static bool flagValue(const QVariant& v);
    static QDate dateValue(const QVariant& v);
    static bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

    const Data::Dataset* m_dataset = nullptr;
    Data::RecordPtr m_record;
};

// The first row of a one-row table (the show, the club).
Row firstRow(const Data::Dataset& dataset);
// The row whose field holds the value, or an empty row.
Row lookup(const Data::Dataset& dataset, const QString& field, const QVariant& value);
// Every row of the table sorted like a dataset ordered on the fields, stable over the rows as read.
std::vector<Row> ordered(const Data::Dataset& dataset, const QStringList& fields);

} // namespace Gobelinox::Print::Rows
