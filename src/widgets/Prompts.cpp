/*
 * Asks the user for a line of text or a file name in a modal dialog. While the dialog seam is
 * enabled, no window opens and the answer comes from the seam.
 */
#include "widgets/Prompts.h"

#include "common/Dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Gobelinox::Gui {

bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString* value, bool masked)
{
    if (DialogSeam::isEnabled()) {
        QString answer;
        // An empty answer counts as cancelled here and leaves *value alone, while the dialog below
        // returns an empty line confirmed with OK as a value.
        if (!DialogSeam::takeInput(&answer) || answer.isEmpty())
            return false;
        *value = answer;
        return true;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    // The current *value is offered for editing, so the pointer may not be null even when nothing
    // is prefilled.
    auto* edit = new QLineEdit(*value, &dialog);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Annullere"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *value = edit->text();
    return true;
}

QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& start)
{
    if (DialogSeam::isEnabled()) {
        // Stays empty, which means cancelled, if the seam fills in nothing.
        QString name;
        DialogSeam::takeFileName(&name);
        return name;
    }
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

} // namespace Gobelinox::Gui
