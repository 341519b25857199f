#pragma once

#include <QString>

// The print dialog's way through its pages, apart from the widgets: which page the OK button leads to for the
// chosen printout, what it does to the catalogue's check boxes on the way, and the OK button's caption.
namespace Gobelinox::Print {

// The dialog's pages. Pages of printouts without options exist in the dialog but are never shown.
enum class PrintPage
{
    Default,
    EntryList,
    Catalogue,
    CatalogueFront,
    PointsList,
    TrophySigns,
    ExhibitorOverview,
    HonourSigns,
    JudgingCards,
};

// The page's caption, by which the dialog addresses it ("Default", "Katalog", "KatalogForside" …).
QString printPageCaption(PrintPage page);

// The check boxes the steps read and set.
struct WizardControls
{
    bool frontPage = false;        // "Medtag forside"
    bool overviewEnabled = true;   // "Tilføj udstilleroversigt med tilmeldte dyr" …
    bool overviewTicked = false;   // … and whether it is ticked
    bool onlyWithAnimals = false;  // "Alle der har tilmeldt dyr til aktuel skue"
    bool overviewAvailable = true; // the catalogue can append the overview at all
};

enum class WizardEffect
{
    ShowPage,      // go to `page`
    FillFrontPage, // fill the front page's boxes, load their fonts, then go to `page`
    Print,         // store the fonts (catalogue and combined print 1), print, close
};

struct WizardStep
{
    PrintPage page = PrintPage::Default;
    WizardEffect effect = WizardEffect::ShowPage;
};

// One press of OK on `page` with printout `option` chosen; the controls change as the step says.
WizardStep wizardNext(PrintPage page, int option, WizardControls& controls);

// "&Luk" on a page: back to the first page, or (on the first page) nothing to go back to.
bool closesDialog(PrintPage page);

// The OK button's caption on the page for the chosen printout: ">> &Næste" or "&OK".
QString okCaption(PrintPage page, int option);

} // namespace Gobelinox::Print
