#pragma once

#include "data/dataset/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace Gobelinox::Widgets {

// A column that shows the text of another dataset's row for a key (a breed's name for "RaceUQ").
struct LookupColumn
{
    QPointer<Data::Dataset> dataset; // where the key is looked up
    QString keyField;                // its key field, e.g. "Uniquekey"
    QString resultField;             // what is shown, e.g. "Race"
};

// A thin table model over a dataset: one column per visible field (or the fields asked for), the dataset's
// rows in its order, and while a row is being inserted one extra row at the end. Flags show as check boxes.
// The model follows the dataset's notifications row by row.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetTableModel(Data::Dataset* dataset, QObject* parent = nullptr);

    Data::Dataset* dataset() const { return m_dataset; }
    // Columns by field name, in this order; an empty list shows every visible field.
    void setColumns(const QStringList& fields);
    void setLookup(const QString& field, const LookupColumn& lookup);
    int fieldOfColumn(int column) const { return m_columns.value(column, -1); }
    int columnOfField(const QString& field) const;
    bool isInsertRow(int row) const { return m_pendingInsert && row == m_rows; }
    // Whether a value has been typed into the row being inserted since it was added.
    bool insertRowTouched() const { return m_pendingInsert && m_insertTouched; }
    // Whether the last value handed to setData was taken; a refused one has shown its message.
    bool lastValueAccepted() const { return m_lastAccepted; }
    // The first column a user may type into, or -1.
    int firstEditableColumn() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Groups many changes into one reset of the views.
    void beginUpdate();
    void endUpdate();

private:
    void rebuildColumns();
    void syncPendingInsert();
    QVariant rowValue(int row, int field) const;
    QString rowText(int row, int column) const;

    QPointer<Data::Dataset> m_dataset;
    QStringList m_requestedColumns;
    QVector<int> m_columns;
    QHash<int, LookupColumn> m_lookups;
    int m_rows = 0;
    bool m_pendingInsert = false;
    bool m_insertTouched = false;
    bool m_lastAccepted = true;
};

} // namespace Gobelinox::Widgets
