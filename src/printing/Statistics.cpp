/*
 * Prints a show's statistics in three sections: the distribution of points, the highest rated
 * animals and the number of animals per RaceVariant text. StatisticsWriter::run() first gathers
 * all figures from the rows in Katalognr order and only then draws. Totals become half-point
 * counters through pointCounterIndex() and turn back into text through pointCounterText(). The
 * sections share stopWidths: each sets its own, and pageHeader() applies the current pair again
 * after a page break.
 */
#include "printing/Statistics.h"

#include "data/dmMainDb.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"

#include <QHash>
#include <cfenv>
#include <cmath>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");

// The young animals are part of antal, not an addition to it.
struct RaceVariantTally
{
    QString betegnelse;
    int antal = 0;
    int antalUngdyr = 0;
};

class StatisticsWriter
{
public:
    StatisticsWriter(Canvas& canvas, TdmMain& dm, const StatisticsOptions& options) : c(canvas), dm(dm)
    {
        // The time is taken once, so every animal's age is measured against the same day.
        now = options.clock ? options.clock() : QDateTime::currentDateTime();
        if (options.pageNumbers)
            c.setFooter(Elements::pageNumberFooter);
    }

    void run();

private:
    void pageHeader();
    void roomFor()
    {
        // pageHeader() ends in Arial 11 with the section's stops set, so the rows carry on in the
        // same layout on the new page.
        if (c.linesLeft() <= 2) {
            c.newPage();
            pageHeader();
        }
    }
    // The two stops of a section, again after a page break's header.
    void setStops() { c.setTabs(c.sectionLeft(), {{stopWidths.first}, {stopWidths.second}}); }

    Canvas& c;
    TdmMain& dm;
    QDateTime now;
    std::pair<double, double> stopWidths{2.5, 2.5};
};

void StatisticsWriter::pageHeader()
{
    const Row club = Rows::firstRow(dm.cdsForening);
    const Row show = Rows::firstRow(dm.cdsSkue);
    Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
    Elements::showTitleLine(c, show.text("By"), show.date("FraDato"), show.date("TilDato"));
    c.setFont(kArial, 14, Bold);
    c.print(QStringLiteral("Statistik"));
    c.setFont(kArial, 11);
    c.newLine(2);
    setStops();
}

void StatisticsWriter::run()
{
    const std::vector<Row> animals = Rows::ordered(dm.cdsDyrList, {"Katalognr"});

    // One pass: the counters, and under each level the animals counted there, so that "Højest bedømte" lists
    // exactly the animals it counts.
    std::array<int, kPointCounters> counters{};
    // Holds pointers into animals, which must not be changed or resized until the lists are
    // printed.
    std::array<std::vector<const Row*>, kPointCounters> counted;
    int notAttended = 0;
    for (const Row& a : animals) {
        if (a.flag("IkkeMoedt")) {
            ++notAttended;
            continue;
        }
        const Row p = Rows::lookup(dm.cdsPoint, "Katalognr", a.value("Katalognr"));
        // -1 marks a missing point record or an empty Samlet, which keeps it apart from a real
        // total of 0.
        const double total = p && !p.isNull("Samlet") ? p.value("Samlet").toDouble() : -1;
        const int index = pointCounterIndex(total);
        ++counters[size_t(index)];
        // An unjudged animal and a total outside 0 to 100 count at 0,00 in the distribution, but only an animal
        // with a point record in the scale is one of the highest rated.
        if (total >= 0 && total <= 100)
            counted[size_t(index)].push_back(&a);
    }

    // The tallies keep the order of their texts' first animals; letter case makes a text of its own.
    std::vector<RaceVariantTally> tallies;
    // Maps a text to its index in tallies, not to an address, because the vector moves its
    // elements as it grows.
    QHash<QString, size_t> tallyOf;
    // Unlike the pass above, this one also counts animals flagged IkkeMoedt.
    for (const Row& a : animals) {
        const QString text = a.text("RaceVariant");
        const auto found = tallyOf.constFind(text);
        // An index equal to the size means a text not met before; its tally is then appended at
        // just that place.
        const size_t index = found == tallyOf.constEnd() ? tallies.size() : *found;
        if (index == tallies.size()) {
            tallyOf.insert(text, index);
            tallies.push_back({text, 0, 0});
        }
        ++tallies[index].antal;
        if (isYoungAnimal(a.date("Foeddato"), now))
            ++tallies[index].antalUngdyr;
    }

    pageHeader();
    c.setFont(kArial, 11, Bold);
    c.println(QStringLiteral("Pointfordeling"));
    c.setFont(kArial, 11);
    c.println(QStringLiteral("Antal dyr bedømt med"));
    c.newLine();
    stopWidths = {2.5, 2.5};
    setStops();
    for (int i = kPointCounters - 1; i >= 0; --i) {
        roomFor();
        if (counters[size_t(i)] > 0)
            c.row({pointCounterText(i) + QStringLiteral(" point"),
                   QString::number(counters[size_t(i)]) + QStringLiteral(" stk.")});
    }
    c.cell(QStringLiteral("Ikke mødt"));
    c.cell(QString::number(notAttended));
    c.newLine(2);

    c.setFont(kArial, 11, Bold);
    c.println(QStringLiteral("Højest bedømte"));
    c.setFont(kArial, 11);
    // These widths take effect at the setStops() below each level's heading, or in the header of a
    // new page.
    stopWidths = {5, c.usableWidth()};
    int sum = 0;
    for (int i = kPointCounters - 1; i >= 0; --i) {
        roomFor();
        if (counters[size_t(i)] > 0) {
            sum += counters[size_t(i)];
            c.newLine();
            c.setUnderline(true);
            c.println(pointCounterText(i) + QStringLiteral(" point"));
            c.setUnderline(false);
            setStops();
            for (const Row* a : counted[size_t(i)]) {
                roomFor();
                c.row({QStringLiteral("Katalognr. ") + a->text("Katalognr"), a->text("RaceVariant")});
            }
        }
        // The test comes after a whole level, so a level is never cut: with 4, 5 and 3 animals the
        // sums run 4, 9, 12, and all three levels are listed.
        if (sum >= 10)
            break;
    }

    c.newLine(2);
    c.setFont(kArial, 11, Bold);
    c.println(QStringLiteral("Fordeling på race og variant"));
    c.setFont(kArial, 11);
    c.newLine();
    c.println(QStringLiteral("Antal dyr i hver enkelt race og variant"));
    c.newLine();
    stopWidths = {11, c.usableWidth() - 11};
    setStops();
    for (const RaceVariantTally& t : tallies) {
        roomFor();
        c.row({t.betegnelse, QString::number(t.antal) + QStringLiteral(" stk. heraf ungdyr ") +
                                 QString::number(t.antalUngdyr) + QStringLiteral(" stk.")});
    }
}

} // namespace

int pointCounterIndex(double total)
{
    // Written as a negation so that a NaN also lands on counter 0.
    if (!(total >= 0 && total <= 100))
        return 0;
    // The caller's rounding mode is put back afterwards, as it applies to the whole thread.
    // Doubling gives one counter per half point, 0 to 200: 92.25 becomes 184.5 and goes to 184,
    // while 92.75 becomes 185.5 and goes to 186.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST); // halves go to the even counter
    const double index = std::nearbyint(total * 2);
    std::fesetround(previous);
    return int(index);
}

// Dividing by 2.0 keeps the half: counter 185 stands for 92.5.
QString pointCounterText(int index) { return Regional::money(index / 2.0); }

// Follows the same stopping rule as the second section of run(), so the two must be changed
// together.
std::vector<int> highestRatedLevels(const std::array<int, kPointCounters>& counters)
{
    std::vector<int> levels;
    int sum = 0;
    for (int i = kPointCounters - 1; i >= 0 && sum < 10; --i) {
        if (counters[size_t(i)] > 0) {
            sum += counters[size_t(i)];
            levels.push_back(i);
        }
    }
    return levels;
}

bool isYoungAnimal(const QDate& born, const QDateTime& now)
{
    // An animal is young at 179 days and no longer at 180. An unset birth date counts as not
    // young.
    return born.isValid() && now.isValid() && born.daysTo(now.date()) < 180;
}

// The options do not affect the page setup; page numbers are added as a footer by the writer's
// constructor.
PageSetup statisticsPageSetup(const StatisticsOptions&) { return PageSetup{}; }

void printStatistics(Canvas& canvas, TdmMain& dm, const StatisticsOptions& options)
{
    StatisticsWriter(canvas, dm, options).run();
}

} // namespace Gobelinox::Print
