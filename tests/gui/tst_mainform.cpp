/*
 * Drives the main window as a user would, from starting without a database to opening, editing,
 * leaving and reopening a show, on real database files in a temporary folder. Modal windows block
 * their caller, so whenShown queues what to do in them before the call that opens them. Message
 * boxes do not appear: DialogSeam takes answers queued in advance and records the texts for
 * checking. The window, the global dmMain and the settings in uGlobal share state, so init()
 * resets the settings before each test, and tests that need a show call installData and then
 * openDemo or the database window.
 */
#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/frmDb.h"
#include "entries/frmDeltagere.h"
#include "printing/frmPrint.h"
#include "show/frmUdstil.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox;

class TestMainForm : public QObject
{
    Q_OBJECT

private:
    // Runs `step` on the next modal window of type T as soon as it is shown.
    template <typename T> static void whenShown(std::function<void(T&)> step)
    {
        // Looks again every 50 ms until the active modal window is a T, so no window yet, or
        // another one on top, does not use up the step. The step runs inside that window's own
        // event loop and has to close it, or the call that opened it never returns.
        QTimer::singleShot(50, [step] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!window) {
                whenShown<T>(step);
                return;
            }
            step(*window);
        });
    }

    // A program folder in `dir` with the shipped data files, as the installation leaves it.
    static void installData(const QTemporaryDir& dir)
    {
        // The folder must exist before the copying below, as QFile::copy does not create it.
        QDir().mkpath(dir.filePath(QStringLiteral("prog/Data")));
        // The path passed is that of the program, and the data folder is derived from it:
        // prog/skue gives prog/Data.
        uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        for (const char* f : {"SKUE - TOM.GDB", "STANDARD.GDB", "MEDLEM.FDB"}) {
            const QString name = QString::fromLatin1(f);
            QFile::copy(QStringLiteral(SKUE_DATA_DIR "/") + name, uGlobal::Folders().DataFolder + name);
            // QFile::copy carries the permissions over from the source, which may be read-only;
            // the tests need to write to the copies.
            QFile::setPermissions(uGlobal::Folders().DataFolder + name, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // Opens a new show "Demo" in the window through the database window, with retries that take no time.
    static TdmMain& openDemo(TMainForm& form, qint64& now)
    {
        // Otherwise the first show of the window would start the database flow by itself, on top
        // of the one run here.
        form.FirstStart = false;
        whenShown<TDatabaseForm>([](TDatabaseForm& db) {
            db.edDb->setText(QStringLiteral("Demo"));
            db.btnOkClick();
        });
        form.btnDatabaseClick();
        // The function returns a reference to *dmMain, so going on without a data module would
        // dereference null.
        if (!dmMain)
            qFatal("the show did not open");
        // The clock reads `now` and the wait only adds to it, so a retry that waits 500 ms moves
        // the clock by 500 and takes no real time. The lambdas refer to the caller's variable,
        // which must therefore live for as long as the show can still retry.
        dmMain->setRetryEnvironment({[&now] { return now; }, [&now](int ms) { now += ms; }, [](int) { return 0; }});
        return *dmMain;
    }

    // Another user's statement on the show database: the first column of its rows, when it has any.
    static QStringList inShow(const QString& sql, std::initializer_list<Fb::Value> params = {})
    {
        // A connection and transaction of its own, separate from those of the window, so it sees
        // only what has been committed. This lets the tests tell work that was written from work
        // that is still in memory.
        Fb::Database db;
        db.setDatabaseName(uGlobal::Folders().DataFolder + QStringLiteral("Demo/SKUE.GDB"));
        db.setParams(Data::DataStore::connectionParams(QStringLiteral("masterkey")));
        db.connect();
        Fb::Transaction tr(db);
        Fb::Statement q(tr, sql);
        q.execute(params);
        QStringList rows;
        // A delete has no result columns and so nothing to fetch; the list stays empty.
        if (q.columnCount() > 0) {
            while (q.fetch())
                rows << q.value(0).toString();
        }
        // Makes a delete visible to the window's connection; without the commit the row would
        // still be there for it.
        tr.commit();
        return rows;
    }

    // With write-through off (as the print and prize windows leave it), an exhibitor is changed after
    // another user has deleted it, and a judge is added: the exhibitor can never be written.
    static void changeADeletedExhibitor(TdmMain& dm)
    {
        Data::Dataset& exhibitors = dm.cdsUdstiller;
        // Write-through has to be on for the first post, so that the exhibitor really is in the
        // database and the delete below has a row to remove.
        dm.GeneralAfterPostActive = true;
        exhibitors.append();
        exhibitors.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Jensen"));
        exhibitors.post();
        inShow(QStringLiteral("delete from \"Udstiller\" where \"Uniquekey\" = ?"),
               {exhibitors.field(QStringLiteral("Uniquekey")).asString()});
        // From here on posts stay in memory. The edit of the phone number therefore succeeds now
        // and fails only when the show is written.
        dm.GeneralAfterPostActive = false;
        exhibitors.edit();
        exhibitors.field(QStringLiteral("Telefon")).setValue(QStringLiteral("12345678"));
        exhibitors.post();
        // Added after the exhibitor so that the tests can see whether one failing row keeps other
        // work from being written.
        dm.cdsDommere.append();
        dm.cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Hansen"));
        dm.cdsDommere.post();
    }

private slots:
    // Test mode redirects the standard locations to separate folders, so running the tests leaves
    // the user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Turned on before each test, because a message box shown for real would wait for a click
        // that never comes.
        DialogSeam::enable();
        uGlobal::ResetToDefaults();
    }
    void cleanup() { DialogSeam::disable(); }

    void stateWithoutADatabase()
    {
        uGlobal::Settings().Username = QStringLiteral("bruger"); // a user name alone shows nothing
        TMainForm form;
        // Queued before show(), because showing the window for the first time opens the database
        // window by itself.
        whenShown<TDatabaseForm>([](TDatabaseForm& db) { db.btnCancel->click(); }); // "&Luk" at start
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vizav Rodor uverove"));
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        for (QPushButton* b :
             {form.btnUdstil, form.btnDeltager, form.btnUdskrifter, form.btnPoint, form.btnPokal, form.btnPraemie})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QAction* a : {form.miSkue, form.miDeltagere, form.miPokal, form.miPoint, form.miPraemie, form.miUdskrifter,
                           form.miRacerogvarianter, form.miMedlemmer})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // Choosing a database and closing the program are the two things that must stay possible
        // without a show.
        QVERIFY(form.miDBSkift->isEnabled());
        QVERIFY(form.miClose->isEnabled());
        QVERIFY(form.btnSynchronize->isHidden());

        // The first show runs the database flow once; cancelled, it leaves the window without a database.
        QTRY_VERIFY(!form.FirstStart);
        // FirstStart can change while the database window is still up, so its closing is awaited
        // as well before the state is checked again.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!form.btnUdstil->isEnabled());
        QCOMPARE(form.windowTitle(), QStringLiteral("Vizav Rodor uverove"));
    }

    void captionsAndMenus()
    {
        TMainForm form;
        QCOMPARE(form.btnUdstil->text(), QStringLiteral("&Skues\noplysninger"));
        QCOMPARE(form.btnDeltager->text(), QStringLiteral("&Deltager\noplysninger"));
        QCOMPARE(form.btnPoint->text(), QStringLiteral("&Point\nindtastning"));
        QCOMPARE(form.btnPokal->text(), QStringLiteral("Po&kal\nindtastning"));
        QCOMPARE(form.btnPraemie->text(), QStringLiteral("Præ&mie\nberegning"));
        QCOMPARE(form.btnUdskrifter->text(), QStringLiteral("Udskri&fter"));
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Udveksling"));
        QCOMPARE(form.lbForening->text(), QStringLiteral("Rodor uverove - Havreholm"));

        // The "&" marks the access key: the digit itself for entries 1 to 9, and a letter, B and
        // U, for 10 and 11.
        const QStringList expected = {
            "0&1. Synkroniser racedatabase",
            "0&2. Opret skue i Tilmeldingssystem",
            "0&3. (1) Hent udstillere og tilmeldinger fra Tilmeldingssystem",
            "0&4. (2) Opsæt skue og opret i stambog",
            "0&5. Tildel Katalognumre",
            "0&6. (2.A) Overfør tilmeldinger til Stambogsprogram",
            "0&7. (3) Udsend e-mail til deltagerne",
            "0&8. (4) Hent anmeldelser fra Stambogssystem",
            "0&9. Indtast point",
            "10. &Beregn præmier",
            "11. (5) &Upload point til Stambogssystem",
        };
        QStringList captions;
        for (QAction* a : form.pmUdveksling->actions())
            captions << a->text();
        // Comparing the whole list fixes the order as well, and shows that the menu holds nothing
        // else: a separator would add an empty caption.
        QCOMPARE(captions, expected);

        // Without a database every exchange entry stays disabled, whatever the mouse does.
        form.btnSynchronizeMouseEnter();
        for (QAction* a : form.exchangeEntries())
            QVERIFY(!a->isEnabled());
        // Moving the mouse over the button replaces its caption "Udveksling" with the current step
        // and id, both 0 without a show.
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Step=0 / id=0"));
    }

    void closeAsksFirst()
    {
        TMainForm form;
        form.FirstStart = false;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Drops whatever was recorded while the window was opening, so that the count below covers
        // the two attempts to close and nothing else.
        DialogSeam::takeShown();

        // The answer must be queued first: close() asks at once and returns only when it has an
        // answer. With mrNo it returns false and the window stays.
        DialogSeam::pushAnswer(Dialogs::mrNo);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        DialogSeam::pushAnswer(Dialogs::mrYes);
        QVERIFY(form.close());

        const auto shown = DialogSeam::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("Ønsker du at lukke at afslutte programmet ?"));
        QCOMPARE(shown[0].kind, int(Dialogs::dkConfirmation));
    }

    void onlyWebAndMailAddressesAreOpened()
    {
        uGlobal::Settings().AssociationWebAddress = QStringLiteral("file:///etc/passwd");
        TMainForm form;
        form.FirstStart = false;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        DialogSeam::takeShown();
        QTest::mouseClick(form.lbForening, Qt::LeftButton);
        const QStringList texts = DialogSeam::takeTexts();
        // The refusal is reported with the address in it, so a wrong setting is noticed instead of
        // the click doing nothing.
        QCOMPARE(texts, QStringList{QStringLiteral("Adressen \"file:///etc/passwd\" kan ikke åbnes.")});
    }

    void fromStartToAnOpenShowAndBack()
    {
        // Declared outside the inner block because the second window needs the same folder after
        // the first one is gone.
        QTemporaryDir dir;
        installData(dir);
        {
            TMainForm form;
            whenShown<TDatabaseForm>([](TDatabaseForm& db) {
                // installData copies only the data files and makes no show, so the window starts
                // on creating a new one.
                QVERIFY(db.rbNew->isChecked()); // nothing to open yet
                db.edDb->setText(QStringLiteral("Demo"));
                db.btnOkClick();
            });
            form.show();
            // The show is created and read within this wait, which can take much longer than the
            // default timeout of QTRY_VERIFY.
            QTRY_VERIFY_WITH_TIMEOUT(form.databaseOpen(), 20000);
            QCOMPARE(form.windowTitle(), QStringLiteral("Skue: Demo"));
            QVERIFY(form.btnUdstil->isEnabled());
            QVERIFY(form.miMedlemmer->isEnabled());
            QVERIFY(form.btnSynchronize->isHidden()); // no herd-book user

            bool edited = false;
            whenShown<TUdstilForm>([&edited](TUdstilForm& show) {
                // The first edit field on the page; the value read back from cdsSkue at the end of
                // the test confirms which database field it belongs to.
                auto* place = show.tsSkue->findChildren<QLineEdit*>().value(0);
                place->setFocus();
                place->selectAll();
                QTest::keyClicks(place, QStringLiteral("Demohallen"));
                edited = true;
                show.close();
            });
            form.btnUdstilClick();
            // btnUdstilClick returns after the modal window has closed, so the flag is settled by
            // now. Without this check the test could pass the click without the step ever having
            // run.
            QVERIFY(edited);
            QVERIFY(form.btnUdstil->isEnabled());
            DialogSeam::pushAnswer(Dialogs::mrYes);
            QVERIFY(form.close());
            // Closing the window also takes the data module down, so the second window has to read
            // everything from the file again.
            QVERIFY(!dmMain);
        }
        TMainForm again;
        whenShown<TDatabaseForm>([](TDatabaseForm& db) {
            // This window never had "Demo" typed into it; the name was remembered when the first
            // window opened the show.
            QCOMPARE(db.Databasename(), QStringLiteral("Demo")); // the one opened last
            db.btnOkClick();
        });
        again.show();
        QTRY_VERIFY_WITH_TIMEOUT(again.databaseOpen(), 20000);
        // The text was typed in the first window and never saved explicitly, so finding it here
        // proves that leaving the field, the window or the show wrote it.
        QCOMPARE(dmMain->cdsSkue.field(QStringLiteral("Skue")).asString(), QStringLiteral("Demohallen"));
        DialogSeam::pushAnswer(Dialogs::mrYes);
        again.close();
    }

    // "Udskri&fter" is a button and a menu entry with the same key: Alt+F opens the printouts at the first press.
    void altFOpensThePrintoutsAtOnce()
    {
        QTemporaryDir dir;
        installData(dir);
        TMainForm form;
        qint64 now = 0;
        openDemo(form, now);
        form.show();
        // Shortcuts work only in the active window, so the key press must wait until this one is
        // active.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        bool opened = false;
        whenShown<TPrintForm>([&opened](TPrintForm& print) {
            opened = true;
            print.reject();
        });
        // When two enabled owners share a key, Qt regards it as ambiguous and triggers neither at
        // the first press. A single press must be enough here, although both the button and the
        // menu entry carry the key.
        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(opened);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        DialogSeam::pushAnswer(Dialogs::mrYes);
        QVERIFY(form.close());
    }

    // Leaving a show whose work cannot all be written: a message, the show stays open with nothing lost, and
    // leaving again gives the rest up. The refused edit is an exhibitor without a surname still being typed;
    // the failing write an exhibitor changed with write-through off (as the prize window leaves it) after
    // another user deleted it, followed by a judge that is written all the same.
    void leavingWithUnwrittenWork_data()
    {
        // The two flags give four cases: what cannot be written, combined with the way the show is
        // left.
        QTest::addColumn<bool>("refusedEdit");
        QTest::addColumn<bool>("quitting"); // otherwise "&Skift, opret eller slet"
        QTest::newRow("refused edit, quitting") << true << true;
        QTest::newRow("failing write, quitting") << false << true;
        QTest::newRow("refused edit, another show") << true << false;
        QTest::newRow("failing write, another show") << false << false;
    }
    void leavingWithUnwrittenWork()
    {
        QFETCH(bool, refusedEdit);
        QFETCH(bool, quitting);
        QTemporaryDir dir;
        installData(dir);
        TMainForm form;
        qint64 now = 0;
        TdmMain& dm = openDemo(form, now);
        Data::Dataset& exhibitors = dm.cdsUdstiller;
        const QString question = QStringLiteral("Ønsker du at lukke at afslutte programmet ?");
        QString reason;
        if (refusedEdit) {
            // The new exhibitor is never posted, so the row is still being edited when the show is
            // left and the attempt to post it is what gets refused.
            exhibitors.append();
            exhibitors.field(QStringLiteral("Fornavn")).setValue(QStringLiteral("Åse"));
            reason = QStringLiteral("cdsUdstiller: Posten, der er under redigering, blev afvist.");
        } else {
            changeADeletedExhibitor(dm);
            reason = QStringLiteral("cdsUdstiller: Posten findes ikke længere i databasen (rettet eller slettet af "
                                    "en anden bruger).");
        }
        // Setting up the unwritten work may have recorded messages of its own; the exact lists
        // below must begin with the attempt to leave.
        DialogSeam::takeShown();

        // The first attempt: told why, and the show stays as it was.
        if (quitting) {
            DialogSeam::pushAnswer(Dialogs::mrYes);
            QVERIFY(!form.close());
        } else {
            form.btnDatabaseClick(); // never reaches the database window: the show is still open
        }
        // Read once and kept, because taking the messages empties the record and the texts and the
        // kind are both checked.
        const auto shown = DialogSeam::takeShown();
        QStringList expected;
        // The messages must come in this order: the question when quitting, then the refusal of
        // the row being edited, then the summary with the reason. Switching shows asks nothing the
        // first time, so for a failing write it gives the summary alone.
        if (quitting)
            expected << question;
        if (refusedEdit) // a new exhibitor: the message says how to give it up
            expected << QStringLiteral("Du skal udfylde efternavn\r\nTryk Esc for at fortryde den nye udstiller.");
        expected << QStringLiteral("Ikke alle ændringer kunne gemmes, så skuet er stadig åbent:\r\n") + reason +
                        QStringLiteral("\r\nRet ændringerne, eller luk skuet igen for at kassere dem.");
        QStringList texts;
        for (const auto& s : shown)
            texts << s.text;
        QCOMPARE(texts, expected);
        QCOMPARE(shown.last().kind, int(Dialogs::dkError));
        QVERIFY(form.databaseOpen());
        // The same data module as before, not one opened afresh, which would have lost the
        // unwritten rows.
        QCOMPARE(dmMain, &dm);
        QCOMPARE(form.windowTitle(), QStringLiteral("Skue: Demo"));
        QVERIFY(form.btnDeltager->isEnabled());
        if (refusedEdit) {
            // The row is still in insert state with its first name, so the user can add the
            // surname and carry on.
            QCOMPARE(exhibitors.state(), Data::DatasetState::Insert);
            QCOMPARE(exhibitors.field(QStringLiteral("Fornavn")).asString(), QStringLiteral("Åse"));
        } else {
            QVERIFY(exhibitors.store()->hasChanges());
            QCOMPARE(exhibitors.field(QStringLiteral("Telefon")).asString(), QStringLiteral("12345678"));
            // The judge came after the failing exhibitor and is in the database all the same: one
            // bad row does not hold back the others.
            QCOMPARE(inShow(QStringLiteral("select \"Navn\" from \"Dommere\"")), QStringList{"Hansen"});
            // The windows still open, on the rows as they are, so that the work can be put right.
            bool opened = false;
            whenShown<TDeltagerForm>([&opened](TDeltagerForm& window) {
                opened = true;
                window.close();
            });
            form.btnDeltagerClick();
            QVERIFY(opened);
            // Opening and closing another window must neither try the failing write again nor drop
            // it; the pending change is still there afterwards.
            QVERIFY(DialogSeam::takeShown().isEmpty());
            QVERIFY(exhibitors.store()->hasChanges());
        }

        // The second attempt gives the rest up.
        if (quitting) {
            DialogSeam::pushAnswer(Dialogs::mrYes);
            QVERIFY(form.close());
            // Only the question this time. The failure was already reported at the first attempt,
            // so quitting again counts as consent to lose the rest.
            QCOMPARE(DialogSeam::takeTexts(), QStringList{question});
        } else {
            const QString discard =
                QStringLiteral("Ændringer, som ikke kunne gemmes, bliver kasseret. Ønsker du at fortsætte ?");
            // When switching shows, the second attempt asks before discarding. Answering no keeps
            // the show open, and the same question comes again the next time.
            DialogSeam::pushAnswer(Dialogs::mrNo);
            form.btnDatabaseClick();
            QCOMPARE(DialogSeam::takeTexts(), QStringList{discard});
            QVERIFY(form.databaseOpen());
            DialogSeam::pushAnswer(Dialogs::mrYes);
            // After the yes the old show is closed and the database window opens. Cancelling it
            // leaves the main window without a show, hence the plain title.
            whenShown<TDatabaseForm>([](TDatabaseForm& db) { db.btnCancel->click(); });
            form.btnDatabaseClick();
            QCOMPARE(DialogSeam::takeTexts(), QStringList{discard});
            QCOMPARE(form.windowTitle(), QStringLiteral("Vizav Rodor uverove"));
        }
        QVERIFY(!form.databaseOpen());
        QVERIFY(!dmMain);
        QVERIFY(!form.btnDeltager->isEnabled());
        // Empty in all four cases: the refused exhibitor was never written, and the deleted one
        // must not be put back by the pending edit.
        QCOMPARE(inShow(QStringLiteral("select \"Efternavn\" from \"Udstiller\"")), QStringList{});
    }

    // Reading the show afresh (as the print and prize windows will) writes everything first; a failure
    // keeps the show open, and trying again tries to write again rather than giving anything up.
    void reopeningWritesFirstAndKeepsTheShowOnAFailure()
    {
        QTemporaryDir dir;
        installData(dir);
        TMainForm form;
        qint64 now = 0;
        TdmMain& dm = openDemo(form, now);
        // With write-through off the judge exists only in memory, so finding it in the database
        // later proves that closing wrote it.
        dm.GeneralAfterPostActive = false;
        dm.cdsDommere.append();
        dm.cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Andersen"));
        dm.cdsDommere.post();
        DialogSeam::takeShown();
        QVERIFY(form.closeDataModule(TMainForm::AfterClose::Reopen));
        QVERIFY(DialogSeam::takeShown().isEmpty());
        QCOMPARE(dmMain, &dm);
        QVERIFY(dm.isOpen());
        // Exactly one: the judge was neither lost before the rows were read again nor doubled by
        // it.
        QCOMPARE(dm.cdsDommere.recordCount(), 1); // read again from the database
        QCOMPARE(inShow(QStringLiteral("select \"Navn\" from \"Dommere\"")), QStringList{"Andersen"});

        changeADeletedExhibitor(dm);
        // Two attempts, because leaving a show gives up at the second. Reopening must fail in the
        // same way each time and keep the pending change.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(!form.closeDataModule(TMainForm::AfterClose::Reopen));
            const QStringList texts = DialogSeam::takeTexts();
            // One message for each attempt, with no question about discarding anything.
            QCOMPARE(texts.size(), 1);
            QVERIFY(texts[0].startsWith(QStringLiteral("Ikke alle ændringer kunne gemmes")));
            QVERIFY(form.databaseOpen());
            QVERIFY(dm.isOpen());
            QVERIFY(dm.cdsUdstiller.store()->hasChanges());
        }
        // Hansen was written by a failing attempt and is listed once, so the second attempt did
        // not write the judge again.
        QCOMPARE(inShow(QStringLiteral("select \"Navn\" from \"Dommere\" order by 1")),
                 (QStringList{"Andersen", "Hansen"}));

        // Quitting after that gives the rest up.
        DialogSeam::pushAnswer(Dialogs::mrYes);
        QVERIFY(form.close());
        QVERIFY(!dmMain);
    }

    void anErrorWhileOpeningLeavesNoDatabase()
    {
        QTemporaryDir dir;
        // A folder in Data with a SKUE.GDB in it is listed as a show, so this one can be chosen
        // although its file is no database.
        QDir().mkpath(dir.filePath(QStringLiteral("prog/Data/Broken")));
        uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        QFile junk(uGlobal::Folders().DataFolder + QStringLiteral("Broken/SKUE.GDB"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a database");
        // Closing flushes the bytes to disk and releases the file before the program tries to open
        // it.
        junk.close();
        TMainForm form;
        form.FirstStart = false;
        whenShown<TDatabaseForm>([](TDatabaseForm& db) {
            // "Broken" is the only show in this fresh folder, so it is the first row of the list.
            db.lbDb->setCurrentRow(0);
            db.btnOkClick();
        });
        DialogSeam::takeShown();
        form.btnDatabaseClick();
        const auto shown = DialogSeam::takeShown();
        // One error message and no more, after which the window must look just as it does before
        // any show is opened: no data module, the plain title and disabled buttons.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, int(Dialogs::dkError));
        QVERIFY(!form.databaseOpen());
        QVERIFY(!dmMain);
        QCOMPARE(form.windowTitle(), QStringLiteral("Vizav Rodor uverove"));
        QVERIFY(!form.btnUdstil->isEnabled());
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
