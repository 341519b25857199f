#pragma once

#include "printing/ReportCanvas.h"

class TdmMain;

// "Til salg": a sales form per animal for sale, in catalogue-number order, with a box for the buyer to fill in.
namespace Gobelinox::Print {

struct ForSaleOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
};

PageSetup forSalePageSetup(const ForSaleOptions& options = {});

// Draws the forms. Reads the data module's rows without moving any of its datasets.
void printForSale(Canvas& canvas, TdmMain& dm, const ForSaleOptions& options);

} // namespace Gobelinox::Print
