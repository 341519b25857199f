/*
 * Prints a show's judges list, cage card overview and cashier list onto a canvas, and builds the
 * default instructions text for the cage cards. Each list reads rows from the show's data, gathers
 * them in memory by judge, exhibitor, class or breed text, and lays them out with tab stops. The
 * lists decide their own page breaks: they ask the canvas for the lines left before a row and
 * repeat headings on the new page. Column widths are set by the header helpers, so a header must
 * be printed before its rows. Where RuledRows draws the rules, its open block must be closed
 * before the page or the tab stops change.
 */
#include "printing/ShowLists.h"

#include "common/Float.h"
#include "data/dmMainDb.h"
#include "printing/DanishDates.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <algorithm>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");

// Leaves the canvas in bold 14 point, so callers must set their own font before they print or
// measure lines.
void pageHeader(Canvas& c, TdmMain& dm, const QString& title)
{
    const Row club = Rows::firstRow(dm.cdsForening);
    const Row show = Rows::firstRow(dm.cdsSkue);
    Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
    Elements::showTitleLine(c, show.text("By"), show.date("FraDato"), show.date("TilDato"));
    c.setFont(kArial, 14, Bold);
    c.println(title);
}

void footerIfWanted(Canvas& c, bool pageNumbers)
{
    if (pageNumbers)
        c.setFooter(Elements::pageNumberFooter);
}

// The exhibitors in name order, as the exhibitor table shows them.
std::vector<Row> exhibitorsByName(TdmMain& dm)
{
    // Postcode and address only settle the order among exhibitors of the same name.
    return Rows::ordered(dm.cdsUdstiller, {"Efternavn", "Fornavn", "Postnr", "Adresse"});
}

// Every exhibitor's animals in registration order, found by the exhibitor's key.
QHash<QString, std::vector<Row>> animalsByExhibitor(TdmMain& dm)
{
    // The rows arrive sorted by owner and then by Sortering, so appending them keeps each
    // exhibitor's animals in that order.
    QHash<QString, std::vector<Row>> byOwner;
    for (Row& a : Rows::ordered(dm.cdsDyrList, {"UdstillerUQ", "Sortering"}))
        byOwner[a.text("UdstillerUQ")].push_back(std::move(a));
    return byOwner;
}

// Returns a reference into the hash, or to a shared empty list for an exhibitor without animals.
// It holds as long as the hash lives unchanged; printCageCardList keeps pointers to the rows and
// relies on this.
const std::vector<Row>& animalsOf(const QHash<QString, std::vector<Row>>& byOwner, const Row& exhibitor)
{
    static const std::vector<Row> none;
    const auto found = byOwner.constFind(exhibitor.text("Uniquekey"));
    return found == byOwner.constEnd() ? none : *found;
}

QTextCharFormat arial11(bool italic = false)
{
    QTextCharFormat f;
    f.setFontFamilies({kArial});
    f.setFontPointSize(11);
    f.setFontItalic(italic);
    return f;
}

// Takes a date with time as well as a bare time. A missing or invalid value gives an empty text,
// which the caller tests for.
QString clock(const QVariant& value)
{
    const QTime t = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// The rows of a table whose cells are ruled left, right and below, ruled a block at a time: each column edge
// once from the block's top to its bottom and one line under each row, instead of every cell's own three sides
// (a show's lists run to thousands of pages). Close the block before a page ends and after its last row.
class RuledRows
{
public:
    explicit RuledRows(Canvas& canvas) : c(canvas) {}

    void row(const QStringList& cells)
    {
        // Must come before the cells are printed, because the first row's top can only be read
        // while the canvas still stands on that line.
        begin();
        c.row(cells);
        ++m_rows;
    }

    // As row, but the cell at `whole` is never cut: it is right-aligned in its stop and runs left into the room the
    // cells before it leave.
    void row(const QStringList& cells, int whole)
    {
        begin();
        for (int i = 0; i < cells.size(); ++i) {
            if (i != whole) {
                c.cell(cells[i]);
                continue;
            }
            // Steps into the stop without printing a cell, so that the cells after it still fall
            // into their own columns.
            c.tab();
            const TabStop& stop = c.tabs().at(size_t(i));
            // Anchored at the right edge less the padding, so a text wider than the column grows
            // to the left instead of being shortened.
            c.printRight(cells[i], stop.left + stop.width - kCellPadding);
        }
        c.newLine();
        ++m_rows;
    }

    // Draws with the tab stops set at this moment and on the current page, so it must run before
    // newPage and before other stops are set. Without rows it does nothing, so a second call does
    // no harm.
    void close()
    {
        const std::vector<TabStop>& stops = c.tabs();
        if (m_rows == 0 || stops.empty())
            return;
        const double left = stops.front().left;
        const double right = stops.back().left + stops.back().width;
        // Reckoned from the row count, so all rows of a block must have one height: from 5 with
        // four rows of 0.5 the bottom is 7.
        const double bottom = m_top + m_rows * m_height;
        // Each stop gives its left edge only. Neighbouring columns share that line, and the last
        // right edge is drawn separately.
        for (const TabStop& stop : stops)
            c.line(stop.left, m_top, stop.left, bottom);
        c.line(right, m_top, right, bottom);
        // Starts at 1, as the line above the first row belongs to the boxed header row.
        for (int i = 1; i <= m_rows; ++i)
            c.line(left, m_top + i * m_height, right, m_top + i * m_height);
        m_rows = 0;
    }

private:
    void begin()
    {
        if (m_rows == 0)
            m_top = c.lineTop();
        // Taken afresh at each row and used for the whole block in close, so the font must not
        // change while a block is open.
        m_height = c.lineHeight();
    }

    Canvas& c;
    // Means something only while m_rows is above zero.
    double m_top = 0;
    double m_height = 0;
    // Zero says that no block is open; the next row then starts one at its own top.
    int m_rows = 0;
};

// ------------------------------------------------------------------------------------------------ judges list

// The catalogue numbers a row can hold at the width of its column; the rest go on below, so none is lost.
QStringList runLines(Canvas& c, const QString& runs, double width)
{
    QStringList lines;
    QString current;
    // Breaks only at commas, so a run such as 12-15 stays whole.
    for (const QString& part : runs.split(QLatin1Char(','))) {
        const QString candidate = current.isEmpty() ? part : current + QLatin1Char(',') + part;
        // A part wider than the column still gets a line of its own, and no empty line is put out
        // before it.
        if (!current.isEmpty() && c.textWidth(candidate) > width - 0.1) {
            // The comma stays at the end of the line and shows that the numbers go on below.
            lines << current + QLatin1Char(',');
            current = part;
        } else {
            current = candidate;
        }
    }
    lines << current;
    return lines;
}

// Prints the headings with a line beneath and then sets the same widths without it for the rows.
// The columns add up to W; the last one, W - 9.5, is also the width printJudgesList hands to
// runLines, so both must change together.
void judgesTableHeader(Canvas& c, double W)
{
    c.setFont(kArial, 11, Bold);
    c.setTabs(c.sectionLeft(),
              {{8, Align::Left, BoxBottom}, {1.5, Align::Center, BoxBottom}, {W - 9.5, Align::Left, BoxBottom}});
    c.row({QStringLiteral("Race og variant"), QStringLiteral("Antal"), QStringLiteral("Katalognumre")});
    c.setFont(kArial, 11);
    c.setTabs(c.sectionLeft(), {{8, Align::Left}, {1.5, Align::Center}, {W - 9.5, Align::Left}});
}

} // namespace

// Gathers animals whose texts differ only in case and keeps the first spelling: (3, "Ab") and (5,
// "AB") become one group "Ab" with count 2 and the numbers 3 and 5. Numbers keep the order of the
// input, so the caller must pass them ascending for numberRuns.
std::vector<JudgedGroup> judgedGroups(const std::vector<std::pair<int, QString>>& animals)
{
    std::vector<JudgedGroup> groups;
    // Holds indexes rather than pointers, because the vector may move its elements as it grows.
    QHash<QString, size_t> byText;
    for (const auto& [number, text] : animals) {
        const QString key = text.toCaseFolded();
        const auto found = byText.constFind(key);
        if (found == byText.constEnd()) {
            byText.insert(key, groups.size());
            groups.push_back({text, 1, {number}});
        } else {
            JudgedGroup& g = groups[*found];
            ++g.count;
            g.numbers.push_back(number);
        }
    }
    // Sorted only after the grouping, since the indexes above refer to the order of arrival. Texts
    // that compare equal stay in the order of their first animals.
    std::stable_sort(groups.begin(), groups.end(), [](const JudgedGroup& a, const JudgedGroup& b) {
        return Data::Dataset::compareValues(Data::FieldType::String, a.text, b.text) < 0;
    });
    return groups;
}

// Joins numbers that follow each other directly: 1, 2, 3, 7, 9, 10 become "1-3,7,9-10". It expects
// ascending input and does not sort; a repeated number starts a new run, and an empty list gives
// an empty text.
QString numberRuns(const std::vector<int>& numbers)
{
    QString text;
    size_t i = 0;
    while (i < numbers.size()) {
        size_t j = i;
        // Moves j to the last number of the run that starts at i, so j equals i for a number
        // standing alone.
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(numbers[i]);
        if (j > i)
            text += QLatin1Char('-') + QString::number(numbers[j]);
        i = j + 1;
    }
    return text;
}

QString cashierAmount(double value) { return SysUtils::FormatDanishFloat(0, 2, value); }

// Builds the text in a document and returns it as HTML. Names and addresses go in as plain text,
// so characters such as < are escaped by toHtml instead of being read as tags.
QString cageCardInstructions(TdmMain& dm)
{
    const Row show = Rows::firstRow(dm.cdsSkue);
    const QDate delivery = show.date("AflevDato");
    QString meeting = QStringLiteral("Dyrene møder");
    // Without a delivery date the sentence goes straight on to the time or the place.
    if (delivery.isValid())
        meeting += QLatin1Char(' ') + Danish::weekdayName(delivery) + QLatin1Char(' ') +
                   QString::number(delivery.day()) + QStringLiteral(". ") + Danish::monthName(delivery.month()) +
                   QLatin1Char(' ') + QString::number(delivery.year());
    // A time the show has not been given is left out rather than printed as "mellem kl.  og ".
    const QString from = clock(show.value("AflevFraKl"));
    const QString to = clock(show.value("AflevTilKl"));
    // With only one time given, from and to joined are just that one, as the other is empty: 08:00
    // alone prints "kl. 08:00".
    if (!from.isEmpty() && !to.isEmpty())
        meeting += QStringLiteral(" mellem kl. ") + from + QStringLiteral(" og ") + to;
    else if (!from.isEmpty() || !to.isEmpty())
        meeting += QStringLiteral(" kl. ") + from + to;
    meeting += QStringLiteral(" i ") + show.text("Skue") + QStringLiteral(", ") + show.text("Adresse") +
               QStringLiteral(", ") + show.text("Postnr") + QLatin1Char(' ') + show.text("By");

    QTextDocument d;
    QTextCursor cursor(&d);
    cursor.setCharFormat(arial11());
    // The first block ends the paragraph and the second leaves an empty one, which printRichText
    // prints as a blank line.
    const auto paragraph = [&](const QString& text) {
        cursor.insertText(text, arial11());
        cursor.insertBlock();
        cursor.insertBlock();
    };
    paragraph(QStringLiteral("Husk at overføre ALLE ovenstående oplysninger og vægt til bedømmelseskortet, som "
                             "afleveres sammenfoldet og uden kassekort."));
    // Two insertions in one paragraph, so that only the bracketed part is italic.
    cursor.insertText(QStringLiteral("Kassekortet SKAL sidde på transportkassen. "), arial11());
    cursor.insertText(QStringLiteral("(Pas på - at det bageste bedømmelseskort ikke også afrives)"), arial11(true));
    cursor.insertBlock();
    cursor.insertBlock();
    paragraph(meeting);
    paragraph(QStringLiteral("Med venlig hilsen"));
    // No block follows the last line, so the instructions do not end in blank lines.
    cursor.insertText(Rows::firstRow(dm.cdsForening).text("Forening"), arial11());
    return d.toHtml();
}

PageSetup judgesListPageSetup(const JudgesListOptions&) { return PageSetup{}; }
PageSetup cageCardListPageSetup(const CageCardListOptions&) { return PageSetup{}; }
PageSetup cashierListPageSetup(const CashierListOptions&) { return PageSetup{}; }

// Gives each judge a fresh page with a table of the animals found for them, grouped by breed and
// variant. A judge without animals still gets the name and the table heading.
void printJudgesList(Canvas& c, TdmMain& dm, const JudgesListOptions& options)
{
    footerIfWanted(c, options.pageNumbers);
    const QString title = QStringLiteral("Dommerliste");
    const double W = c.usableWidth();

    // Each judge's catalogue numbers from the points rows, in catalogue-number order.
    QHash<QString, std::vector<int>> judged;
    // Sorted here once, so that every judge's list comes out ascending as numberRuns needs. Rows
    // without a number are skipped, because toInt would turn them into 0.
    for (const Row& p : Rows::ordered(dm.cdsPoint, {"Katalognr"})) {
        if (!p.isNull("Katalognr"))
            judged[p.text("Dommer")].push_back(p.value("Katalognr").toInt());
    }

    pageHeader(c, dm, title);
    const std::vector<Row> judges = Rows::ordered(dm.cdsDommere, {});
    for (size_t j = 0; j < judges.size(); ++j) {
        const Row& judge = judges[j];
        c.setFont(kArial, 11);
        if (c.linesLeft() <= 2) {
            c.newPage();
            pageHeader(c, dm, title);
            c.setFont(kArial, 11);
        }
        c.newLine(2);
        c.println(QStringLiteral("Dommer: ") + judge.text("Navn"));
        c.newLine();
        c.println(QStringLiteral("Tilbærer: ") + judge.text("Tilbaerer"));
        c.newLine();
        judgesTableHeader(c, W);

        std::vector<std::pair<int, QString>> animals;
        // The points rows name their judge by the key that the judge's own row holds in Uniquekey.
        // A judge without points rows gets an empty list.
        for (const int number : judged.value(judge.text("Uniquekey"))) {
            // A points row whose animal is gone has nothing to be listed under.
            if (const Row a = Rows::lookup(dm.cdsDyrList, "Katalognr", number))
                animals.emplace_back(number, a.text("RaceVariant"));
        }
        for (const JudgedGroup& g : judgedGroups(animals)) {
            const QStringList lines = runLines(c, numberRuns(g.numbers), W - 9.5);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Asked before every line and not just every group, so that a long set of numbers
                // can go on over the page.
                if (c.linesLeft() <= 2) {
                    // A page that goes on with a judge's table names the judge again: pages are handed out
                    // one by one, and numbers without a name are no use to the judge who gets them.
                    c.newPage();
                    pageHeader(c, dm, title);
                    c.setFont(kArial, 11);
                    c.newLine(2);
                    c.println(QStringLiteral("Dommer: ") + judge.text("Navn"));
                    c.newLine();
                    judgesTableHeader(c, W);
                }
                // Only the first line of a group shows its text and count; the lines below carry
                // on the numbers alone.
                c.row({i == 0 ? g.text : QString(), i == 0 ? QString::number(g.count) : QString(), lines[i]});
            }
        }
        // A new page between judges only, so the list does not end with an empty one.
        if (j + 1 < judges.size()) {
            c.newPage();
            pageHeader(c, dm, title);
        }
    }
}

// Prints one overview for each exhibitor, beginning on a new page: address, animals in ruled
// tables by breed and variant, then the instructions. Exhibitors without animals get one too.
void printCageCardList(Canvas& c, TdmMain& dm, const CageCardListOptions& options)
{
    // The instructions leave two lines free at the foot of each page; the page number keeps its place below.
    const double bottom = c.sectionBottom();
    if (options.pageNumbers) {
        // A page can end while the section is shortened for the instructions, so the footer first
        // puts the full height back and the page number keeps its place. The bottom is captured by
        // value, as the canvas may hold the footer longer than this function runs.
        c.setFooter([bottom](Canvas& canvas) {
            canvas.setSection(canvas.sectionLeft(), canvas.sectionTop(), canvas.sectionRight(), bottom);
            Elements::pageNumberFooter(canvas);
        });
    }
    const Row show = Rows::firstRow(dm.cdsSkue);
    const Row club = Rows::firstRow(dm.cdsForening);
    const QDate showStart = show.date("FraDato");
    const QString period = Elements::showPeriod(showStart, show.date("TilDato"));
    const QString place = period.isEmpty() ? show.text("By") : show.text("By") + QLatin1Char(' ') + period;
    const double W = c.usableWidth();
    // Parsed once and printed again for every exhibitor.
    QTextDocument instructions;
    instructions.setHtml(options.instructions);

    // The first six columns take 12 together and the last one the rest of W. The row stops have no
    // boxes, because RuledRows draws those lines; the widths of both sets must stay equal or the
    // rules miss the header's edges.
    const auto header = [&] {
        c.setFont(kArial, 11, Bold);
        c.setTabs(c.sectionLeft(), {{2, Align::Center, BoxAll},
                                    {1.5, Align::Center, BoxAll},
                                    {2, Align::Center, BoxAll},
                                    {2, Align::Center, BoxAll},
                                    {2.5, Align::Center, BoxAll},
                                    {2, Align::Center, BoxAll},
                                    {W - 12, Align::Left, BoxAll}});
        c.row({QStringLiteral("Kat nr."), QStringLiteral("Køn"), QStringLiteral("V. øre"), QStringLiteral("Reg.nr."),
               QStringLiteral("Født"), QStringLiteral("Alder"), QStringLiteral("Bemærkning")});
        c.setFont(kArial, 11);
        c.setTabs(c.sectionLeft(), {{2, Align::Center},
                                    {1.5, Align::Center},
                                    {2, Align::Center},
                                    {2, Align::Center},
                                    {2.5, Align::Center},
                                    {2, Align::Center},
                                    {W - 12, Align::Left}});
    };

    const QHash<QString, std::vector<Row>> byOwner = animalsByExhibitor(dm);
    bool first = true;
    for (const Row& e : exhibitorsByName(dm)) {
        if (!first)
            c.newPage();
        first = false;
        Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
        c.setFont(kArial, 11, Bold);
        c.println(e.text("Fornavn") + QLatin1Char(' ') + e.text("Efternavn"));
        c.println(e.text("Adresse"));
        c.println(e.text("Postnr") + QStringLiteral("  ") + e.text("By"));
        c.newLine(2);
        c.setFont(kArial, 14, Bold);
        c.println(QStringLiteral("Oversigt over tilmeldte dyr til skuet i"));
        c.println(place);
        c.newLine(2);

        // Groups of breed and variant in the order of their first animal, each in registration order.
        const bool youth = e.flag("Ungdomsmedlem");
        // Points to the rows inside byOwner, which stays unchanged while the lists are printed.
        std::vector<std::pair<QString, std::vector<const Row*>>> groups;
        QHash<QString, size_t> groupOf;
        for (const Row& a : animalsOf(byOwner, e)) {
            const QString text = a.text("RaceVariant");
            const auto found = groupOf.constFind(text);
            // An index equal to the number of groups marks a text not seen before. Unlike in
            // judgedGroups, texts that differ in case stay apart here.
            size_t index = found == groupOf.constEnd() ? groups.size() : *found;
            if (index == groups.size()) {
                groupOf.insert(text, index);
                groups.emplace_back(text, std::vector<const Row*>{});
            }
            groups[index].second.push_back(&a);
        }
        for (size_t g = 0; g < groups.size(); ++g) {
            c.setFont(kArial, 11);
            if (g > 0)
                c.newLine();
            const QString heading = QStringLiteral("Race/Variant: ") + groups[g].first;
            c.println(heading);
            header();
            // Begun after the header, so that the block's top is the line below the headings.
            RuledRows rows(c);
            for (const Row* a : groups[g].second) {
                if (c.linesLeft() < 3) {
                    // The order matters: the rules belong to the page being left, and heading and
                    // column titles must stand on the new one before the next row.
                    rows.close();
                    c.newPage();
                    c.setFont(kArial, 11);
                    c.println(heading);
                    header();
                }
                const QString bem = a->text("Bem");
                // An animal for sale of a youth member with the remark "x" gives S UA "x" and then
                // its other classes. UA is left out when the remark already contains it. The
                // quotation marks are printed even around an empty remark.
                QString remark;
                if (a->flag("Tilsalg"))
                    remark += QStringLiteral("S ");
                if (youth && !bem.contains(QStringLiteral("UA"), Qt::CaseInsensitive))
                    remark += QStringLiteral("UA ");
                remark += QLatin1Char('"') + bem + QStringLiteral("\" ") + a->text("Andreklasser");
                // The age is worked out against the first day of the show, not the day of
                // printing.
                rows.row({a->text("Katalognr"), a->text("Koen"), a->text("Venstreoere"), a->text("Hojreoere"),
                          Regional::shortDate(a->date("Foeddato")), Elements::ageText(a->date("Foeddato"), showStart),
                          remark});
            }
            // Nothing draws the rules on its own when the object goes away, so the last block must
            // be closed here.
            rows.close();
        }
        c.setFont(kArial, 11);
        c.newLine();
        // Each portion of the instructions uses the lines left on its page but two.
        const double lineHeight = c.lineHeight();
        // printRichText breaks pages at the bottom of the section, so it is raised first: with a
        // bottom of 27 and lines of 0.5 the text stops at 26. Afterwards the full section is
        // restored for the next exhibitor.
        c.setSection(c.sectionLeft(), c.sectionTop(), c.sectionRight(), bottom - 2 * lineHeight);
        c.printRichText(instructions, c.sectionLeft(), c.sectionWidth());
        c.setSection(c.sectionLeft(), c.sectionTop(), c.sectionRight(), bottom);
    }
}

// Prints one row for each exhibitor and class with at least one animal, and a closing row with the
// sum of all fees.
void printCashierList(Canvas& c, TdmMain& dm, const CashierListOptions& options)
{
    footerIfWanted(c, options.pageNumbers);
    const double W = c.usableWidth();
    const Row show = Rows::firstRow(dm.cdsSkue);
    // A letter's place in this text is also its index in fees, count and forSale, which hold 13
    // entries each. A new letter needs larger arrays and a fee field of its own in the show's row.
    // J is not among the letters.
    const QString letters = QStringLiteral("ABCDEFGHIKLMQ");

    // The fixed columns take 10.6 together and the name gets the rest of W. RuledRows reads the
    // stops set last, those of the rows.
    const auto header = [&] {
        pageHeader(c, dm, QStringLiteral("Kassererliste"));
        c.setFont(kArial, 11);
        c.newLine(2);
        c.setFont(kArial, 11, Bold);
        c.setTabs(c.sectionLeft(), {{2.1, Align::Center, BoxAll},
                                    {W - 10.6, Align::Left, BoxAll},
                                    {1.5, Align::Center, BoxAll},
                                    {2, Align::Center, BoxAll},
                                    {1.7, Align::Center, BoxAll},
                                    {1.7, Align::Right, BoxAll},
                                    {1.6, Align::Center, BoxAll}});
        c.row({QStringLiteral("Bilagsnr."), QStringLiteral("Navn"), QStringLiteral("Klasse"),
               QStringLiteral("Antal dyr"), QStringLiteral("Til salg"), QStringLiteral("Stadep."),
               QStringLiteral("I alt")});
        c.setFont(kArial, 11);
        c.setTabs(c.sectionLeft(), {{2.1, Align::Center},
                                    {W - 10.6, Align::Left},
                                    {1.5, Align::Center},
                                    {2, Align::Center},
                                    {1.7, Align::Center},
                                    {1.7, Align::Right},
                                    {1.6, Align::Center}});
    };
    RuledRows rows(c);
    // Called before every row, the total included. The block is closed while the old page is still
    // current; header then sets the stops for the rows that follow.
    const auto roomFor = [&] {
        if (c.linesLeft() <= 2) {
            rows.close();
            c.newPage();
            header();
        }
    };

    double fees[13];
    for (int i = 0; i < letters.size(); ++i) {
        // The first letter reads the field Stadepenge itself, the others append theirs: B reads
        // StadepengeB.
        const QString field = i == 0 ? QStringLiteral("Stadepenge") : QStringLiteral("Stadepenge") + letters[i];
        fees[i] = show.amount(field.toLatin1().constData());
    }

    // The fee column is narrower than "12.345,00"; an amount is never cut but runs left into the room that the
    // centred counts beside it leave (and, on the total row, the empty cells).
    constexpr int feeColumn = 5;
    header();
    const QHash<QString, std::vector<Row>> byOwner = animalsByExhibitor(dm);
    double total = 0;
    for (const Row& e : exhibitorsByName(dm)) {
        // Declared inside the loop, so both counts start at zero for every exhibitor.
        int count[13] = {}, forSale[13] = {};
        for (const Row& a : animalsOf(byOwner, e)) {
            const QString klasse = a.text("Klasse");
            // The length is tested first because indexOf finds an empty text at 0, and "AB" there
            // as well; both would count as class A. An animal without one of the listed letters is
            // neither counted nor charged.
            const qsizetype i = klasse.size() == 1 ? letters.indexOf(klasse) : -1;
            if (i < 0)
                continue;
            ++count[i];
            if (a.flag("Tilsalg"))
                ++forSale[i];
        }
        const QString name = e.text("Efternavn") + QStringLiteral(", ") + e.text("Fornavn");
        for (int i = 0; i < letters.size(); ++i) {
            if (count[i] == 0)
                continue;
            roomFor();
            // Each amount is rounded before it is added, so the total agrees with the printed
            // rows. Three animals at 12.50 give 37.50.
            const double amount = SysUtils::RoundTo2Decimals(count[i] * fees[i]);
            total += amount;
            rows.row({QString(), name, QString(letters[i]), QString::number(count[i]), QString::number(forSale[i]),
                      cashierAmount(amount), QString()},
                     feeColumn);
        }
    }
    // The total may need a new page too, and it is printed even when no exhibitor has animals.
    roomFor();
    rows.row({QString(), QString(), QString(), QString(), QString(), cashierAmount(SysUtils::RoundTo2Decimals(total)),
              QString()},
             feeColumn);
    rows.close();
}

} // namespace Gobelinox::Print
