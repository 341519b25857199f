#include "printing/ExhibitorOverview.h"

#include "data/dmMainDb.h"

namespace Gobelinox::Print {

PageSetup exhibitorOverviewPageSetup(const ExhibitorOverviewOptions& options)
{
    PageSetup setup;
    if (labelSheet(options.layout)) {
        setup.left = setup.right = 0.63;
        setup.top = 1.37;
        setup.bottom = 0;
    }
    return setup;
}

std::optional<LabelSheet> labelSheet(OverviewLayout layout)
{
    switch (layout) {
    case OverviewLayout::Labels3x7: return LabelSheet{7, 3.81};
    case OverviewLayout::Labels3x8: return LabelSheet{8, 3.39};
    case OverviewLayout::Labels3x6: return LabelSheet{6, 4.66};
    case OverviewLayout::List: break;
    }
    return std::nullopt;
}

LabelPlace labelPlace(const LabelSheet& sheet, int index, const PageSetup& setup)
{
    const int perPage = 3 * sheet.rows;
    LabelPlace place;
    place.page = 1 + index / perPage;
    place.column = (index % perPage) / sheet.rows;
    place.row = index % sheet.rows;
    const double width = (setup.pageWidth() - setup.left - setup.right) / 3;
    place.left = setup.left + place.column * width;
    place.top = setup.top + place.row * sheet.pitch;
    return place;
}

void printExhibitorOverview(Canvas&, TdmMain&, const ExhibitorOverviewOptions&) {}

} // namespace Gobelinox::Print
