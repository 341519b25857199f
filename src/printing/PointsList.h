#pragma once

#include "printing/ReportCanvas.h"

class TdmMain;

// "Pointliste": every animal's catalogue number and total points in catalogue-number order, packed into as many
// columns as give about 100, 200 or 300 animals a page; "IM" for an animal that did not come.
namespace Gobelinox::Print {

enum class PointsPerPage
{
    P100, // "100 pr. side" (Arial 11)
    P200, // "200 pr. side" (Arial 10)
    P300, // "300 pr. side" (Arial 9)
};

struct PointsListOptions
{
    bool pageNumbers = true; // "Medtag side nummer"
    PointsPerPage perPage = PointsPerPage::P100;
};

// The columns of a page, fixed once per print from the lines left below the first page's header.
struct PointsLayout
{
    int perColumn = 1; // q: lines left in the entry font less 5, at least 1
    int columns = 1;   // c: the wanted entries per page over q, rounded up
    double columnWidth = 0;
    int capacity() const { return perColumn * columns; }
};

PointsLayout pointsLayout(int wanted, int linesLeft, double usableWidth);

// Where the k-th printed entry of a page (from 1) goes.
struct PointsPlace
{
    int column = 0;         // 0 = leftmost
    bool newColumn = false; // back up to the first data line
};
PointsPlace pointsPlace(const PointsLayout& layout, int k);

int pointsWanted(PointsPerPage perPage);
double pointsFontSize(PointsPerPage perPage);

PageSetup pointsListPageSetup(const PointsListOptions& options = {});

// Draws the list. An attending animal without a point record is left out; unless it is marked not
// prize-eligible the user is asked first (through the message dialogs), and "Nej" ends the list at once without
// its last footer. Reads the data module's rows without moving any of its datasets.
void printPointsList(Canvas& canvas, TdmMain& dm, const PointsListOptions& options);

} // namespace Gobelinox::Print
