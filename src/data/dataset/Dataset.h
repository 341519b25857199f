#pragma once

#include "data/dataset/RecordStore.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace Gobelinox::Data {

class Dataset;

enum class DatasetState
{
    Inactive,
    Browse,
    Edit,
    Insert
};

// One field of a dataset's current row (the edit buffer while editing).
class Field
{
public:
    Field(Dataset* dataset, int index) : m_dataset(dataset), m_index(index) {}

    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    int index() const { return m_index; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    qint32 asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    qint64 asCents() const; // a Currency field's exact value

    // The text a grid shows (display format applied).
    QString displayText() const;
    // The text an editor starts from.
    QString editText() const;

    // Throws Gobelinox::Error with a Danish message naming the field when its column cannot hold the value (see
    // checkedFieldValue); the field then keeps what it held.
    void setValue(const QVariant& value);
    void setBoolean(bool value);
    void clear() { setValue(QVariant()); }
    // Parses a typed text into the field's type; throws Gobelinox::Error with a Danish message when it cannot.
    void setText(const QString& text);

private:
    Dataset* m_dataset;
    int m_index;
};

// A view over a table's rows with a cursor: the in-memory dataset every window and rule works through.
// A dataset made with setFields() owns its rows; a clone shares the rows and the change log of its source
// and keeps its own cursor, order, range, filter, master and derived fields.
class Dataset : public QObject
{
    Q_OBJECT

public:
    using Event = std::function<void(Dataset&)>;
    using Filter = std::function<bool(const Dataset&, const Record&)>;

    explicit Dataset(const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }

    // Structure.
    void setFields(const QVector<FieldDef>& stored);
    void cloneCursor(Dataset* source);
    void addDerivedField(const FieldDef& field);
    RecordStore* store() const { return m_store.get(); }
    std::shared_ptr<RecordStore> sharedStore() const { return m_store; }
    bool isClone() const { return m_cloneSource != nullptr; }

    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields[index]; }
    FieldDef& fieldDef(int index) { return m_fields[index]; }
    int fieldIndex(const QString& name) const; // -1 when absent
    Field field(const QString& name);          // throws when absent
    Field field(int index) { return Field(this, index); }
    void setFieldLabel(const QString& name, const QString& label);
    void setFieldVisible(const QString& name, bool visible);

    // Life.
    void open();
    void close();
    bool active() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    bool editing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    // Loads the rows of a dataset with its own store (reading or refreshing); the change log is emptied.
    void loadRecords(std::vector<RecordPtr> records);

    // Cursor. Rows are 0-based positions in the view.
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_recNo; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    RecordPtr currentRecord() const;
    RecordPtr recordAt(int row) const { return m_view.at(size_t(row)); }
    int rowOf(const RecordPtr& record) const; // -1 when not in the view

    // Values: of a row of the view, or of the current row (the edit buffer while editing).
    QVariant value(int row, int field) const;
    QVariant currentValue(int field) const;
    QVariant valueOf(const Record& record, int field) const;
    QString displayText(int row, int field) const;
    const QVector<QVariant>& buffer() const { return m_buffer; }

    // Editing. A refused check throws (SilentAbort or an Error) and leaves the state as it was.
    void edit();
    void append();
    void insert() { append(); } // rows take their place by the order; where the cursor was does not matter
    void post();
    void cancel();
    void deleteRecord();
    void setCurrentValue(int field, const QVariant& value);

    // Orders, ranges, filters, master link.
    void addIndex(const QString& indexName, const QStringList& fields);
    void setIndexName(const QString& indexName); // empty: as read
    void setOrder(const QStringList& fields);
    const QStringList& orderFields() const { return m_orderFields; }
    void setRange(const QVariantList& start, const QVariantList& end);
    void cancelRange();
    void setFilter(Filter filter);
    // The small text form the windows use: "(Field <> '')", "Field = 'text'", "Field <> 'text'".
    void setFilterText(const QString& text);
    void clearFilter();
    bool filtered() const { return bool(m_filter); }
    void setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields);
    void clearMaster();
    Dataset* master() const { return m_master; }

    // Finding rows.
    bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false);
    bool findKey(const QVariantList& values); // the order's leading fields, exact
    // A row of the whole table (not just the view) by one field's value, without moving any cursor.
    RecordPtr lookup(const QString& field, const QVariant& value) const;

    // While disabled, no notification reaches the widgets; enabling once more resets them.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Editors bound to the dataset hand over what was typed before a post (and before the rules look at it).
    // Returns an id for removeRecordUpdater.
    int addRecordUpdater(std::function<void()> updater);
    void removeRecordUpdater(int id);
    void updateRecord();

    // The events of the data rules.
    Event onNewRecord, beforeInsert, beforeEdit, beforePost, beforeDelete, afterPost, afterDelete, afterScroll;

    // Orders values of one field type: nulls first, texts in Danish alphabetical order without regard to case.
    static int compareValues(FieldType type, const QVariant& a, const QVariant& b);
    // The text a grid shows for a value: "#.0" and "hh:nn" formats, Danish numbers, dd-mm-yyyy dates.
    static QString formatDisplay(const FieldDef& def, const QVariant& value);
    // The text an editor starts from: every digit the value holds, at the field's own precision.
    static QString formatEdit(const FieldDef& def, const QVariant& value);

signals:
    // Each change of the view is announced before and after, as item models need it.
    void modelAboutToBeReset();
    void modelReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();

private:
    void attachStore(std::shared_ptr<RecordStore> store);
    void rebuildView();
    // `masterKey`: the master row's link values when the caller read them once for many rows.
    bool accepts(const Record& record, const QStringList* masterKey = nullptr) const;
    bool masterKey(QStringList& key) const; // false without a master row
    bool lessThan(const RecordPtr& a, const RecordPtr& b) const;
    int changedRowOf(const RecordPtr& record) const; // rowOf, quicker while the order values stay
    int insertPosition(const RecordPtr& record) const;
    void setCurrent(int row, bool notify = true);
    void viewInsert(int pos, const RecordPtr& record);
    void viewErase(int pos);
    void checkBrowseMode();
    void validateBuffer() const;

    void onRecordInserted(const RecordPtr& record);
    void onRecordChanged(const RecordPtr& record);
    void onRecordRemoved(const RecordPtr& record);
    void onMasterMoved();

    std::shared_ptr<RecordStore> m_store;
    QPointer<Dataset> m_cloneSource;
    QVector<FieldDef> m_fields; // the store's fields, then the derived ones
    DatasetState m_state = DatasetState::Inactive;
    std::vector<RecordPtr> m_view;
    int m_recNo = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVector<QVariant> m_buffer;
    RecordPtr m_editRecord;

    QHash<QString, QStringList> m_indexes;
    QStringList m_orderFields;
    QVector<int> m_orderIndexes;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    Filter m_filter;
    QPointer<Dataset> m_master;
    QVector<int> m_masterFields;
    QVector<int> m_detailFields;
    QList<QMetaObject::Connection> m_masterConnections;
    QList<QMetaObject::Connection> m_storeConnections;
    int m_disableCount = 0;
    std::map<int, std::function<void()>> m_updaters;
    int m_nextUpdater = 1;
};

} // namespace Gobelinox::Data
