/*
 * Prints the entry forms: the animals are grouped by exhibitor and by breed, variant and class,
 * and each group is drawn as one form over one or more pages. The writer sets the texts shared by
 * a form first, then draws page top, animal rows and declaration in that order. The table's ruling
 * is state carried from row to row and finished when the table is closed, so that must happen
 * before the page is left. The orientation decides columns, widths and wording, so the canvas has
 * to be set up by entryListPageSetup with the same options.
 */
#include "printing/EntryList.h"

#include "data/dmMainDb.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kTimes = QStringLiteral("Times New Roman");

// One form's content. entryForms adds the first animal right after creating the form, so `animals`
// is not empty; run() relies on that when it takes front().
struct Form
{
    Row exhibitor;
    std::vector<Row> animals;
};

// Every exhibitor's forms in name order, each exhibitor's in the order their keys first appear among its animals.
std::vector<Form> entryForms(TdmMain& dm)
{
    const Data::Dataset& animals = dm.cdsDyr;
    const int owner = animals.fieldIndex(QStringLiteral("UdstillerUQ"));
    const int sort = animals.fieldIndex(QStringLiteral("Sortering"));
    // Grouping in one pass saves a scan of all animals per exhibitor. Without a store the map
    // stays empty and no form is made. The sort below works on these vectors and leaves the
    // store's own order as it was.
    QHash<QString, std::vector<Data::RecordPtr>> animalsOf;
    if (const Data::RecordStore* store = animals.store()) {
        for (const Data::RecordPtr& r : store->records())
            animalsOf[r->values.value(owner).toString()].push_back(r);
    }
    std::vector<Form> forms;
    // The exhibitors lead the loop and so set the order of the forms. One without animals gets no
    // form, and an animal whose owner key matches no exhibitor appears on none.
    for (const Row& e : Rows::ordered(dm.cdsUdstiller, {"Efternavn", "Fornavn", "Postnr", "Adresse"})) {
        const auto found = animalsOf.find(e.text("Uniquekey"));
        if (found == animalsOf.end())
            continue;
        std::vector<Data::RecordPtr>& own = *found;
        // Stable, so animals with equal Sortering keep the store's order. A value that does not
        // convert to an integer counts as 0.
        std::stable_sort(own.begin(), own.end(), [sort](const Data::RecordPtr& x, const Data::RecordPtr& y) {
            return x->values.value(sort).toInt() < y->values.value(sort).toInt();
        });
        // Holds positions in `forms` rather than pointers, because push_back may move the forms.
        // It starts empty for each exhibitor, so two exhibitors entering the same breed, variant
        // and class get separate forms. Animals with keys A, B, A give two forms: A with two
        // animals, then B with one.
        QHash<QString, size_t> formOfKey;
        for (const Data::RecordPtr& r : own) {
            const Row a(animals, r);
            const QString key = entryFormKey(a.text("RaceUQ"), a.text("Variant"), a.text("Klasse"));
            auto it = formOfKey.find(key);
            if (it == formOfKey.end()) {
                it = formOfKey.insert(key, forms.size());
                forms.push_back({e, {}});
            }
            forms[*it].animals.push_back(a);
        }
    }
    return forms;
}

class EntryListWriter
{
public:
    // Keeps references to the canvas, the data module and the options, which must outlive the
    // writer. The show's row and the club's logo are read once here and serve all forms.
    EntryListWriter(Canvas& canvas, TdmMain& dm, const EntryListOptions& options)
        : c(canvas), dm(dm), options(options), portrait(options.portrait), W(canvas.usableWidth()),
          show(Rows::firstRow(dm.cdsSkue)), logo(Rows::firstRow(dm.cdsForening).text("Logo"))
    {
    }

    void run();

private:
    void pageTop(const Form& form);
    void title();
    void portraitBlock(const Form& form);
    void landscapeBlock(const Form& form);
    void tableTabs();
    // The table's ruling as one grid: each row's top line as the row begins, the column edges and the last line
    // once the table ends on the page (every cell's own four sides drew most lines twice, and they were most of a
    // page's drawing).
    void gridRow();
    void closeGrid();
    void tableHeader();
    void animalRow(const Row& animal, bool youth);
    void saleBox();
    void declaration(int page, int pages);
    // A label in bold and its value in the next stop, underlined by the stop's rule.
    void labelled(const QString& label, const QString& value);

    Canvas& c;
    TdmMain& dm;
    const EntryListOptions& options;
    const bool portrait;
    const double W;
    Row show;
    QString logo;
    // Set by run() for the current form before its first pageTop(), and reused on the form's
    // following pages.
    QString breedName, variantName, klasse;
    // The x positions of the vertical lines, one more than there are columns. Rebuilt by
    // tableTabs().
    std::vector<double> gridEdges;
    // A negative gridTop means that no table is open; gridBottom has a meaning only while one is.
    double gridTop = -1, gridBottom = 0;
};

void EntryListWriter::title()
{
    const double left = c.sectionLeft();
    const double top = c.sectionTop();
    c.logo(logo, left, top, 1.5, 1.5);
    c.setFont(kTimes, 24, Bold);
    c.setY(top + 1.1);
    // Starts 2.25 cm in, to the right of the 1.5 cm logo.
    c.printLeft(QStringLiteral("Anmeldelsesliste og ejererklæring"), left + 2.25);
    if (!portrait) {
        // The office writes the entry's number into the frame.
        c.setFont(kTimes, 14, Bold);
        // The frame is 5 cm wide and ends at the section's right edge.
        c.setTabs(c.sectionRight() - 5, {{5, Align::Left, BoxAll}});
        c.cell(QStringLiteral("Nr.: "));
    }
    c.setFont(kTimes, 12);
    c.gotoXY(left, top + 1.5);
    c.newLine(2);
}

// Uses up two tab stops and leaves bold off, so a caller that wants the next cell bold has to
// switch it on again.
void EntryListWriter::labelled(const QString& label, const QString& value)
{
    c.setBold(true);
    c.cell(label);
    c.setBold(false);
    c.cell(value);
}

void EntryListWriter::portraitBlock(const Form& form)
{
    const Row& e = form.exhibitor;
    const double left = c.sectionLeft();
    c.setFont(kTimes, 12);
    // The first two stops take 12.5 cm and the last one the rest of the width, 5.5 cm when 18 cm
    // are usable. The texts printed at left + 12.5 line up with that third column.
    const auto columns = [&] { c.setTabs(left, {{2.5}, {10, Align::Left, BoxBottom}, {W - 12.5}}); };
    columns();
    labelled(QStringLiteral("Avler nr.:"), QString());
    c.setBold(true);
    c.printLeft(QStringLiteral("Ungdomsmedlem: "), left + 12.5);
    c.setBold(false);
    Elements::checkMark(c, false);
    c.newLine(3);
    columns();
    labelled(QStringLiteral("Navn:"), e.text("Udstiller"));
    c.setBold(true);
    c.cell(QStringLiteral("Bemærkninger:"));
    c.setBold(false);
    c.newLine();
    c.printLeft(QStringLiteral("OD = Opkøbt dyr"), left + 12.5);
    c.newLine();
    columns();
    labelled(QStringLiteral("Adresse:"), e.text("Adresse"));
    c.cell(QStringLiteral("S = Til salg"));
    c.newLine(2);
    columns();
    labelled(QStringLiteral("Postnr./by:"), e.text("Postnr") + QStringLiteral("  ") + e.text("By"));
    c.newLine();
    c.printLeft(QStringLiteral("For kælekaniner, skriv kaninens"), left + 12.5);
    c.newLine();
    columns();
    labelled(QStringLiteral("Tlf.:"), e.text("Telefon"));
    c.cell(QStringLiteral("navn under bemærkninger."));
    c.newLine(2);
    c.setFont(kTimes, 10);
    // The first three stops take 16 cm; the line under the class gets what is left.
    c.setTabs(left, {{2.5}, {11, Align::Left, BoxBottom}, {2.5}, {W - 16, Align::Left, BoxBottom}});
    labelled(QStringLiteral("Race:"), breedName);
    labelled(QStringLiteral("Klasse:"), klasse);
    c.newLine(2);
    c.setTabs(left, {{2.5}, {11, Align::Left, BoxBottom}});
    labelled(QStringLiteral("Farve/variant:"), variantName);
    c.newLine();
}

void EntryListWriter::landscapeBlock(const Form& form)
{
    const Row& e = form.exhibitor;
    const double left = c.sectionLeft();
    // The four fixed stops add up to 21 cm and the fifth, for the abbreviations, takes the rest.
    const auto columns = [&] { c.setTabs(left, {{2.25}, {9}, {2.75}, {7}, {W - 21}}); };
    c.setFont(kTimes, 16, Bold);
    columns();
    c.cell(QStringLiteral("Avler"));
    c.tab();
    c.cell(QStringLiteral("Kaniner"));
    c.tab();
    c.setFont(kTimes, 10);
    c.cell(QStringLiteral("U = Ungdyr"));
    c.newLine();
    // Each line is two label and value pairs and one abbreviation. The last line has empty pairs
    // because there are five abbreviations but four lines of details.
    const QString lines[][5] = {
        {QStringLiteral("Navn:"), e.text("Udstiller"), QStringLiteral("Race:"), breedName,
         QStringLiteral("V = Voksen dyr")},
        {QStringLiteral("Adresse:"), e.text("Adresse"), QStringLiteral("Farve/variant:"), variantName,
         QStringLiteral("H = Hun med unger")},
        {QStringLiteral("Postnr./by:"), e.text("Postnr") + QStringLiteral("  ") + e.text("By"),
         QStringLiteral("U/V/H:"), QString(), QStringLiteral("UA = Ungdomsmedlem")},
        {QStringLiteral("Tlf.:"), e.text("Telefon"), QStringLiteral("Klasse:"), klasse,
         QStringLiteral("OD = Opkøbt dyr")},
        {QString(), QString(), QString(), QString(), QStringLiteral("S = Til salg")},
    };
    for (const auto& line : lines) {
        columns();
        labelled(line[0], line[1]);
        labelled(line[2], line[3]);
        c.cell(line[4]);
        c.newLine();
    }
}

// Sets the table's tab stops and the matching grid edges from the same widths, so that text and
// ruling cannot drift apart. Runs for the header and again for each animal row.
void EntryListWriter::tableTabs()
{
    static const std::vector<double> portraitWidths = {2, 1.6, 1, 2.5, 1.8, 1.8, 1.8};
    static const std::vector<double> landscapeWidths = {1.6, 1.2, 1, 1.7, 1.3, 1.5, 1.5, 3.7, 2.2, 2.4, 2.7, 1.2};
    std::vector<double> widths = portrait ? portraitWidths : landscapeWidths;
    // The fixed widths add up to 12.5 cm in portrait and 22 cm in landscape; the last column fills
    // the line. The resulting 8 or 13 columns must match the number of cells in tableHeader() and
    // animalRow().
    widths.push_back(portrait ? W - 12.5 : W - 22);
    c.clearTabs();
    // Each edge is the one before plus the column's width: from a left edge at 1.5 the portrait
    // edges begin 1.5, 3.5, 5.1.
    gridEdges.assign(1, c.sectionLeft());
    for (const double w : widths) {
        c.addTab(w, Align::Center);
        gridEdges.push_back(gridEdges.back() + w);
    }
}

// Must run after tableTabs(), which gives the edges, and before the row's cells, while the canvas
// is still on the row's line with the row's font set.
void EntryListWriter::gridRow()
{
    const double top = c.lineTop();
    if (gridTop < 0)
        gridTop = top;
    c.line(gridEdges.front(), top, gridEdges.back(), top);
    // Overwritten by each row, so at closing it is the bottom of the last one.
    gridBottom = c.lineBottom();
}

// Draws the bottom line and the column edges from the first row's top to the last row's bottom. A
// second call finds gridTop negative and draws nothing, so both saleBox() and declaration() can
// call it.
void EntryListWriter::closeGrid()
{
    if (gridTop < 0)
        return;
    c.line(gridEdges.front(), gridBottom, gridEdges.back(), gridBottom);
    for (const double x : gridEdges)
        c.line(x, gridTop, x, gridBottom);
    gridTop = -1;
}

// Opens the page's grid with its first row, then leaves the font for the animal rows: 14 point in
// portrait, 10 in landscape.
void EntryListWriter::tableHeader()
{
    c.setFont(kTimes, 12);
    c.newLine();
    c.setBold(true);
    tableTabs();
    gridRow();
    QStringList header = {QStringLiteral("Kat.nr."), QStringLiteral("Vægt"),        QStringLiteral("Køn"),
                          QStringLiteral("Født"),    QStringLiteral("Alder"),       QStringLiteral("V. øre"),
                          QStringLiteral("H. øre"),  QStringLiteral("Bemærkninger")};
    if (!portrait)
        header << QStringLiteral("Point krop") << QStringLiteral("Point tæth.") << QStringLiteral("Point kvali.")
               << QStringLiteral("Point") << QStringLiteral("Beregninger");
    c.row(header);
    c.setFont(kTimes, portrait ? 14 : 10);
}

// The cells follow the header's order. The weight stays blank, and an invalid birth date prints as
// an empty cell. The age is reckoned at the show's first day, not at the day of printing.
void EntryListWriter::animalRow(const Row& a, bool youth)
{
    tableTabs();
    gridRow();
    const QDate born = a.date("Foeddato");
    QStringList cells = {a.text("Katalognr"),
                         QString(),
                         a.text("Koen"),
                         born.isValid() ? Regional::shortDate(born) : QString(),
                         options.leaveOutAge ? QString() : Elements::ageText(born, show.date("FraDato")),
                         a.text("Venstreoere"),
                         a.text("Hojreoere"),
                         entryRemark(a.flag("Tilsalg"), youth, a.text("Bem"))};
    if (!portrait)
        cells << QString() << QString() << QString() << QString() << QString();
    c.row(cells);
}

void EntryListWriter::saleBox()
{
    closeGrid();
    c.setFont(kTimes, 10);
    c.newLine();
    // The 3 taken off `right` is the width of the two 1.5 cm columns, so the box ends at the right
    // margin. In A4 portrait with 1.5 cm margins `right` is 21 - 1.5 - 3 = 16.5 and the first
    // column 16.5 - 13.5 = 3 cm.
    const double start = portrait ? 13.5 : 21.5;
    const double right = c.pageWidth() - c.setup().right - 3;
    // Taken after the line feed, so that it is the top of the box, to which the canvas returns
    // below.
    const double top = c.y();
    c.setTabs(start, {{right - start, Align::Left, BoxAll}, {1.5, Align::Left, BoxAll}, {1.5, Align::Left, BoxAll}});
    c.row({QString(), QStringLiteral("Stk."), QStringLiteral("Pris")});
    c.row({QStringLiteral("Antal til salg"), QString(), QString()});
    c.row({QString(), QStringLiteral("I alt"), QString()});
    // The declaration runs beside the box.
    c.setY(top);
    c.clearTabs();
}

// Ends a page of the form. Closing the grid comes first, since its lines belong to this page and
// the caller may start a new one next; after a sale box it is already closed.
void EntryListWriter::declaration(int page, int pages)
{
    closeGrid();
    c.clearTabs();
    c.setFont(kTimes, 10);
    c.newLine();
    const auto line = [&](const QString& text) {
        c.printLeft(text, c.sectionLeft());
        c.newLine();
    };
    line(QStringLiteral("Denne anmeldelsesblanket bruges ved skuer af kaniner."));
    line(QStringLiteral("Kun en race/farvevariant/klasse på hver anmeldelsesblanket."));
    // The scale and calculation columns exist in landscape only, so only that wording mentions
    // them.
    line(portrait ? QStringLiteral("Rubrikken med katalognummer skal IKKE udfyldes.")
                  : QStringLiteral("Rubrikkerne med katalognummer, vuderingsskala og beregninger skal IKKE udfyldes."));
    c.newLine();
    c.setBold(true);
    line(QStringLiteral("Undertegnede erklærer på tro og love:"));
    c.setBold(false);
    line(QStringLiteral("1. at ovenfor anførte kanin(er) er uden betændelse i øjnene."));
    line(QStringLiteral("2. at anførte kanin(er) er uden tyndt, slimet eller betændt næseflod."));
    line(QStringLiteral(
        "3. at anførte kanin(er) er uden væskefyldte blærer eller hævelser, især lokaliseret til hoved eller "
        "kønsorganer."));
    line(QStringLiteral("Bedømmelseskortet udfyldes med alle oplysninger, inklusive vægt, og afleveres samtidig med "
                        "dyrene på skuet."));
    line(QStringLiteral("Det er avlerens ansvar, at bedømmelseskortene er udfyldt korrekt. Syge dyr bortvises af "
                        "dyrlæge, skueledelse eller dommer."));
    c.newLine();
    c.setBold(true);
    // The underscores are the lines to write on, longer in landscape to use the wider page. The
    // page number counts within the form.
    line(QStringLiteral("Dato: ") + QString(portrait ? 24 : 27, QLatin1Char('_')) + QStringLiteral(" Underskrift: ") +
         QString(portrait ? 44 : 92, QLatin1Char('_')) + QStringLiteral(" Side %1 af %2").arg(page).arg(pages));
    c.setBold(false);
    c.setFont(kTimes, 8);
    line(portrait ? QStringLiteral("Ændret 9/10-2014 - IT-udvalget") : QStringLiteral("Ændret 7/3-2014 - IT-udvalget"));
}

// Repeated on each page of a form, so that a continuation page carries the exhibitor and breed
// details too. It leaves the grid open and the font set for animalRow().
void EntryListWriter::pageTop(const Form& form)
{
    title();
    if (portrait)
        portraitBlock(form);
    else
        landscapeBlock(form);
    tableHeader();
}

void EntryListWriter::run()
{
    // The pages are numbered in the declaration, form by form, so the canvas gets no footer.
    c.setFooter(nullptr);
    const int perPage = entryRowsPerPage(portrait);
    bool first = true;
    for (const Form& form : entryForms(dm)) {
        // Breed, variant and class are the same for the whole form, as they make up its key, so
        // the first animal can speak for all.
        const Row& a0 = form.animals.front();
        breedName = Rows::lookup(dm.cdsRacer, QStringLiteral("Uniquekey"), a0.value("RaceUQ")).text("Race");
        variantName = Rows::lookup(dm.cdsVarlist, QStringLiteral("Uniquekey"), a0.value("Variant")).text("Variant");
        klasse = a0.text("Klasse").trimmed();
        const bool youth = form.exhibitor.flag("Ungdomsmedlem");
        const int pages = entryFormPages(int(form.animals.size()), portrait);
        // Breaks before a form rather than after it, so the first form uses the current page and
        // no empty page follows the last.
        if (!first)
            c.newPage();
        first = false;
        int page = 1;
        int onPage = 0;
        pageTop(form);
        for (const Row& a : form.animals) {
            // Checked before an animal is drawn, so a form that exactly fills its page does not
            // open another. With 18 animals in portrait and enough lines, 17 go on page 1 and the
            // last on page 2.
            if (onPage == perPage || c.linesLeft() < 3) {
                declaration(page, pages);
                c.newPage();
                ++page;
                onPage = 0;
                pageTop(form);
            }
            animalRow(a, youth);
            ++onPage;
        }
        // Outside the animal loop, so the sale box stands on the form's last page only, before the
        // declaration that runs beside it.
        if (options.forSale)
            saleBox();
        declaration(page, pages);
    }
}

} // namespace

// Changes the orientation only; the rest are the defaults of PageSetup.
PageSetup entryListPageSetup(const EntryListOptions& options)
{
    PageSetup setup;
    setup.orientation = options.portrait ? Orientation::Portrait : Orientation::Landscape;
    return setup;
}

int entryRowsPerPage(bool portrait) { return portrait ? 17 : 10; }

// Rounds up: in portrait 17 animals give (17 + 16) / 17 = 1 page and 18 give 34 / 17 = 2. Zero or
// a negative count gives 0 pages.
int entryFormPages(int animals, bool portrait)
{
    const int rows = entryRowsPerPage(portrait);
    return (std::max(animals, 0) + rows - 1) / rows;
}

// The full stops keep the parts apart: breed 1 with variant 23 and breed 12 with variant 3 would
// otherwise give the same key. An empty part still leaves its full stop.
QString entryFormKey(const QString& breedKey, const QString& variantKey, const QString& klasse)
{
    return breedKey.trimmed() + QLatin1Char('.') + variantKey.trimmed() + QLatin1Char('.') + klasse.trimmed();
}

// Both marks go before the remark, sale first: a youth member's animal for sale with the remark
// "Hvid" gives "S UA Hvid". The search for UA covers the whole remark, not just its start.
QString entryRemark(bool forSale, bool youthMember, const QString& remark)
{
    QString text;
    if (forSale)
        text += QStringLiteral("S ");
    if (youthMember && !remark.contains(QLatin1String("UA"), Qt::CaseInsensitive))
        text += QStringLiteral("UA ");
    return text + remark;
}

// The writer lives for this call only, so the references it keeps stay valid while it draws.
void printEntryList(Canvas& canvas, TdmMain& dm, const EntryListOptions& options)
{
    EntryListWriter(canvas, dm, options).run();
}

} // namespace Gobelinox::Print
