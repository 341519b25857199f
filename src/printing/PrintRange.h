#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The small rules of the set-up and preview windows, kept apart from the windows so that tables can pin them:
// which extension a file name gets, which pages a range or a typed selection means, which printer is meant.
namespace Gobelinox::Print {

// The extension rule: a file whose own name (not its folders) has no full stop gets `extension` (without the dot);
// a name with a full stop anywhere keeps what the user wrote. The name is trimmed first.
QString withDefaultExtension(const QString& fileName, const QString& extension);

// The writer a save dialog's file goes to: the one whose extension the file's own name carries, else `chosen`.
QString writerForFileName(const QString& fileName, const QString& chosen);

// A typed page number taken to the nearest page that exists (0 for a document without pages).
int nearestPage(qint64 typed, int pageCount);

// The copies field: digits only; anything else keeps `current`. Never fewer than 1.
int copiesFromText(QStringView text, int current);

enum class RangeKind
{
    All,       // "Alle sider": every page the document has
    Pages,     // "&Sider": from "Fra" to "til"
    Selection, // "&Udvalgte": numbers and ranges separated by commas
};

struct PageRange
{
    RangeKind kind = RangeKind::All;
    QString from; // as typed; empty "Fra" is the first page, empty "til" the last
    QString to;
    QString selection;
};

// The pages a range prints, in print order, only pages that exist. An unreadable selection or range leaves the
// list empty and puts a Danish message into `error`; a readable one that names no existing page does the same.
QList<int> pagesOfRange(const PageRange& range, int pageCount, QString* error);

// Which of the installed printers the set-up window selects for `current`: the same name without regard to case,
// else the first that contains it; -1 when none does (the window then says so and takes the first).
int matchPrinter(const QStringList& installed, const QString& current);

// The message for a printer that is not there: the name in double quotes, then the installed printers.
QString missingPrinterMessage(const QString& current, const QStringList& installed);

} // namespace Gobelinox::Print
