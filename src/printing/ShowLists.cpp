#include "printing/ShowLists.h"

namespace Gobelinox::Print {

std::vector<JudgedGroup> judgedGroups(const std::vector<std::pair<int, QString>>&) { return {}; }
QString numberRuns(const std::vector<int>&) { return {}; }
QString cashierAmount(double) { return {}; }
QString cageCardInstructions(TdmMain&) { return {}; }

PageSetup judgesListPageSetup(const JudgesListOptions&) { return PageSetup{}; }
PageSetup cageCardListPageSetup(const CageCardListOptions&) { return PageSetup{}; }
PageSetup cashierListPageSetup(const CashierListOptions&) { return PageSetup{}; }

void printJudgesList(Canvas&, TdmMain&, const JudgesListOptions&) {}
void printCageCardList(Canvas&, TdmMain&, const CageCardListOptions&) {}
void printCashierList(Canvas&, TdmMain&, const CashierListOptions&) {}

} // namespace Gobelinox::Print
