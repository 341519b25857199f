/*
 * Drives the set-up and status windows through their named child widgets, then whole report runs
 * through runReport(). Each test starts from init(), which puts in a fixed printer list and a
 * printer that writes printer.pdf in the shared folder, and ends with cleanup(), which takes both
 * out again. Windows that block are answered by a handler registered with whenShown() before the
 * blocking call. Messages are collected by DialogSeam and compared as text, while output is
 * checked by reading the written files back.
 */
#include "PrintWindowSupport.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "printing/ReportWriters.h"
#include "printing/Snapshot.h"
#include "printing/frmPreview.h"
#include "printing/frmPrintSetup.h"
#include "printing/frmPrintStatus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Print;
using PrintWindowSupport::whenShown;

// The set-up and status windows offscreen, and a printout's whole run through them. The printer list is the
// test's own where a window must choose among printers; the printer itself is a QPrinter writing a PDF file.
class TestPrintWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setupCaptionsAndGroups();
    void withoutPrinterOnlyThePreview();
    void printerMatching_data();
    void printerMatching();
    void formatListOrder();
    void fileNameAndExtension_data();
    void fileNameAndExtension();
    void okOnlyWithAFileName();
    void copiesField_data();
    void copiesField();
    void rangeGroupFromThePreview();
    void unreadableSelectionKeepsTheWindowOpen();

    void statusShowsThePageAndCancelStopsWithinAPage();
    void statusCloseBoxCancelsToo();
    void statusWaitsForOkAtTheEnd();

    void runToFile_data();
    void runToFile();
    void runToPrinter();
    void runToPreview();
    void runCancelledInSetup();
    void runWithAFailedWrite();

private:
    // One folder for the whole test object, so files outlive a single test; init() deletes
    // printer.pdf for that reason.
    QTemporaryDir m_dir;
};

namespace {

// Finds a child at any depth by its object name. A missing name ends the program with that name
// printed, so callers use the pointer without a null check. T may be a base class: QWidget serves
// where names of different widget kinds are handled in one loop.
template <class T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Draws the given number of pages, each with its number as text. The canvas starts on page 1, so
// newPage() comes before page 2 and later ones only: 3 pages take two calls, and no blank page is
// left at either end.
void simplePrintout(Canvas& canvas, int pages)
{
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            canvas.newPage();
        canvas.setFont(QStringLiteral("Arial"), 20);
        canvas.println(QStringLiteral("Side %1").arg(page));
    }
}

} // namespace

void TestPrintWindows::init()
{
    DialogSeam::enable();
    DialogSeam::takeShown();
    // The order counts: "Kontor" is the entry taken when the wanted printer is not found.
    TPrintSetupForm::setInstalledPrinters(QStringList{QStringLiteral("Kontor"), QStringLiteral("Etiketter")});
    // The settings are ignored here, so copies and page order seen in printer.pdf are the work of
    // the code that prints. The function holds a pointer to this object, which is why cleanup()
    // replaces it with an empty one.
    setPrinterFactory([this](const PrintSettings&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_dir.filePath(QStringLiteral("printer.pdf")));
        return printer;
    });
    // Without this, a run that printed nothing could be judged by an earlier test's file.
    QFile::remove(m_dir.filePath(QStringLiteral("printer.pdf")));
}

void TestPrintWindows::cleanup()
{
    // No value takes the test's list away; an empty list would instead mean a system without
    // printers.
    TPrintSetupForm::setInstalledPrinters(std::nullopt);
    setPrinterFactory({});
    DialogSeam::disable();
}

void TestPrintWindows::setupCaptionsAndGroups()
{
    PrintSettings settings;
    settings.printerName = QStringLiteral("Kontor");
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, settings);
    QCOMPARE(form.windowTitle(), QStringLiteral("Printer opsætning"));
    const QList<std::pair<const char*, QString>> groups{{"gbDestination", QStringLiteral("Destination")},
                                                        {"gbPrinter", QStringLiteral("Printer")},
                                                        {"gbCopies", QStringLiteral("Kopier")},
                                                        {"gbPaperSource", QStringLiteral("Papir kilde")}};
    for (const auto& [name, title] : groups)
        QCOMPARE(child<QGroupBox>(&form, name)->title(), title);
    // The page range belongs to the window opened from the preview; rangeGroupFromThePreview()
    // checks the opposite case.
    QVERIFY(!form.findChild<QGroupBox*>(QStringLiteral("gbRange")));
    QCOMPARE(child<QRadioButton>(&form, "rbPrinter")->text(), QStringLiteral("&Printer"));
    QCOMPARE(child<QRadioButton>(&form, "rbPreview")->text(), QStringLiteral("&Vis udskrift"));
    QCOMPARE(child<QRadioButton>(&form, "rbFile")->text(), QStringLiteral("&Fil"));
    QCOMPARE(child<QPushButton>(&form, "btnProperties")->text(), QStringLiteral("&Egenskaber"));
    QCOMPARE(child<QCheckBox>(&form, "chkCollate")->text(), QStringLiteral("Sæt&vis"));
    QCOMPARE(child<QCheckBox>(&form, "chkDuplex")->text(), QStringLiteral("&Duplex"));
    QCOMPARE(child<QPushButton>(&form, "btnOk")->text(), QStringLiteral("&OK"));
    QCOMPARE(child<QPushButton>(&form, "btnCancel")->text(), QStringLiteral("&Annuller"));
    // The labels are looked up by their text alone, so their names, number and order are free to
    // change.
    QStringList labels;
    for (const QLabel* label : form.findChildren<QLabel*>())
        labels.append(label->text());
    for (const QString& text : {QStringLiteral("Format:"), QStringLiteral("Navn:"), QStringLiteral("&Antal kopier:")})
        QVERIFY2(labels.contains(text), qPrintable(text));
    // The engine's default destination is taken as given.
    QVERIFY(child<QRadioButton>(&form, "rbPreview")->isChecked());
    QCOMPARE(child<QComboBox>(&form, "cbPrinter")->toolTip(), QStringLiteral("Kontor"));
    QVERIFY(child<QComboBox>(&form, "cbPaperSource")->count() >= 1);
}

void TestPrintWindows::withoutPrinterOnlyThePreview()
{
    // A list that is present but empty stands for a computer with no printer installed.
    TPrintSetupForm::setInstalledPrinters(QStringList{});
    PrintSettings settings;
    // All three values are ones the window must overrule: Printer becomes Preview, 3 copies become
    // 1, and duplex is switched off.
    settings.destination = Destination::Printer;
    settings.copies = 3;
    settings.duplex = true;
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, settings);
    QCOMPARE(child<QComboBox>(&form, "cbPrinter")->currentText(), QStringLiteral("(ingen)"));
    QVERIFY(DialogSeam::takeShown().isEmpty()); // nothing to say when there is nothing to choose from
    QVERIFY(child<QRadioButton>(&form, "rbPreview")->isChecked());
    QVERIFY(!child<QRadioButton>(&form, "rbPrinter")->isEnabled());
    QVERIFY(!child<QRadioButton>(&form, "rbFile")->isEnabled());
    QVERIFY(child<QRadioButton>(&form, "rbPreview")->isEnabled());
    for (const char* name : {"edCopies", "chkCollate", "chkDuplex", "btnProperties"})
        QVERIFY2(!child<QWidget>(&form, name)->isEnabled(), name);
    QVERIFY(!child<QCheckBox>(&form, "chkCollate")->isChecked());
    QVERIFY(!child<QCheckBox>(&form, "chkDuplex")->isChecked());
    const PrintSettings chosen = form.settings();
    QCOMPARE(chosen.destination, Destination::Preview);
    QCOMPARE(chosen.copies, 1);
    QVERIFY(!chosen.duplex);
    // "(ingen)" is only shown to the user; the settings carry an empty name, so the caption never
    // passes for a printer.
    QVERIFY(chosen.printerName.isEmpty());
}

// Each row gives the wanted name, the printer that ends up selected and the messages shown. An
// exact match, one that ignores case and one on a part of the name are all silent.
void TestPrintWindows::printerMatching_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("exact") << "Etiketter"
                           << "Etiketter" << QStringList{};
    QTest::newRow("without regard to case") << "KONTOR"
                                            << "Kontor" << QStringList{};
    // "tiket" is found inside "Etiketter" and not in "Kontor", so it also shows that a match is
    // preferred to the first entry.
    QTest::newRow("containing") << "tiket"
                                << "Etiketter" << QStringList{};
    // The message names the missing printer and then lists the installed ones, one to a line, in
    // list order.
    QTest::newRow("missing: said, and the first taken")
        << "Farveprinter"
        << "Kontor"
        << QStringList{QStringLiteral("Kunne ikke finde valgte printer: \"Farveprinter\"\r\nKontor\r\nEtiketter")};
}

void TestPrintWindows::printerMatching()
{
    QFETCH(QString, current);
    QFETCH(QString, selected);
    QFETCH(QStringList, messages);
    PrintSettings settings;
    settings.printerName = current;
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, settings);
    QCOMPARE(child<QComboBox>(&form, "cbPrinter")->currentText(), selected);
    QCOMPARE(DialogSeam::takeTexts(), messages);
    // The settings must carry the installed printer's spelling, not the name that was asked for.
    QCOMPARE(form.settings().printerName, selected);
}

// The order of formats() is checked by key, then the combo box by caption. The captions are found
// through the key's position in the expected list, because "pdf" stands at 1 or 2 depending on
// whether "prn" is there.
void TestPrintWindows::formatListOrder()
{
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, {});
    QStringList names;
    for (const auto& format : form.formats())
        names.append(format.first);
    QStringList expected{QStringLiteral("ndr")};
    // The printer's own output only where Qt can write it into a file.
    if (nativePrinterOutputAvailable())
        expected.append(QStringLiteral("prn"));
    expected += {QStringLiteral("pdf"), QStringLiteral("html"), QStringLiteral("rtf"), QStringLiteral("txt")};
    QCOMPARE(names, expected);
    auto* list = child<QComboBox>(&form, "cbFormat");
    QCOMPARE(list->count(), expected.size());
    QCOMPARE(list->itemText(expected.indexOf(QStringLiteral("pdf"))), QStringLiteral("Adobe Acrobat (PDF)"));
    QCOMPARE(list->itemText(expected.indexOf(QStringLiteral("txt"))), QStringLiteral("Plain Text (TXT)"));
#ifndef Q_OS_WIN
    // Outside Windows the list therefore has five entries.
    QVERIFY(!nativePrinterOutputAvailable());
#endif
}

void TestPrintWindows::fileNameAndExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Spaces around the name are cut off before the extension is added: "  katalog " gives
    // "katalog.html".
    QTest::newRow("no extension: the format's") << "  katalog "
                                                << "html"
                                                << "katalog.html";
    QTest::newRow("snapshot") << "katalog"
                              << "ndr"
                              << "katalog.ndr";
    // The typed extension decides the name only; the chosen format is still pdf.
    QTest::newRow("own extension kept") << "katalog.txt"
                                        << "pdf"
                                        << "katalog.txt";
    // Only the part after the last slash is searched for an extension, so the stop in "skue.2025"
    // does not keep ".rtf" from being added.
    QTest::newRow("a folder's full stop does not count") << "/srv/skue.2025/katalog"
                                                         << "rtf"
                                                         << "/srv/skue.2025/katalog.rtf";
}

void TestPrintWindows::fileNameAndExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, {});
    child<QRadioButton>(&form, "rbFile")->setChecked(true);
    child<QLineEdit>(&form, "edFileName")->setText(typed);
    auto* list = child<QComboBox>(&form, "cbFormat");
    // The key, such as "rtf", is stored as the item's data; the visible text is the long caption
    // and would not match.
    list->setCurrentIndex(list->findData(format));
    const PrintSettings chosen = form.settings();
    QCOMPARE(chosen.destination, Destination::File);
    QCOMPARE(chosen.format, format);
    QCOMPARE(chosen.fileName, expected);
}

// Follows the OK button as destination and file name change. It is closed only while a file is the
// destination and the name is blank, and it must react to both the radio buttons and the text.
void TestPrintWindows::okOnlyWithAFileName()
{
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, {});
    auto* ok = child<QPushButton>(&form, "btnOk");
    QVERIFY(ok->isEnabled()); // preview
    child<QRadioButton>(&form, "rbFile")->setChecked(true);
    QVERIFY(!ok->isEnabled());
    // Spaces alone count as no name, in keeping with the trimming done when the settings are read.
    child<QLineEdit>(&form, "edFileName")->setText(QStringLiteral("   "));
    QVERIFY(!ok->isEnabled());
    child<QLineEdit>(&form, "edFileName")->setText(QStringLiteral("k"));
    QVERIFY(ok->isEnabled());
    // The file name no longer matters once the destination is the printer.
    child<QRadioButton>(&form, "rbPrinter")->setChecked(true);
    QVERIFY(ok->isEnabled());
    // The browse button's choice lands in the field.
    child<QRadioButton>(&form, "rbFile")->setChecked(true);
    // The answer is queued before the click, because the file dialog is asked for during it.
    DialogSeam::pushFileName(m_dir.filePath(QStringLiteral("valgt")));
    // Calling the slot by name lets the test press the button without knowing its class.
    child<QWidget>(&form, "btnBrowse")->metaObject()->invokeMethod(child<QWidget>(&form, "btnBrowse"), "click");
    // The path appears as chosen, with no extension added to the field.
    QCOMPARE(child<QLineEdit>(&form, "edFileName")->text(), m_dir.filePath(QStringLiteral("valgt")));
}

// Rows hold the keys typed, the text left in the field and the copies in the settings. The last
// two can differ, since the field is not rewritten when its value is replaced.
void TestPrintWindows::copiesField_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("copies");
    QTest::newRow("a number") << "3"
                              << "3" << 3;
    QTest::newRow("letters cannot be typed") << "a2b"
                                             << "2" << 2;
    // An emptied field falls back on the 4 copies the window was opened with.
    QTest::newRow("nothing keeps the old value") << ""
                                                 << "" << 4;
    // The field goes on showing "0", but the settings never ask for less than one copy.
    QTest::newRow("zero is one") << "0"
                                 << "0" << 1;
}

void TestPrintWindows::copiesField()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(int, copies);
    PrintSettings settings;
    settings.copies = 4;
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, settings);
    auto* edit = child<QLineEdit>(&form, "edCopies");
    QCOMPARE(edit->text(), QStringLiteral("4"));
    edit->clear();
    // Real key presses are needed here: they pass through the field's input filter one by one, so
    // "a2b" leaves "2". Setting the text from code would go round a validator.
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(form.settings().copies, copies);
}

void TestPrintWindows::rangeGroupFromThePreview()
{
    // The last argument is the number of pages in the preview; it fills the "to" field, while
    // "from" starts at 1.
    TPrintSetupForm form(TPrintSetupForm::Mode::FromPreview, {}, 12);
    QVERIFY(!form.findChild<QGroupBox*>(QStringLiteral("gbDestination")));
    QCOMPARE(child<QGroupBox>(&form, "gbRange")->title(), QStringLiteral("Sideområde"));
    QCOMPARE(child<QRadioButton>(&form, "rbAll")->text(), QStringLiteral("Alle sider"));
    QCOMPARE(child<QRadioButton>(&form, "rbPages")->text(), QStringLiteral("&Sider"));
    QCOMPARE(child<QRadioButton>(&form, "rbSelection")->text(), QStringLiteral("&Udvalgte"));
    QVERIFY(child<QRadioButton>(&form, "rbAll")->isChecked());
    QCOMPARE(child<QLineEdit>(&form, "edFrom")->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>(&form, "edTo")->text(), QStringLiteral("12"));

    // Only digits, hyphen and comma go into the selection; only digits into the page fields.
    auto* selection = child<QLineEdit>(&form, "edSelection");
    // The space, the letter and the semicolon are refused one at a time and the rest is kept, so
    // "1-3, 5a;" becomes "1-3,5".
    QTest::keyClicks(selection, QStringLiteral("1-3, 5a;"));
    QCOMPARE(selection->text(), QStringLiteral("1-3,5"));
    // Typing in a field also picks the radio button it belongs to, so the user's entry is the
    // range that counts.
    QVERIFY(child<QRadioButton>(&form, "rbSelection")->isChecked());
    auto* to = child<QLineEdit>(&form, "edTo");
    to->clear();
    // The hyphen is allowed in the selection but not here: "9.-x" leaves "9".
    QTest::keyClicks(to, QStringLiteral("9.-x"));
    QCOMPARE(to->text(), QStringLiteral("9"));
    QVERIFY(child<QRadioButton>(&form, "rbPages")->isChecked());

    PrintSettings chosen = form.settings();
    // The window has no destination group in this mode, so it must set the printer itself rather
    // than pass on the default, which is the preview.
    QCOMPARE(chosen.destination, Destination::Printer);
    QCOMPARE(chosen.range.kind, RangeKind::Pages);
    // "From" is still 1 and "to" is now 9, which gives nine of the 12 pages.
    QCOMPARE(pagesOfRange(chosen.range, 12, nullptr), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    child<QRadioButton>(&form, "rbAll")->setChecked(true);
    chosen = form.settings();
    // With all pages chosen, the 9 still standing in the "to" field is ignored.
    QCOMPARE(pagesOfRange(chosen.range, 12, nullptr).size(), 12);
}

// A selection that runs backwards, "3-1", must stop OK from closing the window. The same window is
// then corrected and accepted, which shows that the refusal leaves it usable.
void TestPrintWindows::unreadableSelectionKeepsTheWindowOpen()
{
    TPrintSetupForm form(TPrintSetupForm::Mode::FromPreview, {}, 5);
    // Shown without a loop of its own, so click() returns here and the window's visibility tells
    // whether it was closed.
    form.show();
    child<QRadioButton>(&form, "rbSelection")->setChecked(true);
    child<QLineEdit>(&form, "edSelection")->setText(QStringLiteral("3-1"));
    child<QPushButton>(&form, "btnOk")->click();
    QVERIFY(form.isVisible());
    // Rejected is also the value a dialog starts with, so this says that it was not accepted, not
    // that it was cancelled.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    const QStringList texts = DialogSeam::takeTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("De udvalgte sider kan ikke læses: \"3-1\"")),
             qPrintable(texts.first()));
    QCOMPARE(child<QLineEdit>(&form, "edSelection")->text(), QStringLiteral("3-1")); // what was typed stays
    child<QLineEdit>(&form, "edSelection")->setText(QStringLiteral("2,4"));
    child<QPushButton>(&form, "btnOk")->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(pagesOfRange(form.settings().range, 5, nullptr), (QList<int>{2, 4}));
}

// Cancels in the middle of a run and checks that drawing stops at the next page change. The
// drawing function never looks at the cancel state itself, so newPage() has to break out of it;
// were it to return, the count would go past 3.
void TestPrintWindows::statusShowsThePageAndCancelStopsWithinAPage()
{
    TPrintStatusForm status;
    QCOMPARE(status.windowTitle(), QStringLiteral("Vent venligst"));
    QCOMPARE(status.btnCancel->text(), QStringLiteral("&Annuller"));
    status.show();
    int drawn = 0;
    QString seenOnPage1;
    const std::optional<Document> document = status.makePages({}, [&](Canvas& canvas) {
        // Far more pages than needed, so a cancel that has no effect shows clearly in the count.
        for (int page = 1; page <= 50; ++page) {
            if (page > 1)
                canvas.newPage();
            ++drawn;
            canvas.println(QStringLiteral("Side %1").arg(page));
            // The status text has to be read while page 1 is being drawn, as later pages replace
            // it.
            if (page == 1)
                seenOnPage1 = status.lbStatus->text();
            if (page == 3) {
                // The user's click waits in the queue as a real one would while the page is drawn.
                const QPoint centre = status.btnCancel->rect().center();
                const QPointF global = status.btnCancel->mapToGlobal(QPointF(centre));
                // postEvent() takes over the event and returns at once, so nothing happens until
                // the queue is next worked through. A click needs both events: the press lists the
                // left button as held, the release lists none.
                QCoreApplication::postEvent(status.btnCancel,
                                            new QMouseEvent(QEvent::MouseButtonPress, QPointF(centre), global,
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(status.btnCancel,
                                            new QMouseEvent(QEvent::MouseButtonRelease, QPointF(centre), global,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            }
        }
    });
    QCOMPARE(seenOnPage1, QStringLiteral("Klargører side 1"));
    // A cancelled run gives no document at all, not the three pages already drawn.
    QVERIFY(!document);
    QVERIFY(status.cancelled());
    QCOMPARE(drawn, 3); // page 4 was never drawn on
}

// The close event is posted while page 2 is drawn and takes effect at the next newPage(), so the
// count stays at 2. The window has to treat it as a cancel and refuse to close, because the run is
// still using it.
void TestPrintWindows::statusCloseBoxCancelsToo()
{
    TPrintStatusForm status;
    status.show();
    int drawn = 0;
    const std::optional<Document> document = status.makePages({}, [&](Canvas& canvas) {
        for (int page = 1; page <= 10; ++page) {
            if (page > 1)
                canvas.newPage();
            ++drawn;
            if (page == 2)
                QCoreApplication::postEvent(&status, new QCloseEvent);
        }
    });
    QVERIFY(!document);
    QCOMPARE(drawn, 2);
    QVERIFY(status.isVisible()); // the window closes with the run, not before
}

void TestPrintWindows::statusWaitsForOkAtTheEnd()
{
    TPrintStatusForm status;
    status.show();
    // True means that the run may go on. Both calls use page 7, so only the kind of text differs
    // between them.
    QVERIFY(status.pageStatus(TPrintStatusForm::preparingText(), 7));
    // Printing starts at once after the pages were made: the new kind of status is shown without delay.
    QVERIFY(status.pageStatus(TPrintStatusForm::printingText(), 7));
    QCOMPARE(status.lbStatus->text(), QStringLiteral("Udskriver side 7"));
    QString caption;
    // Must be in place before waitForConfirmation(), which waits for the button. The caption is
    // copied while the window waits, because the same button reads "&Annuller" during the run and
    // "OK" at the end.
    whenShown<TPrintStatusForm>([&caption](TPrintStatusForm* window) {
        caption = window->btnCancel->text();
        window->btnCancel->click();
    });
    status.waitForConfirmation();
    QCOMPARE(caption, QStringLiteral("OK"));
    QVERIFY(!status.cancelled()); // OK at the end is no cancel
}

// Each row pairs a format with the file expected when the user types just "katalog" and leaves the
// extension to the window.
void TestPrintWindows::runToFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("pdf") << "pdf"
                         << "katalog.pdf";
    QTest::newRow("html") << "html"
                          << "katalog.html";
    QTest::newRow("rtf") << "rtf"
                         << "katalog.rtf";
    QTest::newRow("txt") << "txt"
                         << "katalog.txt";
    QTest::newRow("ndr") << "ndr"
                         << "katalog.ndr";
}

void TestPrintWindows::runToFile()
{
    QFETCH(QString, format);
    QFETCH(QString, name);
    // A fresh folder for each row, so no file from another row can pass for this one's output.
    QTemporaryDir dir;
    // Through the set-up window as the user fills it.
    whenShown<TPrintSetupForm>([&](TPrintSetupForm* form) {
        child<QRadioButton>(form, "rbFile")->setChecked(true);
        child<QLineEdit>(form, "edFileName")->setText(dir.filePath(QStringLiteral("katalog")));
        auto* list = child<QComboBox>(form, "cbFormat");
        list->setCurrentIndex(list->findData(format));
        child<QPushButton>(form, "btnOk")->click();
    });
    // The set-up question is left switched on here, unlike in the runs that clear askSetup, so the
    // settings come from the window.
    ReportRun run;
    run.printout = [](Canvas& canvas) { simplePrintout(canvas, 3); };
    QVERIFY(runReport(run));
    const QString file = dir.filePath(name);
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // PDF text and snapshots are read back with their own readers. The other formats hold the text
    // as plain bytes, and finding the last page's "Side 3" shows that the run was written to its
    // end.
    if (format == QLatin1String("pdf")) {
        QCOMPARE(PrintWindowSupport::pdfPages(file), (QStringList{"Side 1", "Side 2", "Side 3"}));
    } else if (format == QLatin1String("ndr")) {
        QCOMPARE(readSnapshot(bytes).pageCount(), 3);
    } else {
        QVERIFY(bytes.contains("Side 3"));
    }
}

void TestPrintWindows::runToPrinter()
{
    ReportRun run;
    run.askSetup = false;
    run.settings.destination = Destination::Printer;
    run.settings.copies = 2;
    // Uncollated copies repeat each page before the next one: 1, 1, 2, 2. Collated, the same two
    // copies would come out as 1, 2, 1, 2.
    run.settings.collate = false;
    run.printout = [](Canvas& canvas) { simplePrintout(canvas, 2); };
    QVERIFY(runReport(run));
    QCOMPARE(PrintWindowSupport::pdfPages(m_dir.filePath(QStringLiteral("printer.pdf"))),
             (QStringList{"Side 1", "Side 1", "Side 2", "Side 2"}));
}

void TestPrintWindows::runToPreview()
{
    int pages = 0;
    QString title;
    // The values are copied before the click on close, since the preview need not exist once
    // runReport() returns.
    whenShown<TPreviewForm>([&](TPreviewForm* preview) {
        pages = preview->pageCount();
        title = preview->windowTitle();
        preview->btnClose->click();
    });
    // No destination is set, so the run goes to the default one, the preview.
    ReportRun run;
    run.askSetup = false;
    run.printout = [](Canvas& canvas) { simplePrintout(canvas, 4); };
    QVERIFY(runReport(run));
    QCOMPARE(pages, 4);
    QCOMPARE(title, QStringLiteral("Vis udskrift"));
}

void TestPrintWindows::runCancelledInSetup()
{
    bool printed = false;
    whenShown<TPrintSetupForm>([](TPrintSetupForm* form) { child<QPushButton>(form, "btnCancel")->click(); });
    ReportRun run;
    run.printout = [&printed](Canvas&) { printed = true; };
    // False means that the user cancelled; a failed write is told by an exception instead, as
    // runWithAFailedWrite() shows.
    QVERIFY(!runReport(run));
    QVERIFY(!printed); // "&Annuller" in the set-up window: the printout never runs
}

void TestPrintWindows::runWithAFailedWrite()
{
    // A folder that cannot exist: its parent is a file.
    QFile blocker(m_dir.filePath(QStringLiteral("fil")));
    // Opening for writing creates the file, so "fil/katalog.pdf" then asks for a folder where a
    // file stands.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportRun run;
    run.askSetup = false;
    run.settings.destination = Destination::File;
    run.settings.format = QStringLiteral("pdf");
    run.settings.fileName = m_dir.filePath(QStringLiteral("fil/katalog.pdf"));
    run.printout = [](Canvas& canvas) { simplePrintout(canvas, 1); };
    try {
        runReport(run);
        // Reached only if runReport() returns normally, whatever its result; a failed write has to
        // leave it by throwing Error.
        QFAIL("a failed write counted as done");
    } catch (const Error& e) {
        // Only the start of the message is fixed, so the text after it may vary.
        QVERIFY2(e.message().startsWith(QStringLiteral("Udskriften kunne ikke gemmes i filen")),
                 qPrintable(e.message()));
    }
}

QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
