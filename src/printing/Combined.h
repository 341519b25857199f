#pragma once

#include "printing/Catalogue.h"
#include "printing/ExhibitorOverview.h"
#include "printing/ReportCanvas.h"

class TdmMain;

// The two combined prints: several printouts in one document, to be printed or saved as one file.
namespace Gobelinox::Print {

// "Kombinations udskrift 1": the catalogue, then on new pages the honour-prize list, the trophy list and the
// exhibitor overview.
struct Combined1Options
{
    bool pageNumbers = false; // "Medtag side nummer", for every part
    // The pages "Katalog" and "KatalogForside". The catalogue's own appended overview is never printed here, and
    // its page numbers follow pageNumbers.
    CatalogueOptions catalogue;
    // The page "Udstilleroversigt". Only exhibitors with animals, whatever is chosen; page numbers as pageNumbers.
    ExhibitorOverviewOptions overview;
};

// "Kombinations udskrift 2": the trophy list, then on a new page the honour-prize list.
struct Combined2Options
{
    bool pageNumbers = false; // "Medtag side nummer"
};

// A4 portrait, margins 1.5 cm, whatever layout the overview has: the set-up follows the printout, not its parts.
PageSetup combined1PageSetup(const Combined1Options& options = {});
PageSetup combined2PageSetup(const Combined2Options& options = {});

// Each page gets one footer at most, whichever part ends on it. A part that reports a fault (a prize whose animal
// is gone) ends the whole print without pages.
void printCombined1(Canvas& canvas, TdmMain& dm, const Combined1Options& options);
void printCombined2(Canvas& canvas, TdmMain& dm, const Combined2Options& options);

} // namespace Gobelinox::Print
