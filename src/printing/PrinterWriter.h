#pragma once

#include "printing/ReportDocument.h"

#include <QList>
#include <QPrinter>
#include <functional>
#include <optional>

// Sends a finished document to a printer. It lives with the windows because QPrinter needs Qt PrintSupport.
namespace Gobelinox::Print {

struct PrintJob
{
    int copies = 1; // fewer than 1 counts as 1
    bool collate = true;
    std::optional<bool> duplex; // unset: the printer's own setting
    QList<int> pages;           // page numbers from 1, in print order; empty: every page
    std::optional<QPrinter::PaperSource> paperSource;
};

// The pages a job prints: those of `wanted` that exist (every page when empty), repeated for the copies when
// the printer cannot make them itself, collated or page by page.
QList<int> printSequence(int pageCount, const QList<int>& wanted, int copies, bool collate);

// Prints; `status` hears each page as it goes out ("Udskriver side %p") and may answer false to stop the job.
// Returns false when the job was stopped or the printer refused it.
bool printDocument(const Document& document, QPrinter& printer, const PrintJob& job,
                   const std::function<bool(int page)>& status = {});

} // namespace Gobelinox::Print
