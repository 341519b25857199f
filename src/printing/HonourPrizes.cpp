#include "printing/HonourPrizes.h"

#include "data/dmMainDb.h"

namespace Gobelinox::Print {

PageSetup honourPrizeListPageSetup(const HonourPrizeListOptions&) { return PageSetup{}; }

PageSetup honourPrizeSignPageSetup(const HonourPrizeSignOptions& options)
{
    return PageSetup{Paper::A4, options.fourPerPage ? Orientation::Landscape : Orientation::Portrait, 1.5, 1.5, 1.5,
                     1.5};
}

void printHonourPrizeList(Canvas&, TdmMain&, const HonourPrizeListOptions&) {}
void printHonourPrizeSigns(Canvas&, TdmMain&, const HonourPrizeSignOptions&) {}

namespace HonourPrize {
QString sexText(const QString&, const QString& animalSex) { return animalSex; }
QChar classLetter(const QString&) { return QLatin1Char(' '); }
std::vector<int> memberNumbers(const QString&) { return {}; }
QString signClassText(const QString& classText, QChar) { return classText; }
QString signNumbers(int lead, const QString&) { return QString::number(lead); }
} // namespace HonourPrize

} // namespace Gobelinox::Print
