#pragma once

#include "printing/ReportCanvas.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QSettings;
class TdmMain;

// The seventeen printouts as one table: what the user chose (a printout and every option of the print dialog)
// turns into a page set-up and a run of that printout's routine on a canvas. The print dialog and the command
// line both go through here, so a printout comes out the same either way.
namespace Gobelinox::Print {

constexpr int printoutCount = 17;

// The printouts by their number in the dialog.
enum Printout : int
{
    poEntryList = 1,
    poJudgesList = 2,
    poCageCardList = 3,
    poCashierList = 4,
    poCatalogue = 5,
    poPointsList = 6,
    poTrophyList = 7,
    poTrophySigns = 8,
    poStatistics = 9,
    poForSale = 10,
    poExhibitorOverview = 11,
    poHonourPrizeList = 12,
    poHonourPrizeSigns = 13,
    poJudgingCards = 14,
    poCombined1 = 15,
    poCombined2 = 16,
    poEntryCards = 17,
};

// The radio button's caption of a printout ("Katalog"); empty outside 1-17.
QString printoutCaption(int number);

enum class ExhibitorLayout
{
    List,     // "Liste"
    Labels37, // 3 x 7 labels
    Labels38, // 3 x 8 labels
    Labels36, // 3 x 6 labels
};

enum class CardLayout
{
    A5,    // "Udskriv som A5"
    A4Two, // "Udskriv som A4 (2 per side)"
};

struct SignChoice
{
    bool fourPerPage = false; // "Udskriv 4 stk. pr. side"; else 2
    bool frame = true;        // "Vis ramme"
    bool verticalText = true; // "Udskriv lodret tekst"
};

// Every control of the print dialog, with its design default.
struct PrintChoice
{
    int printout = poEntryList;
    bool pageNumbers = true; // "Medtag side nummer"

    // "Anmeldelsesliste og ejererklæring"
    bool entryOmitAge = false;  // "Udelad beregnet alder på udskrift"
    bool entryForSale = false;  // "Medtag Til Salg"
    bool entryPortrait = false; // "Udskriv lodret"

    // "Katalog" and "KatalogForside"
    std::array<QString, 4> openingTexts;   // KatalogRichEdit1 … 4, as HTML
    bool catalogueFrontPage = false;       // "Medtag forside"
    bool catalogueOverview = false;        // "Tilføj udstilleroversigt med tilmeldte dyr" (ticked and enabled)
    bool catalogueJudges = false;          // "Medtag dommere"
    std::array<QString, 5> frontPageTexts; // edNavn, edSted, edPeriode, edInfo, edForening, as HTML
    bool frontPageLogo = false;            // "Vis LOGO"

    int pointsPerPage = 100; // "100 pr. side", "200 pr. side", "300 pr. side"

    SignChoice trophySigns; // "Pokalskilte"
    SignChoice honourSigns; // "Ærespræmieskilte"

    ExhibitorLayout overviewLayout = ExhibitorLayout::List;
    bool overviewOnlyWithAnimals = false; // "Alle der har tilmeldt dyr til aktuel skue"

    CardLayout cards = CardLayout::A5;
    bool cardsHerdBook = false; // "Udskriv til stambogen"

    QString cageCardInstructions; // the text under each cage-card sheet, as HTML
};

// The page set-up of a choice: the first row of the set-up table that matches.
PageSetup pageSetupFor(const PrintChoice& choice);

// Whether this build has the routine of a printout.
bool printoutAvailable(int number);
// Whether the catalogue can append the exhibitor overview.
bool catalogueOverviewAvailable();

// Runs the printout's routine on the canvas.
void printChoice(Canvas& canvas, TdmMain& dm, const PrintChoice& choice);
// The page set-up, a fresh canvas and the routine; no document when the user stopped it. Throws Error in Danish
// for a printout this build cannot make.
std::optional<Document> renderChoice(TdmMain& dm, const PrintChoice& choice,
                                     const std::function<void(Canvas&, int page)>& status = {});

// The front page's boxes and the font each keeps between prints.
enum FrontPageBox
{
    fbNavn,
    fbSted,
    fbPeriode,
    fbInfo,
    fbForening,
    frontPageBoxCount
};
// "Navn", "Sted", "Periode", "Info", "Forening".
QString frontPageElementName(int box);

struct FrontPageFont
{
    QFont font;
    QColor color = Qt::black;
};

// The colour as the stored colour value (red in the low byte, then green, then blue) and back; a system colour
// (top bit set) reads as black.
quint32 colorValue(const QColor& color);
QColor colorFromValue(quint32 value);
// The style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
int fontStyleBits(const QFont& font);
void applyFontStyleBits(QFont& font, int bits);

// The per-user settings the fonts live in: the registry key on Windows, the user's settings file elsewhere.
std::unique_ptr<QSettings> frontPageFontSettings();
// Stores one box's font. Throws Error with the Danish message ("Gem af skrifttype til "Navn" fejlede: …").
void storeFrontPageFont(QSettings& settings, int box, const FrontPageFont& font);
// The stored font of one box; nothing when none is stored. Throws Error with the Danish message
// ("Indlæsning af skrifttype til "Navn" fejlede: …") when what is stored cannot be a font.
std::optional<FrontPageFont> loadFrontPageFont(QSettings& settings, int box);

// A rich text with one font and colour over all of it, as HTML.
QString withFont(const QString& html, const FrontPageFont& font);

// The texts the dialog prepares, for a run without the dialog: the catalogue's opening texts, the front page's
// boxes in their stored fonts (a font that cannot be read is reported through the message dialogs and left as
// it is) and the cage-card instructions.
void prepareTexts(TdmMain& dm, PrintChoice& choice, QSettings& fonts);

} // namespace Gobelinox::Print
