/*
 * Edits one person of a dataset through widgets that a DataBinder ties to its fields. The
 * constructor builds the window and connects btnRediger and btnLuk, while btnNy and btnGem are
 * left for the subclass to connect. The dataset's state steers the dialog: stateChange sets the
 * buttons from it, page moves only while it is Browse, and btnEditClick starts the edit, since the
 * binder is told not to start one itself. Before posting, a subclass asks requiredFilled and, when
 * that says no, calls showRequiredMessage.
 */
#include "entries/PersonDialog.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "entries/RowReread.h"
#include "widgets/DataBinder.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Gui::runGuarded;

PersonDialog::PersonDialog(Dataset& dataset, const QString& caption, const QString& subtitle,
                           const QString& breederCaption, QWidget* parent)
    : QDialog(parent), m_dataset(&dataset)
{
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->addWidget(Entries::makeTitlePanel(this, subtitle));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 0);
    outer->addLayout(body);
    navigator = new Widgets::NavigatorBar(this);
    navigator->setDataset(&dataset);
    navigator->setVisibleButtons({Widgets::NavigatorBar::First, Widgets::NavigatorBar::Prior,
                                  Widgets::NavigatorBar::Next, Widgets::NavigatorBar::Last});
    body->addWidget(navigator);

    m_form = new QFormLayout;
    body->addLayout(m_form);
    m_binder = new Widgets::DataBinder(&dataset, this);
    m_binder->setAutoEdit(false);
    // The pointer is taken by reference, so the call fills the member itself. The field name is
    // given separately because it can differ from the widget's name: edEmail is bound to "eMail".
    const auto line = [this](QLineEdit*& edit, const char* name, const QString& label, const QString& field) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        m_form->addRow(label, edit);
        m_binder->bind(edit, field);
    };
    line(edEfternavn, "edEfternavn", QStringLiteral("Efternavn :"), QStringLiteral("Efternavn"));
    line(edFornavn, "edFornavn", QStringLiteral("Fornavn :"), QStringLiteral("Fornavn"));
    line(edAdresse, "edAdresse", QStringLiteral("Adresse :"), QStringLiteral("Adresse"));
    line(edPostnr, "edPostnr", QStringLiteral("Postnr. :"), QStringLiteral("Postnr"));
    line(edBy, "edBy", QStringLiteral("By :"), QStringLiteral("By"));
    line(edTelefon, "edTelefon", QStringLiteral("Telefon :"), QStringLiteral("Telefon"));
    line(edEmail, "edEmail", QStringLiteral("E-mail :"), QStringLiteral("eMail"));
    line(edHjemmeside, "edHjemmeside", QStringLiteral("Hjemmeside :"), QStringLiteral("Hjemmeside"));
    chkUngdomsmedlem = new QCheckBox(this);
    chkUngdomsmedlem->setObjectName(QStringLiteral("chkUngdomsmedlem"));
    m_form->addRow(QStringLiteral("Ungdomsmedlem :"), chkUngdomsmedlem);
    m_binder->bind(chkUngdomsmedlem, QStringLiteral("Ungdomsmedlem"));
    line(edAvlernr, "edAvlernr", breederCaption, QStringLiteral("Avlernr"));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 0);
    const auto button = [this, buttons](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would
        // then take Enter away from btnGem.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btnNy, "btnNy", QStringLiteral("&Ny"));
    button(btnRediger, "btnRediger", QStringLiteral("&Rediger"));
    button(btnGem, "btnGem", QStringLiteral("&Gem"));
    buttons->addStretch(1);
    button(btnLuk, "btnLuk", QStringLiteral("&Luk"));
    outer->addLayout(buttons);
    connect(btnRediger, &QPushButton::clicked, this, [this] { runGuarded([this] { btnEditClick(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &PersonDialog::btnLukClick);
    // Enter in a field saves: the way a typist finishes a person without reaching for the mouse.
    btnGem->setDefault(true);

    Entries::installPageKeys(this, [this](int step, bool toEnd) { page(step, toEnd); });

    // Both signals are needed: the state decides between browsing and editing, and the current row
    // decides whether there is anything to edit.
    connect(&dataset, &Dataset::stateChanged, this, &PersonDialog::stateChange);
    connect(&dataset, &Dataset::currentChanged, this, &PersonDialog::stateChange);
    // No signal has arrived yet, so the buttons are set once by hand.
    stateChange();
    edEfternavn->setFocus();
}

void PersonDialog::page(int step, bool toEnd)
{
    // During an edit or insert the page keys do nothing, so paging cannot leave a half-typed
    // person.
    if (m_dataset->state() != DatasetState::Browse)
        return;
    // Only the sign of step counts. With toEnd, -1 goes to the first row and 1 to the last;
    // without it they move one row back or forward.
    if (toEnd)
        step < 0 ? m_dataset->first() : m_dataset->last();
    else
        step < 0 ? m_dataset->prior() : m_dataset->next();
}

void PersonDialog::stateChange()
{
    const bool browsing = m_dataset->state() == DatasetState::Browse;
    // An empty dataset has no current record: btnRediger is then off, but btnNy stays on so that
    // the first person can be added.
    btnRediger->setEnabled(browsing && m_dataset->currentRecord() != nullptr);
    btnNy->setEnabled(browsing);
    btnGem->setEnabled(!browsing);
}

void PersonDialog::btnEditClick()
{
    if (m_dataset->state() == DatasetState::Browse && m_dataset->currentRecord()) {
        try {
            Entries::rereadCurrentRow(*dmMain, *m_dataset);
        } catch (const std::exception& e) {
            // A failed re-read is reported but does not stop the edit, which then starts from the
            // values already in the dataset.
            Dialogs::MessageDialog(QStringLiteral("exception btnEditClick: ") + exceptionText(e), Dialogs::mtError);
        }
        // Asked again because the re-read takes a row that is gone from the database out of the
        // dataset.
        if (m_dataset->currentRecord())
            m_dataset->edit();
    }
    edEfternavn->setFocus();
}

bool PersonDialog::requiredFilled() const
{
    // The check below reads the dataset and not the widgets, so what has been typed must be handed
    // over first.
    m_binder->commit();
    for (const char* name : {"Efternavn", "Fornavn", "Adresse", "Postnr", "By"}) {
        // Blanks alone do not count: "  " is trimmed to nothing and the field is reported as
        // missing.
        if (m_dataset->field(QString::fromLatin1(name)).asString().trimmed().isEmpty())
            return false;
    }
    return true;
}

void PersonDialog::showRequiredMessage() const
{
    Dialogs::ShowInformationMessage(
        QStringLiteral("Felterne efternavn, fornavn, adresse, postnr. og by skal udfyldes!"));
}
