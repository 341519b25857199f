#include "printing/PointsList.h"

namespace Gobelinox::Print {

PointsLayout pointsLayout(int, int, double) { return {}; }
PointsPlace pointsPlace(const PointsLayout&, int) { return {}; }
int pointsWanted(PointsPerPage perPage)
{
    return perPage == PointsPerPage::P300 ? 300 : perPage == PointsPerPage::P200 ? 200 : 100;
}
double pointsFontSize(PointsPerPage perPage)
{
    return perPage == PointsPerPage::P300 ? 9 : perPage == PointsPerPage::P200 ? 10 : 11;
}

PageSetup pointsListPageSetup(const PointsListOptions&) { return PageSetup{}; }

void printPointsList(Canvas&, TdmMain&, const PointsListOptions&) {}

} // namespace Gobelinox::Print
