/*
 * Walks the animals in catalogue-number order and places each printed entry by its running number
 * on the page. PointsWriter::run() draws the header, fits the columns to the lines that remain,
 * and moves to a new column or page when the running number calls for it. The free functions do
 * the arithmetic of columns and places without touching the canvas. On each page pageHeader(),
 * entryFont() and columnHeader() run in that order, each building on the canvas state left before
 * it.
 */
#include "printing/PointsList.h"

#include "common/Dialogs.h"
#include "common/Float.h"
#include "data/dmMainDb.h"
#include "printing/PageElements.h"
#include "printing/ShowRows.h"

#include <algorithm>
#include <cmath>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");

class PointsWriter
{
public:
    PointsWriter(Canvas& canvas, TdmMain& dm, const PointsListOptions& options)
        : c(canvas), dm(dm), options(options), fontSize(pointsFontSize(options.perPage))
    {
    }

    void run();

private:
    void pageHeader();
    void entryFont() { c.setFont(kArial, fontSize); }
    void columnHeader();
    void stops();
    // The question about an animal without points; false when the user ends the list.
    bool goOnWithout(const QString& number);

    Canvas& c;
    TdmMain& dm;
    const PointsListOptions& options;
    const double fontSize;
    PointsLayout layout;
    // Height of the first data line, taken anew by columnHeader() on each page; run() goes back up
    // to it for a further column.
    double dataStart = 0;
    bool ask = true;
};

void PointsWriter::pageHeader()
{
    // The header's own page starts at the margins; the list below it counts from under it.
    c.resetSection();
    const Row club = Rows::firstRow(dm.cdsForening);
    const Row show = Rows::firstRow(dm.cdsSkue);
    Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
    Elements::showTitleLine(c, show.text("By"), show.date("FraDato"), show.date("TilDato"));
    c.setFont(kArial, 14, Bold);
    c.print(QStringLiteral("Pointliste"));
    c.setFont(kArial, 11);
    c.newLine();
    c.setSectionTop(c.lineTop());
    c.home();
}

void PointsWriter::stops()
{
    // Each column owns two stops, for number and points: 3 columns on a usable width of 180 give
    // six stops 30 apart. The paired tab() calls in run() rely on this.
    c.clearTabs();
    const double half = SysUtils::RoundTo2Decimals(layout.columnWidth / 2);
    double left = c.setup().left;
    for (int i = 0; i < 2 * layout.columns; ++i, left += half)
        c.addTabAt(left, half, Align::Left);
}

void PointsWriter::columnHeader()
{
    stops();
    c.setBold(true);
    for (int i = 0; i < layout.columns; ++i) {
        c.cell(QStringLiteral("Kat.nr."));
        c.cell(QStringLiteral("Point"));
    }
    c.newLine();
    c.setBold(false);
    c.newLine();
    stops();
    dataStart = c.y();
}

bool PointsWriter::goOnWithout(const QString& number)
{
    const QString question = QStringLiteral("Der blev ikke fundet \"Point\" til katalognr. ") + number +
                             QStringLiteral(".\r\nVil du fortsætte med udskrift ?");
    if (Dialogs::MessageDialog(question, Dialogs::mtConfirmation) != Dialogs::mrYes)
        return false;
    if (Dialogs::MessageDialog(QStringLiteral("Vil du spørges igen hvis der findes andre dyr uden \"Point\" ?"),
                               Dialogs::mtConfirmation) != Dialogs::mrYes)
        ask = false;
    return true;
}

void PointsWriter::run()
{
    if (options.pageNumbers)
        c.setFooter(Elements::pageNumberFooter);
    pageHeader();
    entryFont();
    // Must follow entryFont(), since pageHeader() leaves Arial 11 set and the lines are to be
    // counted in the entry font.
    layout = pointsLayout(pointsWanted(options.perPage), c.linesLeft(), c.usableWidth());
    columnHeader();

    int k = 0;
    for (const Row& a : Rows::ordered(dm.cdsDyrList, {"Katalognr"})) {
        const QString number = a.text("Katalognr");
        QString value;
        if (a.flag("IkkeMoedt")) {
            value = QStringLiteral("IM");
        } else if (const Row p = Rows::lookup(dm.cdsPoint, "Katalognr", a.value("Katalognr"))) {
            value = SysUtils::FormatDanishFloat(0, 1, p.value("Samlet").toDouble());
        } else {
            if (ask && !a.flag("IkkePraemieberettiget") && !goOnWithout(number)) {
                // Ended by the user: what is drawn stays, the page gets no footer.
                c.setFooter({});
                return;
            }
            // Left before the count goes up, so a skipped animal leaves no empty place in the
            // column.
            continue;
        }

        ++k;
        // The break waits for an entry that needs it, so an exactly filled last page is not
        // followed by an empty one. With a capacity of 120, entry 121 opens the new page as its k
        // = 1.
        if (k > 1 && (k - 1) % layout.capacity() == 0) {
            c.newPage();
            pageHeader();
            entryFont();
            columnHeader();
            k = 1;
        }
        const PointsPlace place = pointsPlace(layout, k);
        if (place.newColumn)
            c.setY(dataStart);
        c.setX(c.sectionLeft());
        for (int i = 0; i < place.column; ++i) {
            c.tab();
            c.tab();
        }
        c.cell(number);
        c.cell(value);
        c.newLine();
    }
}

} // namespace

PointsLayout pointsLayout(int wanted, int linesLeft, double usableWidth)
{
    PointsLayout layout;
    // With 45 lines left a column takes 40, and 100 wanted entries need (100 + 39) / 40 = 3
    // columns, so the page holds 120. The lower limits of 1 keep the later divisions from dividing
    // by zero.
    layout.perColumn = std::max(1, linesLeft - 5);
    layout.columns = std::max(1, (wanted + layout.perColumn - 1) / layout.perColumn);
    layout.columnWidth = usableWidth / layout.columns;
    return layout;
}

PointsPlace pointsPlace(const PointsLayout& layout, int k)
{
    // With 40 per column, k = 41 gives onPage 40: column 1, newColumn true. For k = 1 the canvas
    // already stands on the first data line.
    const int onPage = (k - 1) % layout.capacity();
    return {onPage / layout.perColumn, k > 1 && onPage % layout.perColumn == 0};
}

int pointsWanted(PointsPerPage perPage)
{
    switch (perPage) {
    case PointsPerPage::P100: return 100;
    case PointsPerPage::P200: return 200;
    case PointsPerPage::P300: return 300;
    }
    return 100;
}

double pointsFontSize(PointsPerPage perPage)
{
    switch (perPage) {
    case PointsPerPage::P100: return 11;
    case PointsPerPage::P200: return 10;
    case PointsPerPage::P300: return 9;
    }
    return 11;
}

PageSetup pointsListPageSetup(const PointsListOptions&) { return PageSetup{}; }

void printPointsList(Canvas& canvas, TdmMain& dm, const PointsListOptions& options)
{
    PointsWriter(canvas, dm, options).run();
}

} // namespace Gobelinox::Print
