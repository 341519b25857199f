// Catalogue numbers from the participants window: the button on the catalogue tab, the start when the window
// opens with doAssignNumbers, the wait window while it runs, and the grids afterwards.

#include "EntryTestSupport.h"

#include "app/frmMain.h"
#include "common/uGlobal.h"
#include "data/frmDb.h"
#include "entries/frmDeltagere.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DatasetTableView.h"
#include "widgets/frmWait.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace EntryTest;

class TestNumbering : public QObject
{
    Q_OBJECT

private:
    // Empty during the exchange test, which runs on the main window's own data module. dm then
    // points there instead, so the helpers that work through dm serve both set-ups.
    std::unique_ptr<ShowFixture> m_show;
    TdmMain* dm = nullptr;

    // Berg registers first, Andersen second; the sale class of Berg goes last.
    void makeShow()
    {
        // addAnimal names no exhibitor: the animals go to the one added last. The order of these
        // calls therefore gives S and A to Berg, and B and C to Andersen.
        addExhibitor(*dm, QStringLiteral("Berg"), QStringLiteral("Bo"));
        addAnimal(*dm, QStringLiteral("S"));
        addAnimal(*dm, QStringLiteral("A"));
        addExhibitor(*dm, QStringLiteral("Andersen"), QStringLiteral("Anna"));
        addAnimal(*dm, QStringLiteral("B"));
        // The one animal given a race and colour of its own. It is numbered after the A and B
        // animals, which take the helper's defaults.
        addAnimal(*dm, QStringLiteral("C"), QStringLiteral("Hermelin"), QStringLiteral("Sort"));
        DialogSeam::takeShown();
    }

    // The catalogue grid's rows as "number exhibitor class".
    static QStringList catalogueRows(TDeltagerForm& form)
    {
        QAbstractItemModel* model = form.grdKatalog->model();
        // Columns are found by field name, so the check does not depend on their position in the
        // grid. The cells come from the model of the view itself, whose row order is the one the
        // user sees.
        const auto* columns = form.grdKatalog->datasetModel();
        const int number = columns->columnOfField(QStringLiteral("Katalognr"));
        const int owner = columns->columnOfField(QStringLiteral("Udstiller"));
        const int klasse = columns->columnOfField(QStringLiteral("Klasse"));
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows << QStringList{model->index(row, number).data().toString(), model->index(row, owner).data().toString(),
                                model->index(row, klasse).data().toString()}
                        .join(QLatin1Char(' '));
        return rows;
    }

    static const QStringList& numbered()
    {
        // The order differs from that of entry (S, A, B, C) and from that of the classes (A, B, C,
        // S), so neither can pass by chance. Andersen's B comes before Berg's A by name, C follows
        // with its other race, and S is last although it was entered first.
        static const QStringList rows = {QStringLiteral("1 Andersen, Anna B"), QStringLiteral("2 Berg, Bo A"),
                                         QStringLiteral("3 Andersen, Anna C"), QStringLiteral("4 Berg, Bo S")};
        return rows;
    }

private slots:
    void init()
    {
        DialogSeam::enable();
        m_show = std::make_unique<ShowFixture>();
        dm = &m_show->open();
        // Done before makeShow enters animals in the classes S, A, B and C; the exchange test
        // keeps the same order.
        openAllClasses(*dm);
        DialogSeam::takeShown();
    }
    void cleanup()
    {
        // The show goes while the seam is still on, so a dialog raised by closing is caught, and
        // its record is dropped before the next test.
        m_show.reset();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }

    void buttonNumbersAndTheGridShowsNumberOrder()
    {
        makeShow();
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The button sits on this tab, and isVisible is true only when the window is shown and the
        // tab is the current one.
        form.pcMain->setCurrentWidget(form.tsKatalog);
        QVERIFY(form.btnTildel->isVisible());
        QCOMPARE(form.btnTildel->text(), QStringLiteral("&Tildel numre"));

        // What the wait window shows, looked at from inside the run (its repaints let timers through).
        QString caption;
        QStringList labels;
        // Armed before the click, since the click does not return until the run is over. It fires
        // once; if no wait window is visible at that moment, caption stays empty and the
        // comparison below fails.
        QTimer::singleShot(0, &form, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // The run creates the wait window itself, so the test has no pointer to it and
                // searches the top-level widgets by type.
                if (auto* wait = qobject_cast<TWaitForm*>(w); wait && wait->isVisible()) {
                    caption = wait->windowTitle();
                    labels = QStringList{wait->lbGruppeCaption->text(), wait->lbRaceCaption->text(),
                                         wait->lbVariantCaption->text()};
                }
            }
        });
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.btnTildel->click();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Ønsker du at tildele dyr katalog-nummer ?")});
        QCOMPARE(caption, QStringLiteral("Vent venligst"));
        QCOMPARE(labels,
                 (QStringList{QStringLiteral("Gruppe :"), QStringLiteral("Race :"), QStringLiteral("Variant :")}));

        QCOMPARE(catalogueRows(form), numbered());
        // The wait window and the hourglass are gone; the exhibitor grid shows the show as read again.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<TWaitForm*>(w) && w->isVisible()));
        // overrideCursor is null only when each cursor that was set has been restored, so this
        // also catches one left on the stack.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(form.grdUdstiller->model()->rowCount(), 2);
        QCOMPARE(form.grdDyr->model()->rowCount(), dm->cdsDyr.recordCount());
    }

    void openedWithDoAssignNumbersStartsTheRun()
    {
        makeShow();
        TDeltagerForm form;
        // The flag and the answer are both in place before show, because the run may start as soon
        // as events are handled, already during the wait for the window.
        form.doAssignNumbers = true;
        DialogSeam::pushAnswer(Dialogs::mrYes);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList texts; // gathered: the check runs once more after the wait
        // takeTexts empties the record, so a plain assignment would lose the text when the
        // condition is evaluated again.
        QTRY_VERIFY((texts += DialogSeam::takeTexts(), !texts.isEmpty()));
        QCOMPARE(texts, QStringList{QStringLiteral("Ønsker du at tildele dyr katalog-nummer ?")});
        // The flag is used up by the run, so showing the window again does not ask for another
        // one.
        QVERIFY(!form.doAssignNumbers);
        QCOMPARE(form.pcMain->currentWidget(), form.tsKatalog);
        QCOMPARE(catalogueRows(form), numbered());
    }

    void noAtTheQuestionLeavesTheNumbers()
    {
        makeShow();
        TDeltagerForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.pcMain->setCurrentWidget(form.tsKatalog);
        const QStringList before = catalogueRows(form);
        DialogSeam::pushAnswer(Dialogs::mrNo);
        form.btnTildel->click();
        // One dialog means the question alone: a no is not followed by a message.
        QCOMPARE(DialogSeam::takeTexts().size(), 1);
        QCOMPARE(catalogueRows(form), before);
    }

    // Exchange entry 05 opens the participants window, which numbers the show at once; the exchange then moves
    // from step 4 to 5.
    void exchangeEntryNumbersTheShow()
    {
        // The fixture's show is dropped first, since this test opens its database through the main
        // window and works on the global dmMain.
        m_show.reset();
        QTemporaryDir dir;
        QVERIFY(ShowFixture::installProgram(dir));
        TMainForm main;
        main.FirstStart = false;
        whenModal<TDatabaseForm>([](TDatabaseForm* db) {
            db->edDb->setText(QStringLiteral("Demo"));
            db->btnOkClick();
        });
        main.btnDatabaseClick();
        QVERIFY(dmMain);
        // makeShow and the other helpers write through dm, so it has to point at the main window's
        // module before they are called.
        dm = dmMain;
        openAllClasses(*dm);
        makeShow();
        // The move to 5 checked at the end needs the show to stand at 4 when the run finishes.
        dm->UpdateSynchronizeStep(4);

        // The window is closed once the run has put the list back in number order.
        QStringList rows;
        // Looks at the window and, as long as it is not ready, sets itself up again for a later
        // look. It is a named std::function because the body refers to itself, and it is captured
        // by reference, so it has to live until the trigger below returns.
        std::function<void(TDeltagerForm*)> closeWhenNumbered = [&](TDeltagerForm* form) {
            if (form->grdKatalog->datasetModel() && !dmMain->cdsDyrList.controlsDisabled() &&
                dmMain->cdsDyrList.orderFields().value(0) == QLatin1String("Katalognr") &&
                form->pcMain->currentWidget() == form->tsKatalog && catalogueRows(*form).value(0).startsWith('1')) {
                // Copied before reject, because the grid cannot be read once the window is gone.
                rows = catalogueRows(*form);
                form->reject();
                return;
            }
            whenModal<TDeltagerForm>(closeWhenNumbered);
        };
        // Set up before the trigger, which is held up in the modal window until the handler closes
        // it.
        whenModal<TDeltagerForm>(closeWhenNumbered);
        DialogSeam::pushAnswer(Dialogs::mrYes);
        main.miTildelKatalognumre->setEnabled(true); // as the exchange menu enables it at step 4
        main.miTildelKatalognumre->trigger();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Ønsker du at tildele dyr katalog-nummer ?")});
        QCOMPARE(rows, numbered());
        QCOMPARE(dmMain->GetSynchronizeStep(), 5);
        main.closeDataModule();
        // The module dm pointed at has just been closed. m_show is empty here, so the reset in
        // cleanup has nothing to do.
        dm = nullptr;
    }
};

QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
