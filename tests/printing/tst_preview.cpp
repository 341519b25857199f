#include "PrintWindowSupport.h"

#include "common/Dialogs.h"
#include "printing/ReportWriters.h"
#include "printing/Snapshot.h"
#include "printing/frmPreview.h"
#include "printing/frmPreviewPages.h"
#include "printing/frmPrintSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>
#include <memory>

using namespace Gobelinox;
using namespace Gobelinox::Print;
using PrintWindowSupport::numberedPages;
using PrintWindowSupport::pdfPages;
using PrintWindowSupport::whenShown;

// The preview offscreen: its captions and hints, keys, page and zoom fields, printing through the set-up window
// to a QPrinter that writes a PDF file, saving in every format and opening snapshot files.
class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menusAndHints();
    void fieldsAndStatusBar();
    void narrowWindowKeepsFieldsAndButtons();
    // Qt Test pairs a slot with the one of the same name ending in _data, which fills the table of
    // rows the test is run with. Renaming one without the other leaves the test without its data.
    void closedWithTheFocusInAField_data();
    void closedWithTheFocusInAField();
    void navigationKeys_data();
    void navigationKeys();
    void commandsDisabledAtTheEnds();
    void pageFieldGoesToTheNearestPage_data();
    void pageFieldGoesToTheNearestPage();
    void goToPagePrompt_data();
    void goToPagePrompt();
    void zoomKeysAndField();
    void fitWidthAndWholePage();
    void scrollingContinuesOntoNeighbours();
    void closingKeys_data();
    void closingKeys();
    void otherLettersDoNothing();
    void enterPrintsThenCloses();
    void printsSelectedPagesAndCopies_data();
    void printsSelectedPagesAndCopies();
    void aRefusedPrintSaysSo();
    void saveInEveryFormat_data();
    void saveInEveryFormat();
    void failedSaveSaysSo();
    void openSnapshot();
    void badSnapshotChangesNothing_data();
    void badSnapshotChangesNothing();
    void drawsOnlyThePageInView();

private:
    // The folder lives as long as the test object, so all tests print to this same path. That is
    // why init deletes the file: tests take its absence as proof that nothing was printed.
    QString printerFile() const { return m_dir.filePath(QStringLiteral("printer.pdf")); }
    QTemporaryDir m_dir;
};

void TestPreview::init()
{
    DialogSeam::enable();
    // The result is thrown away: this empties what an earlier test may have left.
    DialogSeam::takeShown();
    // A fixed list keeps the set-up window the same on a machine with other printers or none.
    TPrintSetupForm::setInstalledPrinters(QStringList{QStringLiteral("Kontor")});
    // The settings are ignored here, so a page range, copies or collating can show in the PDF only
    // through what the printing code does with the printer it gets.
    setPrinterFactory([this](const PrintSettings&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printerFile());
        return printer;
    });
    QFile::remove(printerFile());
}

void TestPreview::cleanup()
{
    TPrintSetupForm::setInstalledPrinters(std::nullopt);
    setPrinterFactory({});
    DialogSeam::disable();
}

// Checks the Danish captions, including the ampersands that mark the access keys, and their order.
// A new menu item or button has to be added to these lists at its place.
void TestPreview::menusAndHints()
{
    TPreviewForm preview(numberedPages(3));
    QCOMPARE(preview.windowTitle(), QStringLiteral("Vis udskrift"));
    // The state is set in the constructor: the window has not been shown yet.
    QVERIFY(preview.windowState() & Qt::WindowMaximized);
    QStringList menus;
    for (QAction* menu : preview.menuBar->actions())
        menus.append(menu->text());
    // The extra parentheses are needed: the preprocessor does not see braces as grouping, so the
    // commas would split the list into several macro arguments.
    QCOMPARE(menus, (QStringList{"&Filer", "&Side", "&Zoom"}));
    auto itemsOf = [&](int index) {
        QStringList items;
        for (QAction* action : preview.menuBar->actions()[index]->menu()->actions()) {
            if (!action->isSeparator())
                items.append(action->text());
        }
        return items;
    };
    QCOMPARE(itemsOf(0), (QStringList{"Å&bn", "&Gem som", "&Udskriv", "&Afslut"}));
    QCOMPARE(itemsOf(1), (QStringList{"&Første", "Fo&rrige", "&Næste", "&Sidste", "&Gå til side #"}));
    QCOMPARE(itemsOf(2), (QStringList{"Zoom &ind", "Zoom &ud", "&Sidebredde", "&Hele siden"}));
    QStringList hints;
    for (QAction* action : preview.toolBar->actions()) {
        // Leaves only the plain buttons. Fields, labels and other widgets on a tool bar are
        // wrapped in a QWidgetAction, and an action with a menu is not a plain button either.
        if (!action->isSeparator() && !action->toolTip().isEmpty() && action->menu() == nullptr &&
            !qobject_cast<QWidgetAction*>(action))
            hints.append(action->toolTip());
    }
    QCOMPARE(hints, (QStringList{"Åbn anden rapport", "Gem rapport", "Udskriv rapport", "Afslut", "Gå til første side",
                                 "Gå til forrige side", "Gå til næste side", "Gå til sidste side", "Gå til side #",
                                 "Zoom ind (+)", "Zoom ud (-)", "Tilpas til sidebredde", "Tilpas til hele siden"}));
    QCOMPARE(preview.btnPrint->text(), QStringLiteral("&Udskriv"));
    QCOMPARE(preview.btnClose->text(), QStringLiteral("&Afslut"));
}

// The page number is shown in two places, the field and the status bar, and both must follow a
// page change made through code and not by typing.
void TestPreview::fieldsAndStatusBar()
{
    TPreviewForm preview(numberedPages(7));
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(preview.edPage->text(), QStringLiteral("1"));
    QCOMPARE(preview.lbPageCount->text(), QStringLiteral("7"));
    QCOMPARE(preview.edZoom->text(), QStringLiteral("100.0")); // 100 % at the start, one decimal
    QCOMPARE(preview.statusBar->currentMessage(), QStringLiteral("Side 1 af 7"));
    QStringList labels;
    // The labels beside the fields are found by their text, so the test does not depend on their
    // names or order.
    for (const QLabel* label : preview.findChildren<QLabel*>())
        labels.append(label->text());
    for (const QString& text :
         {QStringLiteral("Side"), QStringLiteral("af"), QStringLiteral("Zoom"), QStringLiteral("%")})
        QVERIFY2(labels.contains(text), qPrintable(text));
    preview.lastPage();
    QCOMPARE(preview.statusBar->currentMessage(), QStringLiteral("Side 7 af 7"));
    QCOMPARE(preview.edPage->text(), QStringLiteral("7"));
}

// 640 by 480 is small enough to put the tool bar short of room.
void TestPreview::narrowWindowKeepsFieldsAndButtons()
{
    // Not maximised and made small: the fields and buttons at the tool bar's end stay on the bar instead of being
    // folded away behind its overflow arrow.
    TPreviewForm preview(numberedPages(3));
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(640, 480);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // isVisible is false for a widget the tool bar has folded away, since the bar hides it.
    for (QWidget* widget : std::initializer_list<QWidget*>{preview.edPage, preview.lbPageCount, preview.edZoom,
                                                           preview.btnPrint, preview.btnClose})
        QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    // The right edge of the last button, in the tool bar's own coordinates, must lie within the
    // bar; a visible button could still be cut off.
    QVERIFY(preview.btnClose->mapTo(preview.toolBar, QPoint(preview.btnClose->width(), 0)).x() <=
            preview.toolBar->width());
}

void TestPreview::closedWithTheFocusInAField_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("page") << "edPage";
    QTest::newRow("zoom") << "edZoom";
}

// There is nothing to compare at the end: the test passes if taking the window down causes no
// crash. A line edit reports the end of editing when it loses the focus, and destroying the window
// can bring that about.
void TestPreview::closedWithTheFocusInAField()
{
    // The window goes while a field still has the focus; the field's last "editing finished" must not reach the
    // window being taken down.
    QFETCH(QString, field);
    // Held by pointer so that the window can be destroyed at a chosen moment, with the focus still
    // in the field.
    auto preview = std::make_unique<TPreviewForm>(numberedPages(3));
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    // Found by object name, so the names in the data must match the ones the form gives its
    // fields.
    QLineEdit* edit = preview->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    preview->activateWindow();
    // A widget gets the focus only in an active window; without the wait the hasFocus check below
    // could fail at random.
    QVERIFY(QTest::qWaitForWindowActive(preview.get()));
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("2"));
    preview.reset();
}

// Each row types its letters one after the other from page 1 of 5. "Ep", for example, goes to 5
// and then back to 4, and "ennn" stays at 5 because next does nothing on the last page.
void TestPreview::navigationKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("page");
    QTest::newRow("n next") << "n" << 2;
    QTest::newRow("N next") << "NN" << 3;
    QTest::newRow("e last") << "e" << 5;
    QTest::newRow("E last then p previous") << "Ep" << 4;
    QTest::newRow("P previous") << "eP" << 4;
    QTest::newRow("b first") << "eb" << 1;
    QTest::newRow("B first") << "nnB" << 1;
    QTest::newRow("next stops at the last") << "ennn" << 5;
    QTest::newRow("previous stops at the first") << "pp" << 1;
}

void TestPreview::navigationKeys()
{
    QFETCH(QString, keys);
    QFETCH(int, page);
    TPreviewForm preview(numberedPages(5));
    preview.show();
    // The keys go to the page view, not to the form or a field, since letters typed in the fields
    // have another meaning.
    QTest::keyClicks(preview.pages(), keys);
    QCOMPARE(preview.currentPage(), page);
    QCOMPARE(preview.edPage->text(), QString::number(page));
}

// First and previous go grey on the first page, next and last on the last. A document of one page
// is at both ends at once, so all four are off.
void TestPreview::commandsDisabledAtTheEnds()
{
    TPreviewForm preview(numberedPages(3));
    // Reads the four states anew at each call, in the order first, previous, next, last.
    auto enabled = [&] {
        return QList<bool>{preview.actFirst->isEnabled(), preview.actPrevious->isEnabled(),
                           preview.actNext->isEnabled(), preview.actLast->isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, true, true}));
    preview.actNext->trigger();
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    preview.actLast->trigger();
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
    preview.actFirst->trigger();
    QCOMPARE(preview.currentPage(), 1);
    TPreviewForm single(numberedPages(1));
    QCOMPARE((QList<bool>{single.actFirst->isEnabled(), single.actPrevious->isEnabled(), single.actNext->isEnabled(),
                          single.actLast->isEnabled()}),
             (QList<bool>{false, false, false, false}));
}

// "shown" is the field before Enter, "page" the page after it. Characters that are not digits are
// dropped as they are typed, so "2.5" becomes 25, which is past the end of a document of 6 pages
// and goes to page 6.
void TestPreview::pageFieldGoesToTheNearestPage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("page");
    QTest::newRow("a page") << "4"
                            << "4" << 4;
    QTest::newRow("past the end: the last") << "99"
                                            << "99" << 6;
    QTest::newRow("0: the first") << "0"
                                  << "0" << 1;
    QTest::newRow("a full stop cannot be typed") << "2.5"
                                                 << "25" << 6;
    QTest::newRow("letters cannot be typed either") << "x3"
                                                    << "3" << 3;
    // With 21 digits the number does not fit in 64 bits either, yet it has to count as past the
    // end and not as an invalid entry.
    QTest::newRow("more digits than any number") << "999999999999999999999"
                                                 << "999999999999999999999" << 6;
}

void TestPreview::pageFieldGoesToTheNearestPage()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, page);
    TPreviewForm preview(numberedPages(6));
    preview.show();
    // Starts from page 2, which no row expects, so every row has to move the page to pass.
    preview.nextPage();
    preview.edPage->setFocus();
    preview.edPage->clear();
    QTest::keyClicks(preview.edPage, typed);
    QCOMPARE(preview.edPage->text(), shown);
    QTest::keyClick(preview.edPage, Qt::Key_Return);
    QCOMPARE(preview.currentPage(), page);
    // After Enter the field shows the page reached, not what was typed: "99" has become "6".
    QCOMPARE(preview.edPage->text(), QString::number(page));
    // Enter in the page view opens the print set-up, so the field has to keep the key to itself.
    QVERIFY(preview.isVisible()); // Enter in the field neither prints nor closes
    QVERIFY(!QFile::exists(printerFile()));
}

// Unlike the field, the prompt takes any text. Numbers outside the document go to the nearest end,
// but a negative number or a word leaves the page alone.
void TestPreview::goToPagePrompt_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("page");
    QTest::newRow("a page") << "3" << 3;
    QTest::newRow("past the end: the last") << "700" << 5;
    QTest::newRow("0: the first") << "0" << 1;
    QTest::newRow("negative: stays") << "-2" << 2;
    QTest::newRow("not a number: stays") << "tre" << 2;
    QTest::newRow("cancelled: stays") << "" << 2;
}

void TestPreview::goToPagePrompt()
{
    QFETCH(QString, answer);
    QFETCH(int, page);
    TPreviewForm preview(numberedPages(5));
    // Page 2 is neither end, so staying can be told from going to the first or last page.
    preview.nextPage();
    // The answer must be queued before the action is triggered, because the prompt is answered
    // while trigger runs.
    DialogSeam::pushInput(answer);
    preview.actGoTo->trigger();
    QCOMPARE(preview.currentPage(), page);
}

// Covers the three ways to set the zoom: the keys in steps of 10 (100, 110, then 100 and 90), the
// field, and setZoom with its lower limit.
void TestPreview::zoomKeysAndField()
{
    TPreviewForm preview(numberedPages(2));
    preview.show();
    QTest::keyClick(preview.pages(), Qt::Key_Plus);
    QCOMPARE(preview.edZoom->text(), QStringLiteral("110.0"));
    QTest::keyClick(preview.pages(), Qt::Key_Minus);
    QTest::keyClick(preview.pages(), Qt::Key_Minus);
    QCOMPARE(preview.zoom(), 90.0);
    QCOMPARE(preview.edZoom->text(), QStringLiteral("90.0"));
    preview.edZoom->setFocus();
    preview.edZoom->clear();
    // The letter and the second full stop are refused, the rest goes in: "1a5.2.5" leaves "15.25".
    QTest::keyClicks(preview.edZoom, QStringLiteral("1a5.2.5"));
    QCOMPARE(preview.edZoom->text(), QStringLiteral("15.25")); // digits and one full stop
    QTest::keyClick(preview.edZoom, Qt::Key_Return);
    QCOMPARE(preview.zoom(), 15.25);
    // The field shows one decimal, but the zoom keeps the value typed, 15.25. Reading the zoom
    // back from the field would lose that.
    QCOMPARE(preview.edZoom->text(), QStringLiteral("15.3"));
    // Leaving the field applies it too.
    QApplication::setActiveWindow(&preview);
    preview.edZoom->setFocus();
    preview.edZoom->setText(QStringLiteral("200"));
    preview.pages()->setFocus();
    QCOMPARE(preview.zoom(), 200.0);
    QCOMPARE(preview.edZoom->text(), QStringLiteral("200.0"));
    // A value below the limit is raised to it, and zooming out from there stays put.
    preview.setZoom(1);
    QCOMPARE(preview.zoom(), PreviewPages::minimumZoom);
    preview.zoomOut();
    QCOMPARE(preview.zoom(), PreviewPages::minimumZoom);
    QVERIFY(!QFile::exists(printerFile()));
}

// Runs for both orientations because another side decides the fit. The window size is arbitrary,
// so the checks are about proportions and scroll bars instead of fixed zoom values.
void TestPreview::fitWidthAndWholePage()
{
    for (const bool landscape : {false, true}) {
        TPreviewForm preview(numberedPages(2, landscape));
        preview.resize(900, 700);
        preview.setWindowState(Qt::WindowNoState);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        PreviewPages* pages = preview.pages();
        QTest::keyClick(pages, Qt::Key_W);
        const double width = preview.zoom();
        // The page and its margins fill the view's width: no horizontal scrolling, and not much room left.
        QCOMPARE(pages->horizontalScrollBar()->maximum(), 0);
        // The page's width in pixels: centimetres to inches, times the view's resolution, times
        // the zoom. At 96 dots per inch and 100 % an upright A4 page is 21.0 / 2.54 * 96 = 794
        // pixels. It must take more than 85 % of the view, so that a much too small zoom does not
        // pass merely by needing no scrolling.
        const double pagePixels = (landscape ? 29.7 : 21.0) / 2.54 * pages->logicalDpiX() * width / 100;
        QVERIFY2(pagePixels > pages->viewport()->width() * 0.85, qPrintable(QString::number(pagePixels)));
        QTest::keyClick(pages, Qt::Key_F);
        const double whole = preview.zoom();
        // The whole page must fit in height as well as width, so its zoom can equal the page width
        // zoom but not exceed it.
        QVERIFY(whole <= width);
        // The whole page in view: nothing to scroll either way.
        QCOMPARE(pages->verticalScrollBar()->maximum(), 0);
        QCOMPARE(pages->horizontalScrollBar()->maximum(), 0);
        // The menu actions must give the same zoom as the keys W and F, also when coming from the
        // other fit.
        preview.actPageWidth->trigger();
        QCOMPARE(preview.zoom(), width);
        preview.actWholePage->trigger();
        QCOMPARE(preview.zoom(), whole);
    }
}

// Only one page is in the view at a time, so the scroll bar covers a single page and a step past
// its end changes the page. Going forward lands at the next page's top and going back at the
// previous page's bottom, so that reading continues without a gap.
void TestPreview::scrollingContinuesOntoNeighbours()
{
    TPreviewForm preview(numberedPages(3));
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(800, 500);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Large enough to need scrolling: at 96 dots per inch an upright A4 page is 29.7 / 2.54 * 96 *
    // 1.5 = 1684 pixels high, in a window of 500.
    preview.setZoom(150);
    PreviewPages* pages = preview.pages();
    QScrollBar* v = pages->verticalScrollBar();
    QVERIFY(v->maximum() > v->pageStep()); // the page is taller than the view
    // Page Down runs through the page and on to the next page's top.
    int presses = 0;
    // The limit of 100 presses ends the loop if the page never changes; the comparison after it
    // then fails.
    while (preview.currentPage() == 1 && presses < 100) {
        QTest::keyClick(pages, Qt::Key_PageDown);
        ++presses;
    }
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(v->value(), 0);
    // One press alone would mean that the rest of page 1 was skipped.
    QVERIFY(presses >= 2);
    // Page Up at the top goes back to the previous page's bottom.
    QTest::keyClick(pages, Qt::Key_PageUp);
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(v->value(), v->maximum());
    // Home and End: the top and bottom of the page.
    QTest::keyClick(pages, Qt::Key_Home);
    QCOMPARE(v->value(), 0);
    QCOMPARE(preview.currentPage(), 1);
    QTest::keyClick(pages, Qt::Key_End);
    QCOMPARE(v->value(), v->maximum());
    QCOMPARE(preview.currentPage(), 1);
    // The arrows scroll a step, up and down on to the neighbours.
    QTest::keyClick(pages, Qt::Key_Up);
    QCOMPARE(v->value(), v->maximum() - v->singleStep());
    QTest::keyClick(pages, Qt::Key_Down);
    // Starting one step above the bottom, the first Down reaches the bottom and only the second
    // crosses to page 2.
    QTest::keyClick(pages, Qt::Key_Down);
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(v->value(), 0);
    QTest::keyClick(pages, Qt::Key_Up);
    QCOMPARE(preview.currentPage(), 1);
    // The wheel scrolls ten steps.
    QTest::keyClick(pages, Qt::Key_Home);
    // An angle of -120 is one notch towards the user. The event is sent to the viewport, which is
    // where a scroll area receives the wheel.
    QWheelEvent wheel(QPointF(50, 50), pages->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pages->viewport(), &wheel);
    // The bar stops at its maximum, so the smaller value is expected where the page has fewer than
    // ten steps to go.
    QCOMPARE(v->value(), std::min(10 * v->singleStep(), v->maximum()));
    QCOMPARE(preview.currentPage(), 1);
}

void TestPreview::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("x") << int(Qt::Key_X);
}

// Closing by key must not print on the way out, hence the check for the file.
void TestPreview::closingKeys()
{
    QFETCH(int, key);
    TPreviewForm preview(numberedPages(2));
    preview.show();
    QTest::keyClick(preview.pages(), Qt::Key(key));
    QVERIFY(!preview.isVisible());
    QVERIFY(!QFile::exists(printerFile()));
}

// Letters without a command, one of them a capital and one outside ASCII, must not close, turn the
// page or zoom. Page 2 is used so that a jump to the first page would show as well.
void TestPreview::otherLettersDoNothing()
{
    TPreviewForm preview(numberedPages(3));
    preview.show();
    preview.nextPage();
    QTest::keyClicks(preview.pages(), QStringLiteral("aqzKæ"));
    QVERIFY(preview.isVisible());
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(preview.zoom(), 100.0);
}

// The first Enter prints and leaves the window open, the second closes it. The test sends Return
// and then Enter from the number pad, so both keys are covered.
void TestPreview::enterPrintsThenCloses()
{
    TPreviewForm preview(numberedPages(3));
    preview.show();
    QString setupTitle;
    // Must be registered before the key is sent: the set-up window is handled while keyClick runs,
    // so nothing after that call could press its button. The captured title is still in scope for
    // the same reason.
    whenShown<TPrintSetupForm>([&setupTitle](TPrintSetupForm* form) {
        setupTitle = form->windowTitle();
        form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    QTest::keyClick(preview.pages(), Qt::Key_Return);
    QCOMPARE(setupTitle, QStringLiteral("Printer opsætning"));
    QVERIFY(preview.isVisible());
    QCOMPARE(pdfPages(printerFile()), (QStringList{"Side 1", "Side 2", "Side 3"})); // all pages, not 1 to 9999
    QTest::keyClick(preview.pages(), Qt::Key_Enter);
    QVERIFY(!preview.isVisible());
}

// The range column holds the kind of range before the colon and its value after it: "sel:" fills
// the selection field, "pages:" the from and to fields. Expected is the text of each printed page
// in order, so the two-copy rows tell 1, 3, 1, 3 from 1, 1, 3, 3.
void TestPreview::printsSelectedPagesAndCopies_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("selection") << "sel:2,4-5"
                               << "1" << true << QStringList{"Side 2", "Side 4", "Side 5"};
    // The document has 5 pages, so a range up to 99 ends at page 5 without an error.
    QTest::newRow("pages from and to") << "pages:4-99"
                                       << "1" << true << QStringList{"Side 4", "Side 5"};
    QTest::newRow("two collated copies") << "sel:1,3"
                                         << "2" << true << QStringList{"Side 1", "Side 3", "Side 1", "Side 3"};
    QTest::newRow("two copies page by page") << "sel:1,3"
                                             << "2" << false << QStringList{"Side 1", "Side 1", "Side 3", "Side 3"};
    QTest::newRow("copies 0 prints one") << "sel:2"
                                         << "0" << true << QStringList{"Side 2"};
}

void TestPreview::printsSelectedPagesAndCopies()
{
    QFETCH(QString, range);
    QFETCH(QString, copies);
    QFETCH(bool, collate);
    QFETCH(QStringList, expected);
    TPreviewForm preview(numberedPages(5));
    preview.show();
    whenShown<TPrintSetupForm>([&](TPrintSetupForm* form) {
        // "pages:4-99" gives the kind "pages" and the value "4-99", which is split again at the
        // hyphen below.
        const QString kind = range.section(QLatin1Char(':'), 0, 0), value = range.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("sel")) {
            form->findChild<QRadioButton*>(QStringLiteral("rbSelection"))->setChecked(true);
            form->findChild<QLineEdit*>(QStringLiteral("edSelection"))->setText(value);
        } else {
            form->findChild<QRadioButton*>(QStringLiteral("rbPages"))->setChecked(true);
            form->findChild<QLineEdit*>(QStringLiteral("edFrom"))->setText(value.section(QLatin1Char('-'), 0, 0));
            form->findChild<QLineEdit*>(QStringLiteral("edTo"))->setText(value.section(QLatin1Char('-'), 1));
        }
        form->findChild<QLineEdit*>(QStringLiteral("edCopies"))->setText(copies);
        form->findChild<QCheckBox*>(QStringLiteral("chkCollate"))->setChecked(collate);
        // Pressed last, after all fields are filled, since it accepts the window with what they
        // hold at that moment.
        form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    QVERIFY(preview.printPages());
    QCOMPARE(pdfPages(printerFile()), expected);
}

void TestPreview::aRefusedPrintSaysSo()
{
    // A printer that cannot begin the job: its output goes into a folder that is a file.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("fil")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "fil" is an ordinary file, so no path below it can be created, whatever rights the user
    // running the test has.
    const QString output = dir.filePath(QStringLiteral("fil/printer.pdf"));
    // Replaces the factory from init for this test. The path is captured by value, so the function
    // does not depend on the local variable.
    setPrinterFactory([output](const PrintSettings&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        return printer;
    });
    TPreviewForm preview(numberedPages(2));
    preview.show();
    whenShown<TPrintSetupForm>(
        [](TPrintSetupForm* form) { form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); });
    preview.actPrint->trigger();
    const QStringList texts = DialogSeam::takeTexts();
    QCOMPARE(texts.size(), 1);
    // The message names the output file where one would expect a printer name. There must be
    // exactly one, and the preview stays open so that the user can try again.
    QCOMPARE(texts.first(), QStringLiteral("Udskriften kunne ikke sendes til printeren \"%1\".").arg(output));
    QVERIFY(preview.isVisible());
}

// The extension typed decides the format; without one, PDF is used and its extension added.
void TestPreview::saveInEveryFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension: PDF, the filter chosen at the start") << "katalog"
                                                                       << "katalog.pdf";
    QTest::newRow("pdf") << "k.pdf"
                         << "k.pdf";
    QTest::newRow("html") << "k.html"
                          << "k.html";
    QTest::newRow("htm") << "k.htm"
                         << "k.htm";
    QTest::newRow("rtf") << "k.rtf"
                         << "k.rtf";
    QTest::newRow("txt") << "k.txt"
                         << "k.txt";
    QTest::newRow("ndr") << "k.ndr"
                         << "k.ndr";
    // The full stop belongs to the folder. Looking for the last one in the whole path would take
    // "2025/katalog" for an extension and leave the name as typed.
    QTest::newRow("folder with a full stop") << "ud.2025/katalog"
                                             << "ud.2025/katalog.pdf";
}

void TestPreview::saveInEveryFormat()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // Made for every row though only one saves into it, because the file count below looks in both
    // folders.
    QDir(dir.path()).mkpath(QStringLiteral("ud.2025"));
    TPreviewForm preview(numberedPages(4));
    preview.show();
    // Neither the first nor the last page, so a save that walks through the pages and forgets to
    // return is noticed.
    preview.goToPage(3);
    DialogSeam::pushFileName(dir.filePath(typed));
    preview.actSave->trigger();
    QVERIFY(DialogSeam::takeTexts().isEmpty());
    QCOMPARE(preview.currentPage(), 3); // where the user was
    // Hidden files are counted too, so a temporary file left behind by the writer would make this
    // more than 1.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() +
                 QDir(dir.filePath(QStringLiteral("ud.2025"))).entryList(QDir::Files | QDir::Hidden).size(),
             1); // the file and nothing beside it
    const QString file = dir.filePath(written);
    QFile in(file);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(file));
    const QByteArray bytes = in.readAll();
    // Chooses a check that suits the format. The last page's text is looked for in each, which
    // shows that the whole document was saved and not just page 3 in view.
    const QString suffix = QFileInfo(file).suffix();
    if (suffix == QLatin1String("pdf")) {
        QCOMPARE(pdfPages(file), (QStringList{"Side 1", "Side 2", "Side 3", "Side 4"}));
    } else if (suffix == QLatin1String("ndr")) {
        const Document back = readSnapshot(bytes);
        QCOMPARE(back.pageCount(), 4);
        QCOMPARE(back.pages[3].text, preview.document().pages[3].text);
    } else if (suffix == QLatin1String("txt")) {
        QCOMPARE(bytes.count('\f'), 4);
        QVERIFY(bytes.contains("Side 4"));
    } else if (suffix == QLatin1String("rtf")) {
        QVERIFY(bytes.startsWith("{\\rtf1"));
        QVERIFY(bytes.trimmed().endsWith('}'));
        QVERIFY(bytes.contains("Side 4"));
    } else {
        QVERIFY(bytes.contains("Side 4"));
        QVERIFY(bytes.trimmed().endsWith("</html>"));
    }
}

// Uses a path below an ordinary file, which cannot be created. The user gets one message and
// saveAs returns false.
void TestPreview::failedSaveSaysSo()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("fil")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TPreviewForm preview(numberedPages(2));
    DialogSeam::pushFileName(dir.filePath(QStringLiteral("fil/katalog.pdf")));
    QVERIFY(!preview.saveAs());
    const QStringList texts = DialogSeam::takeTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Udskriften kunne ikke gemmes i filen")),
             qPrintable(texts.first()));
    // A cancelled dialog writes nothing and says nothing.
    DialogSeam::pushFileName(QString());
    QVERIFY(!preview.saveAs());
    QVERIFY(DialogSeam::takeTexts().isEmpty());
}

// The file has 6 pages and the preview 2, so the page count tells which document is shown.
void TestPreview::openSnapshot()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gemt.ndr"));
    writeDocument(numberedPages(6), QStringLiteral("ndr"), file);
    TPreviewForm preview(numberedPages(2));
    preview.show();
    // Leaves page 1 first, so that opening has to bring the preview back to it.
    preview.nextPage();
    whenShown<TPrintSetupForm>([](TPrintSetupForm* form) { form->reject(); });
    QTest::keyClick(preview.pages(), Qt::Key_Return); // the first Enter is spent on a print that is cancelled
    DialogSeam::pushFileName(file);
    preview.actOpen->trigger();
    QCOMPARE(preview.pageCount(), 6);
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(preview.lbPageCount->text(), QStringLiteral("6"));
    QCOMPARE(preview.windowTitle(), QStringLiteral("Vizav Rodor uverove - [ %1 ]").arg(QDir::toNativeSeparators(file)));
    QVERIFY(DialogSeam::takeTexts().isEmpty());
    // Going to the last page shows that the commands work with the new document's length and not
    // the old one's.
    preview.lastPage();
    QCOMPARE(preview.statusBar->currentMessage(), QStringLiteral("Side 6 af 6"));
}

// The rows are files that readSnapshot refuses for different reasons.
void TestPreview::badSnapshotChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = snapshotBytes(numberedPages(2));
    QTest::newRow("another program's file") << QByteArray("%PDF-1.4\n%%EOF\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QByteArray version = good;
    // Byte 8 is the lowest byte of the version number, right after the eight bytes that identify
    // the format. The rest of the file stays good, so the version alone causes the refusal.
    version[8] = char(99);
    QTest::newRow("a later version") << version;
}

// The new document must be read completely before the old one is given up. Page count, current
// page and title are all checked, since a half-made change could show in any of them.
void TestPreview::badSnapshotChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("skadet.ndr"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closed before it is opened again, as the bytes may otherwise still be in the buffer.
    out.close();
    TPreviewForm preview(numberedPages(3));
    preview.nextPage();
    QVERIFY(!preview.openSnapshotFile(file));
    const QStringList texts = DialogSeam::takeTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains(file), qPrintable(texts.first())); // a Danish text that names the file
    QCOMPARE(preview.pageCount(), 3);
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(preview.windowTitle(), QStringLiteral("Vis udskrift"));
    // A file that is not there says so too.
    QVERIFY(!preview.openSnapshotFile(dir.filePath(QStringLiteral("findes-ikke.ndr"))));
    // takeTexts empties the list, so this counts only the message about the missing file.
    QCOMPARE(DialogSeam::takeTexts().size(), 1);
    QCOMPARE(preview.pageCount(), 3);
}

// pagesDrawn counts pages rendered since the window was made, not paint events. With 1200 pages,
// rendering ahead or rendering the pages passed over would show at once: the count runs 1, 2, 2,
// 3.
void TestPreview::drawsOnlyThePageInView()
{
    TPreviewForm preview(numberedPages(1200));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCoreApplication::processEvents();
    PreviewPages* pages = preview.pages();
    QCOMPARE(pages->pagesDrawn(), 1);
    QTest::keyClick(pages, Qt::Key_E);
    // Paints at once. A plain update would wait for the event loop, and the count would be read
    // too early.
    pages->repaint();
    QCOMPARE(preview.currentPage(), 1200);
    QCOMPARE(pages->pagesDrawn(), 2);
    // Back to a page drawn before: its picture is kept.
    QTest::keyClick(pages, Qt::Key_B);
    pages->repaint();
    QCOMPARE(pages->pagesDrawn(), 2);
    // A new zoom draws the page in view anew, and only it.
    preview.zoomIn();
    pages->repaint();
    QCOMPARE(pages->pagesDrawn(), 3);
}

// Supplies main with a QApplication and runs the private slots. The .moc file has to be included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
