#pragma once

#include "data/dataset/Dataset.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QToolButton;

namespace Gobelinox::Widgets {

class DatasetTableView;

// The record navigator: first, prior, next, last, insert, delete, edit, post, cancel and refresh, each with
// its Danish hint, enabled by the dataset's state. Which buttons a window shows is its own choice. With its grid
// set, a new or edited row gets the keyboard, and what is typed into an open cell goes into the row first.
class NavigatorBar : public QWidget
{
    Q_OBJECT

public:
    enum Button
    {
        First,
        Prior,
        Next,
        Last,
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        Refresh,
        ButtonCount
    };

    explicit NavigatorBar(QWidget* parent = nullptr);

    void setDataset(Data::Dataset* dataset);
    // The grid the buttons work for (its dataset is the navigator's).
    void setView(DatasetTableView* view);
    void setVisibleButtons(const QList<Button>& buttons);
    // What "Opdater data" does: re-reading a dataset is the data module's work.
    void setRefreshHandler(std::function<void()> handler);
    QToolButton* button(Button which) const { return m_buttons[which]; }

    static QString hint(Button which);

private:
    void updateButtons();
    void run(Button which);

    QPointer<Data::Dataset> m_dataset;
    QPointer<DatasetTableView> m_view;
    QToolButton* m_buttons[ButtonCount] = {};
    std::function<void()> m_refresh;
};

} // namespace Gobelinox::Widgets
