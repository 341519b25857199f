/*
 * Checks the printing order twice: as plain page numbers from printSequence, and as the pages that
 * printDocument really puts into a file. For the file tests a three-page document is printed to a
 * PDF in a temporary folder, and pdftotext turns it back into one string per page, so that order
 * and repetition can be compared as text. A last test breaks a job off through its status
 * callback. QtTest feeds a test from the slot with the same name plus _data, so the columns added
 * there must agree in name and type with the QFETCH lines.
 */
#include "printing/PrinterWriter.h"
#include "printing/ReportCanvas.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gobelinox::Print;

// The printer writer against a real QPrinter that prints to a PDF file: it cannot make copies itself, so the
// writer repeats the pages, collated or not, and the file shows what a printer would have been sent.
class TestPrinterWriter : public QObject
{
    Q_OBJECT

private slots:
    void sequence_data();
    void sequence();
    void printsCopiesRangesAndCollation_data();
    void printsCopiesRangesAndCollation();
    void statusStopsTheJob();

private:
    static Document threePages();
    static QStringList pagesOf(const QString& pdf);
    QTemporaryDir m_dir;
};

void TestPrinterWriter::sequence_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QList<int>>("wanted");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("expected");
    // An empty wanted list stands for the whole document.
    QTest::newRow("every page, not 1 to 9999") << 3 << QList<int>{} << 1 << true << QList<int>{1, 2, 3};
    QTest::newRow("two collated copies") << 2 << QList<int>{} << 2 << true << QList<int>{1, 2, 1, 2};
    QTest::newRow("two copies page by page") << 2 << QList<int>{} << 2 << false << QList<int>{1, 1, 2, 2};
    QTest::newRow("no copies still prints one") << 2 << QList<int>{} << 0 << true << QList<int>{1, 2};
    QTest::newRow("negative copies still one") << 1 << QList<int>{} << -4 << true << QList<int>{1};
    QTest::newRow("a range in its own order") << 5 << QList<int>{1, 2, 3, 5} << 1 << true << QList<int>{1, 2, 3, 5};
    // Page numbers start at 1. Of 0, 2, 4 and 9999 only 2 lies in a three-page document; the rest
    // are dropped, not moved to the nearest page.
    QTest::newRow("pages that do not exist are left out")
        << 3 << QList<int>{0, 2, 4, 9999} << 1 << true << QList<int>{2};
    QTest::newRow("an empty document prints nothing") << 0 << QList<int>{} << 3 << true << QList<int>{};
}

void TestPrinterWriter::sequence()
{
    QFETCH(int, pageCount);
    QFETCH(QList<int>, wanted);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, expected);
    QCOMPARE(printSequence(pageCount, wanted, copies, collate), expected);
}

Document TestPrinterWriter::threePages()
{
    Canvas canvas({Paper::A5, Orientation::Landscape, 1, 1, 1, 1});
    for (int i = 1; i <= 3; ++i) {
        // The break comes before cards 2 and 3 only, so the document has exactly three pages.
        if (i > 1)
            canvas.newPage();
        canvas.setFont(QStringLiteral("Calibri"), 28, Bold);
        canvas.println(QStringLiteral("Kort %1").arg(i));
    }
    return canvas.finish();
}

QStringList TestPrinterWriter::pagesOf(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also false when pdftotext cannot be started. The text returned then shows up in the failed
    // comparison as the reason.
    if (!process.waitForFinished(60000))
        return {QStringLiteral("pdftotext did not run")};
    QStringList pages;
    // pdftotext ends a page with a form feed, so the split leaves an empty piece after the last
    // page, which is skipped below.
    for (const QString& page : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        if (!page.trimmed().isEmpty())
            pages.append(page.trimmed());
    }
    return pages;
}

void TestPrinterWriter::printsCopiesRangesAndCollation_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << 1 << true << QList<int>{} << QStringList{"Kort 1", "Kort 2", "Kort 3"};
    QTest::newRow("two collated copies of 1-2")
        << 2 << true << QList<int>{1, 2} << QStringList{"Kort 1", "Kort 2", "Kort 1", "Kort 2"};
    QTest::newRow("two uncollated copies of 2-3")
        << 2 << false << QList<int>{2, 3} << QStringList{"Kort 2", "Kort 2", "Kort 3", "Kort 3"};
}

void TestPrinterWriter::printsCopiesRangesAndCollation()
{
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, pages);
    QFETCH(QStringList, expected);
    // The file is named after the data row, so a row cannot read the output of an earlier one.
    const QString file = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QList<int> reported;
    PrintJob job;
    job.copies = copies;
    job.collate = collate;
    job.pages = pages;
    job.duplex = true;
    QVERIFY(printDocument(threePages(), printer, job, [&reported](int page) {
        reported.append(page);
        return true;
    }));
    QCOMPARE(pagesOf(file), expected);
    // The callback is asked once for each page sent, repeats included: two copies of pages 1-2
    // give four calls.
    QCOMPARE(reported.size(), expected.size());
    // The test gives the printer no page layout, so A5 landscape must have come from the document.
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

void TestPrinterWriter::statusStopsTheJob()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("stopped.pdf")));
    // The callback answers true for 1 and false from 2 on, so the job is broken off and
    // printDocument must return false.
    QVERIFY(!printDocument(threePages(), printer, {}, [](int page) { return page < 2; }));
}

QTEST_MAIN(TestPrinterWriter)
#include "tst_printerwriter.moc"
