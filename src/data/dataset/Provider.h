#pragma once

#include "data/dataset/RecordStore.h"
#include "data/fb/FbValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace Gobelinox::Fb {
class Statement;
class Transaction;
} // namespace Gobelinox::Fb

namespace Gobelinox::Data {

// Where a dataset's rows come from and how its changes go back.
struct TableSource
{
    QString table;           // quoted in SQL as written
    QString selectSql;       // empty: select * from the table
    QStringList keyFields;   // the row's identity: a write finds the row by its old values of these
    QStringList writeFields; // empty: every writable stored field; otherwise exactly these (explicit statements)
    bool updateAllWriteFields = false; // an update writes all writeFields, not just the changed ones
    QString refetchSql;                // empty: select * ... where key; re-reads one row for the update-error dialog
};

// Reads a table into records and writes a change log back: inserts with all columns, updates with the changed
// columns only, deletes, each row found by its old identity. Every value is a parameter.
class Provider
{
public:
    Provider(Fb::Transaction& transaction, TableSource source);
    ~Provider();
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    const TableSource& source() const { return m_source; }
    Fb::Transaction& transaction() const { return m_transaction; }

    std::vector<RecordPtr> read(const RecordStore& store);

    struct Failure
    {
        // Why the row could not be written. Only Gone and Conflict can come right by waiting for the other user.
        enum class Reason
        {
            Gone,      // the row to update or delete is no longer there
            Conflict,  // another user's transaction holds or changed the row
            UniqueKey, // a row with the same unique key is stored already
            Refused    // a constraint, a conversion or a value the column cannot hold: the same again every time
        };
        RecordPtr record;
        QString message;
        Reason reason = Reason::Refused;
    };
    // Writes every change of the log in the provider's transaction, in log order. At the first row that fails
    // (the database refuses it, or it is no longer there) the transaction is rolled back, so that nothing of
    // the log is written, and the row is reported with the reason. Commits nothing itself.
    std::optional<Failure> writeChanges(const RecordStore& store);

    // The row as the database holds it now, found by its old identity; nullopt when it is gone.
    std::optional<QVector<QVariant>> refetch(const RecordStore& store, const QVector<QVariant>& identity);

    // Prepared statements belong to one attachment: they are let go before it disconnects.
    void releaseStatements()
    {
        m_shapes.clear();
        m_updates.clear();
    }

    static Fb::Value toFbValue(FieldType type, const QVariant& value);
    static QVariant fromFbValue(FieldType type, const Fb::Value& value);

private:
    // The columns a write uses, worked out once per change log rather than once per row.
    struct Columns
    {
        QVector<int> write;
        QVector<int> key;
    };
    void writeChange(const RecordStore& store, const Columns& columns, const Change& change);
    Fb::Statement& shaped(const QString& shape, const std::function<QString()>& makeSql,
                          const std::function<QStringList()>& paramNames);
    QVector<int> writeFieldIndexes(const RecordStore& store) const;
    QVector<int> keyIndexes(const RecordStore& store) const;
    QString keyCondition(const RecordStore& store) const;

    Fb::Transaction& m_transaction;
    TableSource m_source;
    QHash<QString, std::shared_ptr<Fb::Statement>> m_shapes;       // inserts and deletes, by kind
    QHash<QVector<int>, std::shared_ptr<Fb::Statement>> m_updates; // updates, by the columns they set
};

QString quoteIdentifier(const QString& name);

} // namespace Gobelinox::Data
