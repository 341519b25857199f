#include "printing/Combined.h"

#include "data/dmMainDb.h"
#include "printing/HonourPrizes.h"
#include "printing/Trophies.h"

namespace Gobelinox::Print {

PageSetup combined1PageSetup(const Combined1Options&)
{
    return PageSetup{Paper::A4, Orientation::Portrait, 1.5, 1.5, 1.5, 1.5};
}

PageSetup combined2PageSetup(const Combined2Options&)
{
    return PageSetup{Paper::A4, Orientation::Portrait, 1.5, 1.5, 1.5, 1.5};
}

void printCombined1(Canvas& canvas, TdmMain& dm, const Combined1Options& options)
{
    CatalogueOptions catalogue = options.catalogue;
    catalogue.pageNumbers = options.pageNumbers;
    // The overview comes once, at the end.
    catalogue.exhibitorOverview = false;
    printCatalogue(canvas, dm, catalogue);

    // A prize table without prizes would leave an empty page.
    if (hasHonourPrizes(dm)) {
        canvas.newPage();
        printHonourPrizeList(canvas, dm, {options.pageNumbers});
    }

    canvas.newPage();
    printTrophyList(canvas, dm, {options.pageNumbers, true});

    canvas.newPage();
    // The overview decides its own footer: the label sheets have none.
    canvas.setFooter({});
    ExhibitorOverviewOptions overview = options.overview;
    overview.onlyWithAnimals = true;
    overview.pageNumbers = options.pageNumbers;
    printExhibitorOverview(canvas, dm, overview);
}

void printCombined2(Canvas& canvas, TdmMain& dm, const Combined2Options& options)
{
    printTrophyList(canvas, dm, {options.pageNumbers, true});
    if (hasHonourPrizes(dm)) {
        // The honour-prize list's header begins at the top of a page; on the trophy list's page it would print
        // over the trophies.
        canvas.newPage();
        printHonourPrizeList(canvas, dm, {options.pageNumbers});
    }
}

} // namespace Gobelinox::Print
