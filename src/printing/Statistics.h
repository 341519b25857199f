#pragma once

#include "printing/ReportCanvas.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class TdmMain;

// "Statistik": how many animals got each point total, how many did not come, the highest-scored animals and the
// animals (and young animals) of each breed and variant.
namespace Gobelinox::Print {

struct StatisticsOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
    // The moment of printing that decides which animals are young; unset: the clock's time.
    std::function<QDateTime()> clock;
};

inline constexpr int kPointCounters = 201; // one per half point from 0 to 100

// The counter of a point total: total × 2 to the nearest whole number, halves to the even one; a total outside
// 0 to 100 (or none) counts at 0.
int pointCounterIndex(double total);
// "95,50" for index 191, with the regional decimal sign.
QString pointCounterText(int index);
// The counter indexes "Højest bedømte" lists, from the top down until 10 animals or more are covered.
std::vector<int> highestRatedLevels(const std::array<int, kPointCounters>& counters);
// Whether an animal born then is young at the moment: fewer than 180 whole days old.
bool isYoungAnimal(const QDate& born, const QDateTime& now);

PageSetup statisticsPageSetup(const StatisticsOptions& options = {});

// Draws the statistics. Reads the data module's rows without moving any of its datasets.
void printStatistics(Canvas& canvas, TdmMain& dm, const StatisticsOptions& options);

} // namespace Gobelinox::Print
