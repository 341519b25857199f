#include "widgets/DatasetTableView.h"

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

void DatasetTableView::setDataset(Dataset* dataset, const QStringList& columns)
{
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

void DatasetTableView::fitColumns()
{
    resizeColumnsToContents();
    const int maxWidth = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24;
    for (int c = 0; c < horizontalHeader()->count(); ++c) {
        if (columnWidth(c) > maxWidth)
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
    if (ds && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Insert && m_allowAppend) {
            Gui::runGuarded([&] { ds->append(); });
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
        if (m_incrementalSearch && !event->text().isEmpty() && event->text().at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (!m_lastKey.isValid() || m_lastKey.elapsed() > 1500)
                m_searchText.clear();
            m_lastKey.restart();
            const QString wanted = m_searchText + event->text();
            if (searchFor(wanted))
                m_searchText = wanted;
            return;
        }
        if (m_incrementalSearch && event->key() == Qt::Key_Backspace && !m_searchText.isEmpty()) {
            m_searchText.chop(1);
            if (!m_searchText.isEmpty())
                searchFor(m_searchText);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace Gobelinox::Widgets
