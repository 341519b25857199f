#pragma once

#include <QDialog>
#include <QList>

namespace Gobelinox::Data {
class Dataset;
}

namespace Gobelinox::Widgets {

// A work window of the show office's day. Every way out of it (the close button, Esc where it closes, a
// button that accepts) posts what is being typed and commits: a row the rules refuse keeps the window open
// with the user's values, so nothing typed is ever dropped on the way out.
class WorkWindow : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    void done(int result) override;

protected:
    // The datasets whose pending edits are posted on closing, in this order.
    virtual QList<Data::Dataset*> editedDatasets() const = 0;
    // Windows with busy grids keep a stray Esc from closing them (it only cancels an edit inside a grid);
    // a form-like window lets Esc close it, saving like every other way out.
    void setEscapeCloses(bool closes) { m_escapeCloses = closes; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_escapeCloses = false;
};

} // namespace Gobelinox::Widgets
