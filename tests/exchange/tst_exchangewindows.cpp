// The exchange's windows offscreen against the simulator, every question answered through the dialog seam: the
// synchronisation buttons of the show, prize and members windows, their flows and busy marks, and the main
// window's exchange menu with entry 02 through a URL handler.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"
#include "data/frmDb.h"
#include "entries/EmailTab.h"
#include "entries/frmDeltagere.h"
#include "entries/frmMedlem.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"
#include "prizes/frmPraemie.h"
#include "show/frmUdstil.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DatasetTableView.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox;
using json = nlohmann::ordered_json;

// Receives the addresses the desktop would open, so that the test never starts a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened, never cleared here. The menu test needs the list
    // empty after the refused addresses, then equal to a list of exactly one.
    QStringList opened;
public slots:
    // Found by its name when setUrlHandler is given "open". It must stay a slot of that name
    // taking a QUrl; a rename would still compile but no longer be called.
    void open(const QUrl& url) { opened << url.toString(); }
};

// Each test opens a show or the main window, points the global settings at the simulator, queues
// its answers and presses a button or triggers a menu entry. It then checks the texts the dialogs
// showed, the show's step, the busy mark and what the simulator received. Answers, faults and
// timers have to be in place before the press, because most flows run to their end inside click()
// or trigger().
class TestExchangeWindows : public QObject
{
    Q_OBJECT

private:
    // Shared by the whole run: loaded once in initTestCase and reset before each test. The tests
    // count on that reset, since the first show created after it is expected to have the id 101,
    // which is written into several paths.
    Simulator m_sim;
    // Owned here and deleted in cleanup(). It stays null in the two main window tests, which
    // install a program directory and open the database through the form instead.
    ShowFixture* m_show = nullptr;

    // Has to be called before the statement that opens the modal window: that statement does not
    // return until the window closes, so the timer fires inside the window's own event loop.
    // `step` is captured by value because the caller's argument may be gone by then.
    template <typename T> static void whenShown(std::function<void(T&)> step)
    {
        QTimer::singleShot(50, [step] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            // The cast gives null both when no modal window is up and when the one on top is of
            // another type. Either way the look is repeated 50 ms later.
            if (!window) {
                whenShown<T>(step);
                return;
            }
            step(*window);
        });
    }

    // Closes the next modal window of type T once the show's step has become `step` (its flow has ended), or
    // after some seconds when it does not.
    template <typename T> static void closeWhenStepIs(int step, int tries = 400)
    {
        // Looks every 50 ms, so the default of 400 tries makes about 20 seconds. Like whenShown,
        // it must be queued before the call that opens the window.
        QTimer::singleShot(50, [step, tries] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            // The busy mark must be 0 in both cases, so a window is not closed in the middle of
            // its flow even when the tries have run out. Without the limit, a flow that ends at
            // the wrong step would leave the modal window open and the test hanging; with it, the
            // checks that follow report the wrong step.
            if (window && window->syncBusy.value() == 0 && (dmMain->GetSynchronizeStep() == step || tries <= 0)) {
                window->close();
                return;
            }
            closeWhenStepIs<T>(step, tries - 1);
        });
    }
    // After each step: the button's caption, and only the entry of the next step enabled.
    static void expectMenu(TMainForm& form, int step, int id, int enabledEntry)
    {
        // The caption and the entries are brought up to date on this signal. Emitting it by hand
        // gives the state a user would see without opening a popup menu.
        emit form.pmUdveksling->aboutToShow();
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Step=%1 / id=%2").arg(step).arg(id));
        const QList<QAction*> entries = form.exchangeEntries();
        // Entries are counted from 1 while the list counts from 0: with enabledEntry 5 only
        // entries[4] may be enabled. An enabledEntry of 0 matches no index, so it demands that all
        // are disabled, as after step 11. A failed check returns from this helper only, and the
        // calling test runs on with the failure recorded.
        for (int i = 0; i < entries.size(); ++i)
            QVERIFY2(entries[i]->isEnabled() == (i + 1 == enabledEntry),
                     qPrintable(QStringLiteral("step %1, entry %2").arg(step).arg(i + 1)));
    }

    // Call it before constructing a window, as the tests check the buttons straight after
    // construction. The settings are global and are not put back afterwards, so each test calls
    // this for itself. The address of the entry system is not set here; tests that need it add
    // EntrySystemBaseUrl themselves.
    void useSimulator(bool withUser = true)
    {
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.HerdBookApiBaseUrl = m_sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = m_sim.value("CA_FILE");
        // An empty name stands for a program without a herd-book user, which is what hides the
        // synchronisation button in the show and participants windows. The password is set either
        // way, so the name alone makes the difference.
        s.Username = withUser ? m_sim.value("USERNAME") : QString();
        s.Password = m_sim.value("PASSWORD");
    }
    // A small show with points, ready for the herd book but not created there.
    TdmMain& openShow()
    {
        m_show = new ShowFixture;
        TdmMain& d = m_show->open();
        Tools::ShowPlan plan;
        // Later checks rest on these numbers: the list of announced animals, for one, must have 8
        // rows.
        plan.exhibitors = 3;
        plan.animals = 8;
        plan.points = true;
        plan.seed = 7;
        Tools::fillShow(d, plan);
        // Closing and opening again makes the tests work on a show read back from its database.
        // The reference `d` belongs to the first opening and must not be used from here on.
        m_show->close();
        TdmMain& dm = m_show->open();
        set(QStringLiteral("WebSynlig"), QDate(2026, 10, 1));
        return dm;
    }
    // Writes one field of the show's row in an edit scope of its own and posts it at once, so a
    // show must be open. An invalid QVariant empties the field, which is how a test takes the
    // herd-book id away.
    static void set(const QString& field, const QVariant& value)
    {
        Data::EditScope row(dmMain->cdsSkue);
        dmMain->cdsSkue.field(field).setValue(value);
        row.post();
    }
    // Method and path must both match exactly. Taking the count twice shows that a later press
    // sent nothing: the entries upload counts 1 after the first press and still 1 after the press
    // that only fetches the announced animals.
    int requestsTo(const std::string& method, const std::string& path)
    {
        int n = 0;
        for (const json& r : m_sim.requests())
            n += r.at("method") == method && r.at("path") == path ? 1 : 0;
        return n;
    }
    // One answer for each question the flow will ask, queued before the press. A closing message
    // needs none: the points upload is given one answer and shows two texts, the question and the
    // result.
    static void answerYes(int times)
    {
        for (int i = 0; i < times; ++i)
            DialogSeam::pushAnswer(Dialogs::mrYes);
    }

private slots:
    void initTestCase()
    {
        // Moves the standard locations to Qt's test directories, so a run does not touch the
        // user's own files. It comes first so that whatever asks for a path later gets the test
        // one.
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        // When this fails, Qt Test runs none of the test functions, so no test starts without its
        // simulator.
        QVERIFY2(m_sim.load(&error), qPrintable(error));
    }
    void init()
    {
        // Faults have to be dropped here, because one set without "times" goes on working: the
        // participants test ends with its show-list fault still in force.
        m_sim.reset();
        DialogSeam::enable();
        // Discards what was shown before, so that the texts a test takes are its own.
        DialogSeam::takeShown();
    }
    void cleanup()
    {
        // Runs after a failed test too. The windows are locals of the test function and are gone
        // by now, so the show is closed only after the windows that use it.
        delete m_show;
        // Without this the next test that opens no show would delete the same fixture a second
        // time.
        m_show = nullptr;
        DialogSeam::disable();
    }

    void showWindowButtonByUserAndId()
    {
        openShow();
        useSimulator(false);
        {
            TUdstilForm form;
            // The form is never shown here, so isVisible() would be false for every child.
            // isVisibleTo() tells whether the button would appear if the form were shown.
            QVERIFY(!form.btnSynchronize->isVisibleTo(&form));
            QVERIFY(!form.lbSyncOrder->isVisibleTo(&form));
        }
        useSimulator();
        TUdstilForm form;
        QVERIFY(form.btnSynchronize->isVisibleTo(&form));
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Opret skue i stambog"));
        QCOMPARE(form.lbSyncOrder->text(), QStringLiteral("2"));

        // A creation turns the window into one that updates.
        dmMain->UpdateSynchronizeStep(3);
        // A creation asks three questions; its closing message comes after them, which is why only
        // the last text is compared below.
        answerYes(3);
        form.btnSynchronize->click();
        QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("Skue er oprettet i 127.0.0.1"));
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Ajourfør skue i stambog"));
        QCOMPARE(form.lbSyncOrder->text(), QStringLiteral("2.A"));
        QCOMPARE(form.syncBusy.value(), 0);
        // The creation moves the show from step 3 to 4 and stores the new id in StambogID. The
        // same window then offers an update, as the caption and the order label above show.
        QCOMPARE(dmMain->GetSynchronizeStep(), 4);
        QVERIFY(!dmMain->cdsSkue.field(QStringLiteral("StambogID")).isNull());
    }

    void showWindowFailureAndBusyMark()
    {
        openShow();
        useSimulator();
        dmMain->UpdateSynchronizeStep(3);
        // With no "times" the fault lasts until the simulator is reset further down, so the
        // creation cannot get through on another try.
        m_sim.fault({{"path", "/api/Exhibition"}, {"status", 500}});
        TUdstilForm form;
        answerYes(3);
        form.btnSynchronize->click();
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.last().text.startsWith(QStringLiteral("Oprettelse fejlede. Value=-1\r\n")),
                 qPrintable(shown.last().text));
        QCOMPARE(shown.last().kind, int(Dialogs::dkWarning));
        QCOMPARE(form.syncBusy.value(), 0);
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Opret skue i stambog"));
        QCOMPARE(dmMain->GetSynchronizeStep(), 3);
        // The id is still empty and the step still 3, so the user can press again for another
        // creation.
        QVERIFY(dmMain->cdsSkue.field(QStringLiteral("StambogID")).isNull());

        // An error inside the flow clears the mark as well.
        set(QStringLiteral("StambogID"), QVariant());
        // Installed only after set() has emptied the id, because from here on the hook refuses
        // each post on cdsSkue, those of set() included.
        dmMain->cdsSkue.beforePost = [](Data::Dataset&) { throw Error(QStringLiteral("Afvist.")); };
        // Lifts the status 500, so that the error can come from the refused post and not from the
        // web service again.
        m_sim.reset();
        answerYes(3);
        form.btnSynchronize->click();
        QCOMPARE(form.syncBusy.value(), 0);

        // A press while the flow runs does nothing.
        const Exchange::BusyGuard running(form.syncBusy);
        // Drops the texts of the press before. The guard above holds the mark until the end of the
        // test, and no answers are queued, so a text found after the click would mean that the
        // flow had started.
        DialogSeam::takeShown();
        form.btnSynchronize->click();
        QVERIFY(DialogSeam::takeShown().isEmpty());
    }

    void showWindowStartsItselfFromTheMenu()
    {
        openShow();
        useSimulator();
        TUdstilForm form;
        // Must be set before show(), since the window starts its flow by itself when it appears.
        // The flow clears the flag, so a later showing would not synchronise once more.
        form.doSynchronize = true;
        answerYes(3);
        form.show();
        // The flow's closing message, gathered without asking the simulator while the window waits.
        QStringList texts;
        // takeTexts() empties the seam at each look, so the texts are added up in a list of their
        // own. The comma expression first gathers and then tests the count: three questions and
        // the closing message make 4.
        QTRY_VERIFY((texts += DialogSeam::takeTexts(), texts.size() >= 4));
        QCOMPARE(texts.last(), QStringLiteral("Skue er oprettet i 127.0.0.1"));
        // One request only: showing the window must not start the creation twice.
        QCOMPARE(requestsTo("POST", "/api/Exhibition"), 1);
        QVERIFY(!form.doSynchronize);
        form.hide();
    }

    void prizeWindowUpload()
    {
        openShow();
        useSimulator();
        {
            TPraemieForm form;
            QVERIFY(!form.btnUpload->isVisibleTo(&form)); // no id yet
        }
        {
            auto c = Web::CreateWebClient();
            // The show is created straight through HerdBook, so that the prize window finds a real
            // id without the show window's flow having run. The id is then stored by set(), which
            // is what makes the upload button appear.
            const int id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(*dmMain));
            QVERIFY2(id > 0, qPrintable(Web::LastWebError));
            set(QStringLiteral("StambogID"), id);
        }
        dmMain->UpdateSynchronizeStep(10);
        TPraemieForm form;
        QVERIFY(form.btnUpload->isVisibleTo(&form));
        QCOMPARE(form.btnUpload->text(), QStringLiteral("Overfør point til 127.0.0.1"));
        QCOMPARE(form.lbSyncOrder->text(), QStringLiteral("5"));

        // "times" 1 spends the fault on the first press, so the second press in the same window
        // succeeds with nothing else changed. The step stays at 10 after the failure and moves to
        // 11 only after the success.
        m_sim.fault({{"path", "/api/Exhibition/101/Point"}, {"statusValue", "fejl"}, {"times", 1}});
        answerYes(1);
        form.btnUpload->click();
        QVERIFY(DialogSeam::takeTexts().last().startsWith(QStringLiteral("Pointene blev ikke overført")));
        QCOMPARE(dmMain->GetSynchronizeStep(), 10);
        QCOMPARE(form.syncBusy.value(), 0);

        answerYes(1);
        form.btnUpload->click();
        QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("127.0.0.1 er ajourført 1\r\n"));
        QCOMPARE(dmMain->GetSynchronizeStep(), 11);
        QCOMPARE(form.syncBusy.value(), 0);
    }

    void prizeWindowStartsItselfFromTheMenu()
    {
        openShow();
        useSimulator();
        {
            auto c = Web::CreateWebClient();
            const int id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(*dmMain));
            QVERIFY2(id > 0, qPrintable(Web::LastWebError));
            set(QStringLiteral("StambogID"), id);
        }
        TPraemieForm form;
        form.doSynchronize = true;
        answerYes(1);
        form.show();
        QStringList texts;
        // One question and the result make 2 texts.
        QTRY_VERIFY((texts += DialogSeam::takeTexts(), texts.size() >= 2));
        QCOMPARE(texts.last(), QStringLiteral("127.0.0.1 er ajourført 1\r\n"));
        QCOMPARE(requestsTo("POST", "/api/Exhibition/101/Point"), 1);
        QVERIFY(!form.doSynchronize);
        form.hide();
    }

    void membersWindowFetchAndTakeOver()
    {
        openShow();
        useSimulator(false); // the two buttons need no herd-book user to be seen
        TMedlemForm form;
        QVERIFY(form.btnGetMembers->isVisibleTo(&form));
        QVERIFY(form.btnSynchronize->isVisibleTo(&form));
        QCOMPARE(form.btnGetMembers->text(), QStringLiteral("&Hent online data"));
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("&Ajourfør lokale medlems data"));
        QVERIFY(!form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsStambog)));

        // Nothing fetched: the take-over asks nothing and does nothing.
        form.btnSynchronize->click();
        // No answer has been queued up to here, so the empty list shows that the press stops
        // before its question.
        QVERIFY(DialogSeam::takeShown().isEmpty());

        useSimulator();
        form.btnGetMembers->click();
        QVERIFY(DialogSeam::takeShown().isEmpty());
        QVERIFY(form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsStambog)));
        QCOMPARE(form.pcMain->currentWidget(), form.tsStambog);
        QAbstractItemModel* model = form.grdOnline->model();
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 120);
        // The grid leaves out one field of the fetched data, the "id", and the loop below checks
        // that it is that one.
        QCOMPARE(model->columnCount(), form.cdsTemp.fieldCount() - 1);
        for (int c = 0; c < model->columnCount(); ++c)
            QVERIFY(model->headerData(c, Qt::Horizontal).toString() != QLatin1String("id"));

        const int before = dmMain->cdsMedlem.recordCount();
        answerYes(1);
        form.btnSynchronize->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{"Ajourfør medlems/avler oplysninger med online data?"});
        // None of the 120 fetched members is in the local table yet, so each one adds a row.
        QCOMPARE(dmMain->cdsMedlem.recordCount(), before + 120);
        QCOMPARE(form.syncBusy.value(), 0);

        // A failed fetch hides the tab again and leaves nothing to take over.
        m_sim.fault({{"path", "/api/user"}, {"status", 500}});
        form.btnGetMembers->click();
        QVERIFY(DialogSeam::takeTexts().last().startsWith(QStringLiteral("value=-1\r\n")));
        QVERIFY(!form.pcMain->isTabVisible(form.pcMain->indexOf(form.tsStambog)));
        // The closed dataset is what leaves nothing to take over, even though an earlier fetch in
        // this same window had succeeded.
        QVERIFY(!form.cdsTemp.active());
        QCOMPARE(form.syncBusy.value(), 0);

        // A window closed with the fetched members on show.
        m_sim.reset();
        {
            TMedlemForm other;
            other.btnGetMembers->click();
            QVERIFY(other.cdsTemp.active());
            other.show();
            // Lets the events of the shown window run with the grid on the fetched data, before
            // the form is destroyed while still visible.
            QTest::qWait(50);
        }
    }

    void participantsWindowFetchesAndImports()
    {
        // Opened without openShow(), because the import is refused once exhibitors exist and the
        // generated show has some.
        m_show = new ShowFixture;
        m_show->open();
        useSimulator(false);
        {
            TDeltagerForm form;
            QVERIFY(!form.btnSynchronize->isVisibleTo(&form));
            QVERIFY(!form.lbSyncOrder->isVisibleTo(&form));
        }
        useSimulator();
        uGlobal::Settings().EntrySystemBaseUrl = m_sim.value("ENTRY_BASE_URL");
        dmMain->UpdateSynchronizeStep(2);
        TDeltagerForm form;
        QTabWidget* tabs = form.pcMain;
        // Asks the tab bar and not the page: a page that is not the current tab is hidden as a
        // widget although its tab is there to be chosen.
        const auto shown = [tabs](QWidget* tab) { return tabs->isTabVisible(tabs->indexOf(tab)); };
        QVERIFY(form.btnSynchronize->isVisibleTo(&form));
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Hent skueliste fra tilmeldinger"));
        QCOMPARE(form.lbSyncOrder->text(), QStringLiteral("1"));
        QCOMPARE(tabs->tabText(tabs->indexOf(form.tsTilmeldingOversigt)), QStringLiteral("Tilmelding Oversigt"));
        QCOMPARE(tabs->tabText(tabs->indexOf(form.tsTilmeldingUdstillereGrupper)),
                 QStringLiteral("Tilmelding udstillere og grupper"));
        QCOMPARE(tabs->tabText(tabs->indexOf(form.tsOnlineAnimals)), QStringLiteral("Anmeldelse dyr"));
        QCOMPARE(tabs->tabText(tabs->indexOf(form.tsEmails)), QStringLiteral("Emails"));
        for (QWidget* tab :
             {form.tsTilmeldingOversigt, form.tsTilmeldingUdstillereGrupper, form.tsOnlineAnimals, form.tsEmails})
            QVERIFY(!shown(tab));
        QCOMPARE(form.btnGetPartisipants->text(), QStringLiteral("[1.1]  &Hent deltagere fra tilmelding"));
        QCOMPARE(form.btnImportPartisipantsAndAnimalGroups->text(),
                 QStringLiteral("[1.2]  &Indlæs udstillere og dyr grupper"));
        QCOMPARE(form.btnImportOnlineAnimals->text(),
                 QStringLiteral("[3.2]  &Ajourfør dyr med disse data fra stambog"));
        QCOMPARE(form.lbOnlineAnimals->text(), QStringLiteral("Dyr online 127.0.0.1 :"));

        answerYes(2);
        form.btnSynchronize->click();
        QCOMPARE(DialogSeam::takeTexts(),
                 (QStringList{"Har du synkroniseret gruppe-race-point-variant med online databasen (stambog)?",
                              "Vil du hente liste med aktuelle skuer fra tilmeldinger?"}));
        QVERIFY(shown(form.tsTilmeldingOversigt));
        QCOMPARE(tabs->currentWidget(), form.tsTilmeldingOversigt);
        QCOMPARE(form.grdOversigt->model()->rowCount(), 1);
        QVERIFY(form.btnGetPartisipants->isEnabled());
        QCOMPARE(form.syncBusy.value(), 0);

        answerYes(1);
        form.btnGetPartisipants->click();
        QVERIFY(shown(form.tsTilmeldingUdstillereGrupper));
        QCOMPARE(tabs->currentWidget(), form.tsTilmeldingUdstillereGrupper);
        QCOMPARE(form.grdTempDeltagere->model()->rowCount(), 8);
        QAbstractItemModel* groups = form.grdTempDyrGruppe->model();
        QVERIFY(groups->rowCount() > 0);
        for (int c = 0; c < groups->columnCount(); ++c)
            QVERIFY(groups->headerData(c, Qt::Horizontal).toString() != QLatin1String("AutoNrFoerer"));
        // The group grid follows the participant in focus.
        form.cdsTempDeltagere.last();
        // Moving to the last participant must filter the groups. Each row left in the group
        // dataset then has to carry this participant's number.
        const QString last = form.cdsTempDeltagere.field(QStringLiteral("AutoNrFoerer")).asString();
        for (int r = 0; r < form.cdsTempDyrGruppe.recordCount(); ++r)
            QCOMPARE(form.cdsTempDyrGruppe.value(r, form.cdsTempDyrGruppe.fieldIndex(QStringLiteral("AutoNrFoerer")))
                         .toString(),
                     last);
        QVERIFY(form.btnImportPartisipantsAndAnimalGroups->isEnabled());

        answerYes(1);
        // Removes the question of the participants fetch, so that the comparison after the click
        // sees the import's question alone.
        DialogSeam::takeShown();
        form.btnImportPartisipantsAndAnimalGroups->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{"Indlæs deltager og dyre-gruppe oplysninger ?"});
        QCOMPARE(dmMain->GetSynchronizeStep(), 3);
        QCOMPARE(tabs->currentWidget(), form.tsUdstillere);
        QCOMPARE(dmMain->cdsUdstiller.recordCount(), 8);
        QCOMPARE(form.syncBusy.value(), 0);

        // Once exhibitors exist, a second import is refused.
        form.btnImportPartisipantsAndAnimalGroups->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{"Kan ikke importere tilmeldinger når der findes udstillere."});
        QCOMPARE(dmMain->cdsUdstiller.recordCount(), 8);

        // A failed show-list fetch says why and shows no list.
        m_sim.fault({{"path", "/oversigtJson.php"}, {"status", 500}});
        answerYes(2);
        form.btnSynchronize->click();
        const QList<DialogSeam::Shown> failed = DialogSeam::takeShown();
        QCOMPARE(failed.last().kind, int(Dialogs::dkWarning));
        QVERIFY(!shown(form.tsTilmeldingOversigt));
        QCOMPARE(form.syncBusy.value(), 0);
    }

    void participantsWindowUploadsAndTakesOver()
    {
        openShow();
        useSimulator();
        {
            auto c = Web::CreateWebClient();
            const int id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(*dmMain));
            QVERIFY2(id > 0, qPrintable(Web::LastWebError));
            set(QStringLiteral("StambogID"), id);
        }
        dmMain->UpdateSynchronizeStep(5);
        TDeltagerForm form;
        QTabWidget* tabs = form.pcMain;
        const auto shown = [tabs](QWidget* tab) { return tabs->isTabVisible(tabs->indexOf(tab)); };
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Tjek for anmeldelser hent/overfør"));
        QCOMPARE(form.lbSyncOrder->text(), QStringLiteral("3/4"));
        QVERIFY(!shown(form.tsEmails));

        answerYes(4);
        form.btnSynchronize->click();
        QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("127.0.0.1 er ajourført 1\r\n"));
        QCOMPARE(dmMain->GetSynchronizeStep(), 6);
        QVERIFY(shown(form.tsEmails));
        QCOMPARE(tabs->currentWidget(), form.tsEmails);
        QVERIFY(form.emailTab && form.emailTab->parentWidget() == form.tsEmails);
        QCOMPARE(requestsTo("POST", "/api/Exhibition/101/EntryForm"), 1);
        {
            // Opened again at step 6, the window offers the e-mail at once.
            TDeltagerForm again;
            QVERIFY(again.pcMain->isTabVisible(again.pcMain->indexOf(again.tsEmails)));
        }

        // Lets the simulator hold announced animals for the show. The same button that uploaded
        // the entries before now fetches those animals, and the online animals tab takes the place
        // of the e-mail tab.
        m_sim.control("POST", QStringLiteral("/announce"), {{"show", 101}});
        dmMain->UpdateSynchronizeStep(7);
        answerYes(2);
        form.btnSynchronize->click();
        QVERIFY(!shown(form.tsEmails));
        QVERIFY(shown(form.tsOnlineAnimals));
        QCOMPARE(tabs->currentWidget(), form.tsOnlineAnimals);
        QVERIFY(form.btnImportOnlineAnimals->isEnabled());
        QAbstractItemModel* model = form.grdTempDyr->model();
        QCOMPARE(model->rowCount(), 8);
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString header = model->headerData(c, Qt::Horizontal).toString();
            QVERIFY(header != QLatin1String("raceUQ") && header != QLatin1String("varlistUQ"));
            // Compares both ways for each column: foeddato must be editable and all the others
            // must not be.
            QCOMPARE(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), header == QLatin1String("foeddato"));
        }
        QCOMPARE(requestsTo("POST", "/api/Exhibition/101/EntryForm"), 1); // nothing uploaded this time

        answerYes(1);
        DialogSeam::takeShown();
        form.btnImportOnlineAnimals->click();
        QCOMPARE(DialogSeam::takeTexts(), (QStringList{"Ajourfør dyr oplysninger ?", "Dyr ajourført."}));
        QCOMPARE(dmMain->GetSynchronizeStep(), 8);
        QCOMPARE(form.syncBusy.value(), 0);
    }

    // A failed entries upload still offers the e-mail tab (the e-mails may be wanted all the same); the step stays,
    // and the e-mail sent from the tab then moves it.
    void participantsWindowOffersTheEmailsAfterAFailedUpload()
    {
        openShow();
        useSimulator();
        int id = 0;
        {
            auto c = Web::CreateWebClient();
            id = HerdBook::CreateShow(*c, HerdBook::ShowDocument(*dmMain));
            QVERIFY2(id > 0, qPrintable(Web::LastWebError));
            set(QStringLiteral("StambogID"), id);
        }
        dmMain->UpdateSynchronizeStep(6);
        const std::string upload = "/api/Exhibition/" + std::to_string(id) + "/EntryForm";
        // Limited to POST, so other requests to the same path are still answered as usual and only
        // the upload fails.
        m_sim.fault({{"path", upload}, {"method", "POST"}, {"status", 500}});
        TDeltagerForm form;
        QTabWidget* tabs = form.pcMain;
        answerYes(4);
        form.btnSynchronize->click();
        const QStringList texts = DialogSeam::takeTexts();
        QVERIFY(texts.last().startsWith(QStringLiteral("Tilmeldingerne blev ikke overført til 127.0.0.1.")));
        QCOMPARE(requestsTo("POST", upload), 1);
        QCOMPARE(dmMain->GetSynchronizeStep(), 6);
        QVERIFY(tabs->isTabVisible(tabs->indexOf(form.tsEmails)));
        QCOMPARE(tabs->currentWidget(), form.tsEmails);
        QCOMPARE(form.syncBusy.value(), 0);

        form.emailTab->emailButton()->click();
        // value(0) gives an empty string when no text was shown, where an index would go out of
        // range. section() keeps what stands before the first line break, as only that line is
        // fixed.
        QCOMPARE(DialogSeam::takeTexts().value(0).section(QStringLiteral("\r\n"), 0, 0),
                 QStringLiteral("e-mails afsendt [200]"));
        QCOMPARE(dmMain->GetSynchronizeStep(), 7);
    }

    void mainWindowMenuAndEntry02()
    {
        QTemporaryDir dir;
        QVERIFY(ShowFixture::installProgram(dir));
        useSimulator();
        UrlCatcher catcher;
        // The handler holds for the whole application and for https only. It is removed at the end
        // of the test, because the catcher is a local and must not be called after it is gone.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        uGlobal::Settings().EntrySystemBaseUrl = m_sim.value("ENTRY_BASE_URL");
        {
            TMainForm form;
            form.FirstStart = false;
            // Queued before btnDatabaseClick(), which waits in the modal database window until
            // this step has filled in the name and pressed OK.
            whenShown<TDatabaseForm>([](TDatabaseForm& db) {
                db.edDb->setText(QStringLiteral("Demo"));
                db.btnOkClick();
            });
            form.btnDatabaseClick();
            QVERIFY(dmMain);

            // The menu decides its entries as it opens.
            dmMain->UpdateSynchronizeStep(1);
            emit form.pmUdveksling->aboutToShow();
            QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Step=1 / id=0"));
            const QList<QAction*> entries = form.exchangeEntries();
            for (int i = 0; i < entries.size(); ++i)
                QCOMPARE(entries[i]->isEnabled(), i == 1);

            // Addresses that must not be opened: the same check as every request to the entry system, a warning
            // that never shows a password, and the step stays.
            const QString withUser = QUrl(m_sim.value("ENTRY_BASE_URL"))
                                         .adjusted(QUrl::RemoveUserInfo)
                                         .toString()
                                         .replace(QStringLiteral("https://"), QStringLiteral("https://ole:hemmelig@"));
            const QString plain =
                QString(m_sim.value("ENTRY_BASE_URL")).replace(QStringLiteral("https://"), QStringLiteral("http://"));
            // Three kinds of refusal: a scheme that is not a web address, an unencrypted http
            // address, and an https address carrying a user name and password.
            for (const QString& bad : {QStringLiteral("file:///etc/passwd"), plain, withUser}) {
                uGlobal::Settings().EntrySystemBaseUrl = bad;
                form.miOpretskueTilmeldingssystem->trigger();
                const DialogSeam::Shown warning = DialogSeam::takeShown().last();
                QCOMPARE(warning.kind, int(Dialogs::dkWarning));
                QVERIFY2(!warning.text.contains(QStringLiteral("hemmelig")), qPrintable(warning.text));
                QVERIFY2(warning.text.contains(QStringLiteral("EntrySystemBaseUrl")), qPrintable(warning.text));
                QCOMPARE(dmMain->GetSynchronizeStep(), 1);
                // Checked inside the loop, so that each bad address is seen by itself to open
                // nothing.
                QVERIFY(catcher.opened.isEmpty());
            }

            uGlobal::Settings().EntrySystemBaseUrl = m_sim.value("ENTRY_BASE_URL");
            form.miOpretskueTilmeldingssystem->trigger();
            QCOMPARE(catcher.opened, QStringList{m_sim.value("ENTRY_BASE_URL")});
            QCOMPARE(dmMain->GetSynchronizeStep(), 2);
            // Once more at step 2: the site opens, the step stays.
            form.miOpretskueTilmeldingssystem->trigger();
            QCOMPARE(dmMain->GetSynchronizeStep(), 2);
            emit form.pmUdveksling->aboutToShow();
            for (int i = 0; i < entries.size(); ++i)
                QCOMPARE(entries[i]->isEnabled(), i == 2);
            // Closes the show while the form still exists. The block ends before the handler is
            // unset, so nothing of the form is left by then.
            form.closeDataModule();
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // The steps of this work from the menu only, the steps of the other windows set as they leave them.
    void menuWalkThroughTheHerdBookSteps()
    {
        QTemporaryDir dir;
        QVERIFY(ShowFixture::installProgram(dir));
        useSimulator();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        uGlobal::Settings().EntrySystemBaseUrl = m_sim.value("ENTRY_BASE_URL");
        {
            TMainForm form;
            form.FirstStart = false;
            whenShown<TDatabaseForm>([](TDatabaseForm& db) {
                db.edDb->setText(QStringLiteral("Demo"));
                db.btnOkClick();
            });
            form.btnDatabaseClick();
            QVERIFY(dmMain);
            Tools::ShowPlan plan;
            plan.exhibitors = 3;
            plan.animals = 8;
            plan.points = true;
            plan.seed = 11;
            Tools::fillShow(*dmMain, plan);
            set(QStringLiteral("WebSynlig"), QDate(2026, 10, 1));

            dmMain->UpdateSynchronizeStep(1); // the standard synchronised
            expectMenu(form, 1, 0, 2);
            form.miOpretskueTilmeldingssystem->trigger();
            expectMenu(form, 2, 0, 3);

            dmMain->UpdateSynchronizeStep(3); // participants imported
            expectMenu(form, 3, 0, 4);
            answerYes(3);
            // Queued after the answers and before the trigger, because trigger() returns only when
            // the show window has closed. The window starts its flow by itself, and the timer
            // closes it once step 4 is reached.
            closeWhenStepIs<TUdstilForm>(4);
            form.miOpstskueSkueprogram->trigger();
            QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("Skue er oprettet i 127.0.0.1"));
            expectMenu(form, 4, 101, 5);

            dmMain->UpdateSynchronizeStep(5); // catalogue numbers given
            expectMenu(form, 5, 101, 6);
            // An update asks two questions where the creation asked three.
            answerYes(2);
            closeWhenStepIs<TUdstilForm>(6);
            form.miOverfrskueStambogsprogram->trigger();
            QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("Skue er ajourført i 127.0.0.1"));
            expectMenu(form, 6, 101, 7);

            dmMain->UpdateSynchronizeStep(10); // points typed, prizes computed
            expectMenu(form, 10, 101, 11);
            answerYes(1);
            closeWhenStepIs<TPraemieForm>(11);
            form.miUploadpointStambogssystem->trigger();
            QCOMPARE(DialogSeam::takeTexts().last(), QStringLiteral("127.0.0.1 er ajourført 1\r\n"));
            // Step 11 is the last: 0 demands that no entry is enabled any more.
            expectMenu(form, 11, 101, 0);

            // What the herd book holds is what the show holds.
            const json shows = m_sim.control("GET", QStringLiteral("/state")).at("shows");
            // One show only, so the update of step 6 changed the show created at step 4 and did
            // not add another.
            QCOMPARE(shows.size(), size_t(1));
            // The program's own document is turned into text and parsed again, because the two
            // sides are of different JSON types and can be compared only as the same one.
            QCOMPARE(shows[0].at("document"), json::parse(Json::toJson(HerdBook::ShowDocument(*dmMain)).toStdString()));
            QCOMPARE(shows[0].at("points"), json::parse(Json::toJson(HerdBook::PointDocument(*dmMain)).toStdString()));
            form.closeDataModule();
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
};

// Supplies main() with an application object, which the windows need. The .moc file is included
// below because the classes with Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(TestExchangeWindows)
#include "tst_exchangewindows.moc"
