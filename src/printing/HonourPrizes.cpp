/*
 * Prints the honour prizes either as a list with a headed section per class text or as signs. Both
 * printouts start from PrizeRows, which reads the prize table once, resolves animal, exhibitor and
 * class text, and drops rows with a missing animal. The list and sign classes each give it a
 * callback that shows an error dialog and sets a flag. Drawing goes on with the remaining rows and
 * the canvas is aborted only at the end, so one run shows the user all the errors. The functions
 * in the HonourPrize namespace decode the text fields of a prize row and touch no dataset.
 */
#include "printing/HonourPrizes.h"

#include "common/Dialogs.h"
#include "common/Float.h"
#include "common/Integer.h"
#include "data/dmMainDb.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"
#include "printing/Trophies.h"
#include "prizes/PrizeRun.h"
#include "prizes/PrizeScales.h"

#include <QHash>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kArial = QStringLiteral("Arial");
const QString kTimes = QStringLiteral("Times New Roman");
const QString kLineBreak = QStringLiteral("\r\n");

// One prize row with what the printouts look up for it.
struct Prize
{
    Row row;
    Row animal;
    Row exhibitor;
    // Taken from PrmKlasse by classLetter; a blank when the row has no class. It selects the class
    // text and stands in for it on a sign when that text is too short.
    QChar letter;
    QString classText;
    int number = 0; // the lead animal's catalogue number
    // Catalogue numbers parsed from PrmAndre, without the lead animal; empty for a prize to a
    // single animal.
    std::vector<int> members;
};

QString exhibitorText(const Row& exhibitor)
{
    return exhibitor.text("Fornavn") + QLatin1Char(' ') + exhibitor.text("Efternavn") + QStringLiteral(", ") +
           exhibitor.text("By");
}

// A null field counts as 0, so a prize without points is printed as a zero and not as an empty
// cell.
double storedNumber(const Row& row, const char* field) { return row.isNull(field) ? 0.0 : row.value(field).toDouble(); }

// The prize rows of both printouts in their order, each with its animal, exhibitor and class text. A number of
// a row (the lead or a member) whose animal is gone is reported through `fault`, and the row is left out.
class PrizeRows
{
public:
    // Does all its work on construction, so every fault about a missing animal has been reported
    // before the caller draws its first row.
    PrizeRows(TdmMain& dm, const QString& printout, const std::function<void(const QString&)>& fault)
    {
        const Prizes::PrizeRules rules = Prizes::PrizeRulesOfShow(dm);
        QHash<QChar, QString> classTexts;
        for (const Row& row : Rows::ordered(dm.cdsPraemie, {"PrmIdx", "Praemienr", "PrmKlasse"})) {
            // A null place converts to 0 and is skipped here together with the rows that hold no
            // positive place.
            if (row.value("Praemienr").toInt() <= 0)
                continue;
            Prize prize;
            prize.row = row;
            prize.number = row.value("Katalognr").toInt();
            prize.letter = HonourPrize::classLetter(row.text("PrmKlasse"));
            // The class text depends only on the letter and the show's rules, so it is built once
            // per letter and then taken from the hash. After an insert the iterator is replaced by
            // the new one, as the old one pointed at the end.
            auto known = classTexts.constFind(prize.letter);
            if (known == classTexts.constEnd())
                known = classTexts.insert(prize.letter, Prizes::BuildPriorityString(prize.letter, rules));
            prize.classText = *known;
            prize.members = HonourPrize::memberNumbers(row.text("PrmAndre"));
            prize.animal = Rows::lookup(dm.cdsDyrList, "Katalognr", prize.number);
            bool whole = bool(prize.animal);
            // The message names the missing number first and then the whole prize: for lead 15
            // with members "17,18" and 18 missing, it gives 18, then "15-17-18", then the place
            // and class.
            const auto report = [&](int number) {
                fault(QStringLiteral("Fejl i katalognumre ") + printout + QStringLiteral(" katalognr: ") +
                      QString::number(number) + kLineBreak +
                      HonourPrize::signNumbers(prize.number, row.text("PrmAndre")) + kLineBreak +
                      QStringLiteral("Ærespræmie nr. ") + row.text("Praemienr") + QStringLiteral(", klasse ") +
                      HonourPrize::signClassText(prize.classText, prize.letter));
            };
            if (!whole)
                report(prize.number);
            // The loop does not stop at the first missing member, so a group with two missing
            // animals gives two messages. The row itself is dropped once, below.
            for (const int member : prize.members) {
                if (!Rows::lookup(dm.cdsDyrList, "Katalognr", member)) {
                    report(member);
                    whole = false;
                }
            }
            if (!whole)
                continue;
            // The exhibitor is found through the lead animal, not the prize row, which is why this
            // waits until the animal is known to exist. A missing exhibitor is not reported as a
            // fault.
            prize.exhibitor = Rows::lookup(dm.cdsUdstiller, "Uniquekey", prize.animal.value("UdstillerUQ"));
            prizes.push_back(std::move(prize));
        }
    }

    std::vector<Prize> prizes;
};

// Draws one line per prize and starts a new page with its own header whenever the class text
// changes or the page runs short.
class HonourPrizeList
{
public:
    HonourPrizeList(Canvas& canvas, TdmMain& dm, const HonourPrizeListOptions& options)
        : c(canvas), dm(dm), options(options), show(Rows::firstRow(dm.cdsSkue)), club(Rows::firstRow(dm.cdsForening))
    {
    }

    void run()
    {
        bool faulty = false;
        // The callback only notes the fault and shows it; the abort has to wait until the loop
        // below is done.
        const PrizeRows rows(dm, QStringLiteral("ærespræmieliste"), [&](const QString& text) {
            faulty = true;
            Dialogs::ShowDialog(text, Dialogs::dkError, 0);
        });
        if (options.pageNumbers)
            c.setFooter(Elements::pageNumberFooter);
        // Points at the class text of the prize drawn last; null means that nothing is drawn yet.
        // The vector is const and outlives the loop, so the pointer stays valid.
        const QString* previous = nullptr;
        for (const Prize& prize : rows.prizes) {
            c.setFont(kArial, 10);
            // With class texts "A", "A", "B" the first prize gets a header on the page already
            // open, the second only its row, and the third a new page and header. A page with
            // fewer than four lines left is ended in the same way, also within a class.
            if (c.linesLeft() < 4 || (previous && *previous != prize.classText)) {
                c.newPage();
                pageHeader(prize.classText);
            } else if (!previous) {
                pageHeader(prize.classText);
            }
            previous = &prize.classText;
            row(prize);
        }
        if (faulty)
            c.abort();
    }

private:
    void pageHeader(const QString& classText)
    {
        Elements::clubHeader(c, club.text("Forening"), club.text("Logo"));
        Elements::showTitleLine(c, show.text("By"), show.date("FraDato"), show.date("TilDato"));
        c.setFont(kArial, 14, Bold);
        c.print(QStringLiteral("Ærespræmieliste - Klasse ") + classText);
        c.setFont(kArial, 10);
        c.newLine(2);
        // The column widths add up to the usable width: 1 + (W - 11.5) + 1 + 8 + 1.5 = W. With 18
        // cm between the margins the name column gets 6.5 cm. A change to one width must be
        // balanced in the 11.5, both here and in the stops for the rows below.
        const double W = c.usableWidth();
        c.setBold(true);
        c.setTabs(c.sectionLeft(), {{1, Align::Center, BoxBottom},
                                    {W - 11.5, Align::Left, BoxBottom},
                                    {1, Align::Center, BoxBottom},
                                    {8, Align::Left, BoxBottom},
                                    {1.5, Align::Right, BoxBottom}});
        c.row({QStringLiteral("Nr."), QStringLiteral("Navn"), QStringLiteral("Køn"), QStringLiteral("Race og variant"),
               QStringLiteral("Point")});
        c.setBold(false);
        // The same widths again without the bottom border, which belongs to the heading row only.
        // These stops stay in force for the rows that follow.
        c.setTabs(
            c.sectionLeft(),
            {{1, Align::Center}, {W - 11.5, Align::Left}, {1, Align::Center}, {8, Align::Left}, {1.5, Align::Right}});
    }

    void row(const Prize& prize)
    {
        const Row& animal = prize.animal;
        QString sex;
        QString breeds;
        // Only the class text "G" is added up from the animals; in other classes the sex column
        // follows from the prize type and the breed column from the lead animal alone.
        if (prize.classText == QLatin1String("G")) {
            // An elite group's animals added up as males and females: 1,0 and 0,1 count as 1,1.
            double sum = SysUtils::ParseDanishFloat(animal.text("Koen"));
            QStringList names;
            if (const Row breed = Rows::lookup(dm.cdsRaceSrch, "Uniquekey", animal.value("RaceUQ")))
                names << breed.text("Race");
            for (const int member : prize.members) {
                const Row other = Rows::lookup(dm.cdsDyrList, "Katalognr", member);
                sum += SysUtils::ParseDanishFloat(other.text("Koen"));
                const Row breed = Rows::lookup(dm.cdsRaceSrch, "Uniquekey", other.value("RaceUQ"));
                // A breed shared by several animals is named once, in the order in which the
                // breeds first appear: lead first, then members.
                if (breed && !names.contains(breed.text("Race")))
                    names << breed.text("Race");
            }
            // Males are the whole part and females the decimal: "1,0", "1,0" and "0,1" add up to
            // 2.1 and are printed as "2,1".
            sex = SysUtils::FormatDanishFloat(0, 1, sum);
            breeds = names.join(QStringLiteral(", "));
        } else {
            sex = HonourPrize::sexText(prize.row.text("PrmType"), animal.text("Koen"));
            breeds = animal.text("RaceVariant");
        }
        c.row({prize.row.text("Praemienr"), exhibitorText(prize.exhibitor), sex, breeds,
               SysUtils::FormatDanishFloat(0, 1, storedNumber(prize.row, "PrmPoint"))});
    }

    Canvas& c;
    TdmMain& dm;
    const HonourPrizeListOptions& options;
    Row show;
    Row club;
};

// Draws one sign per prize through the shared sign painter, in a small layout for four to a page
// or a large one with a table of the animals.
class HonourPrizeSigns
{
public:
    HonourPrizeSigns(Canvas& canvas, TdmMain& dm, const HonourPrizeSignOptions& options)
        : c(canvas), dm(dm), painter(canvas, dm, options.fourPerPage, options.frame, options.verticalText,
                                     QStringLiteral("Æ R E S P R Æ M I E"))
    {
    }

    void run()
    {
        const PrizeRows rows(dm, QStringLiteral("ærespræmieskilte"), [&](const QString& text) { fault(text); });
        int index = 0;
        for (const Prize& prize : rows.prizes) {
            // The painter gets a running index of the signs actually drawn, so a dropped prize row
            // leaves no gap on the page.
            painter.begin(index++);
            const QString classText = HonourPrize::signClassText(prize.classText, prize.letter);
            const QString numbers = HonourPrize::signNumbers(prize.number, prize.row.text("PrmAndre"));
            if (painter.large())
                large(prize, classText, numbers);
            else
                small(prize, classText, numbers);
        }
        // Runs once after the last sign, also when there was none.
        painter.end();
        // The flag may come from PrizeRows or from a point record found missing while a large sign
        // was drawn, so it can only be judged after the loop.
        if (faulty)
            c.abort();
    }

private:
    QString points(const Prize& prize) const { return Regional::plainNumber(storedNumber(prize.row, "PrmPoint")); }

    // Shared by both sizes, which differ only in the size of the prize number line. The tabs are
    // cleared at the end so that the label stops set next do not build on those of the heading.
    void headings(const Prize& prize, const QString& classText, double numberSize)
    {
        painter.heading();
        painter.headingLine(QStringLiteral("Ærespræmie nr. ") + prize.row.text("Praemienr"), numberSize);
        painter.headingLine(QStringLiteral("Klasse ") + classText, 12);
        c.clearTabs();
    }

    void small(const Prize& prize, const QString& classText, const QString& numbers)
    {
        headings(prize, classText, 20);
        c.newLine();
        painter.labelStops(painter.left() + 0.5);
        painter.labelRow(QStringLiteral("Tilkendt:"), exhibitorText(prize.exhibitor));
        c.newLine();
        painter.labelRow(QStringLiteral("Race:"), prize.animal.text("RaceVariant"));
        c.newLine();
        painter.labelRow(QStringLiteral("Point:"), points(prize));
        painter.labelRow(QStringLiteral("Katalognr:"), numbers);
    }

    // Unlike the small sign, this one lists every animal of the prize with sex, ear numbers and
    // points, and closes with the prize's total.
    void large(const Prize& prize, const QString& classText, const QString& numbers)
    {
        const double s = painter.shift();
        headings(prize, classText, 22);
        c.newLine();
        painter.labelStops(painter.left() + 3.5 + s);
        painter.labelRow(QStringLiteral("Tilkendt:"), exhibitorText(prize.exhibitor));
        c.newLine();
        painter.labelRow(QStringLiteral("Race:"), prize.animal.text("RaceVariant"));
        c.newLine(2);
        painter.tableHeader();
        // The end of a fault message about this prize, built once because several animals may lack
        // their points.
        const QString tail = kLineBreak + numbers + kLineBreak + QStringLiteral("Ærespræmie nr. ") +
                             prize.row.text("Praemienr") + QStringLiteral(", klasse ") + classText;
        // The lead and the members as the prize rows were checked: every animal is there.
        std::vector<int> all{prize.number};
        all.insert(all.end(), prize.members.begin(), prize.members.end());
        for (const int number : all) {
            const Row animal = Rows::lookup(dm.cdsDyrList, "Katalognr", number);
            const Row point = Rows::lookup(dm.cdsPointSrch, "Katalognr", number);
            // The table row is still drawn, with an empty point cell, and the loop goes on, so
            // each animal without points gets its own message.
            if (!point)
                fault(QStringLiteral("Fejl i ærespræmieskilte, manglende point på katalognr: ") +
                      QString::number(number) + tail);
            painter.tableRow(animal.text("Katalognr"), animal.text("Koen"), animal.text("Venstreoere"),
                             animal.text("Hojreoere"),
                             point ? Regional::plainNumber(storedNumber(point, "Samlet")) : QString());
        }
        // The total is the one stored on the prize row; it is not added up from the table rows
        // above.
        painter.totalRow(points(prize));
    }

    // Used both as the PrizeRows callback and by large(). It never stops the drawing; run() acts
    // on the flag at the end.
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

PageSetup honourPrizeListPageSetup(const HonourPrizeListOptions&)
{
    return PageSetup{Paper::A4, Orientation::Portrait, 1.5, 1.5, 1.5, 1.5};
}

PageSetup honourPrizeSignPageSetup(const HonourPrizeSignOptions& options)
{
    return PageSetup{Paper::A4, options.fourPerPage ? Orientation::Landscape : Orientation::Portrait, 1.5, 1.5, 1.5,
                     1.5};
}

void printHonourPrizeList(Canvas& canvas, TdmMain& dm, const HonourPrizeListOptions& options)
{
    HonourPrizeList(canvas, dm, options).run();
}

void printHonourPrizeSigns(Canvas& canvas, TdmMain& dm, const HonourPrizeSignOptions& options)
{
    HonourPrizeSigns(canvas, dm, options).run();
}

bool hasHonourPrizes(TdmMain& dm)
{
    // The position of the field is found once and the records are then read directly, which leaves
    // the dataset's current row alone. The search ends at the first hit.
    const int place = dm.cdsPraemie.fieldIndex(QStringLiteral("Praemienr"));
    for (const Data::RecordPtr& r : dm.cdsPraemie.store()->records()) {
        if (r->values.value(place).toInt() > 0)
            return true;
    }
    return false;
}

namespace HonourPrize {

// The keys are written in lower case because the type is lowered before the lookup; a new key with
// a capital would never match. "Gruppe han" gives "3,0", while an unknown type falls back to
// animalSex.
QString sexText(const QString& prizeType, const QString& animalSex)
{
    static const QHash<QString, QString> fixed = {
        {QStringLiteral("gruppe han"), QStringLiteral("3,0")},
        {QStringLiteral("gruppe hun"), QStringLiteral("0,3")},
        {QStringLiteral("stamme 1,2"), QStringLiteral("1,2")},
        {QStringLiteral("stamme 2,1"), QStringLiteral("2,1")},
        {QStringLiteral("kollektion 1,3"), QStringLiteral("1,3")},
        {QStringLiteral("kollektion 2,2"), QStringLiteral("2,2")},
        {QStringLiteral("kollektion 3,1"), QStringLiteral("3,1")},
        {QStringLiteral("familiegruppe"), QStringLiteral("fam")},
        {QStringLiteral("elitegruppe"), QStringLiteral("eli")},
        {QStringLiteral("produkt"), QStringLiteral("pro")},
    };
    return fixed.value(prizeType.toLower(), animalSex);
}

// Only a to z are raised to capitals; any other first character, such as a digit or "æ", is
// returned as it stands.
QChar classLetter(const QString& prmKlasse)
{
    if (prmKlasse.isEmpty())
        return QLatin1Char(' ');
    const QChar first = prmKlasse.at(0);
    return first >= QLatin1Char('a') && first <= QLatin1Char('z') ? first.toUpper() : first;
}

// Each pass consumes either a whole run of digits or one other character, so the loop always ends.
// "17, 18" gives 17 and 18, and an empty text gives an empty vector. Duplicates are kept.
std::vector<int> memberNumbers(const QString& prmAndre)
{
    std::vector<int> numbers;
    qsizetype i = 0;
    while (i < prmAndre.size()) {
        const qsizetype start = i;
        while (i < prmAndre.size() && prmAndre.at(i) >= QLatin1Char('0') && prmAndre.at(i) <= QLatin1Char('9'))
            ++i;
        if (i > start)
            numbers.push_back(SysUtils::ParseIntLenient(prmAndre.mid(start, i - start)));
        else
            ++i;
    }
    return numbers;
}

// A text such as "A " is trimmed to one character and replaced by the letter; a longer text is
// used trimmed at both ends.
QString signClassText(const QString& classText, QChar letter)
{
    const QString text = classText.trimmed();
    return text.size() <= 1 ? QString(letter) : text;
}

// Works on the raw text and not on the parsed members: only commas become hyphens, and anything
// else in prmAndre is kept. With no members the result is the lead number alone.
QString signNumbers(int lead, const QString& prmAndre)
{
    QString text = QString::number(lead);
    if (!prmAndre.isEmpty())
        text += QLatin1Char('-') + QString(prmAndre).replace(QLatin1Char(','), QLatin1Char('-'));
    return text;
}

} // namespace HonourPrize

} // namespace Gobelinox::Print
