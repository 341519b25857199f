/*
 * Moves rows between a RecordStore and one database table, through SQL built from a TableSource or
 * supplied by it. read fetches all rows, refetch reads one again by its key, and writeChanges
 * sends the store's pending changes one by one. Both directions convert through toFbValue and
 * fromFbValue, with columns matched to fields by name. The first change that fails rolls the
 * transaction back and is returned with its record and a reason; after success the commit is left
 * to the caller. Prepared statements are kept for reuse, by shape or by the list of updated
 * fields.
 */
#include "data/dataset/Provider.h"

#include "common/Errors.h"
#include "data/fb/FbError.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <ibase.h>

#include <algorithm>

namespace Gobelinox::Data {

namespace {
// An update or delete that found no row: the row was deleted, or its identity changed, by another user.
class RowGone : public Error
{
public:
    using Error::Error;
};

// Sorts an exception into the reason the caller acts on. The order of the tests matters, because
// one database error can carry several codes.
Provider::Failure::Reason reasonOf(const std::exception& e)
{
    using Reason = Provider::Failure::Reason;
    // Must come before the next test: a RowGone is no FbError and would otherwise be reported as
    // Refused.
    if (dynamic_cast<const RowGone*>(&e))
        return Reason::Gone;
    const auto* fb = dynamic_cast<const Fb::FbError*>(&e);
    if (!fb)
        return Reason::Refused; // refused before the statement ran (a value the column cannot hold)
    // Another transaction in the way is asked first: a lock on a unique key is still a lock.
    for (const qint64 code : {qint64(isc_update_conflict), qint64(isc_deadlock), qint64(isc_lock_conflict),
                              qint64(isc_concurrent_transaction)}) {
        if (fb->hasCode(code))
            return Reason::Conflict;
    }
    // A trigger's own exception applies a rule to what the other users hold now (a row in use, a number
    // taken), which can pass once they are done: it is waited for as before.
    if (fb->errorCode() == isc_except || fb->errorCode() == isc_except2)
        return Reason::Conflict;
    if (fb->hasCode(isc_unique_key_violation) || fb->hasCode(isc_no_dup))
        return Reason::UniqueKey;
    return Reason::Refused;
}
} // namespace

// Doubles any quote inside the name, so a"b becomes "a""b". Quoted names are case-sensitive in
// Firebird and must be spelt as the database holds them.
QString quoteIdentifier(const QString& name)
{
    QString escaped = name;
    return QLatin1Char('"') + escaped.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

Provider::Provider(Fb::Transaction& transaction, TableSource source)
    : m_transaction(transaction), m_source(std::move(source))
{
}

Provider::~Provider() = default;

// The counterpart of fromFbValue: expects the value in the form listed at FieldType. An invalid
// QVariant, which is null, becomes an empty Fb::Value whatever the type.
Fb::Value Provider::toFbValue(FieldType type, const QVariant& v)
{
    if (!v.isValid())
        return Fb::Value();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Boolean: return Fb::Value(v.toString());
    // Never narrowed here: the statement refuses, by the field's name, what the column cannot hold.
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return Fb::Value(qint64(v.toLongLong()));
    case FieldType::Float: return Fb::Value(v.toDouble());
    // Handed over as hundredths, so an amount does not pass through a double on its way.
    case FieldType::Currency: return Fb::Value(Fb::Currency::fromCents(v.toLongLong()));
    case FieldType::Date: return Fb::Value(v.toDate());
    case FieldType::Time: return Fb::Value(v.toTime());
    case FieldType::DateTime: return Fb::Value(v.toDateTime());
    }
    return Fb::Value();
}

// The result must have the QVariant type listed at FieldType, since Field and the formatters read
// it by that type. The qlonglong casts fix it whatever integer type the accessor returns.
QVariant Provider::fromFbValue(FieldType type, const Fb::Value& v)
{
    if (v.isNull())
        return QVariant();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Boolean: return v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer: return v.toInt();
    case FieldType::LargeInt: return qlonglong(v.toInt64());
    case FieldType::Float: return v.toDouble();
    case FieldType::Currency: return qlonglong(v.toCurrency().cents());
    case FieldType::Date: return v.toDate();
    case FieldType::Time: return v.toTime();
    case FieldType::DateTime: return v.toDateTime();
    }
    return QVariant();
}

std::vector<RecordPtr> Provider::read(const RecordStore& store)
{
    const QString sql = m_source.selectSql.isEmpty()
                            ? QStringLiteral("select * from %1").arg(quoteIdentifier(m_source.table))
                            : m_source.selectSql;
    Fb::Statement q(m_transaction, sql);
    q.execute();
    // Columns are matched to fields once; a column the dataset does not know is left out.
    const QVector<FieldDef>& fields = store.fields();
    QVector<QPair<int, int>> map; // column → field
    for (int c = 0; c < q.columnCount(); ++c) {
        // Matched by name, so the order of the columns in the select does not matter.
        const int f = store.fieldIndex(q.columnName(c));
        if (f >= 0)
            map.append({c, f});
    }
    std::vector<RecordPtr> records;
    while (q.fetch()) {
        auto r = std::make_shared<Record>();
        // Sized for all fields of the store, not for the columns read: a field without a column
        // keeps an invalid value and so reads as null.
        r->values.resize(fields.size());
        for (const auto& [c, f] : std::as_const(map))
            r->values[f] = fromFbValue(fields[f].type, q.value(c));
        records.push_back(std::move(r));
    }
    return records;
}

// An explicit writeFields list wins over the writable marks. The order returned here becomes the
// order of columns and parameters in the statements.
QVector<int> Provider::writeFieldIndexes(const RecordStore& store) const
{
    QVector<int> indexes;
    if (!m_source.writeFields.isEmpty()) {
        for (const QString& name : m_source.writeFields)
            indexes << store.fieldIndex(name);
        return indexes;
    }
    for (int f = 0; f < store.fields().size(); ++f) {
        if (store.fields()[f].writable)
            indexes << f;
    }
    return indexes;
}

QVector<int> Provider::keyIndexes(const RecordStore& store) const
{
    QVector<int> indexes;
    for (const QString& name : m_source.keyFields) {
        const int f = store.fieldIndex(name);
        // A key field left out quietly would widen the condition to more rows than the one meant,
        // so a missing one stops the work.
        if (f < 0)
            throw Error(QStringLiteral("%1: nøglefeltet '%2' findes ikke").arg(m_source.table, name));
        indexes << f;
    }
    return indexes;
}

// The marks follow the order of keyIndexes, and refetch adds its parameters in that order too. In
// SQL "= ?" matches nothing for null, so a row with a null key is not found.
QString Provider::keyCondition(const RecordStore& store) const
{
    QStringList parts;
    for (const int f : keyIndexes(store))
        parts << quoteIdentifier(store.fields()[f].name) + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" and "));
}

// The two functions run only the first time a shape is seen; later calls get the statement made
// then. A shape must therefore stand for one SQL text and one parameter order during the
// Provider's life. Statements are held by pointer, so the returned reference survives a growing
// map.
Fb::Statement& Provider::shaped(const QString& shape, const std::function<QString()>& makeSql,
                                const std::function<QStringList()>& paramNames)
{
    // A bulk write repeats a few shapes of statement many times: each is prepared and named once.
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) {
        auto q = std::make_shared<Fb::Statement>(m_transaction, makeSql());
        const QStringList names = paramNames();
        for (int i = 0; i < names.size(); ++i)
            q->setParamName(i, names[i]);
        it = m_shapes.insert(shape, std::move(q));
    }
    return *it.value();
}

namespace {
// Gives null for an index outside the row. The shared static makes it possible to return a
// reference in that case too.
const QVariant& valueAt(const QVector<QVariant>& values, int f)
{
    static const QVariant none;
    return f >= 0 && f < values.size() ? values[f] : none;
}
} // namespace

// Writes one change and throws when it fails; rollback and reporting are left to writeChanges. The
// parameters must be collected in the order of the marks in the SQL, which is built separately.
void Provider::writeChange(const RecordStore& store, const Columns& columns, const Change& change)
{
    const QVector<FieldDef>& fields = store.fields();
    const auto table = [this] { return quoteIdentifier(m_source.table); };
    std::vector<Fb::Value> params;
    QVector<int> used;
    // The names are only needed when a statement is prepared, not for every row that reuses it.
    const auto labels = [&] {
        QStringList names;
        for (const int f : std::as_const(used))
            names << fields[f].displayLabel();
        return names;
    };
    // Same order as the loops over columns.key that add the key parameters.
    const auto whereKey = [&] {
        QStringList parts;
        for (const int f : columns.key)
            parts << quoteIdentifier(fields[f].name) + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(" and "));
    };

    switch (change.kind) {
    case Change::Kind::Inserted: {
        // All write columns go in, null ones included, so one shape serves all inserts. A column
        // default in the database does not apply to a null that is sent explicitly.
        used = columns.write;
        params.reserve(size_t(used.size()));
        for (const int f : std::as_const(used))
            params.push_back(toFbValue(fields[f].type, valueAt(change.record->values, f)));
        Fb::Statement& q = shaped(
            QStringLiteral("I"),
            [&] {
                QStringList names, marks;
                for (const int f : std::as_const(used)) {
                    names << quoteIdentifier(fields[f].name);
                    marks << QStringLiteral("?");
                }
                return QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table(), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            },
            labels);
        q.execute(params);
        return;
    }
    case Change::Kind::Modified: {
        used.reserve(columns.write.size());
        params.reserve(size_t(columns.write.size() + columns.key.size()));
        for (const int f : columns.write) {
            const QVariant& now = valueAt(change.record->values, f);
            // With updateAllWriteFields set, unchanged columns are sent too, and all updates share
            // one statement.
            if (!m_source.updateAllWriteFields && RecordStore::sameValue(now, valueAt(change.original, f)))
                continue; // only what changed: another user's changes to other columns stay
            params.push_back(toFbValue(fields[f].type, now));
            used << f;
        }
        // Without a changed column there is nothing to set and no statement is run, so a row that
        // has disappeared goes unnoticed here.
        if (used.isEmpty())
            return;
        // Key values come after the set values, as in the SQL, and from the original row: if the
        // key itself was edited, the database still has the old one.
        for (const int f : columns.key)
            params.push_back(toFbValue(fields[f].type, valueAt(change.original, f)));
        // A bulk write repeats a few shapes of update many times: each is prepared and named once.
        auto it = m_updates.find(used);
        // The list of changed fields is the key of the map: rows that changed fields 2 and 5 share
        // one statement, and a row that changed only 2 gets another.
        if (it == m_updates.end()) {
            auto prepared = std::make_shared<Fb::Statement>(m_transaction, [&] {
                QStringList names;
                for (const int f : std::as_const(used))
                    names << quoteIdentifier(fields[f].name) + QStringLiteral(" = ?");
                return QStringLiteral("update %1 set %2 where %3")
                    .arg(table(), names.join(QStringLiteral(", ")), whereKey());
            }());
            const QStringList names = labels();
            // Names cover the set columns, which come first; the key parameters after them get
            // none.
            for (int i = 0; i < names.size(); ++i)
                prepared->setParamName(i, names[i]);
            it = m_updates.insert(used, std::move(prepared));
        }
        Fb::Statement& q = *it.value();
        q.execute(params);
        // An update that matches no row is no database error, so the count has to be asked for.
        // RowGone then becomes the reason Gone.
        if (q.rowsAffected() == 0)
            throw RowGone(
                QStringLiteral("Posten findes ikke længere i databasen (rettet eller slettet af en anden bruger)."));
        return;
    }
    case Change::Kind::Deleted: {
        for (const int f : columns.key)
            params.push_back(toFbValue(fields[f].type, valueAt(change.original, f)));
        // The delete condition depends on the key alone, so one shape is enough. There are no set
        // columns to name.
        Fb::Statement& q = shaped(
            QStringLiteral("D"), [&] { return QStringLiteral("delete from %1 where %2").arg(table(), whereKey()); },
            [] { return QStringList(); });
        q.execute(params);
        if (q.rowsAffected() == 0)
            throw RowGone(QStringLiteral("Posten findes ikke længere i databasen (slettet af en anden bruger)."));
        return;
    }
    }
}

// An empty result means success, or that there was nothing to write. The store is const and keeps
// its changes after a failure, so the caller can correct the record and write them all again.
std::optional<Provider::Failure> Provider::writeChanges(const RecordStore& store)
{
    if (!store.hasChanges())
        return std::nullopt;
    Columns columns{writeFieldIndexes(store), {}};
    // Inserts need no key, so key fields are looked up only when an update or delete is present. A
    // table without a key can still take new rows.
    const auto findsRows = [](const Change& c) { return c.kind != Change::Kind::Inserted; };
    const auto firstFinding = std::find_if(store.changes().begin(), store.changes().end(), findsRows);
    if (firstFinding != store.changes().end()) {
        try {
            columns.key = keyIndexes(store);
        } catch (const std::exception& e) {
            m_transaction.rollbackQuietly();
            // A missing key field concerns no single row, so it is reported on the first change
            // that needs the key, before anything is written.
            return Failure{firstFinding->record, exceptionText(e), Failure::Reason::Refused};
        }
    }
    for (const Change& change : store.changes()) {
        try {
            writeChange(store, columns, change);
        } catch (const std::exception& e) {
            // Undoes the earlier changes of this call as well, and whatever else the transaction
            // holds; the changes after the failed one are not tried.
            m_transaction.rollbackQuietly();
            return Failure{change.record, exceptionText(e), reasonOf(e)};
        }
    }
    return std::nullopt;
}

// identity is a row laid out like the store's fields: the key values are taken from it, and it
// must be long enough for the columns read to be written into it by index.
std::optional<QVector<QVariant>> Provider::refetch(const RecordStore& store, const QVector<QVariant>& identity)
{
    // A refetchSql of the source's own must take the key values as its parameters, in the order of
    // keyFields.
    const QString sql =
        m_source.refetchSql.isEmpty()
            ? QStringLiteral("select * from %1 where %2").arg(quoteIdentifier(m_source.table), keyCondition(store))
            : m_source.refetchSql;
    std::vector<Fb::Value> params;
    for (const int f : keyIndexes(store))
        params.push_back(toFbValue(store.fields()[f].type, identity.value(f)));
    Fb::Statement q(m_transaction, sql);
    q.execute(params);
    // No row under this key any more: the empty result tells the caller so, without an exception.
    if (!q.fetch())
        return std::nullopt;
    QVector<QVariant> values = identity; // columns the statement does not read keep what the row had
    for (int c = 0; c < q.columnCount(); ++c) {
        const int f = store.fieldIndex(q.columnName(c));
        if (f >= 0)
            values[f] = fromFbValue(store.fields()[f].type, q.value(c));
    }
    q.close();
    return values;
}

} // namespace Gobelinox::Data
