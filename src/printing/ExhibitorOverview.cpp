/*
 * Prints the show's exhibitors as a table with a repeated page header, or as address labels in
 * three columns. labelSheet() decides between the two: a layout with a sheet gives labels, one
 * without gives the list. Both take their rows from the same function, so order and filter agree.
 * The page setup asks labelSheet() as well, so the canvas must be set up with the same options
 * that are passed for drawing.
 */
#include "printing/ExhibitorOverview.h"

#include "data/dmMainDb.h"
#include "printing/PageElements.h"
#include "printing/ShowRows.h"

#include <QSet>
#include <vector>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");

// The exhibitors in the exhibitor list's order; with `onlyWithAnimals` those with at least one animal.
std::vector<Row> exhibitors(TdmMain& dm, bool onlyWithAnimals)
{
    std::vector<Row> rows = Rows::ordered(dm.cdsUdstiller, {"Efternavn", "Fornavn", "Postnr", "Adresse"});
    if (!onlyWithAnimals)
        return rows;
    // Collects the owner keys of all animals once, so that each exhibitor needs just a lookup.
    // Without a store the set stays empty and no exhibitor is left.
    QSet<QString> owners;
    const Data::Dataset& animals = dm.cdsDyr;
    const int owner = animals.fieldIndex(QStringLiteral("UdstillerUQ"));
    if (const Data::RecordStore* store = animals.store()) {
        for (const Data::RecordPtr& r : store->records())
            owners.insert(r->values.value(owner).toString());
    }
    // Removes in place and keeps the remaining rows in their sorted order.
    std::erase_if(rows, [&](const Row& e) { return !owners.contains(e.text("Uniquekey")); });
    return rows;
}

QString townLine(const Row& e) { return e.text("Postnr") + QStringLiteral("  ") + e.text("By"); }

// Runs at the top of each list page and leaves the font and tab stops that the rows need.
void pageHeader(Canvas& c, TdmMain& dm)
{
    const Row club = Rows::firstRow(dm.cdsForening);
    const Row show = Rows::firstRow(dm.cdsSkue);
    Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
    Elements::showTitleLine(c, show.text("By"), show.date("FraDato"), show.date("TilDato"));
    c.setFont(kArial, 14, Bold);
    c.println(QStringLiteral("Udstilleroversigt"));
    c.setFont(kArial, 11);
    c.newLine(2);
    const double w = c.usableWidth();
    c.setBold(true);
    // The last three columns take 12.5 cm and the name gets the rest, 5.5 cm when 18 cm are
    // usable.
    c.setTabs(c.sectionLeft(), {{w - 12.5, Align::Left, BoxBottom},
                                {5.5, Align::Left, BoxBottom},
                                {4.5, Align::Left, BoxBottom},
                                {2.5, Align::Left, BoxBottom}});
    c.row({QStringLiteral("Navn"), QStringLiteral("Adresse"), QStringLiteral("By"), QStringLiteral("Telefon")});
    c.setBold(false);
    // The same widths without the bottom rule, so that only the headings are underlined. A change
    // to one set has to be made in both.
    c.setTabs(c.sectionLeft(), {{w - 12.5}, {5.5}, {4.5}, {2.5}});
}

void printList(Canvas& c, TdmMain& dm, const ExhibitorOverviewOptions& options)
{
    // Set before anything is drawn; without page numbers it also replaces a footer left by a
    // report this list is appended to.
    c.setFooter(options.pageNumbers ? std::function<void(Canvas&)>(Elements::pageNumberFooter) : nullptr);
    pageHeader(c, dm);
    for (const Row& e : exhibitors(dm, options.onlyWithAnimals)) {
        if (c.linesLeft() <= 2) {
            c.newPage();
            pageHeader(c, dm);
        }
        c.row({e.text("Efternavn") + QStringLiteral(", ") + e.text("Fornavn"), e.text("Adresse"), townLine(e),
               e.text("Telefon")});
    }
}

// The text of a label keeps this far from its right edge, so that a long name never reaches the next label.
constexpr double kLabelIndent = 1.0;
constexpr double kLabelRightGap = 0.4;

// Places the labels with the same arithmetic as labelPlace(), but from the canvas and with an
// index that restarts on each sheet. The two must be changed together.
void printLabels(Canvas& c, TdmMain& dm, const ExhibitorOverviewOptions& options, const LabelSheet& sheet)
{
    c.setFooter(nullptr);
    const double columnWidth = c.usableWidth() / 3;
    const double top = c.sectionTop();
    int index = 0;
    for (const Row& e : exhibitors(dm, options.onlyWithAnimals)) {
        // A new sheet only for a label that needs one: a full last sheet leaves no empty page behind.
        if (index == 3 * sheet.rows) {
            c.newPage();
            index = 0;
        }
        // Whole columns are filled first: with 7 rows, index 8 is column 1, row 1, the second
        // label of the middle column.
        const int column = index / sheet.rows;
        const double left = c.sectionLeft() + column * columnWidth;
        c.setFont(kArial, 11);
        c.gotoXY(left, top + (index % sheet.rows) * sheet.pitch);
        // The address begins two lines below the label's top edge.
        c.newLine(2);
        c.setTabs(left + kLabelIndent, {{columnWidth - kLabelIndent - kLabelRightGap}});
        c.setBold(true);
        c.cell(e.text("Fornavn") + QLatin1Char(' ') + e.text("Efternavn"));
        c.setBold(false);
        c.newLine();
        c.cell(e.text("Adresse"));
        c.newLine();
        c.cell(townLine(e));
        ++index;
    }
}

} // namespace

PageSetup exhibitorOverviewPageSetup(const ExhibitorOverviewOptions& options)
{
    PageSetup setup;
    if (labelSheet(options.layout)) {
        setup.left = setup.right = 0.63;
        setup.top = 1.37;
        // Six labels of 4.66 cm below the 1.37 cm top reach 29.33 cm of A4's 29.7, which leaves no
        // room for an ordinary bottom margin.
        setup.bottom = 0;
    }
    return setup;
}

// The pitch is the label's height in centimetres, so the labels of a column follow each other
// without a gap.
std::optional<LabelSheet> labelSheet(OverviewLayout layout)
{
    switch (layout) {
    case OverviewLayout::Labels3x7: return LabelSheet{7, 3.81};
    case OverviewLayout::Labels3x8: return LabelSheet{8, 3.39};
    case OverviewLayout::Labels3x6: return LabelSheet{6, 4.66};
    case OverviewLayout::List: break;
    }
    return std::nullopt;
}

LabelPlace labelPlace(const LabelSheet& sheet, int index, const PageSetup& setup)
{
    const int perPage = 3 * sheet.rows;
    LabelPlace place;
    place.page = 1 + index / perPage;
    place.column = (index % perPage) / sheet.rows;
    // The page need not be taken off first, because a page holds a whole number of columns.
    place.row = index % sheet.rows;
    const double width = (setup.pageWidth() - setup.left - setup.right) / 3;
    place.left = setup.left + place.column * width;
    place.top = setup.top + place.row * sheet.pitch;
    return place;
}

void printExhibitorOverview(Canvas& canvas, TdmMain& dm, const ExhibitorOverviewOptions& options)
{
    if (const std::optional<LabelSheet> sheet = labelSheet(options.layout))
        printLabels(canvas, dm, options, *sheet);
    else
        printList(canvas, dm, options);
}

} // namespace Gobelinox::Print
