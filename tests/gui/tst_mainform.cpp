#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/frmDb.h"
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
        QTimer::singleShot(50, [step] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!window) {
                whenShown<T>(step);
                return;
            }
            step(*window);
        });
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        DialogSeam::enable();
        uGlobal::ResetToDefaults();
    }
    void cleanup() { DialogSeam::disable(); }

    void stateWithoutADatabase()
    {
        uGlobal::Settings().Username = QStringLiteral("bruger"); // a user name alone shows nothing
        TMainForm form;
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
        QVERIFY(form.miDBSkift->isEnabled());
        QVERIFY(form.miClose->isEnabled());
        QVERIFY(form.btnSynchronize->isHidden());

        // The first show runs the database flow once; cancelled, it leaves the window without a database.
        QTRY_VERIFY(!form.FirstStart);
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
        QCOMPARE(captions, expected);

        // Without a database every exchange entry stays disabled, whatever the mouse does.
        form.btnSynchronizeMouseEnter();
        for (QAction* a : form.exchangeEntries())
            QVERIFY(!a->isEnabled());
        QCOMPARE(form.btnSynchronize->text(), QStringLiteral("Step=0 / id=0"));
    }

    void closeAsksFirst()
    {
        TMainForm form;
        form.FirstStart = false;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        DialogSeam::takeShown();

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
        QCOMPARE(texts, QStringList{QStringLiteral("Adressen \"file:///etc/passwd\" kan ikke åbnes.")});
    }

    void fromStartToAnOpenShowAndBack()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("prog/Data")));
        uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        for (const char* f : {"SKUE - TOM.GDB", "STANDARD.GDB", "MEDLEM.FDB"}) {
            const QString name = QString::fromLatin1(f);
            QFile::copy(QStringLiteral(SKUE_DATA_DIR "/") + name, uGlobal::Folders().DataFolder + name);
            QFile::setPermissions(uGlobal::Folders().DataFolder + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        {
            TMainForm form;
            whenShown<TDatabaseForm>([](TDatabaseForm& db) {
                QVERIFY(db.rbNew->isChecked()); // nothing to open yet
                db.edDb->setText(QStringLiteral("Demo"));
                db.btnOkClick();
            });
            form.show();
            QTRY_VERIFY_WITH_TIMEOUT(form.databaseOpen(), 20000);
            QCOMPARE(form.windowTitle(), QStringLiteral("Skue: Demo"));
            QVERIFY(form.btnUdstil->isEnabled());
            QVERIFY(form.miMedlemmer->isEnabled());
            QVERIFY(form.btnSynchronize->isHidden()); // no herd-book user

            bool edited = false;
            whenShown<TUdstilForm>([&edited](TUdstilForm& show) {
                auto* place = show.tsSkue->findChildren<QLineEdit*>().value(0);
                place->setFocus();
                place->selectAll();
                QTest::keyClicks(place, QStringLiteral("Demohallen"));
                edited = true;
                show.close();
            });
            form.btnUdstilClick();
            QVERIFY(edited);
            QVERIFY(form.btnUdstil->isEnabled());
            DialogSeam::pushAnswer(Dialogs::mrYes);
            QVERIFY(form.close());
            QVERIFY(!dmMain);
        }
        TMainForm again;
        whenShown<TDatabaseForm>([](TDatabaseForm& db) {
            QCOMPARE(db.Databasename(), QStringLiteral("Demo")); // the one opened last
            db.btnOkClick();
        });
        again.show();
        QTRY_VERIFY_WITH_TIMEOUT(again.databaseOpen(), 20000);
        QCOMPARE(dmMain->cdsSkue.field(QStringLiteral("Skue")).asString(), QStringLiteral("Demohallen"));
        DialogSeam::pushAnswer(Dialogs::mrYes);
        again.close();
    }

    void anErrorWhileOpeningLeavesNoDatabase()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("prog/Data/Broken")));
        uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        QFile junk(uGlobal::Folders().DataFolder + QStringLiteral("Broken/SKUE.GDB"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a database");
        junk.close();
        TMainForm form;
        form.FirstStart = false;
        whenShown<TDatabaseForm>([](TDatabaseForm& db) {
            db.lbDb->setCurrentRow(0);
            db.btnOkClick();
        });
        DialogSeam::takeShown();
        form.btnDatabaseClick();
        const auto shown = DialogSeam::takeShown();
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
