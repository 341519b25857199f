#include "widgets/DatasetTableView.h"

#include "common/Errors.h"
#include "widgets/ErrorGuard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

using namespace Gobelinox::Data;

namespace Gobelinox::Widgets {

DatasetTableView::DatasetTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    setAlternatingRowColors(true);
}

DatasetTableView::~DatasetTableView() { detach(); }

void DatasetTableView::detach()
{
    if (m_dataset && m_updater >= 0)
        m_dataset->removeRecordUpdater(m_updater);
    m_updater = -1;
}

void DatasetTableView::setDataset(Dataset* dataset, const QStringList& columns)
{
    detach();
    m_dataset = dataset;
    // The navigator's post, a window's save button and the rules all post through the dataset: each of them
    // must find in the row what is still in an open cell editor.
    m_updater = dataset->addRecordUpdater([this] { commitOpenEditor(); });
    delete m_model;
    m_model = new DatasetTableModel(dataset, this);
    if (!columns.isEmpty())
        m_model->setColumns(columns);
    setModel(m_model);
    connect(dataset, &Dataset::currentChanged, this, &DatasetTableView::followCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DatasetTableView::followCursor);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DatasetTableView::followCursor);
    connect(dataset, &Dataset::stateChanged, this, &DatasetTableView::followCursor);
    followCursor();
}

void DatasetTableView::fitColumns(const QStringList& whole)
{
    resizeColumnsToContents();
    const int maxWidth = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24;
    for (int c = 0; c < horizontalHeader()->count(); ++c) {
        const int field = m_model ? m_model->fieldOfColumn(c) : -1;
        const bool full = field >= 0 && whole.contains(m_model->dataset()->fieldDef(field).name);
        if (!full && columnWidth(c) > maxWidth)
            setColumnWidth(c, maxWidth);
    }
}

void DatasetTableView::followCursor()
{
    Dataset* ds = dataset();
    if (!ds || m_syncing)
        return;
    const int row = ds->state() == DatasetState::Insert ? m_model->rowCount() - 1 : ds->recNo();
    if (row < 0)
        return;
    const int column = std::max(currentIndex().column(), 0);
    if (currentIndex().row() == row)
        return;
    QScopedValueRollback<bool> guard(m_syncing, true);
    setCurrentIndex(m_model->index(row, column));
    scrollTo(m_model->index(row, column));
}

void DatasetTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    Dataset* ds = dataset();
    if (!ds || m_syncing || !current.isValid() || current.row() == previous.row())
        return;
    if (m_model->isInsertRow(current.row()))
        return;
    QScopedValueRollback<bool> guard(m_syncing, true);
    // Leaving a row posts its edit; a refused post keeps the grid on that row.
    const bool moved = Gui::runGuarded([&] { ds->moveTo(current.row()); });
    if (!moved && previous.isValid()) {
        const int back = ds->state() == DatasetState::Insert ? m_model->rowCount() - 1 : ds->recNo();
        setCurrentIndex(m_model->index(back, previous.column()));
    }
    m_searchText.clear();
}

QWidget* DatasetTableView::openEditor() const
{
    // The grid keeps no persistent editors: a widget on the current cell is the editor the user is typing in.
    return currentIndex().isValid() ? indexWidget(currentIndex()) : nullptr;
}

void DatasetTableView::commitOpenEditor()
{
    QWidget* editor = openEditor();
    if (!editor || !m_model)
        return;
    itemDelegate()->setModelData(editor, m_model, currentIndex());
    if (!m_model->lastValueAccepted())
        throw SilentAbort();
    emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DatasetTableView::dropOpenEditor()
{
    if (QWidget* editor = openEditor())
        emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DatasetTableView::appendRow()
{
    Dataset* ds = dataset();
    if (!ds)
        return;
    commitOpenEditor();
    ds->append();
    setFocus();
    const int column = std::max(m_model->firstEditableColumn(), 0);
    const QModelIndex cell = m_model->index(m_model->rowCount() - 1, column);
    {
        QScopedValueRollback<bool> guard(m_syncing, true);
        setCurrentIndex(cell);
    }
    scrollTo(cell);
}

void DatasetTableView::focusCurrentRow()
{
    setFocus();
    if (!m_model || currentIndex().isValid())
        return;
    Dataset* ds = dataset();
    const int row = ds && ds->state() == DatasetState::Insert ? m_model->rowCount() - 1 : (ds ? ds->recNo() : -1);
    if (row < 0)
        return;
    QScopedValueRollback<bool> guard(m_syncing, true);
    setCurrentIndex(m_model->index(row, std::max(m_model->firstEditableColumn(), 0)));
}

// Down on the last row: a row being typed is stored first, and an untouched new row is not stored empty.
bool DatasetTableView::appendFromLastRow()
{
    Dataset* ds = dataset();
    if (ds->state() == DatasetState::Insert && !m_model->insertRowTouched())
        return true;
    return Gui::runGuarded([&] {
        ds->post();
        appendRow();
    });
}

QModelIndex DatasetTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Home and Ctrl+End go to the first and the last row and stay in the column: the row's key column (the
    // catalogue number, a name) must not scroll out of sight on the way.
    if ((action == MoveHome || action == MoveEnd) && (modifiers & Qt::ControlModifier) && m_model &&
        currentIndex().isValid() && m_model->rowCount() > 0)
        return m_model->index(action == MoveHome ? 0 : m_model->rowCount() - 1, currentIndex().column());
    return QTableView::moveCursor(action, modifiers);
}

bool DatasetTableView::searchFor(const QString& text)
{
    Dataset* ds = dataset();
    const int column = std::max(currentIndex().column(), 0);
    const int field = m_model->fieldOfColumn(column);
    if (field < 0)
        return false;
    for (int row = 0; row < ds->recordCount(); ++row) {
        if (ds->displayText(row, field).startsWith(text, Qt::CaseInsensitive)) {
            Gui::runGuarded([&] { ds->moveTo(row); });
            setCurrentIndex(m_model->index(row, column));
            return true;
        }
    }
    return false;
}

void DatasetTableView::keyPressEvent(QKeyEvent* event)
{
    Dataset* ds = dataset();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A grid that takes no typing takes no new rows either.
    const bool appending = ds && m_allowAppend && editTriggers() != QAbstractItemView::NoEditTriggers;
    // Down on the last row, also from a cell being typed in (its editor passes the key on).
    if (appending && event->key() == Qt::Key_Down && plain && ds->active() && m_model->rowCount() > 0 &&
        currentIndex().row() == m_model->rowCount() - 1) {
        if (Gui::runGuarded([&] { commitOpenEditor(); }))
            appendFromLastRow();
        return;
    }
    if (ds && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Insert && appending) {
            Gui::runGuarded([&] { appendRow(); });
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() & Qt::ControlModifier) {
            Gui::runGuarded([&] { ds->deleteRecord(); });
            return;
        }
        if (event->key() == Qt::Key_Escape && ds->editing()) {
            ds->cancel();
            return;
        }
        const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // A row being typed takes the keys into its cells, whatever the grid does with typing at rest.
        if (typed && ds->editing() && editTriggers() != QAbstractItemView::NoEditTriggers) {
            const EditTriggers triggers = editTriggers();
            setEditTriggers(triggers | QAbstractItemView::AnyKeyPressed);
            QTableView::keyPressEvent(event);
            setEditTriggers(triggers);
            return;
        }
        if (m_incrementalSearch && typed) {
            if (!m_lastKey.isValid() || m_lastKey.elapsed() > 1500)
                m_searchText.clear();
            m_lastKey.restart();
            const QString wanted = m_searchText + event->text();
            if (searchFor(wanted))
                m_searchText = wanted;
            return;
        }
        if (m_incrementalSearch && !ds->editing() && event->key() == Qt::Key_Backspace && !m_searchText.isEmpty()) {
            m_searchText.chop(1);
            if (!m_searchText.isEmpty())
                searchFor(m_searchText);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace Gobelinox::Widgets
