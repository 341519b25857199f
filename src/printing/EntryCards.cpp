#include "printing/EntryCards.h"

namespace Gobelinox::Print {

int entryCardPages(int animals) { return animals <= 0 ? 1 : (animals + kEntryCardRows - 1) / kEntryCardRows; }

std::vector<std::vector<int>> entryCardForms(const std::vector<QString>&) { return {}; }

PageSetup entryCardsPageSetup(const EntryCardsOptions&)
{
    return PageSetup{Paper::A4, Orientation::Landscape, 1, 1, 1, 1};
}

void printEntryCards(Canvas&, TdmMain&, const EntryCardsOptions&) {}

} // namespace Gobelinox::Print
