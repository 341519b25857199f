#include "entries/EmailTab.h"

#include "entries/ParticipantEmail.h"
#include "widgets/ErrorGuard.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Gobelinox;

namespace {

// A memo high enough for `lines` lines of its own font, so that the subject reads as one line with room for a
// wrapped second, and the letter shows most of itself without scrolling.
void fitLines(QPlainTextEdit* memo, int lines)
{
    const QFontMetrics fm(memo->font());
    const int frame = 2 * memo->frameWidth() + int(2 * memo->document()->documentMargin());
    memo->setMinimumHeight(fm.lineSpacing() * lines + frame);
}

} // namespace

EmailTab::EmailTab(TdmMain& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EmailTab"));
    auto* layout = new QVBoxLayout(this);

    lbEmail = new QLabel(QStringLiteral("Email anmeldelser :"), this);
    lbEmail->setObjectName(QStringLiteral("lbEmail"));
    layout->addWidget(lbEmail);

    mEmailSubject = new QPlainTextEdit(this);
    mEmailSubject->setObjectName(QStringLiteral("mEmailSubject"));
    mEmailSubject->setPlainText(Entries::defaultEmailSubject());
    mEmailSubject->setTabChangesFocus(true);
    fitLines(mEmailSubject, 2);
    mEmailSubject->setMaximumHeight(mEmailSubject->minimumHeight());
    layout->addWidget(mEmailSubject);

    mEmailText = new QPlainTextEdit(this);
    mEmailText->setObjectName(QStringLiteral("mEmailText"));
    mEmailText->setPlainText(Entries::defaultEmailText());
    mEmailText->setTabChangesFocus(true);
    // A letter's lines are read as written; long ones wrap at the memo's edge as the mail program wraps them.
    mEmailText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    fitLines(mEmailText, 12);
    mEmailText->setMinimumWidth(QFontMetrics(mEmailText->font()).averageCharWidth() * 60);
    layout->addWidget(mEmailText, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnEmail = new QPushButton(QStringLiteral("[3.1]  &Email nu"), this);
    btnEmail->setObjectName(QStringLiteral("btnEmail"));
    row->addWidget(btnEmail);
    layout->addLayout(row);

    connect(btnEmail, &QPushButton::clicked, this, &EmailTab::btnEmailClick);
}

EmailTab::~EmailTab() = default;

void EmailTab::btnEmailClick()
{
    // One request per press: a press that arrives while the request runs does nothing.
    if (m_running)
        return;
    const QScopedValueRollback<bool> running(m_running, true);
    const Gui::DisabledWhile disabled(btnEmail);
    bool sent = false;
    Gui::runGuarded([&] {
        const Gui::WaitCursor wait;
        const Entries::EmailSendResult r = Entries::sendParticipantEmail(
            m_dm, mEmailSubject->toPlainText(), mEmailText->toPlainText(), m_outcomeUnknown, m_client);
        if (r.outcome == Entries::EmailOutcome::Stopped)
            return;
        // Only a press without a usable answer makes the next one ask; an answer either way settles it.
        m_outcomeUnknown = r.outcome == Entries::EmailOutcome::Unknown;
        sent = r.outcome == Entries::EmailOutcome::Sent;
    });
    if (sent)
        emit emailsSent();
}
