/*
 * Picks records out of a dataset's store, or through its look-up, and wraps each in a Row that
 * answers reads by field name. A read turns the name into a column index and asks the dataset for
 * the record's value there; flags and dates then pass through one shared converter each. An empty
 * table, a failed look-up or an unknown field ends as an empty Row or an invalid QVariant. A Row
 * keeps a plain pointer to its dataset, so the dataset must outlive it.
 */
#include "printing/ShowRows.h"

#include "data/dataset/RecordStore.h"

#include <algorithm>
#include <unordered_map>

namespace Gobelinox::Print::Rows {

QVariant Row::value(const QString& field) const
{
    return m_record ? valueAt(m_dataset->fieldIndex(field)) : QVariant();
}

// A negative index stands for a field that was not found, so an absent column reads the same as an
// unset value.
QVariant Row::valueAt(int index) const
{
    if (!m_record || index < 0)
        return QVariant();
    return m_dataset->valueOf(*m_record, index);
}

int Row::indexOf(const char* field) const
{
    if (!m_record)
        return -1;
    // Keyed by the literal's address; a hit is checked against the field's name, so a dataset or a text that
    // came to live at an address seen before is looked up afresh.
    struct Key
    {
        const Data::Dataset* dataset;
        const char* name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            return std::hash<const void*>()(k.dataset) * 31 + std::hash<const void*>()(k.name);
        }
    };
    // One map per thread, so printing on several threads needs no lock.
    static thread_local std::unordered_map<Key, int, KeyHash> places;
    const Key key{m_dataset, field};
    const auto it = places.find(key);
    // The range is tested before fieldDef() is called, as the remembered place may lie beyond a
    // dataset with fewer fields. A remembered -1 also fails here, so an absent field is searched
    // for every time.
    if (it != places.end() && it->second >= 0 && it->second < m_dataset->fieldCount() &&
        m_dataset->fieldDef(it->second).name == QLatin1StringView(field))
        return it->second;
    const int index = m_dataset->fieldIndex(QString::fromLatin1(field));
    places[key] = index;
    return index;
}

bool Row::flag(const QString& field) const { return flagValue(value(field)); }

bool Row::flagValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return Data::flagIsTrue(v);
}

QDate Row::date(const QString& field) const { return dateValue(value(field)); }

QDate Row::dateValue(const QVariant& v)
{
    // Older shows stored an unset date as day 0 of the old date system, 30 December 1899; printed, it would
    // read as a real date and make an animal 125 years old.
    static const QDate dayZero(1899, 12, 30);
    const QDate d = v.isValid() ? v.toDate() : QDate();
    // The comparison is strict: 30 December 1899 and earlier become invalid, 31 December 1899 is
    // kept.
    return d.isValid() && d > dayZero ? d : QDate();
}

Row firstRow(const Data::Dataset& dataset)
{
    const Data::RecordStore* store = dataset.store();
    if (!store || store->records().empty())
        return Row();
    return Row(dataset, store->records().front());
}

Row lookup(const Data::Dataset& dataset, const QString& field, const QVariant& value)
{
    // A null value ends here, so it cannot match rows whose field is blank.
    if (!value.isValid() || value.isNull())
        return Row();
    return Row(dataset, dataset.lookup(field, value));
}

std::vector<Row> ordered(const Data::Dataset& dataset, const QStringList& fields)
{
    std::vector<std::pair<int, Data::FieldType>> order;
    for (const QString& f : fields) {
        const int i = dataset.fieldIndex(f);
        // Unknown names drop out of the ordering; with none left, the rows stay as read.
        if (i >= 0)
            order.emplace_back(i, dataset.fieldDef(i).type);
    }
    std::vector<Data::RecordPtr> records;
    if (const Data::RecordStore* store = dataset.store())
        records = store->records();
    std::stable_sort(records.begin(), records.end(), [&](const Data::RecordPtr& a, const Data::RecordPtr& b) {
        // The first field that differs decides; equal values pass on to the next field.
        for (const auto& [i, type] : order) {
            const int c = Data::Dataset::compareValues(type, a->values.value(i), b->values.value(i));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<Row> rows;
    rows.reserve(records.size());
    for (Data::RecordPtr& r : records)
        rows.emplace_back(dataset, std::move(r));
    return rows;
}

} // namespace Gobelinox::Print::Rows
