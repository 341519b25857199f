/*
 * Edits one exhibitor row through the fields PersonDialog binds, and can fill that row from a
 * member in cdsMedlem. A search looks up the typed number: a hit is copied once the user says yes,
 * while a miss can open the breeder dialog, whose stored member is then copied the same way.
 * Copying only fills the row being edited; btnGemClick posts it. Both datasets belong to the
 * global dmMain, so creating a member here also acts on the register other windows use.
 */
#include "entries/frmUdstiller.h"

#include "common/Dialogs.h"
#include "common/Integer.h"
#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "entries/RowReread.h"
#include "entries/frmAvler.h"
#include "widgets/DataBinder.h"
#include "widgets/ErrorGuard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Gui::runGuarded;

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

TUdstillerForm::TUdstillerForm(QWidget* parent)
    : PersonDialog(dmMain->cdsUdstiller, QStringLiteral("Udstiller"), QStringLiteral("Rediger udstiller"),
                   QStringLiteral("Avlernr. :"), parent)
{
    setObjectName(QStringLiteral("UdstillerForm"));
    edUdstiller = new QLineEdit(this);
    edUdstiller->setObjectName(QStringLiteral("edUdstiller"));
    edUdstiller->setEnabled(false);
    form()->addRow(QStringLiteral("Avlers navn :"), edUdstiller);
    m_binder->bind(edUdstiller, QStringLiteral("Udstiller"));

    auto* search = new QHBoxLayout;
    edtMedlemsnr = new QLineEdit(this);
    edtMedlemsnr->setObjectName(QStringLiteral("edtMedlemsnr"));
    edtMedlemsnr->setPlaceholderText(QStringLiteral("Avlernr."));
    btnSearch = new QPushButton(QStringLiteral("&Søg"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // In a dialog, push buttons are auto-default and may answer Enter pressed in another field;
    // searching must stay a deliberate act.
    btnSearch->setAutoDefault(false);
    search->addWidget(edtMedlemsnr);
    search->addWidget(btnSearch);
    form()->insertRow(0, QStringLiteral("Hent fra medlem :"), search);

    connect(btnNy, &QPushButton::clicked, this, [this] { runGuarded([this] { btnNyClick(); }); });
    connect(btnGem, &QPushButton::clicked, this, [this] { runGuarded([this] { btnGemClick(); }); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { runGuarded([this] { btnSearchClick(); }); });
    // Enter in the member number searches, and only searches: the default button must not save as well.
    edtMedlemsnr->installEventFilter(this);
    // Tab order follows creation order by default, which would put the search fields after those
    // made by PersonDialog although they stand at the top.
    setTabOrder(edtMedlemsnr, btnSearch);
    setTabOrder(btnSearch, edEfternavn);
}

bool TUdstillerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtMedlemsnr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runGuarded([this] { btnSearchClick(); });
            return true;
        }
    }
    return PersonDialog::eventFilter(watched, event);
}

void TUdstillerForm::btnGemClick()
{
    edEfternavn->setFocus();
    if (!m_dataset->editing())
        return;
    if (!requiredFilled()) {
        // The dataset stays in edit state here, which btnNyClick takes as a sign that nothing was
        // saved.
        showRequiredMessage();
        return;
    }
    m_dataset->post();
}

void TUdstillerForm::btnNyClick()
{
    btnGemClick();
    // Browse means that the row was posted or nothing was being edited. After a refused save the
    // typed data stays and no new row is begun.
    if (m_dataset->state() == DatasetState::Browse) {
        m_dataset->append();
        edtMedlemsnr->setFocus();
    }
}

// Reads the member through its record, so the current row of cdsMedlem need not move. The
// exhibitor must be in edit or have a current row; both calls in btnSearchClick check this first.
void TUdstillerForm::copyMember(const RecordPtr& member)
{
    Dataset& members = dmMain->cdsMedlem;
    Dataset& exhibitor = *m_dataset;
    // A row already being edited or added is not reread, so what the user typed outside the copied
    // fields is kept.
    if (exhibitor.state() == DatasetState::Browse) {
        Entries::rereadCurrentRow(*dmMain, exhibitor);
        exhibitor.edit();
    }
    for (const char* name : {"Avlernr", "Efternavn", "Fornavn", "Adresse", "Postnr", "By", "Telefon", "eMail",
                             "Hjemmeside", "Ungdomsmedlem"}) {
        const QString field = QString::fromLatin1(name);
        exhibitor.field(field).setValue(members.valueOf(*member, members.fieldIndex(field)));
    }
    m_binder->refresh(); // a new row announces no field changes of its own
    edEfternavn->setFocus();
}

void TUdstillerForm::btnSearchClick()
{
    const QString typed = edtMedlemsnr->text();
    Dataset& members = dmMain->cdsMedlem;
    const int number = SysUtils::ParseIntLenient(typed);
    // Zero and negative numbers are not looked up; they go straight to the offer to create a
    // member.
    const RecordPtr found = number > 0 ? members.lookup(QStringLiteral("Avlernr"), number) : nullptr;
    if (found) {
        if (!m_dataset->editing() && !m_dataset->currentRecord())
            return;
        const auto text = [&](const char* field) {
            return members.valueOf(*found, members.fieldIndex(QString::fromLatin1(field))).toString();
        };
        const QString question = QStringLiteral("Overfør oplysninger fra Avlernr ") + typed + QStringLiteral("?") +
                                 kLineBreak + QStringLiteral("Efternavn: ") + text("Efternavn") + kLineBreak +
                                 QStringLiteral("Fornavn: ") + text("Fornavn") + kLineBreak +
                                 QStringLiteral("Adresse: ") + text("Adresse");
        if (Dialogs::MessageDialog(question, Dialogs::mtConfirmation) == Dialogs::mrYes)
            copyMember(found);
        return;
    }
    if (Dialogs::MessageDialog(QStringLiteral("Medlem med Avlernr. ") + typed +
                                   QStringLiteral(" ikke fundet. Vil du oprette nyt medlem?"),
                               Dialogs::mtConfirmation) != Dialogs::mrYes)
        return;
    // The key is taken while the new row is current, because the number can change in the dialog:
    // if 120 was typed and the user stores 121, a lookup of 120 would miss the member.
    QString newKey;
    {
        TAvlerForm breeder(this);
        // Declared after the dialog and so destroyed before it: the closing work runs while the
        // dialog still exists, also when exec throws, and before the lookup below.
        struct Tail
        {
            Dataset& members;
            ~Tail()
            {
                Gui::runGuarded([this] { Entries::closeDialogTail(members); });
            }
        } tail{members};
        breeder.btnNyClick();
        newKey = members.field(QStringLiteral("Uniquekey")).asString();
        if (number > 0)
            members.field(QStringLiteral("Avlernr")).setValue(number);
        breeder.edAvlernr->setText(number > 0 ? QString::number(number) : QString());
        breeder.exec();
    }
    // Only a member that was stored is copied; a cancelled one leaves the exhibitor as it was.
    const RecordPtr created = newKey.isEmpty() ? nullptr : members.lookup(QStringLiteral("Uniquekey"), newKey);
    if (created && (m_dataset->editing() || m_dataset->currentRecord()))
        copyMember(created);
}
