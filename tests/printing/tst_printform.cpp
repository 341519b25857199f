// "Vælg udskrift" offscreen on the printout tests' show, "Udskri&fter" in the main window, and the program
// started to print without its window.

#include "PrintTestSupport.h"
#include "PrintoutShow.h"

#include "app/frmMain.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/frmDb.h"
#include "printing/Catalogue.h"
#include "printing/PrintJobs.h"
#include "printing/ShowLists.h"
#include "printing/frmPreview.h"
#include "printing/frmPrint.h"
#include "printing/frmPrintSetup.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Print;

// Works the print dialog as a user would, by clicking widgets found by their object names. The
// runner set in initTestCase takes the place of the printing: it records each ReportRun in m_runs
// and reports success, so tests can look at what would have been printed. The runner and the font
// file are static settings of TPrintForm and outlive a single form, so a test that changes the
// runner puts the recording one back at its end.
class TestPrintForm : public QObject
{
    Q_OBJECT

private:
    // A missing name ends the whole program through qFatal, so callers can use the result without
    // a null check. Renaming a widget in the form therefore stops the test run here.
    template <typename T> static T* child(QWidget& form, const QString& name)
    {
        T* widget = form.findChild<T*>(name);
        if (!widget)
            qFatal("no %s", qPrintable(name));
        return widget;
    }
    static QString pageShown(TPrintForm& form)
    {
        return child<QStackedWidget>(form, QStringLiteral("pcOptions"))->currentWidget()->objectName();
    }
    static QString ok(TPrintForm& form) { return child<QPushButton>(form, QStringLiteral("btnOk"))->text(); }
    // The option number is also the end of the radio button's name. A click on a disabled button
    // does nothing, so the option must be one this build can print.
    static void choose(TPrintForm& form, int option)
    {
        child<QRadioButton>(form, QStringLiteral("rbOption%1").arg(option))->click();
    }
    static void pressOk(TPrintForm& form) { child<QPushButton>(form, QStringLiteral("btnOk"))->click(); }

    // Runs `step` on the next modal window of type T as soon as it is shown.
    template <typename T> static void whenShown(std::function<void(T&)> step)
    {
        // Call this before the action that opens the window: a modal window blocks its caller, and
        // the timer then fires inside the window's own event loop. While no modal window is up, or
        // one of another type, it asks again every 50 ms. The step has to close the window, or the
        // blocked call does not return.
        QTimer::singleShot(50, [step] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!window) {
                whenShown<T>(step);
                return;
            }
            step(*window);
        });
    }

    std::unique_ptr<PrintoutShow> m_show;
    QTemporaryDir m_dir;
    // Emptied in init, so m_runs[0] is the first run of the test at hand.
    QList<ReportRun> m_runs;

    QString fontFile() const { return m_dir.filePath(QStringLiteral("fonts.ini")); }

private slots:
    void initTestCase()
    {
        // Moves Qt's standard folders to test locations, so it comes before the show and the forms
        // are made.
        QStandardPaths::setTestModeEnabled(true);
        m_show = std::make_unique<PrintoutShow>();
        TPrintForm::setFontSettingsFile(fontFile());
        TPrintForm::setRunner([this](const ReportRun& run, QWidget*) {
            m_runs << run;
            return true;
        });
    }
    void cleanupTestCase()
    {
        // The runner holds this object's pointer, so it is taken out before the object goes.
        TPrintForm::setRunner({});
        TPrintForm::setFontSettingsFile({});
        m_show.reset();
    }
    void init()
    {
        // While the seam is on, messages are collected for takeShown and takeTexts, and pushAnswer
        // supplies the reply to a question.
        DialogSeam::enable();
        m_runs.clear();
        // Fonts stored by one test would otherwise be laid over the boxes in the next.
        QFile::remove(fontFile());
    }
    void cleanup() { DialogSeam::disable(); }

    void firstPage()
    {
        TPrintForm form(m_show->dm());
        QCOMPARE(form.windowTitle(), QStringLiteral("Vælg udskrift"));
        QCOMPARE(pageShown(form), QStringLiteral("Default"));
        for (int n = 1; n <= printoutCount; ++n) {
            auto* button = child<QRadioButton>(form, QStringLiteral("rbOption%1").arg(n));
            QCOMPARE(button->text(), printoutCaption(n));
            // A printout this build cannot make cannot be chosen.
            QCOMPARE(button->isEnabled(), printoutAvailable(n));
        }
        auto* side = child<QCheckBox>(form, QStringLiteral("bxSide"));
        QCOMPARE(side->text(), QStringLiteral("Medtag side nummer"));
        QVERIFY(side->isChecked());
        QCOMPARE(child<QPushButton>(form, QStringLiteral("btnCancel"))->text(), QStringLiteral("&Luk"));
        // Which option is chosen at the start is left open; it must only be one that can be
        // printed, and the OK caption must suit it.
        QVERIFY(printoutAvailable(form.chosenOption()));
        QCOMPARE(ok(form), okCaption(PrintPage::Default, form.chosenOption()));
        // The caption follows the choice.
        choose(form, poCatalogue);
        // The catalogue has a page of options to go to, while the judges' list prints straight
        // away, so the captions differ.
        QCOMPARE(ok(form), QStringLiteral(">> &Næste"));
        choose(form, poJudgesList);
        QCOMPARE(ok(form), QStringLiteral("&OK"));
    }

    void textsMadeAtCreation()
    {
        TPrintForm form(m_show->dm());
        const std::array<QString, 4> opening = catalogueOpeningTexts(m_show->dm());
        for (int i = 0; i < 4; ++i) {
            // The opening texts are HTML. Passing them through a document as well gives plain text
            // with the same line breaks as the box.
            QTextDocument expected;
            expected.setHtml(opening[size_t(i)]);
            QCOMPARE(child<QTextEdit>(form, QStringLiteral("KatalogRichEdit%1").arg(i + 1))->toPlainText(),
                     expected.toPlainText());
        }
        const QString instructions = child<QTextEdit>(form, QStringLiteral("RichEdit1"))->toPlainText();
        QVERIFY2(instructions.startsWith(QStringLiteral("Husk at overføre ALLE ovenstående oplysninger")),
                 qPrintable(instructions));
        QVERIFY(instructions.contains(QStringLiteral("Med venlig hilsen")));
        // The choice hands the boxes' texts on, as edited.
        child<QTextEdit>(form, QStringLiteral("KatalogRichEdit4"))->setPlainText(QStringLiteral("Vel mødt"));
        QTextDocument handed;
        // The boxes are numbered from 1 and the array from 0, so box 4 is entry 3.
        handed.setHtml(form.choice().openingTexts[3]);
        QCOMPARE(handed.toPlainText(), QStringLiteral("Vel mødt"));
    }

    void closeGoesBackThenCloses()
    {
        TPrintForm form(m_show->dm());
        choose(form, poJudgingCards);
        pressOk(form);
        QCOMPARE(pageShown(form), QStringLiteral("Bedømmelseskort"));
        QCOMPARE(ok(form), QStringLiteral("&OK"));
        // The one button has two tasks: on a page of options it goes back to the first page, and
        // on the first page it closes the dialog. Neither may start a run.
        child<QPushButton>(form, QStringLiteral("btnCancel"))->click();
        QCOMPARE(pageShown(form), QStringLiteral("Default"));
        QCOMPARE(ok(form), QStringLiteral(">> &Næste"));
        QCOMPARE(form.result(), 0);
        form.show();
        child<QPushButton>(form, QStringLiteral("btnCancel"))->click();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(m_runs.isEmpty());
    }

    void listWithoutOptionsPrintsAtOnce()
    {
        TPrintForm form(m_show->dm());
        choose(form, poJudgesList);
        pressOk(form);
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(pageShown(form), QStringLiteral("Default")); // "Dommerliste" is never shown
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(m_runs[0].setup.orientation, Orientation::Portrait);
        // The recorded run is complete enough to be rendered on its own, with no printer and no
        // dialog.
        const std::optional<Document> document = render(m_runs[0].setup, m_runs[0].printout);
        QVERIFY(document && document->pageCount() > 0);
    }

    void cardsOnA4()
    {
        TPrintForm form(m_show->dm());
        choose(form, poJudgingCards);
        pressOk(form);
        child<QRadioButton>(form, QStringLiteral("rbOption14A4"))->click();
        child<QCheckBox>(form, QStringLiteral("chkOption14Stambogen"))->click();
        // With A4 chosen and the Stambogen box ticked, the 10x15 cards can no longer be picked.
        QVERIFY(!child<QRadioButton>(form, QStringLiteral("rbOption1410x15"))->isEnabled());
        const PrintChoice choice = form.choice();
        QCOMPARE(choice.cards, CardLayout::A4Two);
        QVERIFY(choice.cardsHerdBook);
        pressOk(form);
        QCOMPARE(m_runs.size(), 1);
        // The page set-up of the run follows the chosen card layout, not a fixed set-up for
        // judging cards.
        QCOMPARE(m_runs[0].setup.paper, Paper::A4);
        QCOMPARE(m_runs[0].setup.left, 1.0);
    }

    // The catalogue with its front page: the boxes filled from the show, the stored fonts laid over them (one that
    // cannot be read is reported and leaves its box as it was), and every box's font stored when it prints.
    void catalogueWithFrontPage()
    {
        {
            // The inner block ends the life of this QSettings, which writes the file out before
            // the form reads it.
            QSettings stored(fontFile(), QSettings::IniFormat);
            FrontPageFont sted;
            sted.font = QFont(QStringLiteral("Times New Roman"), 20);
            sted.font.setBold(true);
            sted.color = Qt::blue;
            storeFrontPageFont(stored, fbSted, sted);
            stored.setValue(QStringLiteral("Info/FontName"), QStringLiteral("Arial"));
            // "stor" is not a number, so the font of Info cannot be read although its name can.
            stored.setValue(QStringLiteral("Info/FontSize"), QStringLiteral("stor"));
        }
        TPrintForm form(m_show->dm());
        choose(form, poCatalogue);
        pressOk(form);
        QCOMPARE(pageShown(form), QStringLiteral("Katalog"));
        QCOMPARE(child<QCheckBox>(form, QStringLiteral("chkOption5UdskrivUdstilleroversigt"))->isEnabled(),
                 catalogueOverviewAvailable());
        child<QCheckBox>(form, QStringLiteral("chkOption5UdskrivForside"))->click();
        // Empties the collected messages, so that those counted below come from opening the front
        // page.
        DialogSeam::takeShown();
        pressOk(form);
        QCOMPARE(pageShown(form), QStringLiteral("KatalogForside"));
        QCOMPARE(ok(form), QStringLiteral("&OK"));
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        // One message for Info alone: Sted loads, and boxes with nothing stored, such as Navn,
        // keep their font without a word.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("Indlæsning af skrifttype til \"Info\" fejlede:\r\n")),
                 qPrintable(shown[0].text));
        QCOMPARE(shown[0].kind, int(Dialogs::dkError));

        auto* navn = child<QTextEdit>(form, QStringLiteral("edNavn"));
        QCOMPARE(navn->toPlainText(), QStringLiteral("Sjællandsk Vinterskue"));
        QCOMPARE(child<QTextEdit>(form, QStringLiteral("edPeriode"))->toPlainText(),
                 QStringLiteral("Lørdag den 11. jan 2025\nSøndag den 12. jan 2025"));
        QCOMPARE(child<QTextEdit>(form, QStringLiteral("edInfo"))->toPlainText(), QString());
        auto* sted = child<QTextEdit>(form, QStringLiteral("edSted"));
        QCOMPARE(sted->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(sted->font().pointSize(), 20);
        QVERIFY(sted->font().bold());
        // The stored name Arial was readable, but one bad value makes the whole stored font count
        // as unusable, so Tahoma stays.
        QCOMPARE(child<QTextEdit>(form, QStringLiteral("edInfo"))->font().family(), QStringLiteral("Tahoma"));

        child<QCheckBox>(form, QStringLiteral("bxLogo"))->click();
        pressOk(form);
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(form.result(), int(QDialog::Accepted));

        QSettings stored(fontFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Navn/FontName")).toString(), QStringLiteral("Tahoma"));
        QCOMPARE(stored.value(QStringLiteral("Navn/FontSize")).toInt(), 14);
        // 1 stands for bold alone; fontButton finds 2 for italic alone.
        QCOMPARE(stored.value(QStringLiteral("Sted/FontStyle")).toInt(), 1);
        // The colour is stored with blue in the high byte and red in the low one, so Qt::blue,
        // 0x0000ff as red-green-blue, becomes 0xff0000.
        QCOMPARE(stored.value(QStringLiteral("Sted/FontColor")).toLongLong(), 0xff0000LL);
        QCOMPARE(stored.value(QStringLiteral("Info/FontSize")).toInt(), 14); // the box's font, stored over the fault

        const std::optional<Document> document = render(m_runs[0].setup, m_runs[0].printout);
        QVERIFY(document && document->pageCount() > 1);
        QStringList front;
        // Text on a page is held as separate items. They are joined with spaces below, so the
        // show's name is found even when its words lie in different items.
        for (const Item& item : document->pages.front().items)
            if (item.kind == ItemKind::Text)
                front << document->pages.front().textOf(item).toString();
        QVERIFY2(front.join(' ').contains(QStringLiteral("Sjællandsk Vinterskue")), qPrintable(front.join('|')));
    }

    // Combined print 1 goes through the catalogue's page to the overview's, with the overview of exhibitors with
    // animals ticked and the catalogue's own overview off; back on the first page the catalogue alone offers its
    // overview again.
    void combinedPrintThroughItsPages()
    {
        TPrintForm form(m_show->dm());
        auto* own = child<QCheckBox>(form, QStringLiteral("chkOption5UdskrivUdstilleroversigt"));
        auto* withAnimals = child<QCheckBox>(form, QStringLiteral("chkOption11AlleMedTilmeldteDyr"));
        choose(form, poCatalogue);
        pressOk(form);
        // Ticked on purpose: the cleared tick seen later must then come from choosing the combined
        // print, not from the box's starting state.
        own->click();
        QVERIFY(own->isChecked());
        child<QPushButton>(form, QStringLiteral("btnCancel"))->click();

        choose(form, poCombined1);
        QCOMPARE(ok(form), QStringLiteral(">> &Næste"));
        pressOk(form);
        QCOMPARE(pageShown(form), QStringLiteral("Katalog"));
        // The combined print brings an overview of its own, so the catalogue's is both cleared and
        // locked; otherwise the choice could ask for two.
        QVERIFY(!own->isEnabled());
        QVERIFY(!own->isChecked());
        QVERIFY(withAnimals->isChecked());
        pressOk(form);
        QCOMPARE(pageShown(form), QStringLiteral("Udstilleroversigt"));
        child<QRadioButton>(form, QStringLiteral("chkOption11Labels37"))->click();
        const PrintChoice choice = form.choice();
        QVERIFY(!choice.catalogueOverview);
        QVERIFY(choice.overviewOnlyWithAnimals);
        QCOMPARE(choice.overviewLayout, ExhibitorLayout::Labels37);

        // One step back from the overview's page leads to the first page, not to the catalogue's
        // page.
        child<QPushButton>(form, QStringLiteral("btnCancel"))->click();
        choose(form, poCatalogue);
        pressOk(form);
        QVERIFY(own->isEnabled());
    }

    // Without a test's runner the printout goes through the set-up window, the status window and the preview.
    void throughThePrintWindows()
    {
        // With no runner set, the form takes the real way through the print windows.
        TPrintForm::setRunner({});
        TPrintForm form(m_show->dm());
        choose(form, poStatistics);
        int pages = 0;
        // The windows open inside one another's calls: pressOk blocks in the set-up window, and
        // its OK click blocks in the preview. The step for the preview is therefore armed before
        // that click.
        whenShown<TPrintSetupForm>([&pages](TPrintSetupForm& setup) {
            QCOMPARE(setup.windowTitle(), QStringLiteral("Printer opsætning"));
            whenShown<TPreviewForm>([&pages](TPreviewForm& preview) {
                pages = preview.pageCount();
                // Closing the preview with reject does not undo the printout: the print dialog
                // still ends as accepted below.
                preview.reject();
            });
            child<QPushButton>(setup, QStringLiteral("btnOk"))->click();
        });
        form.show();
        pressOk(form);
        // Stays 0 if the preview was never reached.
        QVERIFY(pages > 0);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The runner is static, so the recording one must be back for the tests that follow.
        TPrintForm::setRunner([this](const ReportRun& run, QWidget*) {
            m_runs << run;
            return true;
        });
    }

    // A font chosen for a box is laid over its whole text and stored with the others when the catalogue prints.
    void fontButton()
    {
        TPrintForm form(m_show->dm());
        choose(form, poCatalogue);
        pressOk(form);
        child<QCheckBox>(form, QStringLiteral("chkOption5UdskrivForside"))->click();
        pressOk(form);
        // The dialog offers the installed families only.
        const QString family = QFontDatabase::families().contains(QStringLiteral("DejaVu Serif"))
                                   ? QStringLiteral("DejaVu Serif")
                                   : QFontDatabase::families().value(0);
        // Armed before btnFont5 is clicked further down, since that click returns only when the
        // font dialog has closed.
        whenShown<QDialog>([family](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("FontDialog"));
            QStringList labels;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                labels << label->text();
            QVERIFY2(labels.contains(QStringLiteral("&Skrifttype")) && labels.contains(QStringLiteral("St&ørrelse")),
                     qPrintable(labels.join('|')));
            QFont wanted(family, 24);
            wanted.setItalic(true);
            child<QFontDialog>(dialog, QStringLiteral("fontDialog"))->setCurrentFont(wanted);
            child<QPushButton>(dialog, QStringLiteral("btnOk"))->click();
        });
        child<QPushButton>(form, QStringLiteral("btnFont5"))->click();
        auto* forening = child<QTextEdit>(form, QStringLiteral("edForening"));
        QCOMPARE(forening->font().family(), family);
        QCOMPARE(forening->font().pointSize(), 24);
        QVERIFY(forening->font().italic());
        QTextDocument handed;
        // Looks at the text handed to the printout, not just at the widget: the first fragment of
        // the first block must itself carry the chosen family and size.
        handed.setHtml(form.choice().frontPageTexts[fbForening]);
        const QTextCharFormat format = handed.begin().begin().fragment().charFormat();
        QCOMPARE(format.fontFamilies().toStringList().value(0), family);
        QCOMPARE(format.fontPointSize(), 24.0);

        // "Annuller" leaves the box as it was.
        whenShown<QDialog>([](QDialog& dialog) {
            // A clearly different font is set before cancelling; if it were taken over, the size
            // would read 8 instead of 24.
            child<QFontDialog>(dialog, QStringLiteral("fontDialog"))->setCurrentFont(QFont(QStringLiteral("Arial"), 8));
            child<QPushButton>(dialog, QStringLiteral("btnCancel"))->click();
        });
        child<QPushButton>(form, QStringLiteral("btnFont5"))->click();
        QCOMPARE(forening->font().pointSize(), 24);

        // This is the front page's OK, which prints and stores the boxes' fonts. Until then the
        // chosen font lives in the form only.
        pressOk(form);
        QSettings stored(fontFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Forening/FontName")).toString(), family);
        QCOMPARE(stored.value(QStringLiteral("Forening/FontSize")).toInt(), 24);
        QCOMPARE(stored.value(QStringLiteral("Forening/FontStyle")).toInt(), 2);
    }

    // The catalogue without its front page leaves the stored fonts alone: its boxes never got them.
    void catalogueWithoutFrontPageKeepsTheFonts()
    {
        {
            QSettings stored(fontFile(), QSettings::IniFormat);
            FrontPageFont navn;
            navn.font = QFont(QStringLiteral("Times New Roman"), 32);
            navn.color = Qt::darkGreen;
            storeFrontPageFont(stored, fbNavn, navn);
        }
        // Both options lead through the catalogue's page, and neither has the front page ticked.
        for (int option : {poCatalogue, poCombined1}) {
            TPrintForm form(m_show->dm());
            choose(form, option);
            // The two options have different numbers of pages: the combined print also stops at
            // the overview's. The loop presses OK until something has run instead of counting
            // pages.
            while (form.result() != QDialog::Accepted && m_runs.isEmpty())
                pressOk(form);
            QCOMPARE(m_runs.size(), 1);
            // Without this the second option's loop would find the first one's run and stop before
            // pressing anything.
            m_runs.clear();
            QSettings stored(fontFile(), QSettings::IniFormat);
            // A single box stored by mistake would add its own group beside Navn.
            QCOMPARE(stored.childGroups(), QStringList{QStringLiteral("Navn")});
            QCOMPARE(stored.value(QStringLiteral("Navn/FontSize")).toInt(), 32);
        }
    }

    void errorInThePrintoutKeepsTheDialogOpen()
    {
        // The runner throws in place of a failing printer. The dialog has to catch this, show the
        // error's own text and stay open, so that the user can try again.
        TPrintForm::setRunner(
            [](const ReportRun&, QWidget*) -> bool { throw Error(QStringLiteral("Printeren svarer ikke")); });
        TPrintForm form(m_show->dm());
        form.show();
        choose(form, poJudgesList);
        DialogSeam::takeShown();
        pressOk(form);
        QCOMPARE(DialogSeam::takeTexts(), QStringList{QStringLiteral("Printeren svarer ikke")});
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
        // Puts the recording runner back for the other tests.
        TPrintForm::setRunner([this](const ReportRun& run, QWidget*) {
            m_runs << run;
            return true;
        });
    }

    // "Udskri&fter": what is pending is written and read again before the dialog, write-through is off while it is
    // up and on again afterwards.
    void mainWindowButton()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("prog/Data")));
        // Points the program's folders into the temporary directory, so the test works on copies
        // of the databases. It comes before the copying, which asks uGlobal for the data folder.
        uGlobal::InitPaths(dir.filePath(QStringLiteral("prog/skue")));
        uGlobal::ResetToDefaults();
        for (const char* f : {"SKUE - TOM.GDB", "STANDARD.GDB", "MEDLEM.FDB"}) {
            const QString name = QString::fromLatin1(f);
            QVERIFY(QFile::copy(QStringLiteral(SKUE_DATA_DIR "/") + name, uGlobal::Folders().DataFolder + name));
            // A copy takes over the permissions of its source, and a read-only database file could
            // not be written to.
            QFile::setPermissions(uGlobal::Folders().DataFolder + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        TMainForm main;
        main.FirstStart = false;
        // The step creates the show "Demo" through the database window; it is armed first because
        // btnDatabaseClick blocks while that window is up.
        whenShown<TDatabaseForm>([](TDatabaseForm& db) {
            db.edDb->setText(QStringLiteral("Demo"));
            db.btnOkClick();
        });
        main.btnDatabaseClick();
        QVERIFY(main.databaseOpen());
        QVERIFY(main.btnUdskrifter->isEnabled());
        TdmMain& dm = *dmMain;
        // A judge added with write-through off waits in the change log until the show is closed.
        dm.GeneralAfterPostActive = false;
        dm.cdsDommere.append();
        dm.cdsDommere.field(QStringLiteral("Navn")).setValue(QStringLiteral("Hansen"));
        dm.cdsDommere.post();
        // Makes sure that the judge really is pending; otherwise the check in the dialog below
        // would prove nothing.
        QVERIFY(dm.holdsUnwrittenWork(dm.cdsDommere));
        // Switching write-through on again does not itself write the judge; that is left to the
        // button.
        dm.GeneralAfterPostActive = true;

        bool seen = false;
        whenShown<TPrintForm>([&seen](TPrintForm& form) {
            seen = true;
            QCOMPARE(form.windowTitle(), QStringLiteral("Vælg udskrift"));
            QVERIFY(!dmMain->GeneralAfterPostActive);
            QVERIFY(!dmMain->holdsUnwrittenWork(dmMain->cdsDommere));
            // Nothing pending could also mean that the change was thrown away. Finding Hansen
            // after the data were read again shows that it was written.
            QVERIFY(dmMain->cdsDommere.lookup(QStringLiteral("Navn"), QStringLiteral("Hansen")));
            child<QPushButton>(form, QStringLiteral("btnCancel"))->click();
        });
        main.btnUdskrifter->click();
        QVERIFY(seen);
        QVERIFY(dmMain && dmMain->GeneralAfterPostActive);

        // The menu entry opens the same dialog.
        seen = false;
        // Opened a second time, with nothing pending, and closed by reject instead of the button:
        // write-through must come back on this way too.
        whenShown<TPrintForm>([&seen](TPrintForm& form) {
            seen = true;
            form.reject();
        });
        main.miUdskrifter->trigger();
        QVERIFY(seen);
        QVERIFY(dmMain && dmMain->GeneralAfterPostActive);

        // A change that can never be written (its exhibitor deleted meanwhile by another user): the show stays
        // open as it was, the user is told, no dialog comes up and the hourglass is gone.
        qint64 now = 0;
        // Replaces the clock and the waiting used between attempts. A wait only moves now forward
        // by its milliseconds, so retries run through their time without holding the test up.
        dm.setRetryEnvironment({[&now] { return now; }, [&now](int ms) { now += ms; }, [](int) { return 0; }});
        Data::Dataset& exhibitors = dm.cdsUdstiller;
        exhibitors.append();
        exhibitors.field(QStringLiteral("Efternavn")).setValue(QStringLiteral("Jensen"));
        // Write-through is on here, so the exhibitor is in the database before the other user
        // deletes it.
        exhibitors.post();
        {
            // A second connection to the same file plays the other user. The inner block closes it
            // again before the test goes on.
            Fb::Database other;
            other.setDatabaseName(uGlobal::Folders().DataFolder + QStringLiteral("Demo/SKUE.GDB"));
            other.setParams(Data::DataStore::connectionParams(QStringLiteral("masterkey")));
            other.connect();
            Fb::Transaction tr(other);
            Fb::Statement::exec(tr, QStringLiteral("delete from \"Udstiller\" where \"Uniquekey\" = ?"),
                                {exhibitors.field(QStringLiteral("Uniquekey")).asString()});
            // Until the commit, the deletion would not be visible to the program's own connection.
            tr.commit();
        }
        // Off again, so that the edit of the deleted row waits in the change log and the button is
        // the first to try writing it.
        dm.GeneralAfterPostActive = false;
        exhibitors.edit();
        exhibitors.field(QStringLiteral("Telefon")).setValue(QStringLiteral("12345678"));
        exhibitors.post();
        DialogSeam::takeShown();
        bool opened = false;
        // Not whenShown, which would keep asking for a dialog that is not expected. This looks
        // once, and closes the dialog if it did open, so a failure does not leave the click
        // blocked.
        QTimer::singleShot(0, [&opened] {
            if (auto* form = qobject_cast<TPrintForm*>(QApplication::activeModalWidget())) {
                opened = true;
                form->reject();
            }
        });
        main.btnUdskrifter->click();
        // If the click opened no window, the timer has not necessarily fired yet; this lets it run
        // before opened is checked.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        const QStringList texts = DialogSeam::takeTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("Ikke alle ændringer kunne gemmes")), qPrintable(texts[0]));
        QVERIFY(main.databaseOpen());
        // A null pointer here means that no override cursor is left.
        QVERIFY(!QGuiApplication::overrideCursor());

        // Quitting gives the unwritten change up.
        DialogSeam::pushAnswer(Dialogs::mrYes);
        main.close();
    }

    // The program itself, started to print: the help, and a bad argument's message with its exit code.
    void programWithoutWindow()
    {
        // Starts at -1 so that an exit code which was never filled in cannot pass for 0.
        int code = -1;
        const QString help = PrintTest::run(QStringLiteral(SKUE_EXECUTABLE), {QStringLiteral("--help")}, &code);
        QCOMPARE(code, 0);
        QVERIFY2(help.startsWith(QStringLiteral("Brug: skue --print <nummer>")), qPrintable(help));
        for (int n = 1; n <= printoutCount; ++n)
            QVERIFY(help.contains(printoutCaption(n)));

        // Started directly, since this case needs both the exit code and the text on standard
        // error.
        QProcess program;
        program.start(QStringLiteral(SKUE_EXECUTABLE),
                      {QStringLiteral("--print"), QStringLiteral("99"), QStringLiteral("--pdf"),
                       m_dir.filePath(QStringLiteral("x.pdf")), m_dir.path()});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()).trimmed(),
                 QStringLiteral("Der findes ingen udskrift nr. \"99\"; se skue --help."));
        // The number is turned down before any output is begun, so no file may be left behind.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.pdf"))));
    }
};

QTEST_MAIN(TestPrintForm)
#include "tst_printform.moc"
