/*
 * Brings the rows a record store holds in memory into line with a fresh select of the same rows.
 * The dataset's store decides the table and key column; the rows held under the value are gathered
 * first, each row read back is struck from that list, and whatever is left is read again by its
 * key. Reads go through the taMain transaction, and CommitTransactions is called on success and on
 * failure alike. The animal lookup runs this once for each key held under the number and once for
 * the number itself.
 */
#include "judging/LookupReread.h"

#include "data/FieldNames.h"
#include "data/dataset/Provider.h"
#include "data/dmMainDb.h"
#include "data/fb/FbStatement.h"

#include <vector>

using namespace Gobelinox::Data;

namespace Gobelinox::Judging {
namespace {

struct TableOf
{
    QString table;
    QString key;
};

// Compares stores rather than dataset objects, so a clone sharing the store gets the same table.
// An unknown store gives empty names, on which the caller returns without reading.
TableOf tableOf(TdmMain& dm, const Dataset& dataset)
{
    if (dataset.store() == dm.cdsDyr.store())
        return {QStringLiteral("Dyr"), QStringLiteral("Uniquekey")};
    if (dataset.store() == dm.cdsUdstiller.store())
        return {QStringLiteral("Udstiller"), QStringLiteral("Uniquekey")};
    if (dataset.store() == dm.cdsPoint.store())
        return {QStringLiteral("Point"), QStringLiteral("Katalognr")};
    return {};
}

// The rows of `sql` with one parameter, as stored values in the store's field order.
std::vector<QVector<QVariant>> readRows(Fb::Transaction& transaction, const RecordStore& rows, const QString& sql,
                                        FieldType paramType, const QVariant& param)
{
    Fb::Statement q(transaction, sql);
    q.execute({Provider::toFbValue(paramType, param)});
    // Columns are paired with fields by name, so the table's column order doesn't matter and a
    // column the store lacks is skipped. A field without a column stays an invalid QVariant.
    QVector<QPair<int, int>> map; // column → field
    for (int c = 0; c < q.columnCount(); ++c) {
        const int f = rows.fieldIndex(q.columnName(c));
        if (f >= 0)
            map.append({c, f});
    }
    std::vector<QVector<QVariant>> result;
    while (q.fetch()) {
        QVector<QVariant> values(rows.fields().size());
        for (const auto& [c, f] : std::as_const(map))
            values[f] = Provider::fromFbValue(rows.fields()[f].type, q.value(c));
        result.push_back(std::move(values));
    }
    return result;
}

// True when overwriting the record would lose local work: a logged change, or an edit open on it
// in one of the datasets sharing this store.
bool busy(TdmMain& dm, const RecordStore& rows, const RecordPtr& record)
{
    if (rows.changeFor(record))
        return true;
    for (const Dataset* ds : {&dm.cdsDyr, &dm.cdsDyrList, &dm.cdsDyrListSrch2, &dm.cdsUdstiller, &dm.cdsUdstilSrch,
                              &dm.cdsUdstilSrch2, &dm.cdsUdstilSrch3, &dm.cdsPoint, &dm.cdsPointSrch}) {
        if (ds->store() == &rows && ds->editing() && ds->currentRecord() == record)
            return true;
    }
    return false;
}

} // namespace

void rereadRowsWhere(TdmMain& dm, Dataset& dataset, const QString& field, const QVariant& value)
{
    const TableOf t = tableOf(dm, dataset);
    RecordStore* rows = dataset.store();
    const int f = rows ? rows->fieldIndex(field) : -1;
    const int k = rows ? rows->fieldIndex(t.key) : -1;
    if (t.table.isEmpty() || f < 0 || k < 0 || !value.isValid())
        return;
    const FieldType type = rows->fields()[f].type;
    const FieldType keyType = rows->fields()[k].type;
    Fb::Transaction& transaction = dm.store.taMain;
    // Only %1 is filled here; %2 stays open so that the same text serves the select by value and
    // the select by key.
    const QString select = QStringLiteral("select * from %1 where %2 = ?").arg(quoteIdentifier(t.table));
    try {
        // The rows held now under the value: those not read back below have left it (or the database).
        std::vector<RecordPtr> held;
        if (f == k) {
            if (const RecordPtr r = rows->find(f, value))
                held.push_back(r);
        } else if (dataset.orderFields().value(0).compare(field, Qt::CaseInsensitive) == 0 && !dataset.filtered() &&
                   !dataset.master()) {
            // The dataset's order leads with the field: its rows with the value sit together.
            int lo = 0;
            int hi = dataset.recordCount();
            // Finds the first row not below the value. This needs the whole store in view and
            // sorted by the field, hence the tests above. With 3, 5, 5, 8 and value 5, lo ends at
            // 1 and the walk below takes rows 1 and 2, stopping at 8.
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (Dataset::compareValues(type, dataset.recordAt(mid)->values.value(f), value) < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            for (int row = lo; row < dataset.recordCount(); ++row) {
                const RecordPtr r = dataset.recordAt(row);
                if (Dataset::compareValues(type, r->values.value(f), value) != 0)
                    break;
                held.push_back(r);
            }
        } else {
            for (const RecordPtr& r : rows->records()) {
                if (RecordStore::sameValue(r->values.value(f), value))
                    held.push_back(r);
            }
        }
        const std::vector<QVector<QVariant>> now =
            readRows(transaction, *rows, select.arg(quoteIdentifier(field)), type, value);
        for (const QVector<QVariant>& values : now) {
            const RecordPtr existing = rows->find(k, values.value(k));
            // Struck off even when the row is busy, so the second pass doesn't read it again.
            std::erase(held, existing);
            if (existing) {
                if (!busy(dm, *rows, existing) && existing->values != values)
                    rows->refreshRecord(existing, &values);
                continue;
            }
            // Another computer's new row: it is stored already, so it joins without a change to write.
            const bool logging = rows->logChanges();
            rows->setLogChanges(false);
            rows->insert(std::make_shared<Record>(Record{values}));
            rows->setLogChanges(logging);
        }
        for (const RecordPtr& r : held) {
            if (busy(dm, *rows, r))
                continue;
            // The key tells a moved row from a deleted one. An animal held under 12 but now stored
            // with 40 is missed by the select on 12, yet found here with its new values; no row at
            // all passes nullptr.
            const std::vector<QVector<QVariant>> moved =
                readRows(transaction, *rows, select.arg(quoteIdentifier(t.key)), keyType, r->values.value(k));
            rows->refreshRecord(r, moved.empty() ? nullptr : &moved.front());
        }
        dm.CommitTransactions();
    } catch (...) {
        dm.CommitTransactions();
        throw;
    }
}

void rereadAnimalsNumbered(TdmMain& dm, int katalognr)
{
    Dataset& animals = dm.cdsDyrList;
    const int number = animals.fieldIndex(QStringLiteral("Katalognr"));
    const int key = animals.fieldIndex(Col::Uniquekey);
    // Collects the keys before any re-read, since a re-read can move or drop rows of the view
    // being walked.
    const auto keysHeld = [&] {
        QStringList keys;
        const RecordPtr current = animals.currentRecord();
        if (animals.findKey({katalognr})) {
            for (int row = animals.recNo(); row < animals.recordCount(); ++row) {
                const RecordPtr r = animals.recordAt(row);
                // An empty number also reads as 0 through toInt, so isValid keeps unnumbered
                // animals out of a search for 0.
                if (r->values.value(number).toInt() != katalognr || !r->values.value(number).isValid())
                    break;
                keys << r->values.value(key).toString();
            }
        }
        // findKey moved the shared cursor; it goes back to its former record if that is still in
        // view.
        if (current && animals.rowOf(current) >= 0)
            animals.moveTo(animals.rowOf(current));
        return keys;
    };
    // The held rows first: one another computer gave another number leaves this number by its key.
    for (const QString& k : keysHeld())
        rereadRowsWhere(dm, dm.cdsDyr, Col::Uniquekey, k);
    // Catches animals given this number elsewhere, which no key held here would lead to.
    rereadRowsWhere(dm, animals, QStringLiteral("Katalognr"), katalognr);
}

} // namespace Gobelinox::Judging
