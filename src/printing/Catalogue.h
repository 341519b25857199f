#pragma once

#include "printing/ReportCanvas.h"

#include <QString>
#include <array>

class TdmMain;

// The catalogue: every animal of the show in catalogue-number order under its group, breed and variant, the
// sale class at the end, after the opening texts and an optional front page. The print dialog fills the
// options from its controls; its rich-text boxes hand over HTML.
namespace Gobelinox::Print {

struct CatalogueOptions
{
    bool pageNumbers = false; // "Medtag side nummer"
    bool judges = false;      // "Medtag dommere"
    bool frontPage = false;   // "Medtag forside"
    bool showLogo = false;    // "Vis LOGO"
    // "Tilføj udstilleroversigt med tilmeldte dyr": the exhibitors with animals as a list on new pages at the end.
    bool exhibitorOverview = false;
    // KatalogRichEdit1 … 4, as HTML.
    std::array<QString, 4> openingTexts;
    // edNavn, edSted, edPeriode, edInfo, edForening, as HTML with their own fonts.
    std::array<QString, 5> frontPageTexts;
};

// The four opening texts as the dialog prepares them: the show's first front text in Arial 14, the standard's
// sentence, the open classes (class M with the catalogue's own text, class S never) and the second front text.
std::array<QString, 4> catalogueOpeningTexts(TdmMain& dm);
// The front page's boxes with the show's name, place, period, no info and the club, in the given fonts
// (Tahoma 14 where none is given).
std::array<QString, 5> catalogueFrontPageTexts(TdmMain& dm);

PageSetup cataloguePageSetup();

// Draws the catalogue. Reads the data module's rows without moving any of its datasets.
void printCatalogue(Canvas& canvas, TdmMain& dm, const CatalogueOptions& options);

} // namespace Gobelinox::Print
