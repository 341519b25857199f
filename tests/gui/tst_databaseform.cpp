/*
 * Drives the window that picks or creates a show database, by setting its widgets and calling its
 * click handlers directly, without showing it. Each test starts from an empty temporary program
 * folder, puts show folders or settings in place, and only then constructs the form, whose
 * starting state is taken from them. Messages go through DialogSeam, which records the texts and
 * hands out answers queued beforehand, so no dialog waits for a user. One test goes further and
 * opens the database that the form's choice leads to.
 */
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/uGlobal.h"
#include "data/DatabaseFlow.h"
#include "data/dmMainDb.h"
#include "data/frmDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox;

namespace {
// Makes a folder with a one-byte SKUE.GDB, enough for the form to list it as a show but not a
// database that can be opened. The name is appended directly, so dataFolder must end in a slash.
void makeShow(const QString& dataFolder, const QString& name)
{
    QDir(dataFolder).mkpath(name);
    QFile f(dataFolder + name + QStringLiteral("/SKUE.GDB"));
    f.open(QIODevice::WriteOnly);
    f.write("x");
}
} // namespace

// Qt Test calls init() and cleanup() around every test function, and around every row of
// okChecksTheChoice(), so no show or setting passes from one to the next.
class TestDatabaseForm : public QObject
{
    Q_OBJECT

private:
    // Owned by hand: made in init(), deleted in cleanup(), which also removes the folder from
    // disk.
    QTemporaryDir* m_dir = nullptr;
    // Asks uGlobal anew on each call, so it follows a later InitPaths() within the same test.
    QString data() const { return uGlobal::Folders().DataFolder; }

private slots:
    // Test mode points QStandardPaths at separate locations, away from the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        DialogSeam::enable();
        m_dir = new QTemporaryDir;
        QDir().mkpath(m_dir->filePath(QStringLiteral("prog")));
        // Takes the path of the program file, not its folder; no file named skue has to exist
        // there. The paths are process-wide, so each test sets them again.
        uGlobal::InitPaths(m_dir->filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
    }
    // Runs after a failed check too, so the seam is switched off and the folder removed either
    // way.
    void cleanup()
    {
        DialogSeam::disable();
        delete m_dir;
    }

    void firstStartWithoutSettings()
    {
        TDatabaseForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Vælg database"));
        QVERIFY(form.rbSettingsDataLocal->isChecked());
        QVERIFY(!form.edtSettingsDataServer->isEnabled());
        QVERIFY(form.edtSettingsDataDatabasePath1->isEnabled());
        QCOMPARE(form.edtSettingsDataServer->text(), QStringLiteral("SERVERNAVN"));
        QCOMPARE(form.cbSettingsDataProtocol->currentText(), QStringLiteral("TCP"));
        QCOMPARE(form.edtSettingsDataDatabasePath1->text(), uGlobal::Folders().ProgramFolder + QStringLiteral("Data/"));
        // Without the C++ escapes the text is \\SERVERNAVN\SHARENAVN.
        QCOMPARE(form.edtSettingsDataDatabasePath2->text(), QStringLiteral("\\\\SERVERNAVN\\SHARENAVN"));
        QCOMPARE(form.lbDb->count(), 0);
        QVERIFY(!form.rbOpen->isEnabled());
        QVERIFY(form.rbNew->isChecked());
        QVERIFY(form.edDb->isEnabled());
        QCOMPARE(form.rbNew->text(), QStringLiteral("Ny database (tom, m. standard oplysninger)"));
        QVERIFY(form.lbVersion->text().startsWith(QStringLiteral("Version ")));
        QCOMPARE(form.edPassword->echoMode(), QLineEdit::Password);
    }

    void theFirstShowIsOfferedWhileThereIsNone()
    {
        const QString offered = QStringLiteral("Skue %1").arg(QDate::currentDate().year());
        {
            TDatabaseForm form;
            QVERIFY(form.lbFirstShow->isVisibleTo(&form));
            QCOMPARE(form.edDb->text(), offered);
            QCOMPARE(form.edDb->selectedText(), offered); // typing replaces the offer
            // Drops whatever was recorded so far, so that the comparison below sees only what the
            // click shows.
            DialogSeam::takeShown();
            form.btnOkClick();
            QCOMPARE(DialogSeam::takeTexts(), QStringList());
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QVERIFY(form.isNew());
            QCOMPARE(form.Databasename(), offered);
        }
        // One show on disk is enough to end the offer: the label goes and the name field starts
        // empty.
        makeShow(data(), QStringLiteral("Fyn"));
        TDatabaseForm form;
        QVERIFY(!form.lbFirstShow->isVisibleTo(&form));
        QCOMPARE(form.edDb->text(), QString());
    }

    // The installed program's first start with an empty home: the shipped files are copied into the user's data
    // folder, the window offers the first show, and Ok makes it from the copied template and opens it.
    void firstStartOfAnInstalledProgramMakesTheFirstShow()
    {
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("home"))));
        // A failing QVERIFY returns from the function at once; the guard puts HOME back on that
        // way out as well.
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
        QDir().mkpath(m_dir->filePath(QStringLiteral("usr/bin")));
        QDir().mkpath(m_dir->filePath(QStringLiteral("usr/share/skue")));
        for (const char* name : {"SKUE - TOM.GDB", "STANDARD.GDB", "MEDLEM.FDB"})
            QVERIFY(QFile::copy(QStringLiteral(SKUE_DATA_DIR "/") + QLatin1String(name),
                                m_dir->filePath(QStringLiteral("usr/share/skue/")) + QLatin1String(name)));
        // Replaces the paths set by init(). HOME must already be changed here, since the data
        // folder is expected below it.
        uGlobal::InitPaths(m_dir->filePath(QStringLiteral("usr/bin/skue")));
        uGlobal::ResetToDefaults();
        QVERIFY(data().startsWith(m_dir->filePath(QStringLiteral("home/"))));

        TDatabaseForm form;
        QVERIFY(form.lbFirstShow->isVisibleTo(&form));
        DialogSeam::takeShown();
        form.btnOkClick();
        QCOMPARE(DialogSeam::takeTexts(), QStringList());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // Accepting the form only yields a name and a choice; the database is made by this call,
        // with true for a new show.
        std::unique_ptr<TdmMain> dm = Data::OpenShowDatabase({form.Databasename(), true, QString()});
        QVERIFY(QFile::exists(data() + form.Databasename() + QStringLiteral("/SKUE.GDB")));
        QCOMPARE(dm->cdsSkue.recordCount(), 1);
        QVERIFY(dm->cdsGruppe.recordCount() > 0); // the shipped standard
        dm.reset();
        QCOMPARE(uGlobal::ReadLastDatabase(), form.Databasename());
        // Nothing may be written beside the installed program.
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("usr/bin"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // The stored name is matched without regard to case and the folder's spelling wins: "beta"
    // selects "Beta". A stored name with no folder, "Gamma", selects nothing.
    void lastDatabaseIsPreselected()
    {
        makeShow(data(), QStringLiteral("Alfa"));
        makeShow(data(), QStringLiteral("Beta"));
        uGlobal::WriteLastDatabase(QStringLiteral("beta"));
        {
            TDatabaseForm form;
            QVERIFY(form.rbOpen->isChecked());
            QCOMPARE(form.Databasename(), QStringLiteral("Beta"));
        }
        uGlobal::WriteLastDatabase(QStringLiteral("Gamma"));
        TDatabaseForm form;
        QCOMPARE(form.Databasename(), QString());
    }

    // An empty message means that Ok must accept. Qt Test calls this before init(), so the rows
    // hold plain values only; "skue 2024" collides with the folder the test itself makes,
    // differing just in case.
    void okChecksTheChoice_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString chars = QStringLiteral("Database navn må ikke indeholde følgende karakterer: \"[\\/,..-(){}]");
        QTest::newRow("new ok") << true << "  Skue 2025 "
                                << "";
        QTest::newRow("new empty") << true << "   "
                                   << "Du skal angive et navn til databasen.";
        QTest::newRow("new exists") << true << "skue 2024"
                                    << "En database med dette navn findes allerede.";
        QTest::newRow("new dash") << true << "Skue-2024" << chars;
        QTest::newRow("new slash") << true << "a/b" << chars;
        QTest::newRow("new comma") << true << "x,y" << chars;
        QTest::newRow("open nothing") << false << ""
                                      << "Du skal først vælge hvilken database du ønsker at åbne.";
        QTest::newRow("open chosen") << false << "Skue 2024"
                                     << "";
    }

    void okChecksTheChoice()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Must exist before the form is constructed, or the list would lack it.
        makeShow(data(), QStringLiteral("Skue 2024"));
        TDatabaseForm form;
        if (isNew) {
            form.rbNew->setChecked(true);
            // setChecked() does not emit clicked(), so the handler is called by hand.
            form.rbNewClick();
            form.edDb->setText(name);
        } else {
            form.rbOpen->setChecked(true);
            form.rbOpenClick();
            // Row -1 clears the selection; row 0 is the only show.
            form.lbDb->setCurrentRow(name.isEmpty() ? -1 : 0);
        }
        DialogSeam::takeShown();
        form.btnOkClick();
        QCOMPARE(DialogSeam::takeTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(form.result() == QDialog::Accepted, message.isEmpty());
        // The field is trimmed even when Ok refuses: "  Skue 2025 " becomes "Skue 2025", and three
        // spaces become an empty text.
        if (isNew)
            QCOMPARE(form.edDb->text(), name.trimmed());
    }

    void refreshWithoutStoringForgetsTheCredentials()
    {
        TDatabaseForm form;
        form.edUsername->setText(QStringLiteral("anne"));
        form.edPassword->setText(QStringLiteral("hemmelig"));
        form.cbxStoreUsername->setChecked(true);
        form.btnRefreshClick();
        QCOMPARE(IniFile(uGlobal::Folders().ProgramSettingsFile)
                     .readString(QStringLiteral("Stambog"), QStringLiteral("Username"), {}),
                 QStringLiteral("anne"));
        form.cbxStoreUsername->setChecked(false);
        form.btnRefreshClick();
        const IniFile ini(uGlobal::Folders().ProgramSettingsFile);
        // The default "x" would come back if the key were missing, so an empty result proves that
        // the key is there with an empty value. The window's own fields keep what was typed.
        QCOMPARE(ini.readString(QStringLiteral("Stambog"), QStringLiteral("Username"), QStringLiteral("x")), QString());
        QCOMPARE(ini.readString(QStringLiteral("Stambog"), QStringLiteral("Password"), QStringLiteral("x")), QString());
        QCOMPARE(form.edUsername->text(), QStringLiteral("anne"));
        QCOMPARE(form.edPassword->text(), QStringLiteral("hemmelig"));
    }

    void deleteAsksAndRemoves()
    {
        makeShow(data(), QStringLiteral("Gammel"));
        TDatabaseForm form;
        form.lbDb->setCurrentRow(0);
        DialogSeam::takeShown();
        // The answer is queued before the click, because the question is asked and answered inside
        // btnDeleteClick().
        DialogSeam::pushAnswer(Dialogs::mrNo);
        form.btnDeleteClick();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{"Ønsker du at slette \"Gammel\" databasen ?"});
        QVERIFY(QDir(data()).exists(QStringLiteral("Gammel")));
        DialogSeam::pushAnswer(Dialogs::mrYes);
        // The row is still selected after the No, so the same show is asked about again.
        form.btnDeleteClick();
        QVERIFY(!QDir(data()).exists(QStringLiteral("Gammel")));
        QCOMPARE(form.lbDb->count(), 0);
        QVERIFY(form.rbNew->isChecked()); // nothing left to open
        QVERIFY(form.lbFirstShow->isVisibleTo(&form));
        // Drops the second question, whose text was not fetched, before the click with nothing
        // selected.
        DialogSeam::takeShown();
        form.btnDeleteClick();
        QCOMPARE(DialogSeam::takeTexts(), QStringList{"Du skal først vælge en database som du ønsker at slette."});
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDatabaseForm)
#include "tst_databaseform.moc"
