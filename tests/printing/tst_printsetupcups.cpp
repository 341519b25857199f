/*
 * Runs the set-up window and the preview against a live CUPS queue and judges them by what the
 * user would see and what the queue prints. One test builds the set-up window once per data row
 * and reads its messages and chosen printer. The other opens set-up from the preview, prints a
 * selection and reads back the PDF found in the folder named by SKUE_CUPS_OUT. Both need the queue
 * to be up; the second also needs that folder.
 */
#include "PrintWindowSupport.h"

#include "common/Dialogs.h"
#include "printing/frmPreview.h"
#include "printing/frmPrintSetup.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Gobelinox;
using namespace Gobelinox::Print;
using PrintWindowSupport::whenShown;

// The set-up window and the preview against a real print system: the private scheduler of cups_up.sh, whose
// queue "skue-test" keeps what it is sent. The window lists the system's printers as they are.
class TestPrintSetupCups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsTheQueue_data();
    void findsTheQueue();
    void previewPrintsTheSelectionToTheQueue();

private:
    QDir out() const { return QDir(QString::fromLocal8Bit(qgetenv("SKUE_CUPS_OUT"))); }
};

void TestPrintSetupCups::init()
{
    DialogSeam::enable();
    // Called only to drop what earlier rows left, so a row judges its own dialogs.
    DialogSeam::takeShown();
}

void TestPrintSetupCups::cleanup() { DialogSeam::disable(); }

void TestPrintSetupCups::findsTheQueue_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("said");
    QTest::newRow("exact") << "skue-test" << false;
    QTest::newRow("without regard to case") << "SKUE-TEST" << false;
    QTest::newRow("containing") << "test" << false;
    QTest::newRow("missing") << "Farveprinter" << true;
}

void TestPrintSetupCups::findsTheQueue()
{
    QFETCH(QString, current);
    QFETCH(bool, said);
    QVERIFY2(TPrintSetupForm::installedPrinters().contains(QStringLiteral("skue-test")),
             "the test queue is seen through CUPS_SERVER");
    PrintSettings settings;
    settings.printerName = current;
    TPrintSetupForm form(TPrintSetupForm::Mode::Report, settings);
    // Read straight after construction, because it is the constructor that complains about an
    // unknown printer.
    const QStringList texts = DialogSeam::takeTexts();
    QCOMPARE(!texts.isEmpty(), said);
    if (said) {
        QVERIFY2(texts.first().startsWith(QStringLiteral("Kunne ikke finde valgte printer: \"Farveprinter\"\r\n")),
                 qPrintable(texts.first()));
        QVERIFY(texts.first().contains(QStringLiteral("skue-test")));
    } else {
        // The queue's own spelling is expected, whether "SKUE-TEST" or "test" was asked for.
        QCOMPARE(form.findChild<QComboBox*>(QStringLiteral("cbPrinter"))->currentText(), QStringLiteral("skue-test"));
    }
    // A real printer: every destination can be chosen, and copies and collation are open.
    QVERIFY(form.findChild<QRadioButton*>(QStringLiteral("rbPrinter"))->isEnabled());
    QVERIFY(form.findChild<QRadioButton*>(QStringLiteral("rbFile"))->isEnabled());
    QVERIFY(form.findChild<QLineEdit*>(QStringLiteral("edCopies"))->isEnabled());
    // For the missing name some installed printer is taken; which one depends on the system, so
    // only emptiness is checked.
    QVERIFY(!form.settings().printerName.isEmpty());
}

void TestPrintSetupCups::previewPrintsTheSelectionToTheQueue()
{
    const QDir folder = out();
    QVERIFY2(folder.exists(), "the scheduler's folder (SKUE_CUPS_OUT)");
    // Old output would end the wait below too early and spoil the count of one file.
    for (const QString& old : folder.entryList(QDir::Files))
        QFile::remove(folder.filePath(old));
    PrintSettings chosen;
    TPreviewForm preview(PrintWindowSupport::numberedPages(4));
    preview.show();
    // Registered before printPages(), which does not come back until the set-up window has been
    // answered.
    whenShown<TPrintSetupForm>([](TPrintSetupForm* form) {
        auto* printers = form->findChild<QComboBox*>(QStringLiteral("cbPrinter"));
        printers->setCurrentIndex(printers->findText(QStringLiteral("skue-test")));
        form->findChild<QRadioButton*>(QStringLiteral("rbSelection"))->setChecked(true);
        // The order typed is the order printed: page 4 comes out before page 2.
        form->findChild<QLineEdit*>(QStringLiteral("edSelection"))->setText(QStringLiteral("4,2"));
        form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    QVERIFY(preview.printPages());

    // The queue writes its file when the scheduler gets to the job; wait for it, but not for ever.
    QDeadlineTimer deadline(30000);
    QStringList copies;
    while (!deadline.hasExpired()) {
        copies = folder.entryList({QStringLiteral("*-copy-*.pdf")}, QDir::Files, QDir::Name);
        // Both the PDF and the options file must be there. If time runs out, the last listing goes
        // to the count below, which fails when it is empty.
        if (!copies.isEmpty() && !folder.entryList({QStringLiteral("*.options")}, QDir::Files).isEmpty())
            break;
        QTest::qWait(100);
    }
    QCOMPARE(copies.size(), 1);
    QCOMPARE(PrintWindowSupport::pdfPages(folder.filePath(copies.first())), (QStringList{"Side 4", "Side 2"}));
}

QTEST_MAIN(TestPrintSetupCups)
#include "tst_printsetupcups.moc"
