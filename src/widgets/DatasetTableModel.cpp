/*
 * Presents a dataset to Qt views as a flat table and writes edited cells back. The model keeps its
 * own row count, m_rows, and changes it between Qt's begin and end calls as the dataset announces
 * each change. A row being inserted is not among the stored ones: syncPendingInsert() shows it as
 * an extra row at index m_rows and takes it away when the insert ends. Reading goes through
 * rowValue(), which tells the two kinds of row apart, and setData() brings the dataset to the
 * cell's row and into editing before it writes the field.
 */
#include "widgets/DatasetTableModel.h"

#include "common/Errors.h"
#include "widgets/ErrorGuard.h"

using namespace Gobelinox::Data;

namespace Gobelinox::Widgets {
namespace {
bool isNumeric(FieldType t)
{
    // Used for alignment only; the value's text is formatted elsewhere.
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency: return true;
    default: return false;
    }
}
} // namespace

DatasetTableModel::DatasetTableModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    rebuildColumns();
    m_rows = dataset->recordCount();

    connect(dataset, &Dataset::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::modelReset, this, [this] {
        // Both values are read again before endResetModel(), because the views ask for rowCount()
        // as soon as it is called.
        m_rows = m_dataset->recordCount();
        m_pendingInsert = m_dataset->state() == DatasetState::Insert;
        endResetModel();
    });
    connect(dataset, &Dataset::rowAboutToBeInserted, this, [this](int row) {
        // With 3 stored rows the pending one is row 3 and rowCount() is 4. Once the state has left
        // Insert, this takes it back to 3, and the insertion that follows makes it 4 again.
        syncPendingInsert(); // a posted insert leaves the pending row before it takes its place
        beginInsertRows({}, row, row);
    });
    connect(dataset, &Dataset::rowInserted, this, [this] {
        ++m_rows;
        endInsertRows();
    });
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) {
        syncPendingInsert();
        beginRemoveRows({}, row, row);
    });
    connect(dataset, &Dataset::rowRemoved, this, [this] {
        --m_rows;
        endRemoveRows();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // Without columns the right-hand index would be column -1. The pending row, at m_rows, is
        // outside this range; setData() announces its changes itself.
        if (row >= 0 && row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(dataset, &Dataset::stateChanged, this, [this] {
        syncPendingInsert();
        if (m_dataset->active() && m_columns.isEmpty())
            rebuildColumns();
    });
}

void DatasetTableModel::syncPendingInsert()
{
    const bool inserting = m_dataset && m_dataset->state() == DatasetState::Insert;
    // Several signals lead here for the same change, and whichever comes first does the work; the
    // later calls find nothing to do.
    if (inserting == m_pendingInsert)
        return;
    m_insertTouched = false;
    if (inserting) {
        // The flag changes between begin and end because rowCount() depends on it: with 3 stored
        // rows, row 3 appears and the count goes from 3 to 4.
        beginInsertRows({}, m_rows, m_rows);
        m_pendingInsert = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, m_rows, m_rows);
        m_pendingInsert = false;
        endRemoveRows();
    }
}

void DatasetTableModel::setColumns(const QStringList& fields)
{
    beginResetModel();
    m_requestedColumns = fields;
    rebuildColumns();
    endResetModel();
}

void DatasetTableModel::setLookup(const QString& field, const LookupColumn& lookup)
{
    // Kept by field index and not by column, so a later setColumns() does not disturb it.
    m_lookups.insert(m_dataset->fieldIndex(field), lookup);
}

void DatasetTableModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_requestedColumns.isEmpty()) {
        for (const QString& name : std::as_const(m_requestedColumns)) {
            const int f = m_dataset->fieldIndex(name);
            // Unknown names are skipped and the rest move up: of A, X and B with X unknown, B
            // becomes column 1.
            if (f >= 0)
                m_columns << f;
        }
        return;
    }
    for (int f = 0; f < m_dataset->fieldCount(); ++f) {
        if (m_dataset->fieldDef(f).visible)
            m_columns << f;
    }
}

int DatasetTableModel::columnOfField(const QString& field) const
{
    // Gives -1 both for an unknown field and for one that has no column, since m_columns holds no
    // negative index.
    return int(m_columns.indexOf(m_dataset->fieldIndex(field)));
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows + (m_pendingInsert ? 1 : 0);
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::rowValue(int row, int field) const
{
    if (isInsertRow(row))
        return m_dataset->currentValue(field);
    // m_rows follows the notifications and can be out of step with the dataset for a moment, so
    // the row is checked against the dataset itself.
    if (row >= m_dataset->recordCount())
        return QVariant();
    return m_dataset->value(row, field);
}

QString DatasetTableModel::rowText(int row, int column) const
{
    const int field = m_columns[column];
    const QVariant v = rowValue(row, field);
    const auto lookup = m_lookups.constFind(field);
    if (lookup != m_lookups.constEnd() && lookup->dataset) {
        const RecordPtr r = lookup->dataset->lookup(lookup->keyField, v);
        const int result = lookup->dataset->fieldIndex(lookup->resultField);
        // A key without a matching row shows as blank, not as the raw key. If the lookup dataset
        // is gone, the key is formatted like an ordinary value below.
        return r && result >= 0 ? lookup->dataset->valueOf(*r, result).toString() : QString();
    }
    return Dataset::formatDisplay(m_dataset->fieldDef(field), v);
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount() || !m_dataset)
        return QVariant();
    const int field = m_columns[index.column()];
    const FieldDef& def = m_dataset->fieldDef(field);
    const bool flag = def.type == FieldType::Boolean;
    switch (role) {
    // A flag has no text; its tick box comes from CheckStateRole.
    case Qt::DisplayRole: return flag ? QVariant() : QVariant(rowText(index.row(), index.column()));
    case Qt::EditRole: {
        if (flag)
            return flagIsTrue(rowValue(index.row(), field));
        if (m_lookups.contains(field))
            return rowValue(index.row(), field);
        // The same text a bound editor starts from, so that a FLOAT 9,3 is edited as 9,3.
        return Dataset::formatEdit(def, rowValue(index.row(), field));
    }
    case Qt::CheckStateRole:
        if (flag)
            return flagIsTrue(rowValue(index.row(), field)) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        // A looked-up column shows text even when its key is a number, so it is aligned left.
        return isNumeric(def.type) && !m_lookups.contains(field) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                 : int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return QVariant();
    }
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going by flags() keeps read-only and derived fields from being written, whichever view or
    // delegate calls.
    if (!index.isValid() || !m_dataset || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int field = m_columns[index.column()];
    const FieldDef& def = m_dataset->fieldDef(field);
    // The result is kept as well as returned, because a delegate's setModelData() returns nothing
    // and the grid has to learn whether the value was refused.
    m_lastAccepted = Gui::runGuarded([&] {
        Dataset& ds = *m_dataset;
        if (isInsertRow(index.row()))
            m_insertTouched = true;
        else {
            if (ds.recNo() != index.row())
                ds.moveTo(index.row()); // posts a pending edit of another row first
            if (!ds.editing())
                ds.edit();
        }
        // A looked-up field receives the key itself, matching what EditRole hands out, while other
        // typed text goes through setText() to be converted to the field's type.
        Field f = ds.field(field);
        if (role == Qt::CheckStateRole)
            f.setBoolean(value.toInt() == Qt::Checked);
        else if (def.type == FieldType::Boolean)
            f.setBoolean(value.toBool());
        else if (m_lookups.contains(field))
            f.setValue(value);
        else
            f.setText(value.toString());
        // Inside the guarded call, so a refused value announces no change.
        emit dataChanged(index, index);
    });
    return m_lastAccepted;
}

int DatasetTableModel::firstEditableColumn() const
{
    if (!m_dataset)
        return -1;
    // Applies the same test as flags(), so the two must change together; a flag column counts as
    // editable here.
    for (int c = 0; c < columnCount(); ++c) {
        const FieldDef& def = m_dataset->fieldDef(m_columns[c]);
        if (!def.readOnly && !def.isDerived())
            return c;
    }
    return -1;
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_dataset)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const FieldDef& def = m_dataset->fieldDef(m_columns[index.column()]);
    if (def.readOnly || def.isDerived())
        return f;
    // Checkable but not editable: the box is toggled in place and no text editor opens over it.
    if (def.type == FieldType::Boolean)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_dataset)
        return QVariant();
    // Row headers count from 1, so row 0 is headed 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    return m_dataset->fieldDef(m_columns[section]).displayLabel();
}

// Must be paired with endUpdate(); the model keeps no state for the grouping and leaves it to the
// dataset's own switch.
void DatasetTableModel::beginUpdate() { m_dataset->disableControls(); }
void DatasetTableModel::endUpdate() { m_dataset->enableControls(); }

} // namespace Gobelinox::Widgets
