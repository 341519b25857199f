#pragma once

#include "data/dataset/FieldDef.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace Gobelinox::Data {

struct Record
{
    QVector<QVariant> values; // one per stored field, in field order
};
using RecordPtr = std::shared_ptr<Record>;

// One entry of the change log: a row inserted, modified or deleted since the last successful write, with the
// values it had when it was read (its old identity for the write).
struct Change
{
    enum class Kind
    {
        Inserted,
        Modified,
        Deleted
    };
    Kind kind;
    RecordPtr record;
    QVector<QVariant> original; // empty for an inserted row
};

// The rows of one table as read, shared by a dataset and its clones, with their change log. Datasets listen
// to the notifications to keep their own cursors and orders. The store knows the stored columns only; derived
// fields, labels and visibility belong to each dataset.
class RecordStore : public QObject
{
    Q_OBJECT

public:
    explicit RecordStore(QVector<FieldDef> fields);

    const QVector<FieldDef>& fields() const { return m_fields; }
    FieldDef& fieldDef(int index) { return m_fields[index]; }
    int fieldIndex(const QString& name) const; // -1 when absent; without regard to case

    const std::vector<RecordPtr>& records() const { return m_records; }
    int count() const { return int(m_records.size()); }

    // Replaces every row (reading or re-reading the table); the change log is emptied.
    void load(std::vector<RecordPtr> records);
    void clear();

    // Whether changes are logged: a temporary dataset keeps none.
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on) { m_logChanges = on; }

    // Rows a web service sent, held to be looked at and never written as they are: a longer text is cut to its
    // field's size, and characters the databases' Latin-1 cannot hold are kept (they are made fit where the rows
    // are written into a database). One odd character in an answer must not lose the whole answer.
    bool holdsFetchedData() const { return m_holdsFetchedData; }
    void setHoldsFetchedData(bool on) { m_holdsFetchedData = on; }

    void insert(const RecordPtr& record);
    void update(const RecordPtr& record, const QVector<QVariant>& values);
    void remove(const RecordPtr& record);

    const std::vector<Change>& changes() const { return m_changes; }
    bool hasChanges() const { return !m_changes.empty(); }
    // After a successful write: the log is forgotten, the rows keep their values.
    void mergeChangeLog();
    // Every change is undone: inserted rows go, modified rows get their old values, deleted rows return.
    void cancelUpdates();
    // Undoes the change of one row (the update-error dialog's "cancel").
    void revertRecord(const RecordPtr& record);
    // The row's values as they are in the database now (the update-error dialog's "refresh"); the row leaves
    // the log. A null `values` means the row is gone from the database.
    void refreshRecord(const RecordPtr& record, const QVector<QVariant>* values);
    // The row's change stays, but its old values become `values` (the database's current ones), so that the
    // next write compares with what the database holds and finds the row by its current identity.
    void rebaseRecord(const RecordPtr& record, const QVector<QVariant>& values);
    // The row's change is laid over the row as the database holds it now ("merge"): the columns changed since
    // the row was read keep their values, every other column takes the database's, and the database's row
    // becomes the old values, so that the next write sends the changed columns only. A new row has nothing
    // to merge with and is left alone.
    void mergeRecord(const RecordPtr& record, const QVector<QVariant>& inDatabase);
    // The values such a merge gives, from the row's values, its values when read and the database's now.
    static QVector<QVariant> mergedValues(const QVector<QVariant>& mine, const QVector<QVariant>& original,
                                          const QVector<QVariant>& inDatabase);
    // Whether a column holds the same value in two versions of a row (a null differs from every value).
    static bool sameValue(const QVariant& a, const QVariant& b) { return a.isValid() == b.isValid() && a == b; }
    const Change* changeFor(const RecordPtr& record) const;

    // A row whose `field` equals `value` (texts exactly), from an index kept up to date with the rows.
    RecordPtr find(int field, const QVariant& value) const;

signals:
    void recordInserted(const Gobelinox::Data::RecordPtr& record);
    void recordChanged(const Gobelinox::Data::RecordPtr& record);
    void recordRemoved(const Gobelinox::Data::RecordPtr& record);
    void reset();

private:
    void logChange(Change::Kind kind, const RecordPtr& record, const QVector<QVariant>& original);
    void dropChange(const RecordPtr& record);
    void indexAdd(const RecordPtr& record);
    void indexRemove(const RecordPtr& record);
    void restore(const RecordPtr& record); // a deleted row returns

    QVector<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex;
    std::vector<RecordPtr> m_records;
    std::vector<Change> m_changes;
    QHash<const Record*, qsizetype> m_changeIndex; // row → its entry in m_changes
    bool m_logChanges = true;
    bool m_holdsFetchedData = false;
    mutable QHash<int, QMultiHash<QString, RecordPtr>> m_indexes; // field → value text → rows
};

} // namespace Gobelinox::Data
