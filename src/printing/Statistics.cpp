#include "printing/Statistics.h"

namespace Gobelinox::Print {

int pointCounterIndex(double) { return 0; }
QString pointCounterText(int) { return {}; }
std::vector<int> highestRatedLevels(const std::array<int, kPointCounters>&) { return {}; }
bool isYoungAnimal(const QDate&, const QDateTime&) { return false; }

PageSetup statisticsPageSetup(const StatisticsOptions&) { return PageSetup{}; }

void printStatistics(Canvas&, TdmMain&, const StatisticsOptions&) {}

} // namespace Gobelinox::Print
