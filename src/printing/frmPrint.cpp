/*
 * Builds a stack of options pages, walks the user through them and hands the finished choice to a
 * report run. The constructor creates the pages first, since the texts it loads and the caption it
 * sets rely on their controls. OK copies a few control states into WizardControls, lets wizardNext
 * decide, writes the states back and then shows a page or prints. Printing reads the controls into
 * one PrintChoice, which is copied into the drawing callback. Each front-page box carries its font
 * and colour as properties, through which setBoxFont and boxFont connect the boxes, the font
 * dialog and the settings.
 */
#include "printing/frmPrint.h"

#include "printing/frmPrintFont.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "printing/Catalogue.h"
#include "printing/ShowLists.h"
#include "widgets/ErrorGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Print;

namespace {

// A function-local static, created on first use and shared by all forms, so a runner can be set
// before any form exists. While it is empty, print() calls runReport.
TPrintForm::Runner& runnerOverride()
{
    static TPrintForm::Runner runner;
    return runner;
}

QString& fontSettingsFile()
{
    static QString file;
    return file;
}

// Opens a new settings object for each call, owned by the caller. QSettings writes pending changes
// at the latest when it is destroyed, so what storeFonts stores is flushed when that function
// returns.
std::unique_ptr<QSettings> fontSettings()
{
    if (!fontSettingsFile().isEmpty())
        return std::make_unique<QSettings>(fontSettingsFile(), QSettings::IniFormat);
    return frontPageFontSettings();
}

// Returns the pointer in its own type, so a control can be created, named and assigned in one
// expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The box has no parent yet; adding it to a page's layout gives it one, and with that an owner.
QCheckBox* check(const char* name, const QString& caption, bool ticked = false)
{
    auto* box = named(new QCheckBox(caption), name);
    box->setChecked(ticked);
    return box;
}

// No button group is made here: Qt makes radio buttons with the same parent exclude one another.
// The buttons of one choice must therefore end up in the same parent widget.
QRadioButton* radio(const char* name, const QString& caption, bool chosen = false)
{
    auto* button = named(new QRadioButton(caption), name);
    button->setChecked(chosen);
    return button;
}

QTextEdit* richEdit(const char* name)
{
    auto* edit = named(new QTextEdit, name);
    edit->setAcceptRichText(true);
    return edit;
}

// A page of the options notebook: its caption as the object name, the controls from the top.
QWidget* page(const QString& caption, std::initializer_list<QWidget*> controls)
{
    auto* widget = new QWidget;
    widget->setObjectName(caption);
    auto* layout = new QVBoxLayout(widget);
    auto* title = new QLabel(caption);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    for (QWidget* control : controls)
        layout->addWidget(control);
    layout->addStretch(1);
    return widget;
}

// The whole text of a box in one font and colour, as choosing a font for the box does.
void setBoxFont(QTextEdit* edit, const FrontPageFont& font)
{
    // The existing text is rewritten through its HTML, because setFont only sets the box's default
    // and setTextColor only the colour at the cursor. The two properties then record the choice
    // for boxFont.
    edit->setHtml(withFont(edit->toHtml(), font));
    edit->setFont(font.font);
    edit->setTextColor(font.color);
    edit->setProperty("frontFont", QVariant::fromValue(font.font));
    edit->setProperty("frontColor", QVariant::fromValue(font.color));
}

// Reads the recorded properties rather than the text, whose formatting may be mixed after editing.
// Without an earlier setBoxFont it would give a default font and an invalid colour, so
// buildFrontPage calls that once for each box.
FrontPageFont boxFont(const QTextEdit* edit)
{
    FrontPageFont f;
    f.font = edit->property("frontFont").value<QFont>();
    f.color = edit->property("frontColor").value<QColor>();
    return f;
}

} // namespace

void TPrintForm::setRunner(Runner runner) { runnerOverride() = std::move(runner); }

void TPrintForm::setFontSettingsFile(const QString& fileName) { fontSettingsFile() = fileName; }

// The form keeps a reference to dm and reads it again when the front page is filled and when the
// pages are drawn, so dm must outlive the form.
TPrintForm::TPrintForm(TdmMain& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Vælg udskrift"));

    m_pages = named(new QStackedWidget, "pcOptions");
    addPage(PrintPage::Default, buildDefaultPage());
    addPage(PrintPage::EntryList, buildEntryListPage());
    addPage(PrintPage::Catalogue, buildCataloguePage());
    addPage(PrintPage::PointsList, buildPointsPage());
    addPage(PrintPage::TrophySigns,
            buildSignsPage("rbOption8NumberOfPages", "chkPokalskilteVisRamme", "chkPokalskilteUdskrivLodretTekst",
                           rbOption8NumberOfPages4, chkPokalskilteVisRamme, chkPokalskilteUdskrivLodretTekst));
    addPage(PrintPage::HonourSigns,
            buildSignsPage("rbOption13NumberOfPages", "chkAerespraemieskilteVisRamme",
                           "chkAerespraemieskilteUdskrivLodretTekst", rbOption13NumberOfPages4,
                           chkAerespraemieskilteVisRamme, chkAerespraemieskilteUdskrivLodretTekst));
    addPage(PrintPage::ExhibitorOverview, buildOverviewPage());
    addPage(PrintPage::CatalogueFront, buildFrontPage());
    addPage(PrintPage::JudgingCards, buildCardsPage());
    // Pages of the printouts without options, and the one that only holds the cage-card text: never shown.
    for (const char* caption :
         {"Dommerliste", "Kassekortliste", "Kassererliste", "Pokalliste", "Statistik", "Ærespræmieliste"})
        m_pages->addWidget(buildUnusedPage(QString::fromUtf8(caption)));
    // This page bypasses addPage and has no entry in m_pageWidgets, but it must be built: it
    // creates RichEdit1, which is filled below and read by choice().
    m_pages->addWidget(buildForSalePage());

    // Created without a caption; the showPage call at the end of the constructor sets the first
    // one.
    btnOk = named(new QPushButton, "btnOk");
    btnOk->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("&Luk")), "btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TPrintForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TPrintForm::btnCancelClick);

    // The texts come from the show as it is now; the user may change them before printing.
    const std::array<QString, 4> opening = catalogueOpeningTexts(m_dm);
    // Texts and boxes are matched by index, and choice() reads the boxes back in the same order.
    for (size_t i = 0; i < opening.size(); ++i)
        KatalogRichEdit[i]->setHtml(opening[i]);
    RichEdit1->setHtml(cageCardInstructions(m_dm));
    // This must come after btnOk and the printout buttons exist, because the caption is worked out
    // from the page and the chosen printout.
    showPage(PrintPage::Default);
    resize(640, 560);
}

// The stack owns the widget, while the hash only finds it by page id. The order of the addPage
// calls therefore does not matter to showPage.
void TPrintForm::addPage(PrintPage pageId, QWidget* widget)
{
    m_pageWidgets.insert(int(pageId), widget);
    m_pages->addWidget(widget);
}

QWidget* TPrintForm::buildDefaultPage()
{
    auto* widget = new QWidget;
    widget->setObjectName(printPageCaption(PrintPage::Default));
    auto* grid = new QGridLayout(widget);
    auto* group = new QButtonGroup(widget);
    // Printout numbers start at 1, array indexes and grid rows at 0: printout 5 is rbOption[4] in
    // row 4, with group id 5.
    for (int n = 1; n <= printoutCount; ++n) {
        auto* button = new QRadioButton(printoutCaption(n));
        button->setObjectName(QStringLiteral("rbOption%1").arg(n));
        group->addButton(button, n);
        rbOption[n - 1] = button;
        grid->addWidget(button, n - 1, 0);
        // The clicked signal comes from the user and not from setChecked. That matters below,
        // where a button is ticked while btnOk is still null; a signal that followed every change
        // of state would reach it too early.
        connect(button, &QRadioButton::clicked, this, &TPrintForm::rbOption1Click);
        // A printout whose routine this build lacks cannot be chosen.
        button->setEnabled(printoutAvailable(n));
    }
    // Copies the enabled state of the printout's button to its description, so it can only run
    // after the loop above has set those states.
    const auto describe = [&](int n, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text));
        label->setEnabled(rbOption[n - 1]->isEnabled());
        grid->addWidget(label, n - 1, 1);
        rbOption[n - 1]->setToolTip(label->text());
    };
    describe(poCombined1, "Katalog - Ærespræmieliste - Pokalliste - Udstiller oversigt");
    describe(poCombined2, "Ærespræmie- og pokallisten");
    // Ticks the first printout that can be chosen: if 1 is disabled and 2 is enabled, 2 is ticked.
    // If none is enabled, nothing is ticked and chosenOption() returns 0.
    for (QRadioButton* button : rbOption) {
        if (button->isEnabled()) {
            button->setChecked(true);
            break;
        }
    }
    bxSide = check("bxSide", QStringLiteral("Medtag side nummer"), true);
    // The printouts fill rows 0 to printoutCount - 1. Row printoutCount stays free, this box comes
    // in the row after it, and the stretch below takes the remaining height.
    grid->addWidget(bxSide, printoutCount + 1, 0);
    grid->setRowStretch(printoutCount + 2, 1);
    grid->setColumnStretch(1, 1);
    return widget;
}

QWidget* TPrintForm::buildEntryListPage()
{
    chkOption1UdeladAlder = check("chkOption1UdeladAlder", QStringLiteral("Udelad beregnet alder på udskrift"));
    chkOption1TilSalg = check("chkOption1TilSalg", QStringLiteral("Medtag Til Salg"));
    chkOption1PrintPortrait = check("chkOption1PrintPortrait", QStringLiteral("Udskriv lodret"));
    return page(printPageCaption(PrintPage::EntryList),
                {chkOption1UdeladAlder, chkOption1TilSalg, chkOption1PrintPortrait});
}

QWidget* TPrintForm::buildCataloguePage()
{
    static const char* const names[4] = {"KatalogRichEdit1", "KatalogRichEdit2", "KatalogRichEdit3",
                                         "KatalogRichEdit4"};
    for (int i = 0; i < 4; ++i)
        KatalogRichEdit[i] = richEdit(names[i]);
    chkOption5UdskrivForside = check("chkOption5UdskrivForside", QStringLiteral("Medtag forside"));
    chkOption5UdskrivUdstilleroversigt =
        check("chkOption5UdskrivUdstilleroversigt", QStringLiteral("Tilføj udstilleroversigt med tilmeldte dyr"));
    // The enabled state counts as much as the tick: choice() asks for both, and btnOkClick passes
    // both through the wizard and may change them.
    chkOption5UdskrivUdstilleroversigt->setEnabled(catalogueOverviewAvailable());
    bxDommere = check("bxDommere", QStringLiteral("Medtag dommere"));
    return page(printPageCaption(PrintPage::Catalogue),
                {KatalogRichEdit[0], KatalogRichEdit[1], KatalogRichEdit[2], KatalogRichEdit[3],
                 chkOption5UdskrivForside, chkOption5UdskrivUdstilleroversigt, bxDommere});
}

QWidget* TPrintForm::buildPointsPage()
{
    // No member is kept for this button, because choice() takes 100 whenever neither 200 nor 300
    // is ticked. The three exclude one another because page() gives them the same parent.
    auto* p100 = radio("rbOption6NumberOfPages100", QStringLiteral("100 pr. side"), true);
    rbOption6NumberOfPages200 = radio("rbOption6NumberOfPages200", QStringLiteral("200 pr. side"));
    rbOption6NumberOfPages300 = radio("rbOption6NumberOfPages300", QStringLiteral("300 pr. side"));
    return page(printPageCaption(PrintPage::PointsList), {p100, rbOption6NumberOfPages200, rbOption6NumberOfPages300});
}

// Serves both kinds of signs. The last three parameters are references to the form's pointers, so
// each call sets its own members, which choice() reads later. Only the button for four is handed
// back; when it is not ticked, two per page applies.
QWidget* TPrintForm::buildSignsPage(const char* prefix, const char* frameName, const char* verticalName,
                                    QRadioButton*& four, QCheckBox*& frame, QCheckBox*& vertical)
{
    const QByteArray twoName = QByteArray(prefix) + "2";
    const QByteArray fourName = QByteArray(prefix) + "4";
    auto* two = radio(twoName.constData(), QStringLiteral("Udskriv 2 stk. pr. side"), true);
    four = radio(fourName.constData(), QStringLiteral("Udskriv 4 stk. pr. side"));
    frame = check(frameName, QStringLiteral("Vis ramme"), true);
    vertical = check(verticalName, QStringLiteral("Udskriv lodret tekst"), true);
    auto* group = new QWidget;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(two);
    layout->addWidget(four);
    // The prefix also decides the title: "rbOption13NumberOfPages" contains "13" and gives
    // HonourSigns, while "rbOption8NumberOfPages" gives TrophySigns. Any other prefix without "13"
    // would get the TrophySigns title too.
    const PrintPage id = QByteArray(prefix).contains("13") ? PrintPage::HonourSigns : PrintPage::TrophySigns;
    return page(printPageCaption(id), {group, frame, vertical});
}

QWidget* TPrintForm::buildOverviewPage()
{
    // Despite their chk names, these four are radio buttons. The group widget below is their
    // common parent, which makes them exclude one another.
    chkOption11Liste = radio("chkOption11Liste", QStringLiteral("Liste"), true);
    chkOption11Labels37 = radio("chkOption11Labels37", QStringLiteral("Labels 3x7 = 21  (Avery J8160, 63.5 x 38.1)"));
    chkOption11Labels38 = radio("chkOption11Labels38", QStringLiteral("Labels 3x8 = 24  (Avery J8159, 63.5 x 33.9)"));
    chkOption11Labels36 = radio("chkOption11Labels36", QStringLiteral("Labels 3x6 = 18  (Avery J8161, 63.5 x 46.6)"));
    chkOption11AlleMedTilmeldteDyr =
        check("chkOption11AlleMedTilmeldteDyr", QStringLiteral("Alle der har tilmeldt dyr til aktuel skue"));
    auto* group = new QWidget;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : {chkOption11Liste, chkOption11Labels37, chkOption11Labels38, chkOption11Labels36})
        layout->addWidget(b);
    return page(printPageCaption(PrintPage::ExhibitorOverview), {group, chkOption11AlleMedTilmeldteDyr});
}

QWidget* TPrintForm::buildFrontPage()
{
    static const char* const names[frontPageBoxCount] = {"edNavn", "edSted", "edPeriode", "edInfo", "edForening"};
    auto* boxes = new QWidget;
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < frontPageBoxCount; ++i) {
        frontBox[i] = richEdit(names[i]);
        frontBox[i]->setMaximumHeight(i == fbPeriode || i == fbInfo ? 80 : 56);
        // Gives every box a recorded font from the start, so boxFont has something to return even
        // when the settings hold no font for that box.
        FrontPageFont initial;
        initial.font = QFont(QStringLiteral("Tahoma"), 14);
        setBoxFont(frontBox[i], initial);
        auto* font = new QPushButton(QStringLiteral("Skrifttype..."));
        font->setObjectName(QStringLiteral("btnFont%1").arg(i + 1));
        // The index is captured by value, so each button keeps its own box: btnFont1 opens the
        // font of box 0, btnFont2 that of box 1.
        connect(font, &QPushButton::clicked, this, [this, i] { chooseFont(i); });
        grid->addWidget(new QLabel(frontPageElementName(i)), i, 0);
        grid->addWidget(frontBox[i], i, 1);
        grid->addWidget(font, i, 2, Qt::AlignTop);
    }
    bxLogo = check("bxLogo", QStringLiteral("Vis LOGO"));
    return page(printPageCaption(PrintPage::CatalogueFront), {boxes, bxLogo});
}

QWidget* TPrintForm::buildCardsPage()
{
    rbOption14A5 = radio("rbOption14A5", QStringLiteral("Udskriv som A5"), true);
    // Two paper sizes the cards were never laid out for: present, but never offered.
    auto* size10x15 = radio("rbOption1410x15", QStringLiteral("Udskriv som 10x15 cm"));
    auto* size15x10 = radio("rbOption1415x10", QStringLiteral("Udskriv som 15x10 cm"));
    for (QRadioButton* b : {size10x15, size15x10}) {
        // The explicit hiding stays in force when the page itself is shown. choice() does not look
        // at these two buttons; it gives A4Two when the A4 button is ticked and A5 otherwise.
        b->setEnabled(false);
        b->setVisible(false);
    }
    rbOption14A4 = radio("rbOption14A4", QStringLiteral("Udskriv som A4 (2 per side)"));
    chkOption14Stambogen = check("chkOption14Stambogen", QStringLiteral("Udskriv til stambogen"));
    auto* group = new QWidget;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : {rbOption14A5, size10x15, size15x10, rbOption14A4})
        layout->addWidget(b);
    return page(printPageCaption(PrintPage::JudgingCards), {group, chkOption14Stambogen});
}

QWidget* TPrintForm::buildUnusedPage(const QString& caption)
{
    return page(caption, {new QLabel(QStringLiteral("Bruges ikke endnu"))});
}

QWidget* TPrintForm::buildForSalePage()
{
    RichEdit1 = richEdit("RichEdit1");
    return page(QStringLiteral("Til salg"), {RichEdit1});
}

// Gives the printout's number from 1, not its array index, or 0 when no button is ticked.
int TPrintForm::chosenOption() const
{
    for (int n = 1; n <= printoutCount; ++n)
        if (rbOption[n - 1]->isChecked())
            return n;
    return 0;
}

// Takes a snapshot of the controls without changing them. Options of every page are copied,
// whichever printout is chosen, so a field being set does not mean that its page was shown.
PrintChoice TPrintForm::choice() const
{
    PrintChoice c;
    c.printout = chosenOption();
    c.pageNumbers = bxSide->isChecked();
    c.entryOmitAge = chkOption1UdeladAlder->isChecked();
    c.entryForSale = chkOption1TilSalg->isChecked();
    c.entryPortrait = chkOption1PrintPortrait->isChecked();
    for (size_t i = 0; i < c.openingTexts.size(); ++i)
        c.openingTexts[i] = KatalogRichEdit[i]->toHtml();
    c.catalogueFrontPage = chkOption5UdskrivForside->isChecked();
    // A box that is ticked but disabled counts as not chosen.
    c.catalogueOverview =
        chkOption5UdskrivUdstilleroversigt->isEnabled() && chkOption5UdskrivUdstilleroversigt->isChecked();
    c.catalogueJudges = bxDommere->isChecked();
    for (size_t i = 0; i < c.frontPageTexts.size(); ++i)
        c.frontPageTexts[i] = frontBox[i]->toHtml();
    c.frontPageLogo = bxLogo->isChecked();
    c.pointsPerPage = rbOption6NumberOfPages300->isChecked() ? 300 : rbOption6NumberOfPages200->isChecked() ? 200 : 100;
    c.trophySigns = {rbOption8NumberOfPages4->isChecked(), chkPokalskilteVisRamme->isChecked(),
                     chkPokalskilteUdskrivLodretTekst->isChecked()};
    c.honourSigns = {rbOption13NumberOfPages4->isChecked(), chkAerespraemieskilteVisRamme->isChecked(),
                     chkAerespraemieskilteUdskrivLodretTekst->isChecked()};
    // The plain list is the fallback when none of the three label buttons is ticked, so
    // chkOption11Liste itself is not read.
    c.overviewLayout = chkOption11Labels37->isChecked()   ? ExhibitorLayout::Labels37
                       : chkOption11Labels38->isChecked() ? ExhibitorLayout::Labels38
                       : chkOption11Labels36->isChecked() ? ExhibitorLayout::Labels36
                                                          : ExhibitorLayout::List;
    c.overviewOnlyWithAnimals = chkOption11AlleMedTilmeldteDyr->isChecked();
    c.cards = rbOption14A4->isChecked() ? CardLayout::A4Two : CardLayout::A5;
    c.cardsHerdBook = chkOption14Stambogen->isChecked();
    c.cageCardInstructions = RichEdit1->toHtml();
    return c;
}

// Runs on a click on a printout and is also called by showPage, since the caption depends on both
// the page and the printout.
void TPrintForm::rbOption1Click() { btnOk->setText(okCaption(m_page, chosenOption())); }

// The page must have been registered with addPage, otherwise the lookup gives a null widget.
// m_page is set first because the caption is worked out from it.
void TPrintForm::showPage(PrintPage pageId)
{
    m_page = pageId;
    m_pages->setCurrentWidget(m_pageWidgets.value(int(pageId)));
    rbOption1Click();
}

void TPrintForm::btnOkClick()
{
    Gui::runGuarded([this] {
        // wizardNext works on this copy of the control states rather than on the widgets.
        // overviewAvailable is only handed in; the other four are control states, of which three
        // are written back below.
        WizardControls controls;
        controls.frontPage = chkOption5UdskrivForside->isChecked();
        controls.overviewEnabled = chkOption5UdskrivUdstilleroversigt->isEnabled();
        controls.overviewTicked = chkOption5UdskrivUdstilleroversigt->isChecked();
        controls.onlyWithAnimals = chkOption11AlleMedTilmeldteDyr->isChecked();
        controls.overviewAvailable = catalogueOverviewAvailable();
        const WizardStep step = wizardNext(m_page, chosenOption(), controls);
        // Written back before the effect is carried out, because print() calls choice(), which
        // reads the widgets and not this structure.
        chkOption5UdskrivUdstilleroversigt->setEnabled(controls.overviewEnabled);
        chkOption5UdskrivUdstilleroversigt->setChecked(controls.overviewTicked);
        chkOption11AlleMedTilmeldteDyr->setChecked(controls.onlyWithAnimals);
        switch (step.effect) {
        case WizardEffect::FillFrontPage:
            // Each time this effect comes up the boxes are filled anew, which replaces whatever
            // the user typed in them before.
            fillFrontPage();
            showPage(step.page);
            break;
        case WizardEffect::ShowPage: showPage(step.page); break;
        case WizardEffect::Print: print(); break;
        }
    });
}

// From a page that does not close the dialog, this goes straight back to the list of printouts,
// not one step back. The options already set stay as they are.
void TPrintForm::btnCancelClick()
{
    if (closesDialog(m_page))
        reject();
    else
        showPage(PrintPage::Default);
}

void TPrintForm::fillFrontPage()
{
    m_frontPageFilled = true;
    const std::array<QString, 5> texts = catalogueFrontPageTexts(m_dm);
    for (int i = 0; i < frontPageBoxCount; ++i) {
        frontBox[i]->setHtml(texts[size_t(i)]);
        // setHtml brings in the new text with its own formatting, so the box's recorded font is
        // applied to it again. loadFonts comes last and replaces that font where one is stored.
        setBoxFont(frontBox[i], boxFont(frontBox[i]));
    }
    loadFonts();
}

void TPrintForm::loadFonts()
{
    const std::unique_ptr<QSettings> settings = fontSettings();
    for (int i = 0; i < frontPageBoxCount; ++i) {
        try {
            // An empty result means that there is no font to apply, and the box keeps the one it
            // has.
            if (const std::optional<FrontPageFont> font = loadFrontPageFont(*settings, i))
                setBoxFont(frontBox[i], *font);
        } catch (const Error& e) {
            // The box keeps its font; the other boxes still get theirs.
            Dialogs::MessageDialog(e.message(), Dialogs::mtError);
        }
    }
}

// Errors are caught for each box, so a font that cannot be stored is reported without holding back
// the others or stopping the print that called this.
void TPrintForm::storeFonts()
{
    const std::unique_ptr<QSettings> settings = fontSettings();
    for (int i = 0; i < frontPageBoxCount; ++i) {
        try {
            storeFrontPageFont(*settings, i, boxFont(frontBox[i]));
        } catch (const Error& e) {
            Dialogs::MessageDialog(e.message(), Dialogs::mtError);
        }
    }
}

// askFont changes the font only when the user confirms, so cancelling leaves the box alone. The
// choice stays in the box until print() stores it.
void TPrintForm::chooseFont(int box)
{
    FrontPageFont font = boxFont(frontBox[box]);
    if (askFont(this, font))
        setBoxFont(frontBox[box], font);
}

void TPrintForm::print()
{
    // Read once, so that the page set-up and the drawing work from the same values.
    const PrintChoice c = choice();
    // Only fonts the user has seen on the front page are kept; printing without it would otherwise overwrite the
    // stored fonts with the boxes' untouched ones.
    if ((c.printout == poCatalogue || c.printout == poCombined1) && m_frontPageFilled)
        storeFonts();
    ReportRun run;
    run.setup = pageSetupFor(c);
    // The choice is copied into the callback, but m_dm is reached through this form. The callback
    // must therefore not be run after the form is gone.
    run.printout = [this, c](Canvas& canvas) { printChoice(canvas, m_dm, c); };
    if (runnerOverride())
        runnerOverride()(run, this);
    else
        runReport(run, this);
    // Whatever became of the pages (shown, printed, saved or given up in the set-up window), the choice is done
    // with; only an error keeps the dialog open, for another try.
    accept();
}
