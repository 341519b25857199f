#include "printing/PrinterWriter.h"
#include "printing/ReportCanvas.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QtTest>

using namespace Gobelinox::Print;

// The printer writer against a real print system: the private scheduler of cups_up.sh with a queue that keeps
// what it is sent. Two collated copies of a three-page document must arrive as two copies of all three pages.
class TestPrinterCups : public QObject
{
    Q_OBJECT

private slots:
    void twoCollatedCopiesArrive();

private:
    static QStringList pagesOf(const QString& pdf);
};

QStringList TestPrinterCups::pagesOf(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return {QStringLiteral("pdftotext did not run")};
    QStringList pages;
    for (const QString& page : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        if (!page.trimmed().isEmpty())
            pages.append(page.trimmed());
    }
    return pages;
}

void TestPrinterCups::twoCollatedCopiesArrive()
{
    const QDir out(QString::fromLocal8Bit(qgetenv("SKUE_CUPS_OUT")));
    QVERIFY2(out.exists(), "the scheduler's folder (SKUE_CUPS_OUT)");
    for (const QString& old : out.entryList(QDir::Files))
        QFile::remove(out.filePath(old));
    const QPrinterInfo queue = QPrinterInfo::printerInfo(QStringLiteral("skue-test"));
    QVERIFY2(!queue.isNull(), "the test queue is seen through CUPS_SERVER");

    Canvas canvas({Paper::A5, Orientation::Landscape, 1, 1, 1, 1});
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            canvas.newPage();
        canvas.setFont(QStringLiteral("Calibri"), 28, Bold);
        canvas.println(QStringLiteral("Kort %1").arg(i));
    }
    const Document document = canvas.finish();

    QPrinter printer(queue, QPrinter::HighResolution);
    PrintJob job;
    job.copies = 2;
    job.collate = true;
    QVERIFY(printDocument(document, printer, job));

    // The queue writes its files when the scheduler gets to the job; wait for them, but not for ever.
    QDeadlineTimer deadline(30000);
    QStringList copies;
    while (!deadline.hasExpired()) {
        copies = out.entryList({QStringLiteral("*-copy-*.pdf")}, QDir::Files, QDir::Name);
        const QStringList options = out.entryList({QStringLiteral("*.options")}, QDir::Files);
        if (copies.size() >= 2 && !options.isEmpty())
            break;
        QTest::qWait(100);
    }
    QCOMPARE(copies.size(), 2);
    for (const QString& copy : copies)
        QCOMPARE(pagesOf(out.filePath(copy)), QStringList({"Kort 1", "Kort 2", "Kort 3"}));
    QFile options(out.filePath(out.entryList({QStringLiteral("*.options")}, QDir::Files).first()));
    QVERIFY(options.open(QIODevice::ReadOnly));
    // Qt names the option as the printer's description does ("Collate"); CUPS's own name is "collate".
    const QStringList asked = QString::fromUtf8(options.readAll()).trimmed().split(QLatin1Char(' '));
    QVERIFY2(asked.contains(QStringLiteral("collate"), Qt::CaseInsensitive) ||
                 asked.contains(QStringLiteral("Collate=True"), Qt::CaseInsensitive),
             qPrintable(asked.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestPrinterCups)
#include "tst_printercups.moc"
