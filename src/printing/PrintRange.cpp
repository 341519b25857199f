/*
 * Turns what is typed or chosen in the print windows into values the printing code can use: a file
 * name, a writer, a list of pages, a number of copies or the index of a printer. The functions
 * keep no state between calls. Typed numbers in ranges, selections and the copies field go through
 * pageNumber, which caps them at the largest int. pagesOfRange is the way into selectionPages and
 * first makes sure that there is a place for the error and at least one page.
 */
#include "printing/PrintRange.h"

#include "printing/ReportWriters.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace Gobelinox::Print {

namespace {

// The file's own name: what follows the last folder separator of either kind, so that "C:\Udskrifter.2025\katalog"
// and "/home/kontor/skue.dk/katalog" both count as names without a full stop.
QStringView ownName(QStringView path)
{
    // A separator that does not occur gives -1, so the larger index is the last separator present,
    // and -1 means that the path is a bare name. The result is a view into the caller's text and
    // must not outlive it.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

// A page number as typed; digits only. Numbers past any document's end count as the largest, so that they
// still go to the last page instead of being unreadable.
std::optional<qint64> pageNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // Capping at each digit also keeps the next multiplication within 64 bits however long the
        // text is: "99999999999" ends as 2147483647. A 0 is accepted here and left to the callers.
        value = std::min<qint64>(value * 10 + (c.unicode() - '0'), std::numeric_limits<int>::max());
    }
    return value;
}

QString unreadableSelection(const QString& text)
{
    return QStringLiteral("De udvalgte sider kan ikke læses: \"%1\".\r\n"
                          "Skriv sidenumre og sideområder adskilt af komma, f.eks. 1-3,5.")
        .arg(text);
}

// Keeps the order typed and takes each page once: "5,1-3,2" gives 5, 1, 2, 3. The first unreadable
// part discards the whole selection.
QList<int> selectionPages(const QString& text, int pageCount, QString* error)
{
    QList<int> pages;
    // One longer than the page count so that page numbers index it directly; index 0 stays unused.
    QList<bool> taken(pageCount + 1, false);
    auto add = [&](qint64 first, qint64 last) {
        // Clipping to the document keeps the index inside taken and the loop short:
        // "8-99999999999" in ten pages visits just 8, 9 and 10.
        for (qint64 p = std::max<qint64>(first, 1); p <= std::min<qint64>(last, pageCount); ++p) {
            if (!taken[p]) {
                taken[p] = true;
                pages.append(int(p));
            }
        }
    };
    bool named = false;
    for (const QStringView part : QStringView(text).split(QLatin1Char(','))) {
        const QStringView token = part.trimmed();
        // "1,,3" and a trailing comma say nothing more than "1,3".
        if (token.isEmpty())
            continue;
        // Separates a text with nothing but commas from one that names pages the document lacks;
        // the two get different messages.
        named = true;
        // Splits at the first dash, so "1-3-5" leaves "3-5" on the right, which pageNumber
        // refuses.
        const qsizetype dash = token.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const std::optional<qint64> page = pageNumber(token);
            if (!page) {
                *error = unreadableSelection(text);
                return {};
            }
            add(*page, *page);
            continue;
        }
        // "3-" runs to the last page, "-3" from the first.
        const QStringView left = token.left(dash).trimmed(), right = token.mid(dash + 1).trimmed();
        const std::optional<qint64> first = left.isEmpty() ? std::optional<qint64>(1) : pageNumber(left);
        const std::optional<qint64> last =
            right.isEmpty() ? std::optional<qint64>(std::max(pageCount, 1)) : pageNumber(right);
        // A lone dash is refused although both ends have defaults. Since an open end means the
        // last page, "12-" in ten pages becomes 12 to 10 and is refused as a backward range.
        if (!first || !last || (left.isEmpty() && right.isEmpty()) || *first > *last) {
            *error = unreadableSelection(text);
            return {};
        }
        add(*first, *last);
    }
    if (!named) {
        *error = QStringLiteral("Skriv hvilke sider der skal udskrives, f.eks. 1-3,5.");
        return {};
    }
    if (pages.isEmpty())
        *error = QStringLiteral("Ingen af de valgte sider findes i udskriften, som har side 1 til %1.").arg(pageCount);
    return pages;
}

} // namespace

QString withDefaultExtension(const QString& fileName, const QString& extension)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || extension.isEmpty() || ownName(name).contains(QLatin1Char('.')))
        return name;
    return name + QLatin1Char('.') + extension;
}

QString writerForFileName(const QString& fileName, const QString& chosen)
{
    // Only the file's own name is searched, so a full stop in a folder name cannot pick a writer.
    const QStringView name = ownName(QStringView(fileName).trimmed());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return chosen;
    // The last full stop counts and case does not: "Skue.2.PDF" gives "*.pdf". The writers'
    // patterns must be in lower case to be found.
    const QString pattern = QLatin1String("*") + name.mid(dot).toString().toLower();
    // The snapshot writer is asked first and so wins if another writer has the same pattern.
    if (snapshotWriter().patterns.contains(pattern))
        return snapshotWriter().name;
    for (const WriterInfo& writer : fileRenderers()) {
        if (writer.patterns.contains(pattern))
            return writer.name;
    }
    return chosen;
}

int nearestPage(qint64 typed, int pageCount)
{
    // clamp requires a lower bound no higher than the upper, so a document without pages must
    // leave before it.
    if (pageCount <= 0)
        return 0;
    return int(std::clamp<qint64>(typed, 1, pageCount));
}

int copiesFromText(QStringView text, int current)
{
    const std::optional<qint64> copies = pageNumber(text.trimmed());
    // "0" becomes 1, and empty or unreadable text keeps the current number, itself raised to at
    // least 1.
    return std::max(copies ? int(*copies) : current, 1);
}

QList<int> pagesOfRange(const PageRange& range, int pageCount, QString* error)
{
    // Lets a caller without interest in the message pass null; the code below can then write to
    // error freely.
    QString ignored;
    if (!error)
        error = &ignored;
    error->clear();
    if (pageCount <= 0) {
        *error = QStringLiteral("Udskriften har ingen sider.");
        return {};
    }
    switch (range.kind) {
    case RangeKind::All: {
        QList<int> pages(pageCount);
        std::iota(pages.begin(), pages.end(), 1);
        return pages;
    }
    case RangeKind::Pages: {
        const QString fromText = range.from.trimmed(), toText = range.to.trimmed();
        const std::optional<qint64> from = fromText.isEmpty() ? std::optional<qint64>(1) : pageNumber(fromText);
        const std::optional<qint64> to = toText.isEmpty() ? std::optional<qint64>(pageCount) : pageNumber(toText);
        if (!from || !to) {
            *error = QStringLiteral("Sideområdet kan ikke læses: fra \"%1\" til \"%2\".").arg(range.from, range.to);
            return {};
        }
        // Unlike a selection, a range is pulled into the document: 8 to 99 in ten pages prints 8
        // to 10, and 12 to 15 prints page 10.
        const int first = nearestPage(*from, pageCount), last = nearestPage(*to, pageCount);
        if (first > last) {
            *error = QStringLiteral("Sideområdet fra side %1 til side %2 har ingen sider.").arg(first).arg(last);
            return {};
        }
        QList<int> pages(last - first + 1);
        std::iota(pages.begin(), pages.end(), first);
        return pages;
    }
    case RangeKind::Selection: return selectionPages(range.selection, pageCount, error);
    }
    return {};
}

int matchPrinter(const QStringList& installed, const QString& current)
{
    // An empty name would be contained in every printer's name, so it is settled here: the first
    // printer, or -1 when there is none.
    if (current.isEmpty())
        return installed.isEmpty() ? -1 : 0;
    // Whole names are tried on the full list before partial ones. With "Kontor 2" and "Kontor"
    // installed, "kontor" gives index 1 and not the earlier partial match.
    for (qsizetype i = 0; i < installed.size(); ++i) {
        if (installed[i].compare(current, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    for (qsizetype i = 0; i < installed.size(); ++i) {
        if (installed[i].contains(current, Qt::CaseInsensitive))
            return int(i);
    }
    return -1;
}

QString missingPrinterMessage(const QString& current, const QStringList& installed)
{
    return QStringLiteral("Kunne ikke finde valgte printer: \"%1\"\r\n%2")
        .arg(current, installed.join(QStringLiteral("\r\n")));
}

} // namespace Gobelinox::Print
