/*
 * Sends the chosen pages of a finished Document to a QPrinter. printSequence settles which pages
 * come and in what order, copies included; printDocument then sets up the printer, opens the
 * painter and paints page by page. Page numbers count from 1 in the job and the status call, while
 * the document's pages are indexed from 0.
 */
#include "printing/PrinterWriter.h"

#include "printing/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <cmath>

namespace Gobelinox::Print {

namespace {

// Page sizes are in centimetres, hence the factor 10 for millimetres. The size is given upright
// and the orientation separately: 21.0 by 14.8 is recognised as A5 and laid out as landscape.
QPageLayout layoutOf(const Page& page)
{
    const double w = page.width, h = page.height;
    const double shortSide = std::min(w, h), longSide = std::max(w, h);
    QPageSize size;
    if (std::abs(shortSide - 21.0) < 0.01 && std::abs(longSide - 29.7) < 0.01)
        size = QPageSize(QPageSize::A4);
    else if (std::abs(shortSide - 14.8) < 0.01 && std::abs(longSide - 21.0) < 0.01)
        size = QPageSize(QPageSize::A5);
    else
        size = QPageSize(QSizeF(shortSide * 10, longSide * 10), QPageSize::Millimeter);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

// Two copies of pages 1 to 3 give 1, 2, 3, 1, 2, 3 when collated, otherwise 1, 1, 2, 2, 3, 3. An
// empty wanted list means the whole document, but a list naming no existing page gives an empty
// sequence.
QList<int> printSequence(int pageCount, const QList<int>& wanted, int copies, bool collate)
{
    QList<int> pages;
    if (wanted.isEmpty()) {
        for (int p = 1; p <= pageCount; ++p)
            pages.append(p);
    } else {
        for (const int p : wanted) {
            if (p >= 1 && p <= pageCount)
                pages.append(p);
        }
    }
    copies = std::max(copies, 1);
    QList<int> sequence;
    if (collate) {
        for (int c = 0; c < copies; ++c)
            sequence += pages;
    } else {
        for (const int p : std::as_const(pages)) {
            for (int c = 0; c < copies; ++c)
                sequence.append(p);
        }
    }
    return sequence;
}

bool printDocument(const Document& document, QPrinter& printer, const PrintJob& job,
                   const std::function<bool(int page)>& status)
{
    const int copies = std::max(job.copies, 1);
    // Where the printer makes the copies itself, the job holds each page once.
    const bool printerCopies = copies > 1 && printer.supportsMultipleCopies();
    const QList<int> sequence = printSequence(document.pageCount(), job.pages, printerCopies ? 1 : copies, job.collate);
    // Nothing to print counts as success, and first() below needs at least one page.
    if (sequence.isEmpty())
        return true;
    printer.setFullPage(true);
    if (printerCopies) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(job.collate);
    } else {
        printer.setCopyCount(1);
    }
    // Without a value the printer keeps its own setting. Asking for duplex keeps a mode already
    // chosen, such as short side, and picks long side just when duplex was off.
    if (job.duplex)
        printer.setDuplex(*job.duplex
                              ? (printer.duplex() == QPrinter::DuplexNone ? QPrinter::DuplexLongSide : printer.duplex())
                              : QPrinter::DuplexNone);
    if (job.paperSource)
        printer.setPaperSource(*job.paperSource);
    // begin starts the first page, so its layout must be in place beforehand; later pages set
    // theirs before newPage for the same reason.
    printer.setPageLayout(layoutOf(document.pages[std::size_t(sequence.first() - 1)]));

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PagePainter pages(document, printer.resolution());
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        const int page = sequence[i];
        // A status callback that returns false cancels the job, and the caller gets the same false
        // as for a printer failure.
        if (status && !status(page)) {
            printer.abort();
            return false;
        }
        if (i > 0) {
            printer.setPageLayout(layoutOf(document.pages[std::size_t(page - 1)]));
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
        }
        pages.paint(painter, page - 1);
    }
    return painter.end();
}

} // namespace Gobelinox::Print
