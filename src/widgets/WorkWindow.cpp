#include "entries/WorkWindow.h"

#include "data/dataset/Dataset.h"
#include "widgets/ErrorGuard.h"

#include <QKeyEvent>

namespace Gobelinox::Entries {

void WorkWindow::done(int result)
{
    const QList<Data::Dataset*> datasets = editedDatasets();
    const bool posted = Gui::runGuarded([&] {
        for (Data::Dataset* ds : datasets)
            ds->post();
    });
    if (posted)
        QDialog::done(result);
}

void WorkWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Gobelinox::Entries
