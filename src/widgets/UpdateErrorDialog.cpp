/*
 * Shows a row that could not be written in a three-column table and turns the button pressed into
 * the action handed back to the data module. The constructor fills the table from the merged row;
 * finish() records the action, and for a correction first has correctedValues() read the edited
 * cells back into the error info. That info is held by reference and must outlive the dialog,
 * which holds in the handler below, where the dialog is a local run with exec().
 */
#include "widgets/UpdateErrorDialog.h"

#include "widgets/ErrorGuard.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Gobelinox::Data;

namespace Gobelinox::Widgets {
namespace {
QString kindText(Change::Kind kind)
{
    switch (kind) {
    case Change::Kind::Inserted: return QStringLiteral("Ny post");
    case Change::Kind::Modified: return QStringLiteral("Rettet post");
    case Change::Kind::Deleted: return QStringLiteral("Slettet post");
    }
    return QString();
}
} // namespace

UpdateErrorDialog::UpdateErrorDialog(UpdateErrorInfo& info, QWidget* parent) : QDialog(parent), m_info(info)
{
    setWindowTitle(QStringLiteral("Fejl ved skrivning til databasen"));
    auto* layout = new QVBoxLayout(this);
    lbMessage = new QLabel(this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setWordWrap(true);
    // All three texts go in through one arg() call, so a "%1" inside the database's message is not
    // taken for a placeholder.
    lbMessage->setText(
        QStringLiteral("%1 i %2 kunne ikke gemmes:\n%3")
            .arg(kindText(info.kind), info.dataset ? info.dataset->objectName() : QString(), info.message));
    layout->addWidget(lbMessage);

    const Dataset* ds = info.dataset;
    // Table row f is field f throughout. Without a dataset there are no rows, and the dialog shows
    // only the message and the buttons.
    const int stored = ds ? int(ds->store()->fields().size()) : 0;
    // Kept unchanged while the dialog is open, so that correctedValues() can tell a cell that was
    // typed in from one left alone.
    m_shown = info.merged();
    grdValues = new QTableWidget(stored, 3, this);
    grdValues->setObjectName(QStringLiteral("grdValues"));
    grdValues->setHorizontalHeaderLabels(
        {QStringLiteral("Felt"), QStringLiteral("Din værdi"), QStringLiteral("I databasen")});
    grdValues->verticalHeader()->hide();
    for (int f = 0; f < stored; ++f) {
        const FieldDef& def = ds->fieldDef(f);
        auto* name = new QTableWidgetItem(def.displayLabel());
        name->setFlags(Qt::ItemIsEnabled);
        auto* mine = new QTableWidgetItem(Dataset::formatDisplay(def, m_shown.value(f)));
        // Compares the record with its original, not with the database, so bold marks the user's
        // own changes. An empty original gives no bold at all.
        if (!info.original.isEmpty() && !RecordStore::sameValue(info.record->values.value(f), info.original.value(f))) {
            QFont changed = mine->font();
            changed.setBold(true);
            mine->setFont(changed);
        }
        auto* theirs = new QTableWidgetItem(info.inDatabase ? Dataset::formatDisplay(def, info.inDatabase->value(f))
                                                            : QStringLiteral("(slettet)"));
        theirs->setFlags(Qt::ItemIsEnabled);
        // A table item is editable by default, so the flags are cut down just for a field that
        // cannot be written.
        if (!def.writable)
            mine->setFlags(Qt::ItemIsEnabled);
        grdValues->setItem(f, 0, name);
        grdValues->setItem(f, 1, mine);
        grdValues->setItem(f, 2, theirs);
    }
    grdValues->resizeColumnsToContents();
    grdValues->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdValues, 1);

    auto* buttons = new QDialogButtonBox(this);
    // The click handler captures action by value because it runs after the constructor has
    // returned. With ActionRole the button box neither accepts nor rejects by itself, so closing
    // is left to finish().
    const auto add = [&](const QString& caption, const char* name, UpdateAction action, const QString& hint) {
        QPushButton* b = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, [this, action] { finish(action); });
        return b;
    };
    add(QStringLiteral("&Spring over"), "btnSkip", UpdateAction::Skip, QStringLiteral("Prøv igen senere"));
    add(QStringLiteral("&Afbryd"), "btnAbort", UpdateAction::Abort, QStringLiteral("Gem ingen af ændringerne"));
    QPushButton* merge = add(QStringLiteral("&Flet"), "btnMerge", UpdateAction::Merge,
                             QStringLiteral("Skriv dine ændringer oven i databasens værdier"));
    QPushButton* correct = add(QStringLiteral("&Ret"), "btnCorrect", UpdateAction::Correct,
                               QStringLiteral("Gem værdierne, som de står i kolonnen \"Din værdi\""));
    add(QStringLiteral("&Fortryd ændring"), "btnCancel", UpdateAction::Cancel,
        QStringLiteral("Glem ændringen af denne post"));
    add(QStringLiteral("&Genindlæs"), "btnRefresh", UpdateAction::Refresh,
        QStringLiteral("Hent postens værdier fra databasen"));
    // Merging or correcting needs the row to be there still; a new row has no changes to merge.
    merge->setEnabled(info.inDatabase.has_value() && info.kind != Change::Kind::Inserted);
    // With the row still in the database, a deletion can thus be merged but not corrected, and an
    // insertion corrected but not merged.
    correct->setEnabled(info.inDatabase.has_value() && info.kind != Change::Kind::Deleted);
    layout->addWidget(buttons);
    resize(640, 480);
}

void UpdateErrorDialog::finish(UpdateAction action)
{
    // A text a field cannot take is told in the field's words, and the window stays open with what was
    // typed, so that it can be put right.
    if (action == UpdateAction::Correct && !Gui::runGuarded([this] { m_info.corrected = correctedValues(); }))
        return;
    // Set only after a correction has been read without error; until then the action stays at
    // Abort.
    m_action = action;
    accept();
}

QVector<QVariant> UpdateErrorDialog::correctedValues() const
{
    QVector<QVariant> corrected = m_shown;
    if (!m_info.dataset)
        return corrected;
    for (int f = 0; f < grdValues->rowCount(); ++f) {
        const FieldDef& def = m_info.dataset->fieldDef(f);
        const QString typed = grdValues->item(f, 1)->text();
        // An untouched cell keeps the value itself instead of one read back from its text, so
        // whatever the display form leaves out is not lost.
        if (typed == Dataset::formatDisplay(def, m_shown.value(f)))
            continue;
        // Read by a scratch dataset of the same name and field, so that the text is read (and refused) as the
        // dataset reads it, and the shown dataset's state is left alone.
        Dataset scratch(m_info.dataset->objectName());
        // The scratch dataset has this one field, hence index 0 below whatever f is. The appended
        // row gives the text somewhere to go and is not posted.
        scratch.setFields({def});
        scratch.open();
        scratch.append();
        scratch.field(0).setText(typed);
        corrected[f] = scratch.field(0).value();
    }
    return corrected;
}

// exec() holds the data module inside its handler until the user has answered. Esc or the title
// bar's close button rejects the dialog, which counts as Abort.
void installUpdateErrorDialog(TdmMain& dm)
{
    dm.setUpdateErrorHandler([](UpdateErrorInfo& info) {
        UpdateErrorDialog dialog(info, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return UpdateAction::Abort;
        return dialog.action();
    });
}

} // namespace Gobelinox::Widgets
