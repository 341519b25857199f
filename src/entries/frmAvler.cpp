/*
 * Edits one row of cdsMedlem in the shared person window and supplies its Ny and Gem actions.
 * Neither posts before the required fields are filled; Gem then closes the dialog, while Ny
 * appends a new row.
 */
#include "entries/frmAvler.h"

#include "data/dmMainDb.h"
#include "widgets/ErrorGuard.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Gobelinox::Data;
using Gobelinox::Gui::runGuarded;

TAvlerForm::TAvlerForm(QWidget* parent)
    : PersonDialog(dmMain->cdsMedlem, QStringLiteral("Avler"), QStringLiteral("Rediger avler"),
                   QStringLiteral("Avlers nummer :"), parent)
{
    setObjectName(QStringLiteral("AvlerForm"));
    connect(btnNy, &QPushButton::clicked, this, [this] { runGuarded([this] { btnNyClick(); }); });
    connect(btnGem, &QPushButton::clicked, this, [this] { runGuarded([this] { btnGemClick(); }); });
}

void TAvlerForm::btnGemClick()
{
    // Takes the focus from the field being typed in before the dataset is looked at.
    edEfternavn->setFocus();
    // With no edit under way there is nothing to post, and the dialog just closes.
    if (!m_dataset->editing()) {
        accept();
        return;
    }
    if (!requiredFilled()) {
        showRequiredMessage();
        return;
    }
    m_dataset->post();
    accept();
}

void TAvlerForm::btnNyClick()
{
    // Saving first, but without closing: "&Ny" inside the open dialog must leave it open on the new member.
    if (m_dataset->editing()) {
        if (!requiredFilled()) {
            showRequiredMessage();
            return;
        }
        m_dataset->post();
    }
    // Asked anew after the post: append starts only from Browse.
    if (m_dataset->state() == DatasetState::Browse)
        m_dataset->append();
    edEfternavn->setFocus();
}
