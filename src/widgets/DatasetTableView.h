#pragma once

#include "widgets/DatasetTableModel.h"

#include <QElapsedTimer>
#include <QTableView>

namespace Gobelinox::Widgets {

// A grid over a dataset: the grid's current row is the dataset's cursor and the other way round, a pending
// edit is posted when the row changes, Insert appends, Ctrl+Delete deletes (through the data rules), Esc
// cancels. With incremental search on, typing finds the first row whose text in the current column starts
// with what was typed; F2 or Enter starts editing.
class DatasetTableView : public QTableView
{
    Q_OBJECT

public:
    explicit DatasetTableView(QWidget* parent = nullptr);

    void setDataset(Data::Dataset* dataset, const QStringList& columns = {});
    DatasetTableModel* datasetModel() const { return m_model; }
    Data::Dataset* dataset() const { return m_model ? m_model->dataset() : nullptr; }

    void setIncrementalSearch(bool on) { m_incrementalSearch = on; }
    bool incrementalSearch() const { return m_incrementalSearch; }
    const QString& searchText() const { return m_searchText; }
    void setAllowAppend(bool on) { m_allowAppend = on; }
    // Widths to suit the columns' contents, within reason.
    void fitColumns();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followCursor();
    bool searchFor(const QString& text);

    DatasetTableModel* m_model = nullptr;
    bool m_incrementalSearch = false;
    bool m_allowAppend = true;
    bool m_syncing = false;
    QString m_searchText;
    QElapsedTimer m_lastKey;
};

} // namespace Gobelinox::Widgets
