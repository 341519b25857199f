#pragma once

#include "widgets/DatasetTableModel.h"

#include <QElapsedTimer>
#include <QTableView>

namespace Gobelinox::Widgets {

// A grid over a dataset: the grid's current row is the dataset's cursor and the other way round, a pending
// edit is posted when the row changes, Insert (and Down on the last row) appends, Ctrl+Delete deletes (through
// the data rules), Esc cancels. A post from anywhere first takes what is typed into an open cell editor. With
// incremental search on, typing into a row at rest finds the first row whose text in the current column starts
// with what was typed; F2 or Enter starts editing, and in a row being edited typing goes into the cell.
class DatasetTableView : public QTableView
{
    Q_OBJECT

public:
    explicit DatasetTableView(QWidget* parent = nullptr);
    ~DatasetTableView() override;

    void setDataset(Data::Dataset* dataset, const QStringList& columns = {});
    DatasetTableModel* datasetModel() const { return m_model; }
    Data::Dataset* dataset() const { return m_model ? m_model->dataset() : nullptr; }

    void setIncrementalSearch(bool on) { m_incrementalSearch = on; }
    bool incrementalSearch() const { return m_incrementalSearch; }
    const QString& searchText() const { return m_searchText; }
    void setAllowAppend(bool on) { m_allowAppend = on; }
    bool allowAppend() const { return m_allowAppend; }
    // Appends a row and puts the keyboard in its first cell a user may type into.
    void appendRow();
    // Puts the keyboard in the grid, on the current row's first typed cell when it has no current cell yet.
    void focusCurrentRow();
    // The cell editor the user is typing in, if one is open.
    QWidget* openEditor() const;
    // Hands the open cell editor's text to the row; a value the row refuses keeps the editor open and throws
    // SilentAbort (its message has been shown), so that no post goes on without it.
    void commitOpenEditor();
    // Closes the open cell editor without taking its text (the edit is being cancelled).
    void dropOpenEditor();
    // Widths to suit the columns' contents, within reason; the columns of the fields in `whole` as wide as
    // their widest text.
    void fitColumns(const QStringList& whole = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followCursor();
    bool searchFor(const QString& text);
    bool appendFromLastRow();
    void detach();

    DatasetTableModel* m_model = nullptr;
    bool m_incrementalSearch = false;
    bool m_allowAppend = true;
    bool m_syncing = false;
    QPointer<Data::Dataset> m_dataset;
    int m_updater = -1;
    QString m_searchText;
    QElapsedTimer m_lastKey;
};

} // namespace Gobelinox::Widgets
