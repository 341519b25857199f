// The participants window's "Emails" tab offscreen against the simulator: its controls, the typed texts going
// out, and the question before a second send after a press that got no usable answer.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "common/Dialogs.h"
#include "data/dataset/EditScope.h"
#include "entries/EmailTab.h"
#include "entries/ParticipantEmail.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace Gobelinox;
using json = nlohmann::ordered_json;

// Drives the e-mail tab through real button clicks and checks the dialogs, the requests the
// simulator recorded, the emailsSent signal and the show's exchange step. Each test calls openShow
// first, which leaves a show registered in the herd book at step 6; a successful send moves it to
// 7. The simulator is loaded once and reset before each test, while the show and the dialog seam
// are set up and torn down per test. Dialog answers must be queued before the click that needs
// them.
class TestEmailTab : public QObject
{
    Q_OBJECT

private:
    Simulator m_sim;
    // Made by openShow and deleted in cleanup, which Qt Test also runs after a failed check. The
    // tabs are locals of the tests, so they are gone before the show they refer to.
    ShowFixture* m_show = nullptr;

    // Writes to the global settings, so it must run before CreateWebClient: a client takes the
    // password as it stands when it is made.
    void useSimulator()
    {
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.HerdBookApiBaseUrl = m_sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = m_sim.value("CA_FILE");
        s.Username = m_sim.value("USERNAME");
        s.Password = m_sim.value("PASSWORD");
    }
    // A small show created in the herd book, its entries uploaded: the step where the mail goes out.
    TdmMain& openShow()
    {
        m_show = new ShowFixture;
        TdmMain& d = m_show->open();
        Tools::ShowPlan plan;
        plan.exhibitors = 3;
        plan.animals = 6;
        plan.seed = 3;
        Tools::fillShow(d, plan);
        m_show->close();
        // Use only this reference from here on; the one from the first open belongs to a session
        // that has been closed.
        TdmMain& dm = m_show->open();
        useSimulator();
        auto c = Web::CreateWebClient();
        const int id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(dm));
        Data::EditScope row(dm.cdsSkue);
        // The id the herd book gave is stored in the show row, tying the local show to the
        // registered one.
        dm.cdsSkue.field(QStringLiteral("StambogID")).setValue(id);
        row.post();
        dm.UpdateSynchronizeStep(6);
        return dm;
    }
    std::vector<json> mailRequests()
    {
        std::vector<json> bodies;
        // openShow itself sends a request to create the show, so the path filter keeps that one
        // out of the mail counts.
        for (const json& r : m_sim.requests())
            if (r.at("path") == "/api/Email")
                bodies.push_back(json::parse(r.at("body").get<std::string>()));
        return bodies;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(m_sim.load(&error), qPrintable(error));
    }
    void init()
    {
        m_sim.reset();
        DialogSeam::enable();
        // Empties the list of shown dialogs, so the counts in a test start from zero.
        DialogSeam::takeShown();
    }
    void cleanup()
    {
        delete m_show;
        m_show = nullptr;
        DialogSeam::disable();
    }

    void theControls()
    {
        TdmMain& dm = openShow();
        EmailTab tab(dm);
        tab.resize(800, 600);
        auto* label = tab.findChild<QLabel*>(QStringLiteral("lbEmail"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Email anmeldelser :"));
        QCOMPARE(tab.findChild<QPlainTextEdit*>(QStringLiteral("mEmailSubject")), tab.subjectMemo());
        QCOMPARE(tab.findChild<QPlainTextEdit*>(QStringLiteral("mEmailText")), tab.textMemo());
        QCOMPARE(tab.findChild<QPushButton*>(QStringLiteral("btnEmail")), tab.emailButton());
        QCOMPARE(tab.emailButton()->text(), QStringLiteral("[3.1]  &Email nu"));
        QCOMPARE(tab.subjectMemo()->toPlainText(), Entries::defaultEmailSubject());
        QCOMPARE(tab.textMemo()->toPlainText(), Entries::defaultEmailText());
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // The subject is a line or two; the letter gets the room that is left.
        const int line = tab.subjectMemo()->fontMetrics().lineSpacing();
        // With a line spacing of 15, the subject must be 17 to 60 pixels high and the letter at
        // least 150.
        QVERIFY(tab.subjectMemo()->height() >= line + 2);
        QVERIFY(tab.subjectMemo()->height() <= 4 * line);
        QVERIFY(tab.textMemo()->height() >= 10 * line);
    }

    void theTypedTextsGoOut()
    {
        TdmMain& dm = openShow();
        EmailTab tab(dm);
        QSignalSpy sent(&tab, &EmailTab::emailsSent);
        tab.subjectMemo()->setPlainText(QStringLiteral("Husk [skue]\n& dyrene"));
        tab.textMemo()->setPlainText(QStringLiteral("Kære [udstillernavn]\n\n<Hilsen>"));
        tab.emailButton()->click();
        // value(0) gives an empty string when no dialog came up, so the comparison fails instead
        // of reading out of range.
        QCOMPARE(DialogSeam::takeTexts().value(0).section(QStringLiteral("\r\n"), 0, 0),
                 QStringLiteral("e-mails afsendt [200]"));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(dm.GetSynchronizeStep(), 7);
        const std::vector<json> requests = mailRequests();
        QCOMPARE(requests.size(), size_t(1));
        const QString name = dm.cdsSkue.field(QStringLiteral("NavnPaaSkue")).asString();
        // The show's name replaces [skue], the line break vanishes without leaving a space, and &
        // is escaped.
        QCOMPARE(QString::fromStdString(requests[0].at("subject").get<std::string>()),
                 QStringLiteral("Husk ") + name + QStringLiteral("&amp; dyrene"));
        const std::string body = requests[0].at("body").get<std::string>();
        // [udstillernavn] is sent unreplaced. The two line breaks become two <br />, and one more
        // follows the last line.
        QVERIFY(body.find("Kære [udstillernavn]<br /><br />&lt;Hilsen&gt;<br />") != std::string::npos);
        QVERIFY(tab.emailButton()->isEnabled());
    }

    void aSecondSendAfterAnUnknownOutcomeAsksFirst()
    {
        TdmMain& dm = openShow();
        EmailTab tab(dm);
        QSignalSpy sent(&tab, &EmailTab::emailsSent);
        // No answer within the client's stall time: the mails may have gone all the same.
        auto client = Web::CreateWebClient();
        client->setTimeouts(5, 1);
        tab.setClientForTests(client.get());
        // The fault is used up by one request, so later presses get a normal answer.
        m_sim.fault({{"path", "/api/Email"}, {"delayMs", 15000}, {"times", 1}});
        tab.emailButton()->click();
        QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("Det er uvist, om e-mails blev afsendt [-1]")),
                 qPrintable(shown[0].text));
        QCOMPARE(sent.count(), 0);
        QCOMPARE(dm.GetSynchronizeStep(), 6);
        // The simulator recorded the request although the client gave up, which is why the outcome
        // counts as unknown.
        QCOMPARE(mailRequests().size(), size_t(1));

        // The next press asks; no sends nothing, and asks again on the press after.
        DialogSeam::pushAnswer(Dialogs::mrNo);
        tab.emailButton()->click();
        shown = DialogSeam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, int(Dialogs::dkConfirmation));
        // Still the one request from the timed-out press.
        QCOMPARE(mailRequests().size(), size_t(1));

        DialogSeam::pushAnswer(Dialogs::mrYes);
        tab.emailButton()->click();
        shown = DialogSeam::takeShown();
        // The question comes first, then the result of the send.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, int(Dialogs::dkConfirmation));
        QVERIFY(shown[1].text.startsWith(QStringLiteral("e-mails afsendt [200]")));
        QCOMPARE(mailRequests().size(), size_t(2));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(dm.GetSynchronizeStep(), 7);

        // An answer settled it: the press after sends without asking.
        tab.emailButton()->click();
        shown = DialogSeam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, int(Dialogs::dkInformation));
        // The timed-out send, the confirmed one and this one; the press answered with no added
        // none.
        QCOMPARE(mailRequests().size(), size_t(3));
    }

    void aRefusedSendDoesNotAskNextTime()
    {
        TdmMain& dm = openShow();
        EmailTab tab(dm);
        m_sim.fault({{"path", "/api/Email"}, {"status", 500}, {"times", 1}});
        tab.emailButton()->click();
        QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, int(Dialogs::dkWarning));
        // The unknown outcome also shows [-1], so the wording tells the two cases apart, not the
        // number.
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("E-mails blev ikke afsendt [-1]\r\n")),
                 qPrintable(shown[0].text));
        QCOMPARE(dm.GetSynchronizeStep(), 6);
        tab.emailButton()->click();
        shown = DialogSeam::takeShown();
        // A question would have been a second dialog, so a single one with the success text shows
        // that none was asked.
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("e-mails afsendt [200]")));
        QCOMPARE(dm.GetSynchronizeStep(), 7);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestEmailTab)
#include "tst_emailtab.moc"
