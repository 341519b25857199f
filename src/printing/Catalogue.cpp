/*
 * Prints a show's catalogue on a canvas: an optional front page, opening texts, the animals by
 * group, breed and variant, the animals for sale, and an optional exhibitor overview. Two
 * functions build the default texts as HTML from the show's data, and printCatalogue prints
 * whatever texts its options hold. CatalogueWriter does the main part; its methods share the
 * canvas position, the last column header's kind and the current variant's heading, so they depend
 * on being called in printCatalogue's order. Headings replace the canvas's tabs, which is why rows
 * set their own again before printing.
 */
#include "printing/Catalogue.h"

#include "data/dmMainDb.h"
#include "printing/ExhibitorOverview.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"
#include "show/ShowDefaults.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");

QTextCharFormat charFormat(const QString& family, double size, bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QString html(const QTextDocument& document) { return document.toHtml(); }

// Stored texts break their lines with CR LF; a rich-text box knows only the line feed.
QString plainLines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Matches either phrase anywhere in the group's name, in upper or lower case. A match gives every
// animal of the group an extra line about its young and makes animal() ask for more room.
bool isLitterGroup(const QString& groupName)
{
    const QString lower = groupName.toLower();
    return lower.contains(QStringLiteral("hun med unger")) || lower.contains(QStringLiteral("ungdyrsgruppe"));
}

// One decimal with a decimal comma: 93.5 becomes "93,5".
QString points(double value) { return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); }

// The part of the catalogue that walks the standard: page breaks, headers and rows share the position on the
// page and what was printed last.
class CatalogueWriter
{
public:
    // The options are kept by reference and must outlive the writer. The usable width is read once
    // here, so the page setup has to be in place before the writer is made.
    CatalogueWriter(Canvas& canvas, TdmMain& dm, const CatalogueOptions& options)
        : c(canvas), dm(dm), options(options), show(Rows::firstRow(dm.cdsSkue)), W(canvas.usableWidth())
    {
    }

    void frontPage();
    void openingTexts();
    void animals();
    void saleClass();

private:
    void rowFont() { c.setFont(kArial, 10); }
    void pageBreak() { c.newPage(); }
    void columnHeader(bool classQ);
    void rowTabs();
    void groupHeading(const QString& name);
    void variantHeading(bool continued);
    void animal(const Row& animal, bool classQGroup, bool litterGroup);
    void saleHeader();
    QString exhibitorName(const Row& exhibitor) const;
    // Every animal in the animal list's order, sorted once for the main part and the sale class.
    const std::vector<Row>& animalRows()
    {
        // Sorted on first use and then kept; rows added to the data set later are not seen by this
        // writer.
        if (m_animals.empty())
            m_animals = Rows::ordered(dm.cdsDyrList, {"Katalognr", "UdstillerUQ", "Sortering"});
        return m_animals;
    }
    // Age is reckoned at the show's first day, not at the day of printing.
    QString age(const Row& animal) const { return Elements::ageText(animal.date("Foeddato"), show.date("FraDato")); }

    Canvas& c;
    TdmMain& dm;
    const CatalogueOptions& options;
    Row show;
    const double W;
    bool printed = false; // something of the catalogue proper is on the pages
    bool headerQ = false; // the column header last printed was for a class Q group
    // Set by animals() before each variant's heading and kept while its animals print, so that
    // animal() can repeat the heading after a page break.
    QString variantText;  // breed, variant
    QString judge;        // the variant's judge
    std::vector<Row> m_animals;
};

void CatalogueWriter::frontPage()
{
    const double width = c.sectionWidth();
    // The index is the place in frontPageTexts, in the order catalogueFrontPageTexts() fills it.
    const auto box = [&](int i) {
        QTextDocument d;
        d.setHtml(options.frontPageTexts[size_t(i)]);
        c.printRichText(d, c.sectionLeft(), width);
    };
    c.setFont(QStringLiteral("Tahoma"), 14);
    box(0);
    c.newLine();
    box(1);
    const QString logo = Rows::firstRow(dm.cdsForening).text("Logo");
    // Without the option, a logo name or a picture the canvas can find, the texts simply run on
    // below each other.
    if (options.showLogo && !logo.isEmpty() && c.logoExists(logo)) {
        c.newLine();
        // The logo's box is 10 by 10, so starting 5 before the middle centres it both ways on the
        // page. Moving y on by 10 puts the remaining texts below it.
        c.setY(c.pageHeight() / 2 - 5);
        c.logo(logo, c.pageWidth() / 2 - 5, c.y(), 10, 10);
        c.setY(c.y() + 10);
    }
    c.newLine(2);
    box(2);
    c.newLine();
    box(3);
    c.newLine();
    box(4);
    c.newPage();
}

void CatalogueWriter::openingTexts()
{
    c.setFont(kArial, 14, Bold);
    for (const QString& text : options.openingTexts) {
        QTextDocument d;
        d.setHtml(text);
        c.printRichText(d, c.sectionLeft(), c.sectionWidth());
    }
    // The gap before the first column header is left here, in the row font; animals() therefore
    // adds none while nothing is printed yet.
    rowFont();
    c.newLine(2);
}

void CatalogueWriter::columnHeader(bool classQ)
{
    c.setFont(kArial, 10);
    // The fixed columns add up to 13 and the name takes the rest: with W at 18 it gets 5.
    // rowTabs() repeats these widths, and both lists must change together or the rows no longer
    // stand under their captions.
    c.setTabs(c.sectionLeft(), {{1.5, Align::Left, BoxBottom},
                                {W - 13, Align::Left, BoxBottom},
                                {1, Align::Right, BoxBottom},
                                {1, Align::Center, BoxBottom},
                                {1.5, Align::Center, BoxBottom},
                                {1.5, Align::Center, BoxBottom},
                                {1.5, Align::Center, BoxBottom},
                                {1, Align::Center, BoxBottom},
                                {1.5, Align::Center, BoxBottom},
                                {2.5, Align::Left, BoxBottom}});
    for (const char* text : {"Kat.nr.", "Navn", "Klasse", "Køn", "Alder", "V. øre", "H.øre", "Point"})
        c.cell(QString::fromUtf8(text));
    c.setFontSize(9);
    // The ninth column has two uses: placing for a class Q group, sale mark or price for others.
    // animal() fills the cell by the animal's own class, while this caption follows the group's
    // flag.
    c.cell(classQ ? QStringLiteral("Placering") : QStringLiteral("Til salg"));
    c.cell(QStringLiteral("Bemærkning"));
    c.setFontSize(10);
    c.newLine();
    // animals() compares this with the next group's flag to see whether a new column header is
    // due.
    headerQ = classQ;
    printed = true;
}

// Needed before each animal's row, since group and variant headings and the line about the young
// leave other tabs behind.
void CatalogueWriter::rowTabs()
{
    rowFont();
    c.setTabs(c.sectionLeft(), {{1.5, Align::Center},
                                {W - 13, Align::Left},
                                {1, Align::Right},
                                {1, Align::Center},
                                {1.5, Align::Center},
                                {1.5, Align::Center},
                                {1.5, Align::Center},
                                {1, Align::Center},
                                {1.5, Align::Center},
                                {2.5, Align::Left}});
}

void CatalogueWriter::groupHeading(const QString& name)
{
    c.newLine();
    c.setFont(kArial, 11, Bold);
    // One cell across the whole width, so its bottom line runs from margin to margin.
    c.setTabs(c.sectionLeft(), {{W, Align::Left, BoxBottom}});
    c.row({name});
}

void CatalogueWriter::variantHeading(bool continued)
{
    c.setFont(kArial, 11);
    c.newLine();
    c.setFont(kArial, 11, Bold | Italic);
    c.setTabs(c.sectionLeft(), {{W - 7, Align::Left, BoxBottom}, {7, Align::Left, BoxBottom}});
    // The judge's cell stays empty when the option is off or no judge was found; it is still
    // printed, so the line under the heading keeps its full width.
    const QString judgeText = !judge.isEmpty() && options.judges ? QStringLiteral("Dommer: ") + judge : QString();
    c.row({continued ? variantText + QStringLiteral(" - fortsat") : variantText, judgeText});
    c.setFont(kArial, 11);
    c.newLine();
}

QString CatalogueWriter::exhibitorName(const Row& exhibitor) const
{
    if (!exhibitor)
        return QString();
    return exhibitor.text("Fornavn") + QLatin1Char(' ') + exhibitor.text("Efternavn") + QStringLiteral(", ") +
           exhibitor.text("By");
}

void CatalogueWriter::animal(const Row& a, bool classQGroup, bool litterGroup)
{
    rowFont();
    // An animal can take several lines, and the check keeps them on one page: a litter group needs
    // at least four lines left, other groups three. The new page gets the column header and the
    // variant's heading marked "fortsat", but not the group's heading.
    if (c.linesLeft() <= (litterGroup ? 3 : 2)) {
        pageBreak();
        columnHeader(classQGroup);
        variantHeading(true);
    }
    rowTabs();
    const Row exhibitor = Rows::lookup(dm.cdsUdstiller, "Uniquekey", a.value("UdstillerUQ"));
    const QString klasse = a.text("Klasse");
    const QVariant number = a.value("Katalognr");

    QString point;
    // "IM" wins over any points on record. Otherwise the cell stays blank without a points row or
    // with a null total, whereas a stored total of 0 prints as "0,0".
    if (a.flag("IkkeMoedt")) {
        point = QStringLiteral("IM");
    } else if (const Row p = Rows::lookup(dm.cdsPoint, "Katalognr", number); p && !p.isNull("Samlet")) {
        point = points(p.value("Samlet").toDouble());
    }

    QString sale;
    // Outside class Q, an animal marked for sale without a price shows "S". A price above 0 is
    // printed whether or not the animal is marked.
    if (klasse != QLatin1String("Q")) {
        const double price = a.amount("Salgspris");
        if (a.flag("Tilsalg") && price == 0)
            sale = QStringLiteral("S");
        else if (price > 0)
            sale = Regional::money(price);
    } else {
        sale = a.text("Placering");
    }

    const QString bem = a.text("Bem");
    QString remark;
    // "UA" is added for a youth member unless the remark already contains it, so it is not printed
    // twice. A youth member with AK set, other classes "B" and the remark "x" gets "UA B x".
    if (exhibitor && exhibitor.flag("Ungdomsmedlem") && !bem.contains(QStringLiteral("UA"), Qt::CaseInsensitive))
        remark += QStringLiteral("UA ");
    if (a.flag("AK"))
        remark += a.text("Andreklasser") + QLatin1Char(' ');
    remark += bem;

    c.row({number.toString(), exhibitorName(exhibitor), klasse, a.text("Koen"), age(a), a.text("Venstreoere"),
           a.text("Hojreoere"), point, sale, remark});
    // The empty first cell moves the name of a class Q animal under the exhibitor's name.
    if (klasse == QLatin1String("Q"))
        c.row({QString(), a.text("KaninNavn")});
    if (litterGroup) {
        // The first two widths match the animal's row, so the colour of the young stands under the
        // name; 3.5 and 8 fill the rest of W.
        c.setTabs(c.sectionLeft(), {{1.5}, {W - 13}, {3.5}, {8}});
        const QDate born = a.date("UngerFoeddato");
        c.row({QString(), a.text("UngerFarve"),
               born.isValid() ? QStringLiteral("Født ") + born.toString(QStringLiteral("dd.MM.yy")) : QString(),
               a.text("UngerOerenumre")});
    }
}

void CatalogueWriter::animals()
{
    // The animals of each breed and variant, not the sale class, in the animal list's order.
    QHash<QString, std::vector<Row>> bySlot;
    // The unit separator keeps the two keys apart: without it breed "1" with variant "12" and
    // breed "11" with variant "2" would share one slot.
    const auto slot = [](const QString& breed, const QString& variant) { return breed + QChar(0x1f) + variant; };
    for (const Row& a : animalRows()) {
        if (a.text("Klasse") != QLatin1String("S"))
            bySlot[slot(a.text("RaceUQ"), a.text("Variant"))].push_back(a);
    }
    const std::vector<Row> breeds = Rows::ordered(dm.cdsRacer, {"GruppeUQ", "Sortering", "Race"});
    const std::vector<Row> variants = Rows::ordered(dm.cdsVariant, {"RaceUQ", "Sortering", "VariantUQ"});

    for (const Row& group : Rows::ordered(dm.cdsGruppe, {"Sortering", "Gruppe"})) {
        const QString groupName = group.text("Gruppe");
        const bool classQ = group.flag("KlasseQ");
        const bool litter = isLitterGroup(groupName);
        bool groupShown = false;
        for (const Row& breed : breeds) {
            if (breed.text("GruppeUQ") != group.text("Uniquekey"))
                continue;
            for (const Row& variant : variants) {
                if (variant.text("RaceUQ") != breed.text("Uniquekey"))
                    continue;
                const auto found = bySlot.constFind(slot(breed.text("Uniquekey"), variant.text("VariantUQ")));
                // Skipping here, before any heading is printed, keeps empty variants, and groups
                // made up only of them, out of the catalogue.
                if (found == bySlot.constEnd())
                    continue;
                const std::vector<Row>& rows = *found;

                rowFont();
                // A column header is due at the very start and whenever the groups change between
                // class Q and the others, because the ninth caption differs.
                if (!printed || headerQ != classQ) {
                    if (c.linesLeft() <= 10)
                        pageBreak();
                    else if (printed)
                        c.newLine(2);
                    columnHeader(classQ);
                }
                // The group's heading waits for the first variant that has animals and is then
                // printed once, however many breeds follow.
                if (!groupShown) {
                    rowFont();
                    if (c.linesLeft() <= 7) {
                        pageBreak();
                        columnHeader(classQ);
                    }
                    groupHeading(groupName);
                    groupShown = true;
                }

                // Cleared first, so a variant without a points row or a known judge does not
                // inherit the previous one's. The judge comes from the points of the variant's
                // first animal alone and stands for the whole variant.
                judge.clear();
                if (const Row p = Rows::lookup(dm.cdsPoint, "Katalognr", rows.front().value("Katalognr"))) {
                    if (const Row j = Rows::lookup(dm.cdsDommere, "Uniquekey", p.value("Dommer")))
                        judge = j.text("Navn");
                }
                const Row listed = Rows::lookup(dm.cdsVarlist, "Uniquekey", variant.value("VariantUQ"));
                // The name in the variant list is preferred; the variant row's own text serves
                // when the list has no such entry.
                variantText = breed.text("Race") + QStringLiteral(", ") +
                              (listed ? listed.text("Variant") : variant.text("Variant"));
                rowFont();
                // Asked for every variant, so that its heading does not start at the foot of a
                // page with no room for animals below.
                if (c.linesLeft() <= 6) {
                    pageBreak();
                    columnHeader(classQ);
                }
                variantHeading(false);
                for (const Row& a : rows)
                    animal(a, classQ, litter);
            }
        }
    }
}

void CatalogueWriter::saleHeader()
{
    c.setFont(kArial, 10);
    // Eight columns instead of ten: the fixed ones add up to 10, and the name column takes W - 10.
    c.setTabs(c.sectionLeft(), {{1.5, Align::Center, BoxBottom},
                                {W - 10, Align::Left, BoxBottom},
                                {1, Align::Right, BoxBottom},
                                {1, Align::Center, BoxBottom},
                                {1.5, Align::Center, BoxBottom},
                                {1.5, Align::Center, BoxBottom},
                                {1.5, Align::Center, BoxBottom},
                                {2, Align::Right, BoxBottom}});
    c.row({QStringLiteral("Kat.nr."), QStringLiteral("Navn"), QStringLiteral("Klasse"), QStringLiteral("Køn"),
           QStringLiteral("Alder"), QStringLiteral("V. øre"), QStringLiteral("H.øre"), QStringLiteral("Til salg")});
    // This replaces the column tabs with a single full-width one, so saleClass() must set the tabs
    // again before it prints a row.
    groupHeading(QStringLiteral("Sælges"));
    rowFont();
    c.newLine();
}

void CatalogueWriter::saleClass()
{
    std::vector<Row> sale;
    for (const Row& a : animalRows()) {
        if (a.text("Klasse") == QLatin1String("S"))
            sale.push_back(a);
    }
    // With no class S animals, neither a header nor a page break is made.
    if (sale.empty())
        return;
    rowFont();
    if (c.linesLeft() <= 10)
        pageBreak();
    else if (printed)
        c.newLine(2);
    saleHeader();
    for (const Row& a : sale) {
        rowFont();
        // An animal takes up to two lines here, its own and the exhibitor's; the break comes
        // before the first, so the pair stays together.
        if (c.linesLeft() <= 3) {
            pageBreak();
            saleHeader();
        }
        rowFont();
        c.setTabs(c.sectionLeft(), {{1.5, Align::Center},
                                    {W - 10, Align::Left},
                                    {1, Align::Right},
                                    {1, Align::Center},
                                    {1.5, Align::Center},
                                    {1.5, Align::Center},
                                    {1.5, Align::Center},
                                    {2, Align::Center}});
        const double price = a.amount("Salgspris");
        // The name column shows breed and variant, as this list has no headings for them. A price
        // of 0 leaves the last cell blank, without the "S" used in the main part.
        c.row({a.text("Katalognr"), a.text("RaceVariant"), a.text("Klasse"), a.text("Koen"), age(a),
               a.text("Venstreoere"), a.text("Hojreoere"), price > 0 ? Regional::money(price) : QString()});
        if (const Row e = Rows::lookup(dm.cdsUdstiller, "Uniquekey", a.value("UdstillerUQ")))
            c.row({QString(), exhibitorName(e) + QStringLiteral(", ") + e.text("Telefon")});
    }
    printed = true;
}

} // namespace

// Builds four HTML texts in printing order: the show's first text, the standard judged by, the
// list of classes and the show's second text. HTML keeps each text's font and weight when
// openingTexts() loads it again.
std::array<QString, 4> catalogueOpeningTexts(TdmMain& dm)
{
    const Row show = Rows::firstRow(dm.cdsSkue);
    std::array<QString, 4> texts;
    {
        QTextDocument d;
        QTextCursor cursor(&d);
        cursor.insertText(plainLines(show.text("Forside1")) + QLatin1Char('\n'), charFormat(kArial, 14));
        texts[0] = html(d);
    }
    {
        QTextDocument d;
        QTextCursor cursor(&d);
        cursor.insertText(
            QStringLiteral(
                "Alle udstillede kaniner bedømmes efter gældende Nordisk Kaninstandard 6. udgave, 1. oktober 1999.\n"),
            charFormat(kArial, 11));
        texts[1] = html(d);
    }
    {
        QTextDocument d;
        QTextCursor cursor(&d);
        cursor.insertText(QStringLiteral("De udstillede kaniner er inddelt i følgende klasser:"),
                          charFormat(kArial, 11, true));
        // The line break goes in with the normal weight, so the bold stays with the heading.
        cursor.insertText(QStringLiteral("\n"), charFormat(kArial, 11));
        for (const QChar letter : QStringLiteral("ABCDEFGHIKLMQ")) {
            // Each letter has its own flag field on the show, such as "KlasseA" for A, and only
            // classes switched on are listed. The letters' order here is the order in print.
            if (!show.flag(QStringLiteral("Klasse") + letter))
                continue;
            // Class M has its wording here; the other letters take theirs from the show defaults.
            const QString description = letter == QLatin1Char('M')
                                            ? QStringLiteral("Ungdyrgruppe (fra 8 indtil 14 uger gamle)")
                                            : Show::classDescription(QString(letter));
            cursor.insertText(QString(letter) + QLatin1Char('\t') + description + QLatin1Char('\n'),
                              charFormat(kArial, 11));
        }
        texts[2] = html(d);
    }
    {
        QTextDocument d;
        QTextCursor cursor(&d);
        cursor.insertText(plainLines(show.text("Forside2")), charFormat(kArial, 11));
        texts[3] = html(d);
    }
    return texts;
}

std::array<QString, 5> catalogueFrontPageTexts(TdmMain& dm)
{
    const Row show = Rows::firstRow(dm.cdsSkue);
    // Both dates must be valid, otherwise the period's box stays empty.
    const QString period = show.date("FraDato").isValid() && show.date("TilDato").isValid()
                               ? Elements::frontPagePeriod(show.date("FraDato"), show.date("TilDato"))
                               : QString();
    // One value for each front page box, in box() order, with the fourth left empty. The loop
    // below runs over the five texts, so this list must hold just as many.
    const QString values[] = {show.text("NavnPaaSkue"), show.text("Skue"), period, QString(),
                              Rows::firstRow(dm.cdsForening).text("Forening")};
    std::array<QString, 5> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        QTextDocument d;
        QTextCursor cursor(&d);
        cursor.insertText(plainLines(values[i]), charFormat(QStringLiteral("Tahoma"), 14));
        texts[i] = html(d);
    }
    return texts;
}

PageSetup cataloguePageSetup() { return PageSetup{Paper::A4, Orientation::Portrait, 1.5, 1.5, 1.5, 1.5}; }

// The writer's steps must keep this order: the opening texts leave the gap the first header relies
// on, and the sale class looks at whether animals were printed to decide on its own gap.
void printCatalogue(Canvas& canvas, TdmMain& dm, const CatalogueOptions& options)
{
    CatalogueWriter writer(canvas, dm, options);
    // The front page carries no number; the catalogue's pages go on counting after it.
    if (options.frontPage)
        writer.frontPage();
    if (options.pageNumbers)
        canvas.setFooter(Elements::pageNumberFooter);
    writer.openingTexts();
    writer.animals();
    writer.saleClass();
    if (options.exhibitorOverview) {
        // The overview starts on a page of its own and lists only exhibitors with animals; it is
        // told separately whether to number its pages.
        canvas.newPage();
        printExhibitorOverview(canvas, dm,
                               {OverviewLayout::List, /*onlyWithAnimals=*/true, /*pageNumbers=*/options.pageNumbers});
    }
}

} // namespace Gobelinox::Print
