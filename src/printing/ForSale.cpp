#include "printing/ForSale.h"

namespace Gobelinox::Print {

PageSetup forSalePageSetup(const ForSaleOptions&) { return PageSetup{}; }

void printForSale(Canvas&, TdmMain&, const ForSaleOptions&) {}

} // namespace Gobelinox::Print
