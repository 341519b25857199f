/*
 * Draws the trophies of cdsPokal in "Sortering" order, either as a tabbed list or as one sign
 * each. Both print functions build a short-lived object over the canvas and the data module and
 * call its run(). The signs go through Signs::Painter, which keeps the current slot: begin() has
 * to come first for each sign, because the heading, the label stops and the table take their
 * positions from that slot. Tab stops live in the canvas, so a row prints into whichever stops
 * were set last, and the order of the painter's calls matters.
 */
#include "printing/Trophies.h"

#include "common/Dialogs.h"
#include "common/Float.h"
#include "common/Integer.h"
#include "data/dmMainDb.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");
const QString kTimes = QStringLiteral("Times New Roman");
const QString kLineBreak = QStringLiteral("\r\n");

// A cell's text keeps this much room from each side of its stop.
constexpr double kCellRoom = 0.1;

// Each trophy takes two rows, the name in bold and then winner, sex, breed and points, followed by
// a blank line.
class TrophyList
{
public:
    TrophyList(Canvas& canvas, TdmMain& dm, const TrophyListOptions& options)
        : c(canvas), dm(dm), options(options), show(Rows::firstRow(dm.cdsSkue)), club(Rows::firstRow(dm.cdsForening))
    {
    }

    void run()
    {
        if (options.pageNumbers)
            c.setFooter(Elements::pageNumberFooter);
        pageHeader();
        for (const Row& trophy : Rows::ordered(dm.cdsPokal, {"Sortering"})) {
            c.setFont(kArial, 11);
            // An entry starts only where more than two lines remain; at exactly 2 it already moves
            // on, which keeps a trophy's name on the page of its winner.
            if (c.linesLeft() <= 2) {
                c.newPage();
                // The header is drawn by hand on each new page, and it also sets the list's tab
                // stops again.
                pageHeader();
            }
            c.setBold(true);
            // The empty cells fill the other three stops, so a name has the row to itself.
            c.row({trophy.text("PokalNavn"), QString(), QString(), QString()});
            c.setBold(false);
            const double points = trophy.isNull("Point") ? 0.0 : trophy.value("Point").toDouble();
            c.row({trophy.text("Vinder"), trophy.text("Koen"),
                   trophyBreedText(dm, trophy.text("RaceUQ"), trophy.text("VariantUQ")),
                   SysUtils::FormatDanishFloat(0, 1, points)});
            c.newLine();
        }
    }

private:
    void pageHeader()
    {
        if (options.withHeader) {
            Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
            Elements::showTitleLine(c, show.text("By"), show.date("FraDato"), show.date("TilDato"));
        }
        c.setFont(kArial, 14, Bold);
        c.print(QStringLiteral("Pokalliste"));
        c.setFont(kArial, 11);
        c.newLine(2);
        // The first three columns take 7.5 + 1.5 + 7 = 16 cm and the points get what is left. On
        // A4 with margins of 1.5 cm that is 18 - 16 = 2 cm.
        c.setTabs(c.sectionLeft(),
                  {{7.5, Align::Left}, {1.5, Align::Center}, {7, Align::Left}, {c.usableWidth() - 16, Align::Right}});
    }

    Canvas& c;
    TdmMain& dm;
    // Held by reference, so the caller's options must outlive this object; printTrophyList() uses
    // it within one statement.
    const TrophyListOptions& options;
    Row show;
    Row club;
};

// Draws one sign per trophy into the painter's slots. A fault in the data doesn't stop the loop;
// it is remembered and decides at the end whether the canvas is aborted.
class TrophySigns
{
public:
    TrophySigns(Canvas& canvas, TdmMain& dm, const TrophySignOptions& options)
        : c(canvas), dm(dm), painter(canvas, dm, options.fourPerPage, options.frame, options.verticalText,
                                     QStringLiteral("   P  O  K  A  L   "))
    {
    }

    void run()
    {
        // Counts the signs over all sheets; the painter works out the page break and the slot from
        // it.
        int index = 0;
        for (const Row& trophy : Rows::ordered(dm.cdsPokal, {"Sortering"})) {
            const QString breed = trophyBreedText(dm, trophy.text("RaceUQ"), trophy.text("VariantUQ"));
            painter.begin(index++);
            if (painter.large())
                large(trophy, breed);
            else
                small(trophy, breed);
        }
        painter.end();
        // Every faulty number has had its message; the sheets of a faulty list are not worth printing.
        if (faulty)
            c.abort();
    }

private:
    QString points(const Row& trophy) const
    {
        return Regional::plainNumber(trophy.isNull("Point") ? 0.0 : trophy.value("Point").toDouble());
    }

    // The small sign prints the catalogue numbers as the stored text. Unlike large() it looks up
    // no animals, so it reports no faulty numbers.
    void small(const Row& trophy, const QString& breed)
    {
        const double L = painter.left();
        painter.heading();
        const QString name = trophy.text("PokalNavn");
        double size = 20;
        if (!name.isEmpty()) {
            // The name must fit the heading stop less 0.1 cm: 6.9 cm beside a logo, 9.9 cm without
            // one. An empty name skips the measuring and keeps size 20.
            size = Signs::fittedNameSize(
                [&](double s) {
                    // Measuring changes the canvas's font as a side effect; headingLine() sets the
                    // chosen size again before printing.
                    c.setFont(kTimes, s);
                    return c.textWidth(name);
                },
                painter.headingWidth() - kCellRoom);
        }
        painter.headingLine(name, size);
        c.setFont(kTimes, 12);
        c.clearTabs();
        c.newLine();
        painter.labelStops(L + 0.5);
        painter.labelRow(QStringLiteral("Tilkendt:"), trophy.text("Vinder"));
        c.newLine();
        painter.labelRow(QStringLiteral("Race:"), breed);
        c.newLine();
        painter.labelRow(QStringLiteral("Point:"), points(trophy));
        painter.labelRow(QStringLiteral("Katalognr:"), trophy.text("Katalognumre"));
    }

    void large(const Row& trophy, const QString& breed)
    {
        const double L = painter.left();
        const double s = painter.shift();
        painter.heading();
        painter.headingLine(trophy.text("PokalNavn"), 18);
        c.setFont(kTimes, 12);
        c.clearTabs();
        c.newLine(2);
        // The labels begin at the same place as the table's first column, which tableHeader() puts
        // at L + 4.5 + s too.
        painter.labelStops(L + 4.5 + s);
        painter.labelRow(QStringLiteral("Tilkendt:"), trophy.text("Vinder"));
        c.newLine();
        painter.labelRow(QStringLiteral("Race:"), breed);
        c.newLine(2);
        painter.tableHeader();
        const QString numbers = trophy.text("Katalognumre");
        // Ends both kinds of error message with the whole number list and the winner, so the
        // trophy can be found from the dialog.
        const QString tail = kLineBreak + numbers + kLineBreak + trophy.text("Vinder");
        for (const int number : Signs::splitNumbers(numbers)) {
            const Row animal = Rows::lookup(dm.cdsDyrList, "Katalognr", number);
            if (!animal) {
                fault(QStringLiteral("Fejl i katalognumre pokalskilte katalognr: ") + QString::number(number) + tail);
                // Without the animal there is nothing to fill a table row with. A missing point
                // record, below, still gives a row, with its points cell empty.
                continue;
            }
            const Row point = Rows::lookup(dm.cdsPointSrch, "Katalognr", number);
            if (!point)
                fault(QStringLiteral("Fejl i pokalskilte, manglende point på katalognr: ") + QString::number(number) +
                      tail);
            painter.tableRow(animal.text("Katalognr"), animal.text("Koen"), animal.text("Venstreoere"),
                             animal.text("Hojreoere"),
                             point ? Regional::plainNumber(point.value("Samlet").toDouble()) : QString());
        }
        // The total is the trophy's own stored "Point", not a sum of the rows above it.
        painter.totalRow(points(trophy));
    }

    // Shows its message at once and sets the flag that run() reads after the last sign.
    void fault(const QString& text)
    {
        faulty = true;
        Dialogs::ShowDialog(text, Dialogs::dkError, 0);
    }

    Canvas& c;
    TdmMain& dm;
    Signs::Painter painter;
    bool faulty = false;
};

} // namespace

QString trophyBreedText(TdmMain& dm, const QString& raceKey, const QString& variantKey)
{
    // An unknown breed gives the raw keys, so the trophy can still be told apart; with an empty
    // variant key that is the breed key alone.
    const Row breed = Rows::lookup(dm.cdsRaceSrch, "Uniquekey", raceKey);
    if (!breed) {
        QString text = raceKey;
        if (!variantKey.isEmpty())
            text += QStringLiteral(", ") + variantKey;
        return text;
    }
    QString text = breed.text("Race");
    // A variant that isn't found adds nothing: the text is then the breed without a comma.
    if (const Row variant = Rows::lookup(dm.cdsVarlist, "Uniquekey", variantKey))
        text += QStringLiteral(", ") + variant.text("Variant");
    return text;
}

PageSetup trophyListPageSetup(const TrophyListOptions&)
{
    return PageSetup{Paper::A4, Orientation::Portrait, 1.5, 1.5, 1.5, 1.5};
}

PageSetup trophySignPageSetup(const TrophySignOptions& options)
{
    return PageSetup{Paper::A4, options.fourPerPage ? Orientation::Landscape : Orientation::Portrait, 1.5, 1.5, 1.5,
                     1.5};
}

void printTrophyList(Canvas& canvas, TdmMain& dm, const TrophyListOptions& options)
{
    TrophyList(canvas, dm, options).run();
}

void printTrophySigns(Canvas& canvas, TdmMain& dm, const TrophySignOptions& options)
{
    TrophySigns(canvas, dm, options).run();
}

namespace Signs {

// On landscape A4 (29.7 x 21 cm) the four slots start at 2 and 16.85 cm across and at 1.5 and 12
// cm down. Slots 0 and 1 are the upper row, 2 and 3 the lower.
Slot slot(int p, bool fourPerPage, double pageWidth, double pageHeight)
{
    if (fourPerPage)
        return {pageWidth / 2 * (p % 2) + 2, p < 2 ? 1.5 : pageHeight / 2 + 1.5, 11, 7.5};
    // On portrait A4 (21 x 29.7 cm) both signs start 2.5 cm from the left, at 1.5 and 15.85 cm
    // down; the lower one ends at 28.35 cm.
    return {(pageWidth - 16) / 2, p == 0 ? 1.5 : pageHeight / 2 + 1, 16, 12.5};
}

std::vector<int> splitNumbers(const QString& numbers)
{
    // The separators are first made alike, so one split is enough: "12;15/18" becomes "12-15-18".
    // A hyphen separates too, so "15-18" means the two numbers 15 and 18, not a range. Order and
    // duplicates are kept.
    QString text = numbers;
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('/')})
        text.replace(separator, QLatin1Char('-'));
    std::vector<int> result;
    for (const QString& piece : text.split(QLatin1Char('-'))) {
        // A separator typed at the end, or two in a row, is no number 0 to complain about.
        if (piece.trimmed().isEmpty())
            continue;
        result.push_back(SysUtils::ParseIntLenient(piece));
    }
    return result;
}

double fittedNameSize(const std::function<double(double)>& widthAt, double stopWidth)
{
    double size = 20;
    // Size 10 is the floor and is taken without measuring. A name that first fits at 16 is
    // measured at 20, 18 and 16.
    while (size > 10 && widthAt(size) > stopWidth)
        size -= 2;
    return size;
}

// An empty m_word stands for "no turned word" whatever the cause, and shift() reads the same
// field, so the word and the layout can't disagree.
Painter::Painter(Canvas& canvas, TdmMain& dm, bool fourPerPage, bool frame, bool verticalText, const QString& word)
    : c(canvas), m_four(fourPerPage), m_frame(frame), m_word(!fourPerPage && verticalText ? word : QString())
{
    const Row club = Rows::firstRow(dm.cdsForening);
    const Row show = Rows::firstRow(dm.cdsSkue);
    m_club = club.text("Forening").trimmed();
    m_logo = club.text("Logo");
    // A stored logo that the canvas can't find counts as none, and the heading then takes the
    // wider layout.
    m_hasLogo = !m_logo.isEmpty() && canvas.logoExists(m_logo);
    m_show = show.text("Skue").trimmed();
    const QDate from = show.date("FraDato");
    const QDate to = show.date("TilDato");
    m_dates = Regional::shortDate(from);
    // A show of a single day prints its date once.
    if (from != to)
        m_dates += QStringLiteral(" - ") + Regional::shortDate(to);
}

void Painter::begin(int index)
{
    const int perPage = m_four ? 4 : 2;
    const int p = index % perPage;
    // The first sign uses the page already there. With four a page, index 4 opens the second sheet
    // and index 5 is its slot 1.
    if (p == 0 && index > 0)
        c.newPage();
    m_slot = slot(p, m_four, c.pageWidth(), c.pageHeight());
    const double right = m_slot.left + m_slot.width;
    const double bottom = m_slot.top + m_slot.height;
    c.setSection(m_slot.left, m_slot.top, right, bottom);
    c.clearTabs();
    c.setFont(kTimes, 12);
    if (m_frame)
        c.frame(m_slot.left, m_slot.top, right, bottom);
}

double Painter::headingWidth() const
{
    // These widths belong to the stop positions in heading(): the stop ends at 10.5 cm of the
    // small sign's 11, and at 15.5 cm of the large sign's 16 before the shift.
    if (m_four)
        return m_hasLogo ? 7 : 10;
    return m_hasLogo ? 10 : 12;
}

void Painter::heading()
{
    const double L = m_slot.left;
    const double T = m_slot.top;
    double stopLeft;
    if (m_four) {
        if (m_hasLogo)
            c.logo(m_logo, L + 0.5, T + 0.5, 2, 2);
        c.setFont(kTimes, 10);
        stopLeft = m_hasLogo ? L + 3.5 : L + 0.5;
    } else {
        const double s = shift();
        if (m_hasLogo)
            c.logo(m_logo, L + 3.5 + s, T + 0.5, 2, 2);
        if (!m_word.isEmpty())
            turnedWord(L + 0.5, T + 2.5, 1, 7.5);
        c.setFont(kTimes, 14);
        stopLeft = m_hasLogo ? L + 5.5 + s : L + 3.5 + s;
    }
    c.clearTabs();
    c.addTabAt(stopLeft, headingWidth(), Align::Center);
    c.gotoXY(stopLeft, T + 1);
    // The centred stop stays in force after the empty fourth line, and headingLine() relies on it
    // for the trophy's name.
    for (const QString& line : {m_club, m_show, m_dates, QString()}) {
        c.cell(line);
        c.newLine();
    }
}

void Painter::turnedWord(double left, double top, double width, double height)
{
    // The word reads upwards over the box's height as a picture of it stretched into the box would show it: the
    // picture adds 20 pixels to the word's length at 62 points, half of it below the word, so the word keeps the
    // same share of the box. Its letters are centred across the box's width.
    c.setFont(kTimes, 62);
    const double natural = c.textWidth(m_word);
    const double padding = 20 * 2.54 / 96; // 20 pixels of the 96 dpi picture
    // A word 10 cm long at 62 points gets 7.5 * 10 / 10.53 = 7.12 cm of the 7.5 cm box, and so a
    // font of about 44 points.
    const double length = height * natural / (natural + padding);
    c.setFont(kTimes, 62 * length / natural);
    // Must follow the second setFont(), as ascent and descent are those of the final size. The
    // letters' tops point left, so the baseline lies right of the middle by half the difference.
    const double baseline = left + width / 2 + (c.ascent() - c.descent()) / 2;
    c.printTurned(m_word, baseline, top + height - (height - length) / 2);
}

// Needs the stop set by heading(), and leaves the canvas in this size, so callers set their own
// font afterwards.
void Painter::headingLine(const QString& text, double size)
{
    c.setFont(kTimes, size);
    c.cell(text);
    c.newLine();
}

void Painter::labelStops(double left)
{
    c.clearTabs();
    c.addTabAt(left, 2, Align::Left);
    c.addTabAt(left + 2, 9, Align::Left);
}

void Painter::labelRow(const QString& label, const QString& value)
{
    c.setBold(false);
    c.cell(label);
    c.setBold(true);
    c.cell(value);
    c.setBold(false);
    c.newLine();
}

// Each stop starts where the one before ends, so the boxes join into a grid from 4.5 to 14 cm.
// tableRow() and totalRow() print into these stops, so no other stops may be set between them.
void Painter::tableHeader()
{
    const double s = shift();
    const double L = m_slot.left;
    c.clearTabs();
    c.setFont(kTimes, 10);
    c.addTabAt(L + 4.5 + s, 2, Align::Center, BoxAll);
    c.addTabAt(L + 6.5 + s, 1.5, Align::Center, BoxAll);
    c.addTabAt(L + 8 + s, 2, Align::Center, BoxAll);
    c.addTabAt(L + 10 + s, 2, Align::Center, BoxAll);
    c.addTabAt(L + 12 + s, 2, Align::Center, BoxAll);
    c.setBold(true);
    c.row({QStringLiteral("Katalognr"), QStringLiteral("Køn"), QStringLiteral("Venstre øre"),
           QStringLiteral("Højre øre"), QStringLiteral("Point")});
    c.setBold(false);
}

void Painter::tableRow(const QString& number, const QString& sex, const QString& leftEar, const QString& rightEar,
                       const QString& points)
{
    c.row({number, sex, leftEar, rightEar, points});
}

void Painter::totalRow(const QString& points)
{
    c.row({QString(), QString(), QString(), QStringLiteral("Ialt"), points});
}

void Painter::end()
{
    c.clearTabs();
    c.resetSection();
}

} // namespace Signs

} // namespace Gobelinox::Print
