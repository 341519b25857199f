/*
 * Checks the message dialog, its layout arithmetic, the error guard and the wait window. The
 * dialog is tested in three ways: prepared but never shown, to read captions and geometry; run
 * modally through MessageDialog with a click or key press queued beforehand; and as pure
 * arithmetic through computeLayout with a made-up text measure. The queued action must come first
 * because the modal call does not return until the dialog closes. The guard tests turn on
 * DialogSeam, which records messages instead of showing them, and turn it off again at their end.
 */
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "widgets/DlgFrm.h"
#include "widgets/ErrorGuard.h"
#include "widgets/frmWait.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace Gobelinox;

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // Clicks a button of the dialog that is about to be shown modally.
    static void clickWhenShown(const QString& buttonName)
    {
        // A zero timer fires once an event loop runs, and the next loop to run is the one inside
        // the modal dialog. Call this before the blocking call; after it, there would be no dialog
        // left to click.
        QTimer::singleShot(0, [buttonName] {
            auto* dialog = qobject_cast<TDlgForm*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* button = dialog->findChild<QPushButton*>(buttonName);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        });
    }

private slots:
    // The tests that click or type expect a real TDlgForm to be the active modal window, so the
    // presenter is installed before the first of them runs.
    void initTestCase() { installDialogPresenter(); }

    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("cancelVisible");
        QTest::addColumn<QString>("okCaption");
        QTest::newRow("error") << int(Dialogs::dkError) << "Fejl" << false << "&OK";
        // 42 matches none of the kinds in the other rows and must give the same header and single
        // button as dkError.
        QTest::newRow("unknown is error") << 42 << "Fejl" << false << "&OK";
        QTest::newRow("warning") << int(Dialogs::dkWarning) << "Advarsel" << false << "&OK";
        QTest::newRow("information") << int(Dialogs::dkInformation) << "Information" << false << "&OK";
        QTest::newRow("confirmation") << int(Dialogs::dkConfirmation) << "Bekræft venligst" << true << "&Ja";
    }

    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, header);
        QFETCH(bool, cancelVisible);
        QFETCH(QString, okCaption);
        TDlgForm dialog;
        dialog.prepare(QStringLiteral("Besked"), kind, 0);
        QCOMPARE(dialog.Panel1->text(), header);
        // The dialog is never shown here, so isVisible() would be false for both buttons.
        // isHidden() tells whether the button itself was hidden explicitly.
        QCOMPARE(!dialog.BtnCancel->isHidden(), cancelVisible);
        QCOMPARE(dialog.btnOk->text(), okCaption);
        if (cancelVisible) {
            QCOMPARE(dialog.BtnCancel->text(), QStringLiteral("&Nej"));
        } else {
            // A single button sits in the middle.
            QCOMPARE(dialog.btnOk->x(), dialog.width() / 2 - dialog.btnOk->width() / 2);
        }
        QVERIFY(dialog.btnOk->isDefault());
    }

    // The last argument of prepare picks the default button: 0 leaves it on btnOk, as kinds()
    // checks, while mrNo moves it to BtnCancel, so that Enter does not confirm a deletion.
    void noAsDefault()
    {
        TDlgForm dialog;
        dialog.prepare(QStringLiteral("Slet ?"), Dialogs::dkConfirmation, Dialogs::mrNo);
        QVERIFY(dialog.BtnCancel->isDefault());
        QVERIFY(!dialog.btnOk->isDefault());
    }

    void results_data()
    {
        QTest::addColumn<int>("dlgType");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("yes") << int(Dialogs::mtConfirmation) << "btnOk" << Dialogs::mrYes;
        QTest::newRow("no") << int(Dialogs::mtConfirmation) << "BtnCancel" << Dialogs::mrNo;
        // mtCustom must offer the same choice as a confirmation: btnOk answers mrYes here, not the
        // mrOk of a plain message.
        QTest::newRow("custom asks too") << int(Dialogs::mtCustom) << "btnOk" << Dialogs::mrYes;
        QTest::newRow("ok") << int(Dialogs::mtError) << "btnOk" << Dialogs::mrOk;
    }

    void results()
    {
        QFETCH(int, dlgType);
        QFETCH(QString, button);
        QFETCH(int, expected);
        clickWhenShown(button);
        // The result depends on both the type and the button: btnOk gives mrYes for a question but
        // mrOk for an error.
        QCOMPARE(Dialogs::MessageDialog(QStringLiteral("Spørgsmål"), dlgType, 0, 0), expected);
    }

    // A question is answered by its letters alone, with or without Alt; other letters do nothing.
    void lettersAnswer_data()
    {
        QTest::addColumn<int>("dlgType");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("expected");
        QTest::newRow("n is no") << int(Dialogs::mtConfirmation) << "n" << Dialogs::mrNo;
        QTest::newRow("J is yes") << int(Dialogs::mtConfirmation) << "J" << Dialogs::mrYes;
        // If "x" closed the dialog or picked an answer, the "n" after it could not produce mrNo.
        // The row therefore also proves that the dialog is still open and listening after a letter
        // it does not know.
        QTest::newRow("x is nothing, then n") << int(Dialogs::mtConfirmation) << "xn" << Dialogs::mrNo;
        QTest::newRow("o closes a message") << int(Dialogs::mtInformation) << "o" << Dialogs::mrOk;
    }

    void lettersAnswer()
    {
        QFETCH(int, dlgType);
        QFETCH(QString, keys);
        QFETCH(int, expected);
        // The keys go to the dialog itself and not to a button, so the answer cannot depend on
        // which button has the focus.
        QTimer::singleShot(0, [keys] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(qobject_cast<TDlgForm*>(dialog));
            QTest::keyClicks(dialog, keys);
        });
        QCOMPARE(Dialogs::MessageDialog(QStringLiteral("Spørgsmål"), dlgType, 0, 0), expected);
    }

    void closedWithoutAButtonIsCancel()
    {
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        // An information message has only the OK button, yet closing the window must not count as
        // pressing it: the caller gets mrCancel and can tell the two apart.
        QCOMPARE(Dialogs::ShowInformationMessage(QStringLiteral("Luk mig")), Dialogs::mrCancel);
    }

    void oneLineKeepsTheDesignWidth()
    {
        TDlgForm dialog;
        dialog.prepare(QStringLiteral("Kort besked."), Dialogs::dkInformation, 0);
        // The label is 12 pixels narrower than the window: 375 - 12 = 363. The same difference
        // returns in every width checked in layoutArithmetic().
        QCOMPARE(dialog.Label1->width(), 363);
        QCOMPARE(dialog.width(), 375);
        QCOMPARE(dialog.Panel1->height(), 41);
        QCOMPARE(dialog.btnOk->y(), dialog.height() - 32);
    }

    void layoutArithmetic()
    {
        // Characters 7 pixels wide; a screen 800 pixels wide and 600 high; font 13, "H" 15 pixels high.
        const auto measure = [](const QString& s) { return int(s.size()) * 7; };
        // With fixed metrics the results do not depend on the fonts or the screen of the machine,
        // so exact numbers can be compared.
        TDlgForm::LayoutInput in;
        in.letterHeight = 15;
        in.screenWidth = 800;
        in.screenHeight = 600;

        // One short line: design width, one line of 15 + 2 pixels.
        TDlgForm::LayoutResult r = TDlgForm::computeLayout(QStringLiteral("abc"), in, measure);
        QCOMPARE(r.clientWidth, 375);
        QCOMPARE(r.labelWidth, 363);
        QCOMPARE(r.lines, 1);
        QCOMPARE(r.labelHeight, 17 * 1 + 5);
        // The 22 is the label height just checked, so the window is 48 + 22 + 25 + 41 = 136 pixels
        // high and grows only with the text.
        QCOMPARE(r.clientHeight, 48 + 22 + 25 + 41);
        // The divisions are integer ones, and their rounding is part of what is checked: left is
        // 425 / 2 = 212, and okLeft is 187 - 37 = 150.
        QCOMPARE(r.left, (800 - 375) / 2);
        QCOMPARE(r.okLeft, 375 / 2 - 75 / 2);

        // A 60-character line widens the window to 12 + 420.
        r = TDlgForm::computeLayout(QString(60, QLatin1Char('x')), in, measure);
        // 60 characters of 7 pixels are 420, more than the 363 of the design width, so the label
        // takes 420 and the window 432. That is below the 800 of the screen, so nothing wraps.
        QCOMPARE(r.clientWidth, 12 + 420);
        QCOMPARE(r.lines, 1);

        // A line wider than the screen is limited to the screen less the margin, and wraps:
        // 200 characters = 1400 pixels over 788: 1400 div 788 + 1 = 2 more lines.
        r = TDlgForm::computeLayout(QString(200, QLatin1Char('x')), in, measure);
        QCOMPARE(r.clientWidth, 800);
        QCOMPARE(r.labelWidth, 788);
        QCOMPARE(r.lines, 3);

        // Lines ending in a line break count one each, or their width div the label's width + 2 when too wide;
        // CR LF and CR alone give the same layout.
        in.cancelVisible = true;
        // Four lines: "a", an empty one, 200 characters of 1400 pixels, and "z" without a line
        // break after it.
        const QString crlf = QStringLiteral("a\r\n\r\n") + QString(200, QLatin1Char('y')) + QStringLiteral("\r\nz");
        QString cr = crlf;
        cr.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        r = TDlgForm::computeLayout(crlf, in, measure);
        // The wide line counts 1400 / 788 + 2 = 3, and the other three count one each, the empty
        // one included, which makes 6.
        QCOMPARE(r.lines, 1 + 1 + 1 + (1400 / 788 + 2));
        QCOMPARE(TDlgForm::computeLayout(cr, in, measure).lines, r.lines);
        // With two buttons the pair is centred: OK spans 322 to 397 and Cancel starts at 403,
        // leaving a gap of 6 pixels around the middle at 400.
        QCOMPARE(r.okLeft, 800 / 2 - 75 - 3);
        QCOMPARE(r.cancelLeft, 800 / 2 + 3);
    }

    void aLineThatFitsIsNeverWrapped()
    {
        // The window is made exactly as wide as the line; wrapping it would push its end onto a line the window
        // has no room for.
        TDlgForm dialog;
        dialog.prepare(QStringLiteral("Ajourfør lokal gruppe-race-point-variant med online databasen (fra stambog)?"),
                       Dialogs::dkConfirmation, 0);
        // Confirms that the text really is wider than the design width; with a narrower one the
        // check on wrapping would prove nothing.
        QVERIFY(dialog.Label1->width() > 363);
        QVERIFY(!dialog.Label1->wordWrap());
    }

    // The text keeps a margin inside the window on both sides, short or long, and a line that fits still fits
    // between the margins.
    void textKeepsAMargin()
    {
        for (const QString& text : {QStringLiteral("Kort besked."),
                                    QStringLiteral("Klassen \"X\" er ikke en af skuets klasser (A, B, C, D, E, F, G, H, I, "
                                                   "K, L, M, Q, S).")}) {
            TDlgForm dialog;
            dialog.prepare(text, Dialogs::dkInformation, 0);
            // contentsRect() is the label's area without its own margins, so the checks below
            // measure where the text can be drawn, not where the widget's edge is.
            const QRect inner = dialog.Label1->contentsRect();
            QVERIFY(dialog.Label1->x() + inner.left() >= 12);
            QVERIFY(dialog.width() - (dialog.Label1->x() + inner.right()) >= 12);
            QVERIFY2(inner.width() >= QFontMetrics(dialog.Label1->font()).horizontalAdvance(text), qPrintable(text));
            QVERIFY(!dialog.Label1->wordWrap());
        }
    }

    void wideMessageIsLimitedToTheScreen()
    {
        TDlgForm dialog;
        dialog.prepare(QString(3000, QLatin1Char('m')), Dialogs::dkWarning, 0);
        // The limit is read from the dialog's own screen, because this test runs on the real
        // display and not on the made-up 800 by 600.
        const int screenWidth = dialog.screen()->geometry().width();
        QCOMPARE(dialog.width(), screenWidth);
        QCOMPARE(dialog.Label1->width(), screenWidth - 12);
        QVERIFY(dialog.Label1->wordWrap());
        // Wrapping alone is not enough: the label must also have grown in height, or the wrapped
        // lines would be cut off.
        QVERIFY(dialog.Label1->height() > 3 * QFontMetrics(dialog.Label1->font()).height());
    }

    void guardShowsErrorsAndSwallowsSilentAborts()
    {
        DialogSeam::enable();
        QVERIFY(!Gui::runGuarded([] { throw Error(QStringLiteral("Noget gik galt.")); }));
        // A SilentAbort also makes runGuarded return false, so the caller knows the work stopped,
        // but it adds no message. That is why only one message is recorded for the two failures.
        QVERIFY(!Gui::runGuarded([] { throw SilentAbort(); }));
        QVERIFY(Gui::runGuarded([] {}));
        const auto shown = DialogSeam::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Noget gik galt."));
        QCOMPARE(shown[0].kind, int(Dialogs::dkError));
        DialogSeam::disable();
    }

    void guardsRestoreOnEveryWayOut()
    {
        DialogSeam::enable();
        QPushButton button;
        // The throw leaves the lambda while both guards are alive. Their destructors must undo the
        // cursor and the button during unwinding, before runGuarded returns, as the two checks
        // after it require.
        Gui::runGuarded([&] {
            Gui::WaitCursor cursor;
            Gui::DisabledWhile disabled(&button);
            QVERIFY(!button.isEnabled());
            QVERIFY(QApplication::overrideCursor());
            throw Error(QStringLiteral("x"));
        });
        QVERIFY(button.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        DialogSeam::disable();
    }

    void waitWindow()
    {
        TWaitForm wait;
        QCOMPARE(wait.windowTitle(), QStringLiteral("Vent venligst"));
        QCOMPARE(wait.size(), QSize(406, 164));
        QCOMPARE(wait.lbGruppe->text(), QStringLiteral("."));
        QCOMPARE(wait.lbGruppeCaption->text(), QStringLiteral("Gruppe :"));
        QCOMPARE(wait.lbVariantCaption->text(), QStringLiteral("Variant :"));
        wait.show();
        QVERIFY(!wait.isModal());
        wait.setCaptions(QStringLiteral("Efternavn :"), QStringLiteral("Fornavn :"), QStringLiteral("By :"));
        // Captions and values go by position: the first pair to lbGruppe, the second to lbRace,
        // the third to lbVariant. So "By :" and its value land in the variant row.
        wait.setValues(QStringLiteral("Jensen"), QStringLiteral("Anne"), QStringLiteral("Ærøskøbing"));
        wait.setProgress(140);
        QCOMPARE(wait.lbRaceCaption->text(), QStringLiteral("Fornavn :"));
        QCOMPARE(wait.lbVariant->text(), QStringLiteral("Ærøskøbing"));
        // Progress above the range is held at the maximum: 140 shows as 100.
        QCOMPARE(wait.barDyr->value(), 100);
    }
};

// The include after this line brings in the code that moc generates for a Q_OBJECT class declared
// in a .cpp; without it the test does not link.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
