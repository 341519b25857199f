#pragma once

#include <QDialog>
#include <QList>

namespace Gobelinox::Data {
class Dataset;
}

namespace Gobelinox::Entries {

// A work window of the show office's day: closing posts what is being typed in its grids (a row the rules
// refuse keeps the window open), and a stray Esc never closes it; Esc only cancels an edit inside a grid.
class WorkWindow : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    void done(int result) override;

protected:
    // The datasets whose pending edits are posted on closing, in this order.
    virtual QList<Data::Dataset*> editedDatasets() const = 0;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace Gobelinox::Entries
