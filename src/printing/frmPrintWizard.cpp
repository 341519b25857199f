/*
 * Holds the rules of the print wizard without touching a window: given the page shown and the
 * option chosen, wizardNext() answers which page comes next and whether to show it, fill the front
 * page or print. The caller keeps the current page, while the controls are changed in place as
 * some pages are entered. The other functions give a page's caption, the OK button's text and
 * whether a page closes the dialog.
 */
#include "printing/frmPrintWizard.h"

#include "printing/PrintJobs.h"

namespace Gobelinox::Print {

QString printPageCaption(PrintPage page)
{
    switch (page) {
    case PrintPage::Default: return QStringLiteral("Default");
    case PrintPage::EntryList: return QStringLiteral("Anmeldelsesliste og ejererklæring");
    case PrintPage::Catalogue: return QStringLiteral("Katalog");
    case PrintPage::CatalogueFront: return QStringLiteral("KatalogForside");
    case PrintPage::PointsList: return QStringLiteral("Pointliste");
    case PrintPage::TrophySigns: return QStringLiteral("Pokalskilte");
    case PrintPage::ExhibitorOverview: return QStringLiteral("Udstilleroversigt");
    case PrintPage::HonourSigns: return QStringLiteral("Ærespræmieskilte");
    case PrintPage::JudgingCards: return QStringLiteral("Bedømmelseskort");
    }
    // Reached by a value outside the enum; the switch has no default, so a compiler can warn about
    // a page left out.
    return {};
}

WizardStep wizardNext(PrintPage page, int option, WizardControls& controls)
{
    // The tests run in a fixed order and the first that applies decides; every press that matches none prints.
    const bool first = page == PrintPage::Default;
    if (first && option == poEntryList)
        return {PrintPage::EntryList, WizardEffect::ShowPage};
    if (first && option == poCatalogue) {
        // Set on each entry, because the poCombined1 branch below switches it off in the same
        // controls.
        controls.overviewEnabled = controls.overviewAvailable;
        return {PrintPage::Catalogue, WizardEffect::ShowPage};
    }
    if (first && option == poPointsList)
        return {PrintPage::PointsList, WizardEffect::ShowPage};
    if (first && option == poTrophySigns)
        return {PrintPage::TrophySigns, WizardEffect::ShowPage};
    if (first && option == poExhibitorOverview)
        return {PrintPage::ExhibitorOverview, WizardEffect::ShowPage};
    if (first && option == poHonourPrizeSigns)
        return {PrintPage::HonourSigns, WizardEffect::ShowPage};
    // The front page is tested before the option, so it comes in between for both. With it,
    // poCombined1 runs Default, Catalogue, CatalogueFront, ExhibitorOverview and then prints;
    // without it, CatalogueFront drops out.
    if (page == PrintPage::Catalogue && (option == poCatalogue || option == poCombined1)) {
        if (controls.frontPage)
            return {PrintPage::CatalogueFront, WizardEffect::FillFrontPage};
        if (option == poCombined1)
            return {PrintPage::ExhibitorOverview, WizardEffect::ShowPage};
        return {page, WizardEffect::Print};
    }
    if (first && option == poJudgingCards)
        return {PrintPage::JudgingCards, WizardEffect::ShowPage};
    if (first && option == poCombined1) {
        // The combined print ends with the overview of its own; the catalogue's would print it twice.
        controls.onlyWithAnimals = true;
        controls.overviewTicked = false;
        controls.overviewEnabled = false;
        return {PrintPage::Catalogue, WizardEffect::ShowPage};
    }
    if (page == PrintPage::CatalogueFront && option == poCombined1)
        return {PrintPage::ExhibitorOverview, WizardEffect::ShowPage};
    // poCatalogue on the front page ends here, as does an option on Default that has no page of
    // its own.
    return {page, WizardEffect::Print};
}

bool closesDialog(PrintPage page) { return page == PrintPage::Default; }

QString okCaption(PrintPage page, int option)
{
    const QString next = QStringLiteral(">> &Næste");
    const QString ok = QStringLiteral("&OK");
    switch (page) {
    case PrintPage::Default:
        switch (option) {
        case poEntryList:
        case poCatalogue:
        case poPointsList:
        case poTrophySigns:
        case poExhibitorOverview:
        case poHonourPrizeSigns:
        case poJudgingCards:
        case poCombined1: return next;
        default: return ok;
        }
    case PrintPage::Catalogue: return next;
    // poCombined1 still has the overview page ahead of it here.
    case PrintPage::CatalogueFront: return option == poCombined1 ? next : ok;
    default: return ok;
    }
}

} // namespace Gobelinox::Print
