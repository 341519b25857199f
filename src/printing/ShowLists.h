#pragma once

#include "printing/ReportCanvas.h"

#include <QString>
#include <vector>

class TdmMain;

// The three working lists of the show office: the judges list (per judge the breeds and variants judged with
// their catalogue numbers), the cage-card list (per exhibitor the animals entered and the delivery
// instructions) and the cashier list (per exhibitor and class the animals and the cage fees due).
namespace Gobelinox::Print {

struct JudgesListOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
};

struct CageCardListOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
    // The delivery instructions (the "Til salg" page's rich-text box), as HTML; see cageCardInstructions.
    QString instructions;
};

struct CashierListOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
};

// The animals one judge judged under one breed-and-variant text, numbers in catalogue-number order.
struct JudgedGroup
{
    QString text; // as first met; later texts that differ in letter case join it
    int count = 0;
    std::vector<int> numbers;
};

// Groups the (number, variant text) pairs, given in catalogue-number order, and sorts the groups by their text
// in Danish order without regard to case.
std::vector<JudgedGroup> judgedGroups(const std::vector<std::pair<int, QString>>& animals);

// Catalogue numbers as runs: 3, 4, 5, 9, 11, 12 as "3-5,9,11-12".
QString numberRuns(const std::vector<int>& numbers);

// A cage fee total: count × fee with two decimals, comma and thousands points ("1.234,50").
QString cashierAmount(double value);

// The cage-card instructions as the print dialog prepares them, in Arial 11: checking the judging card, the
// cage card on the box, the delivery day, hours and place, the greeting and the club.
QString cageCardInstructions(TdmMain& dm);

PageSetup judgesListPageSetup(const JudgesListOptions& options = {});
PageSetup cageCardListPageSetup(const CageCardListOptions& options = {});
PageSetup cashierListPageSetup(const CashierListOptions& options = {});

// Each draws its list. They read the data module's rows without moving, filtering or ordering any of its
// datasets.
void printJudgesList(Canvas& canvas, TdmMain& dm, const JudgesListOptions& options);
void printCageCardList(Canvas& canvas, TdmMain& dm, const CageCardListOptions& options);
void printCashierList(Canvas& canvas, TdmMain& dm, const CashierListOptions& options);

} // namespace Gobelinox::Print
