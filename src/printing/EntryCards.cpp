/*
 * Prints landscape entry forms, one per exhibitor and combination of breed, variant and class.
 * run() groups the animals by owner, walks the exhibitors in name order and lets entryCardForms
 * split each one's animals into forms; form() then draws the rows and starts a new page with a
 * fresh top whenever twelve are filled. The canvas draws the footer through a callback that reads
 * the page numbers from a pair shared with the writer, so those numbers may change only once the
 * previous page is closed.
 */
#include "printing/EntryCards.h"

#include "data/dmMainDb.h"
#include "printing/CanvasRules.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"

#include <QHash>
#include <memory>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kTimes = QStringLiteral("Times New Roman");

struct Column
{
    const char* heading;
    double width;
    Align headerAlign;
    Align rowAlign;
};

constexpr double kTableLeft = 1.0;
constexpr double kRowHeight = 0.9;
// One table drives the headings, the row tab stops and the vertical rules, so a changed width
// moves all three together. The widths add up to 27.8, which puts the table between 1.0 and 28.8.
// The order must match the values in animalRow.
const Column kColumns[] = {
    {"Kat.nr.", 1.5, Align::Center, Align::Center},
    {"Køn", 1.0, Align::Center, Align::Center},
    {"Født", 2.75, Align::Center, Align::Center},
    {"Alder", 2.0, Align::Center, Align::Center},
    {"V.øre", 1.75, Align::Center, Align::Center},
    {"H.øre", 1.75, Align::Center, Align::Center},
    {"Vægt", 1.75, Align::Center, Align::Center},
    {"U", 0.74, Align::Center, Align::Center},
    {"OD", 0.77, Align::Left, Align::Center},
    {"S", 0.74, Align::Center, Align::Center},
    {"R", 0.75, Align::Center, Align::Center},
    {"Faders reg.nr.", 3.5, Align::Center, Align::Center},
    {"Moders reg.nr.", 3.5, Align::Center, Align::Center},
    {"Salgspris/Bemærkning/Kaninnavn", 5.3, Align::Center, Align::Left},
};

// The owner's declaration and the signature line with the form's page numbers.
void footer(Canvas& c, int page, int pages)
{
    c.setLineHeightFromFont();
    c.setFont(kTimes, 9);
    // Each call sets its own height, so the blocks below may go back up the page and be drawn in
    // any order.
    const auto at = [&c](double x, double y, const QString& text) {
        c.setY(y);
        c.printLeft(text, x);
    };
    at(19, 17.2, QStringLiteral("Denne anmeldelsesblanket bruges ved skuer af kaniner."));
    at(19, 17.5, QStringLiteral("Kun en race/farvevariant/klasse på hver anmeldelsesblanket."));
    at(19, 17.8, QStringLiteral("Rubrikken med katalognummer skal IKKE udfyldes."));
    c.setBold(true);
    at(1, 17.2, QStringLiteral("Undertegnede erklærer på tro og love:"));
    c.setBold(false);
    at(1.2, 17.5, QStringLiteral("1. at ovenfor anførte kanin(er) er uden betændelse i øjnene."));
    at(1.2, 17.8, QStringLiteral("2. at anførte kanin(er) er uden tyndt, slimet eller betændt næseflod."));
    at(1.2, 18.1,
       QStringLiteral("3. at anførte kanin(er) er uden væskefyldte blærer eller hævelser, især lokaliseret til hoved "
                      "eller kønsorganer."));
    at(1, 18.7, QStringLiteral("Syge dyr bortvises af dyrlæge, skueledelse eller dommer."));

    // The signature line shares one baseline, with the rules 0.1 below it; the page number stands
    // at the start of its rule from 16.4 to 17.7, the page count on the one from 18.2 to 19.5.
    const double y = 20;
    const auto underline = [&c, y](double from, double to) { c.line(from, y + 0.1, to, y + 0.1); };
    c.setBold(true);
    at(1.5, y, QStringLiteral("Dato:"));
    at(5.8, y, QStringLiteral("Underskrift:"));
    at(15.4, y, QStringLiteral("Side "));
    at(17.7, y, QStringLiteral("af"));
    c.setBold(false);
    underline(2.2, 5.2);
    underline(7.7, 15.2);
    at(16.4, y, QString::number(page));
    underline(16.4, 17.7);
    at(18.2, y, QString::number(pages));
    underline(18.2, 19.5);
    c.setFont(kTimes, 7);
    at(24.4, y, QStringLiteral("Ændret 21/9-2015 - IT-udvalget"));
}

class EntryCardWriter
{
public:
    EntryCardWriter(Canvas& canvas, TdmMain& dm)
        : c(canvas), dm(dm), showStart(Rows::firstRow(dm.cdsSkue).date("FraDato")),
          logo(Rows::firstRow(dm.cdsForening).text("Logo"))
    {
    }

    void run();

private:
    void form(const Row& exhibitor, const std::vector<const Row*>& animals);
    void pageTop(const Row& exhibitor, const Row& first);
    void field(double y, const char* label, double labelRight, const QString& value, double valueX, double lineEnd);
    void rowStops();
    void animalRow(const Row& a);

    Canvas& c;
    TdmMain& dm;
    const QDate showStart;
    const QString logo;
    // The form's page and page count, shared with the footer, which also runs after the writer is gone.
    std::shared_ptr<std::pair<int, int>> numbering = std::make_shared<std::pair<int, int>>(0, 0);
    // References into the shared pair, so a plain assignment to page or pages is what the footer
    // reads. They must stay declared after numbering, since members are initialised in the order
    // of declaration.
    int& page = numbering->first;
    int& pages = numbering->second;
    int rowsOnPage = 0;
    bool started = false;
};

void EntryCardWriter::field(double y, const char* label, double labelRight, const QString& value, double valueX,
                            double lineEnd)
{
    // The label ends at labelRight and the value begins at valueX, where its rule begins too, so
    // an empty value still leaves a line to write on. The canvas is left at this height in regular
    // 12 point.
    c.setFont(kTimes, 12, Bold);
    c.setY(y);
    c.printRight(QString::fromUtf8(label), labelRight);
    c.setFont(kTimes, 12);
    c.printLeft(value, valueX);
    c.line(valueX, y + 0.1, lineEnd, y + 0.1);
}

void EntryCardWriter::pageTop(const Row& e, const Row& first)
{
    if (c.logoExists(logo))
        c.logo(logo, 25.5, 1.5, 3, 3);

    c.setFont(kTimes, 24, Bold);
    c.setY(2);
    c.printCenter(QStringLiteral("Anmeldelsesliste og ejererklæring for udskrevne bedømmelseskort"), 13.2);

    c.setFont(kTimes, 9);
    c.setY(3.2);
    c.printLeft(QStringLiteral("Forkortelser:"), 20.8);
    const std::pair<const char*, const char*> legend[] = {
        {"U", "= Ungdyr"}, {"OD", "= Opkøbt dyr"}, {"S", "= Til salg"}, {"R", "= Registreres"}};
    double y = 3.5;
    for (const auto& [abbreviation, meaning] : legend) {
        c.setY(y);
        c.printLeft(QString::fromUtf8(abbreviation), 20.8);
        c.printLeft(QString::fromUtf8(meaning), 21.4);
        y += 0.3;
    }

    // The first animal can speak for the whole form because its rows share breed, variant and
    // class. A key without a matching row leaves the field blank.
    const Row breed = Rows::lookup(dm.cdsRaceSrch, "Uniquekey", first.value("RaceUQ"));
    const Row variant = Rows::lookup(dm.cdsVarlist, "Uniquekey", first.value("Variant"));
    field(3.0, "Avlernr.:", 3.2, e.text("Avlernr"), 3.4, 5.8);
    // The label prints at the height the field call above has set, so the two must stay together.
    // The font has to be chosen before textWidth, which places the box right behind the label.
    c.setFont(kTimes, 12);
    const QString youth = QStringLiteral("Ungdomsmedlem: ");
    c.printLeft(youth, 6.3);
    c.checkBox(e.flag("Ungdomsmedlem"), 6.3 + c.textWidth(youth), 3.0 - 0.3, 0.35);
    field(3.8, "Navn:", 3.2, e.text("Udstiller"), 3.4, 10.5);
    field(3.8, "Tlf.:", 13.4, e.text("Telefon"), 13.6, 20.5);
    field(4.6, "Adresse:", 3.2, e.text("Adresse"), 3.4, 10.5);
    field(4.6, "Postnr./by:", 13.4, e.text("Postnr") + QStringLiteral("  ") + e.text("By"), 13.6, 20.5);
    field(5.4, "Race:", 3.2, breed ? breed.text("Race") : QString(), 3.4, 10.5);
    field(5.4, "Farve/variant:", 13.4, variant ? variant.text("Variant") : QString(), 13.6, 20.5);
    field(5.4, "Klasse:", 25.3, first.text("Klasse"), 25.5, 27.2);

    // The column headings, ruled left, right and above.
    c.setFont(kTimes, 9.5, Bold);
    c.setLineHeight(0.4);
    c.clearTabs();
    double x = kTableLeft;
    QString headings;
    // Each heading gets a tab in front, the first one included, so heading n lands on stop n,
    // beginning with the stop at the table's left edge.
    for (const Column& col : kColumns) {
        c.addTabAt(x, col.width, col.headerAlign);
        x += col.width;
        headings += QLatin1Char('\t') + QString::fromUtf8(col.heading);
    }
    c.gotoXY(kTableLeft, 5.9);
    // Taken while the cursor still stands on the heading line; the whole grid is measured from
    // these two values.
    const double headerTop = c.lineTop();
    const double headerBottom = c.lineBottom();
    c.tabbedLine(headings);

    // The rows follow directly under the headings. Every page holds its twelve rows, filled or empty, so the
    // table's ruling (the headings' left, right and top sides, the rows' four) is drawn at once as one grid: the
    // cells' shared sides once instead of each cell's own, which keeps a show's thousands of pages light.
    rowStops();
    double right = kTableLeft;
    for (const Column& col : kColumns) {
        c.line(right, headerTop, right, headerBottom + kEntryCardRows * kRowHeight);
        right += col.width;
    }
    c.line(right, headerTop, right, headerBottom + kEntryCardRows * kRowHeight);
    c.line(kTableLeft, headerTop, right, headerTop);
    // Runs to and including twelve: thirteen lines enclose twelve rows, the last one 12 × 0.9 =
    // 10.8 below the headings.
    for (int row = 0; row <= kEntryCardRows; ++row)
        c.line(kTableLeft, headerBottom + row * kRowHeight, right, headerBottom + row * kRowHeight);
    // Uses the row font and line height that rowStops has just set; with the headings' 0.4 line
    // height the first row would sit wrongly in its cell.
    c.setY(Rules::firstBaseline(headerBottom, c.lineHeight(), c.ascent(), c.descent()));
    rowsOnPage = 0;
}

void EntryCardWriter::rowStops()
{
    c.setFont(kTimes, 12);
    c.setLineHeight(kRowHeight);
    c.clearTabs();
    double x = kTableLeft;
    for (const Column& col : kColumns) {
        c.addTabAt(x, col.width, col.rowAlign);
        x += col.width;
    }
}

void EntryCardWriter::animalRow(const Row& a)
{
    const auto mark = [&a](const char* field, const char* text) {
        return a.flag(field) ? QString::fromLatin1(text) : QString();
    };
    const QDate born = a.date("Foeddato");
    // Class Q shows the rabbit's name in the last column, the other classes the remark.
    const bool pet = a.text("Klasse").trimmed() == QLatin1String("Q");
    // One value per entry of kColumns, in the same order. The age is reckoned at the show's first
    // day, not at the day of printing, and a missing weight stays blank instead of reading as 0.
    c.row({a.text("Katalognr"), a.text("Koen"), Regional::shortDate(born), Elements::ageText(born, showStart),
           a.text("Venstreoere"), a.text("Hojreoere"),
           a.isNull("Vaegt") ? QString() : Regional::plainNumber(a.value("Vaegt").toDouble()), mark("Ungdyr", "U"),
           mark("Opkoebt", "OD"), mark("Tilsalg", "S"), mark("Registreres", "R"), a.text("FarRegnr"),
           a.text("MorRegnr"), pet ? a.text("KaninNavn") : a.text("Bem")});
    ++rowsOnPage;
}

void EntryCardWriter::form(const Row& e, const std::vector<const Row*>& animals)
{
    // The first form draws on the page at hand and installs the footer; later forms start with
    // newPage. The callback captures its own share of the numbering, not the writer.
    if (started)
        c.newPage();
    else
        c.setFooter([numbering = numbering](Canvas& canvas) { footer(canvas, numbering->first, numbering->second); });
    started = true;
    // Set after newPage, so that a footer drawn while the previous form's last page closes still
    // shows that form's numbers.
    pages = entryCardPages(int(animals.size()));
    page = 1;
    pageTop(e, *animals.front());
    for (const Row* a : animals) {
        // With 13 animals the first twelve fill page 1 and the last opens page 2 under a repeated
        // top. entryCardPages counts on twelve rows a page, so the layout must leave room for
        // them: an earlier break through linesLeft would make the page number exceed the printed
        // total.
        if (c.linesLeft() < 3 || rowsOnPage >= kEntryCardRows) {
            c.newPage();
            ++page;
            pageTop(e, *animals.front());
        }
        animalRow(*a);
    }
    // The empty ruled rows that fill the page are in its grid already.
    c.newLine(kEntryCardRows - rowsOnPage);
    rowsOnPage = kEntryCardRows;
}

void EntryCardWriter::run()
{
    // The rows arrive sorted by owner and then by Sortering, so each owner's list keeps the
    // Sortering order, which the forms and their rows inherit.
    QHash<QString, std::vector<Row>> byOwner;
    for (Row& a : Rows::ordered(dm.cdsDyrList, {"UdstillerUQ", "Sortering"}))
        byOwner[a.text("UdstillerUQ")].push_back(std::move(a));

    for (const Row& e : Rows::ordered(dm.cdsUdstiller, {"Efternavn", "Fornavn", "Postnr", "Adresse"})) {
        const auto found = byOwner.constFind(e.text("Uniquekey"));
        if (found == byOwner.constEnd())
            continue;
        // A reference into the hash, not a copy: the row pointers handed to form() point into this
        // list, so byOwner must not change from here on.
        const std::vector<Row>& animals = *found;
        std::vector<QString> keys;
        keys.reserve(animals.size());
        for (const Row& a : animals)
            keys.push_back(a.text("RaceUQ").trimmed() + QLatin1Char('.') + a.text("Variant").trimmed() +
                           QLatin1Char('.') + a.text("Klasse").trimmed());
        // Each list of indexes holds at least one animal, which form() needs because it reads the
        // front one for the page top.
        for (const std::vector<int>& indexes : entryCardForms(keys)) {
            std::vector<const Row*> rows;
            rows.reserve(indexes.size());
            for (const int i : indexes)
                rows.push_back(&animals[size_t(i)]);
            form(e, rows);
        }
    }
}

} // namespace

// Rounds up: 12 animals give 23 / 12 = 1 page, 13 give 24 / 12 = 2.
int entryCardPages(int animals) { return animals <= 0 ? 1 : (animals + kEntryCardRows - 1) / kEntryCardRows; }

std::vector<std::vector<int>> entryCardForms(const std::vector<QString>& keys)
{
    // Forms come in the order their keys first appear, and equal keys need not be adjacent: the
    // keys A, B, A give {0, 2} and {1}. An index equal to forms.size() marks a key not met before,
    // which is stored before its form is added.
    std::vector<std::vector<int>> forms;
    QHash<QString, size_t> formOf;
    for (int i = 0; i < int(keys.size()); ++i) {
        const auto found = formOf.constFind(keys[size_t(i)]);
        const size_t index = found == formOf.constEnd() ? forms.size() : *found;
        if (index == forms.size()) {
            formOf.insert(keys[size_t(i)], index);
            forms.emplace_back();
        }
        forms[index].push_back(i);
    }
    return forms;
}

PageSetup entryCardsPageSetup(const EntryCardsOptions&)
{
    return PageSetup{Paper::A4, Orientation::Landscape, 1, 1, 1, 1};
}

// The writer is a temporary that ends with this statement, so nothing the canvas keeps may refer
// to its members.
void printEntryCards(Canvas& canvas, TdmMain& dm, const EntryCardsOptions&) { EntryCardWriter(canvas, dm).run(); }

} // namespace Gobelinox::Print
