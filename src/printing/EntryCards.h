#pragma once

#include "printing/ReportCanvas.h"

#include <QString>
#include <vector>

class TdmMain;

// The entry forms for shows whose judging cards are printed beforehand: per exhibitor one form for each breed,
// variant and class, twelve ruled rows a page holding the animals' registered data, then the owner's
// declaration and the signature line.
namespace Gobelinox::Print {

// The printout has no options page; the struct keeps the printouts' common shape.
struct EntryCardsOptions
{
};

inline constexpr int kEntryCardRows = 12;

// Pages of a form with this many animals (at least one page for a form that exists).
int entryCardPages(int animals);

// The animals of one exhibitor as the forms take them: each inner list is one form (one key of breed, variant
// and class), in the order of the form's first animal; an animal's index into `keys` names it.
std::vector<std::vector<int>> entryCardForms(const std::vector<QString>& keys);

PageSetup entryCardsPageSetup(const EntryCardsOptions& options = {});

// Draws the forms. A show without animals gives no page at all. Reads the data module's rows without moving any
// of its datasets.
void printEntryCards(Canvas& canvas, TdmMain& dm, const EntryCardsOptions& options);

} // namespace Gobelinox::Print
