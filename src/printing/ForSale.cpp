#include "printing/ForSale.h"

#include "data/dmMainDb.h"
#include "printing/CanvasRules.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"

#include <algorithm>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");

void rule(Canvas& c)
{
    c.setTabs(c.sectionLeft(), {{c.usableWidth(), Align::Left, BoxBottom}});
    c.row({QString()});
}

void pageHeader(Canvas& c, TdmMain& dm)
{
    const Row club = Rows::firstRow(dm.cdsForening);
    const Row show = Rows::firstRow(dm.cdsSkue);
    Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
    Elements::showTitleLine(c, show.text("By"), show.date("FraDato"), show.date("TilDato"));
    c.setFont(kArial, 14, Bold);
    c.println(QStringLiteral("Til salg - liste"));
    c.setFont(kArial, 11);
    c.newLine();
    rule(c);
    c.newLine(2);
}

// One form: four columns, the buyer's box in the fourth over lines 2 to 5.
void form(Canvas& c, const Row& a, const Row& seller)
{
    const double W = c.usableWidth();
    const auto line = [&](const QString& c1, const QString& c2, const QString& c3, quint8 box) {
        c.setTabs(c.sectionLeft(), {{2.5}, {6}, {2.5}, {W - 11, Align::Left, box}});
        c.row({c1, c2, c3, QString()});
    };
    c.setFont(kArial, 11, Bold);
    // A five-digit catalogue number is wider than its column once the cell's padding is taken off; the number
    // is what the buyer and the office find the animal by, so it runs on into the padding instead of being cut.
    // Where it is that wide, the breed text moves right by what the number needs and is cut at its own column's end.
    c.setTabs(c.sectionLeft(), {{2.5}, {6}, {2.5}, {W - 11}});
    c.printLeft(QStringLiteral("Kat. nr. ") + a.text("Katalognr"), c.sectionLeft() + kCellPadding);
    const double numberEnd = c.x() + c.textWidth(QStringLiteral(" "));
    const double breedLeft = std::max(c.sectionLeft() + 2.5 + kCellPadding, numberEnd);
    const double breedRight = c.sectionLeft() + 2.5 + 6 - kCellPadding;
    c.printLeft(Rules::cutToWidth(a.text("RaceVariant"), breedRight - breedLeft,
                                  [&c](QStringView t) { return c.textWidth(t); }),
                breedLeft);
    c.newLine();
    c.setFont(kArial, 11);
    line(QStringLiteral("Sælger"), seller.text("Fornavn") + QLatin1Char(' ') + seller.text("Efternavn"),
         QStringLiteral("Køber"), BoxLeft | BoxRight | BoxTop);
    line(QString(), seller.text("Adresse"), QString(), BoxLeft | BoxRight);
    line(QString(), seller.text("Postnr") + QStringLiteral("  ") + seller.text("By"), QString(), BoxLeft | BoxRight);
    // The telephone runs on into the empty second column instead of being cut at the first one's edge.
    c.setTabs(c.sectionLeft(), {{2.5}, {6}, {2.5}, {W - 11, Align::Left, BoxLeft | BoxRight | BoxBottom}});
    c.printLeft(QStringLiteral("Telefon ") + seller.text("Telefon"), c.sectionLeft() + 0.05);
    c.tab();
    c.tab();
    c.tab();
    c.tab();
    c.newLine();
    c.setTabs(c.sectionLeft(), {{2.5}, {6}, {2.5}, {W - 11}});
    c.row({QStringLiteral("Venstre øre"), a.text("Venstreoere")});
    c.row({QStringLiteral("Højre øre"), a.text("Hojreoere")});
    c.cell(QStringLiteral("Køn"));
    c.cell(a.text("Koen"));
    c.setBold(true);
    c.cell(QStringLiteral("Pris"));
    c.cell(Regional::money(a.amount("Salgspris")));
    c.setBold(false);
    c.newLine();
}

} // namespace

PageSetup forSalePageSetup(const ForSaleOptions&) { return PageSetup{}; }

void printForSale(Canvas& c, TdmMain& dm, const ForSaleOptions& options)
{
    if (options.pageNumbers)
        c.setFooter(Elements::pageNumberFooter);
    pageHeader(c, dm);
    for (const Row& a : Rows::ordered(dm.cdsDyrList, {"Katalognr"})) {
        if (!a.flag("Tilsalg"))
            continue;
        c.setFont(kArial, 11);
        if (c.linesLeft() <= 10) {
            c.newPage();
            pageHeader(c, dm);
        }
        form(c, a, Rows::lookup(dm.cdsUdstiller, "Uniquekey", a.value("UdstillerUQ")));
        rule(c);
        c.newLine(2);
    }
}

} // namespace Gobelinox::Print
