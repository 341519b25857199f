/*
 * Makes documents whose pages name their own number and reads those names back from a PDF. The two
 * halves must agree on the word "Side ": numberedPages prints it on each page and pdfPages
 * searches for it.
 */
#include "PrintWindowSupport.h"

#include "printing/ReportCanvas.h"

#include <QProcess>

namespace PrintWindowSupport {

using namespace Gobelinox::Print;

Document numberedPages(int count, bool landscape)
{
    Canvas canvas({Paper::A4, landscape ? Orientation::Landscape : Orientation::Portrait, 1.5, 1.5, 1.5, 1.5});
    canvas.setTitle(QStringLiteral("Prøve"));
    for (int page = 1; page <= count; ++page) {
        // The canvas opens with a page of its own, so breaks start with page 2.
        if (page > 1)
            canvas.newPage();
        canvas.setFont(QStringLiteral("Arial"), 24, Bold);
        canvas.println(QStringLiteral("Side %1").arg(page));
        canvas.setFont(QStringLiteral("Arial"), 10);
        canvas.println(QStringLiteral("Æblehøj Kaninavlsforening"));
        canvas.line(1.5, 5, 19.5, 5);
    }
    return canvas.finish();
}

QStringList pdfPages(const QString& fileName)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return {QStringLiteral("pdftotext did not run")};
    QStringList pages;
    // pdftotext ends each page with a form feed, so the last piece is empty. Pieces without "Side
    // " are dropped, which can make the list shorter than the PDF.
    for (const QString& page : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        const qsizetype at = page.indexOf(QStringLiteral("Side "));
        if (at >= 0)
            pages.append(page.mid(at).section(QLatin1Char('\n'), 0, 0).trimmed());
    }
    return pages;
}

} // namespace PrintWindowSupport
