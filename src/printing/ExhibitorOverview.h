#pragma once

#include "printing/ReportCanvas.h"

#include <optional>

class TdmMain;

// The exhibitors of the show as a list with addresses and telephone numbers, or as address labels on one of three
// A4 label sheets. Also appended to the catalogue and printed at the end of the first combined print.
namespace Gobelinox::Print {

enum class OverviewLayout
{
    List,      // "Liste"
    Labels3x7, // "Labels 3x7 = 21  (Avery J8160, 63.5 x 38.1)"
    Labels3x8, // "Labels 3x8 = 24  (Avery J8159, 63.5 x 33.9)"
    Labels3x6, // "Labels 3x6 = 18  (Avery J8161, 63.5 x 46.6)"
};

struct ExhibitorOverviewOptions
{
    OverviewLayout layout = OverviewLayout::List;
    bool onlyWithAnimals = false; // "Alle der har tilmeldt dyr til aktuel skue"
    bool pageNumbers = false;     // "Medtag side nummer" (the list only; label sheets have no footer)
};

// A4 portrait; the label sheets with their narrow margins (0.63 cm left and right, 1.37 cm top, none at the bottom).
PageSetup exhibitorOverviewPageSetup(const ExhibitorOverviewOptions& options);

// A label sheet: three columns of `rows` labels, `pitch` cm apart.
struct LabelSheet
{
    int rows = 0;
    double pitch = 0;
};
// None for the list.
std::optional<LabelSheet> labelSheet(OverviewLayout layout);

// Where label `index` (from 0, in printing order) goes: filled column by column, a new page after the third
// column. Page from 1, column and row from 0; left and top of the label in cm on a page with `setup`.
struct LabelPlace
{
    int page = 1;
    int column = 0;
    int row = 0;
    double left = 0;
    double top = 0;
};
LabelPlace labelPlace(const LabelSheet& sheet, int index, const PageSetup& setup);

// Draws from the current page on (a caller that appends it starts a new page first). Reads the data module's rows
// without moving any of its datasets.
void printExhibitorOverview(Canvas& canvas, TdmMain& dm, const ExhibitorOverviewOptions& options);

} // namespace Gobelinox::Print
