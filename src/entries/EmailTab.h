#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TdmMain;

namespace Gobelinox::Web {
class WebClient;
}

// The content of the participants window's "Emails" tab: the subject and the text of the e-mail to every
// exhibitor of the show, and the button that has the herd book send it.
//
// Use: `auto* tab = new EmailTab(*dmMain, tsEmails);` in a layout of the tab page, or the widget itself as the
// page. It works on the open show of `dm` at the moment of each press (exhibitors, show details, herd-book id,
// exchange step) and keeps nothing of it. The memos start with the default texts; what is typed stays while the
// window lives. A press sends one request and shows its own messages; the step moves from 6 to 7 only when the
// herd book took the mails. When a press ended without a usable answer (the mails may have gone), the next press
// in this tab asks before it sends again.
class EmailTab : public QWidget
{
    Q_OBJECT

public:
    explicit EmailTab(TdmMain& dm, QWidget* parent = nullptr);
    ~EmailTab() override;

    QPlainTextEdit* subjectMemo() const { return mEmailSubject; } // object name "mEmailSubject"
    QPlainTextEdit* textMemo() const { return mEmailText; }       // object name "mEmailText"
    QPushButton* emailButton() const { return btnEmail; }         // object name "btnEmail"

    // Tests send through a client of their own (shorter time-outs); null for a client of the settings.
    void setClientForTests(Gobelinox::Web::WebClient* client) { m_client = client; }

signals:
    // After a press that reached the herd book and was taken: the window may show the new step.
    void emailsSent();

private:
    void btnEmailClick();

    TdmMain& m_dm;
    QLabel* lbEmail = nullptr;
    QPlainTextEdit* mEmailSubject = nullptr;
    QPlainTextEdit* mEmailText = nullptr;
    QPushButton* btnEmail = nullptr;
    Gobelinox::Web::WebClient* m_client = nullptr;
    bool m_running = false;
    bool m_outcomeUnknown = false;
};
