#pragma once

#include "printing/ReportCanvas.h"

#include <QString>
#include <vector>

class TdmMain;

// "Ærespræmieliste" and "Ærespræmieskilte": the computed honour prizes, competition group by competition group,
// as a list with a section per class text and as a sign per prize.
namespace Gobelinox::Print {

struct HonourPrizeListOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
};

struct HonourPrizeSignOptions
{
    bool fourPerPage = false; // "Udskriv 4 stk. pr. side"; else "Udskriv 2 stk. pr. side"
    bool frame = true;        // "Vis ramme"
    bool verticalText = true; // "Udskriv lodret tekst"; never on the small signs
};

PageSetup honourPrizeListPageSetup(const HonourPrizeListOptions& options = {});
// A4 portrait for two signs a page, landscape for four; margins 1.5 cm.
PageSetup honourPrizeSignPageSetup(const HonourPrizeSignOptions& options = {});

// Both print the prize rows with a place (Praemienr above 0) in the order of competition group, place and class,
// read without moving, ordering or filtering the prize table's dataset. A row whose animal or whose point record
// (on the large sign) is gone gets an error dialog naming the number; every row is still gone through, and then
// the canvas is aborted: no pages at all.
void printHonourPrizeList(Canvas& canvas, TdmMain& dm, const HonourPrizeListOptions& options);
void printHonourPrizeSigns(Canvas& canvas, TdmMain& dm, const HonourPrizeSignOptions& options);

// Whether any prize row has a place, so that the list prints a row.
bool hasHonourPrizes(TdmMain& dm);

namespace HonourPrize {

// The sex column by prize type ("Gruppe han" "3,0", "Familiegruppe" "fam" ...), any letter case; the animal's own
// sex for a single animal, a doe with litter and any type not known.
QString sexText(const QString& prizeType, const QString& animalSex);

// The class letter of a prize row: the first character of PrmKlasse in capitals, a blank when there is none.
QChar classLetter(const QString& prmKlasse);

// The other members of a group prize: every run of digits in PrmAndre.
std::vector<int> memberNumbers(const QString& prmAndre);

// The class text of a sign: the list's class text without its blanks, or the row's own letter when that leaves
// one character or none.
QString signClassText(const QString& classText, QChar letter);

// The sign's catalogue numbers: the lead animal's, then the members' ("15-17-18").
QString signNumbers(int lead, const QString& prmAndre);

} // namespace HonourPrize

} // namespace Gobelinox::Print
