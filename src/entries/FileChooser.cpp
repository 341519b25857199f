/*
 * Takes a file name from the test seam or else from Qt's dialog, and leaves *fileName untouched
 * when the name comes back empty.
 */
#include "entries/FileChooser.h"

#include "common/Dialogs.h"

#include <QFileDialog>

namespace Gobelinox::Entries {

bool chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, QString* fileName)
{
    QString chosen;
    if (!(DialogSeam::isEnabled() && DialogSeam::takeFileName(&chosen)))
        chosen = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (chosen.isEmpty())
        return false;
    *fileName = chosen;
    return true;
}

} // namespace Gobelinox::Entries
