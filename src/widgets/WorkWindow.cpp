/*
 * Routes closing through done(), which posts and commits the edited datasets first, and keeps
 * plain Esc from QDialog, whose own handling would reject the dialog.
 */
#include "widgets/WorkWindow.h"

#include "data/dataset/Dataset.h"
#include "data/dmMainDb.h"
#include "widgets/ErrorGuard.h"

#include <QKeyEvent>

namespace Gobelinox::Widgets {

void WorkWindow::done(int result)
{
    const QList<Data::Dataset*> datasets = editedDatasets();
    const bool saved = Gui::runGuarded([&] {
        // A post that throws skips the datasets after it and the commit.
        for (Data::Dataset* ds : datasets) {
            if (ds->editing())
                ds->post();
        }
        if (dmMain)
            dmMain->CommitTransactions();
    });
    if (saved)
        QDialog::done(result);
}

void WorkWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_escapeCloses)
            done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Gobelinox::Widgets
