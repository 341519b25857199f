/*
 * Turns one PrintChoice into a page set-up and one run of the matching print routine, and keeps
 * the fonts of the front page's boxes between runs. renderChoice checks the printout number, takes
 * the set-up from pageSetupFor and gives printChoice to render as the drawing step. Both look at
 * the same choice, so a layout option that changes the paper has to be handled alike in the two.
 * The font functions share a settings group per box and four value names, so storing and loading
 * must change together. prepareTexts fills in the choice's texts and has to run before rendering
 * when no dialog has done so.
 */
#include "printing/PrintJobs.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "printing/Catalogue.h"
#include "printing/Combined.h"
#include "printing/EntryCards.h"
#include "printing/EntryList.h"
#include "printing/ExhibitorOverview.h"
#include "printing/ForSale.h"
#include "printing/HonourPrizes.h"
#include "printing/JudgingCards.h"
#include "printing/PointsList.h"
#include "printing/ShowLists.h"
#include "printing/Statistics.h"
#include "printing/Trophies.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextCursor>
#include <QTextDocument>

namespace Gobelinox::Print {
namespace {

// Ordered by printout number, with number n at index n - 1: poTrophySigns is 8 and finds
// "Pokalskilte" at index 7. A caption moved here without its number in Printout would name the
// wrong printout in the error messages. The bytes are read as UTF-8.
const char* const kCaptions[printoutCount] = {
    "Anmeldelsesliste og ejererklæring",
    "Dommerliste",
    "Kassekortliste",
    "Kassererliste",
    "Katalog",
    "Pointliste",
    "Pokalliste",
    "Pokalskilte",
    "Statistik",
    "Til salg",
    "Udstilleroversigt",
    "Ærespræmieliste",
    "Ærespræmieskilte",
    "Bedømmelseskort",
    "Kombinations udskrift 1",
    "Kombinations udskrift 2",
    "Anmeldelseskort for skuer med udskrevne bedømmelseskort",
};

PageSetup setup(Paper paper, Orientation orientation, double sides, double top, double bottom)
{
    return PageSetup{paper, orientation, sides, sides, top, bottom};
}

// Used by both the catalogue and the first combined print, so an option added here reaches both
// unless the combined case overrides it.
CatalogueOptions catalogueOptions(const PrintChoice& choice)
{
    CatalogueOptions o;
    o.pageNumbers = choice.pageNumbers;
    o.judges = choice.catalogueJudges;
    o.frontPage = choice.catalogueFrontPage;
    o.showLogo = choice.frontPageLogo;
    o.exhibitorOverview = choice.catalogueOverview && catalogueOverviewAvailable();
    o.openingTexts = choice.openingTexts;
    o.frontPageTexts = choice.frontPageTexts;
    return o;
}

// List leaves the switch and meets the return at the end, which also catches a value outside the
// enum. With no default label, a compiler can warn when a new layout has no case.
OverviewLayout overviewLayout(ExhibitorLayout layout)
{
    switch (layout) {
    case ExhibitorLayout::List: break;
    case ExhibitorLayout::Labels37: return OverviewLayout::Labels3x7;
    case ExhibitorLayout::Labels38: return OverviewLayout::Labels3x8;
    case ExhibitorLayout::Labels36: return OverviewLayout::Labels3x6;
    }
    return OverviewLayout::List;
}

// Any number other than 300 or 200 falls back to 100 per page, so 250 gives P100 and not the
// nearest choice.
PointsPerPage pointsPerPage(int perPage)
{
    if (perPage == 300)
        return PointsPerPage::P300;
    if (perPage == 200)
        return PointsPerPage::P200;
    return PointsPerPage::P100;
}

// What the settings said, for the font messages: the platform keeps its own error texts to itself.
QString settingsProblem(const QSettings& settings)
{
    // An empty result means that the settings reported no error; both callers test for exactly
    // that.
    switch (settings.status()) {
    case QSettings::AccessError:
        return QStringLiteral("Der er ikke adgang til indstillingerne (%1).").arg(settings.fileName());
    case QSettings::FormatError: return QStringLiteral("Indstillingerne i %1 kan ikke læses.").arg(settings.fileName());
    case QSettings::NoError: break;
    }
    return {};
}

Error fontError(const char* what, int box, const QString& reason)
{
    return Error(QString::fromUtf8(what) + QStringLiteral(" \"") + frontPageElementName(box) +
                 QStringLiteral("\" fejlede:\r\n") + reason);
}

} // namespace

QString printoutCaption(int number)
{
    // The bounds come first because the number minus one indexes the table: 0 and 18 give an empty
    // string instead of reading outside it.
    if (number < 1 || number > printoutCount)
        return {};
    return QString::fromUtf8(kCaptions[number - 1]);
}

// The first condition that matches decides, and each one tests the printout number too, so options
// left over from another printout have no effect. Ticking four per page for the trophy signs does
// not turn the honour prize signs to landscape.
PageSetup pageSetupFor(const PrintChoice& choice)
{
    const int n = choice.printout;
    // The three label layouts share one set of margins. The plain list does not match here and
    // gets the general set-up at the end.
    if (n == poExhibitorOverview && choice.overviewLayout != ExhibitorLayout::List)
        return PageSetup{Paper::A4, Orientation::Portrait, 0.63, 0.63, 1.37, 0};
    // Four signs to a page need the sheet lying down; with two to a page the condition fails and
    // the portrait set-up at the end applies.
    if (n == poTrophySigns && choice.trophySigns.fourPerPage)
        return setup(Paper::A4, Orientation::Landscape, 1.5, 1.5, 1.5);
    if (n == poHonourPrizeSigns && choice.honourSigns.fourPerPage)
        return setup(Paper::A4, Orientation::Landscape, 1.5, 1.5, 1.5);
    if (n == poEntryList)
        return setup(Paper::A4, choice.entryPortrait ? Orientation::Portrait : Orientation::Landscape, 1.5, 1.5, 1.5);
    if (n == poEntryCards)
        return setup(Paper::A4, Orientation::Landscape, 1, 1, 1);
    // The paper must agree with the CardPaper that printChoice passes for the same choice.cards:
    // A5 lying down for one card, A4 upright for two.
    if (n == poJudgingCards)
        return choice.cards == CardLayout::A5 ? setup(Paper::A5, Orientation::Landscape, 1, 1, 1)
                                              : setup(Paper::A4, Orientation::Portrait, 1, 1, 1);
    return setup(Paper::A4, Orientation::Portrait, 1.5, 1.5, 1.5);
}

bool printoutAvailable(int number) { return number >= 1 && number <= printoutCount; }

bool catalogueOverviewAvailable() { return true; }

// Draws on whatever canvas it is given without checking the page set-up, so the canvas should come
// from pageSetupFor with the same choice. Each known printout returns from its case; any other
// number reaches the throw at the end.
void printChoice(Canvas& canvas, TdmMain& dm, const PrintChoice& choice)
{
    switch (choice.printout) {
    // The options in braces are filled by position. Several are neighbouring bools, so swapping
    // two still compiles and quietly changes the print.
    case poEntryList:
        printEntryList(canvas, dm, EntryListOptions{choice.entryOmitAge, choice.entryForSale, choice.entryPortrait});
        return;
    case poExhibitorOverview:
        printExhibitorOverview(canvas, dm,
                               ExhibitorOverviewOptions{overviewLayout(choice.overviewLayout),
                                                        choice.overviewOnlyWithAnimals, choice.pageNumbers});
        return;
    case poJudgesList: printJudgesList(canvas, dm, JudgesListOptions{choice.pageNumbers}); return;
    case poCageCardList:
        printCageCardList(canvas, dm, CageCardListOptions{choice.pageNumbers, choice.cageCardInstructions});
        return;
    case poCashierList: printCashierList(canvas, dm, CashierListOptions{choice.pageNumbers}); return;
    case poCatalogue: printCatalogue(canvas, dm, catalogueOptions(choice)); return;
    case poPointsList:
        printPointsList(canvas, dm, PointsListOptions{choice.pageNumbers, pointsPerPage(choice.pointsPerPage)});
        return;
    // Set by name instead of by position, so the other statistics options keep their own defaults.
    case poStatistics: {
        StatisticsOptions o;
        o.pageNumbers = choice.pageNumbers;
        printStatistics(canvas, dm, o);
        return;
    }
    case poForSale: printForSale(canvas, dm, ForSaleOptions{choice.pageNumbers}); return;
    case poJudgingCards:
        printJudgingCards(canvas, dm,
                          JudgingCardOptions{choice.cards == CardLayout::A5 ? CardPaper::A5 : CardPaper::A4Two,
                                             choice.cardsHerdBook});
        return;
    case poEntryCards: printEntryCards(canvas, dm, EntryCardsOptions{}); return;
    case poTrophyList: printTrophyList(canvas, dm, TrophyListOptions{choice.pageNumbers, true}); return;
    case poTrophySigns: {
        const SignChoice& s = choice.trophySigns;
        printTrophySigns(canvas, dm, TrophySignOptions{s.fourPerPage, s.frame, s.verticalText});
        return;
    }
    case poHonourPrizeList: printHonourPrizeList(canvas, dm, HonourPrizeListOptions{choice.pageNumbers}); return;
    case poHonourPrizeSigns: {
        const SignChoice& s = choice.honourSigns;
        printHonourPrizeSigns(canvas, dm, HonourPrizeSignOptions{s.fourPerPage, s.frame, s.verticalText});
        return;
    }
    case poCombined1: {
        Combined1Options o;
        o.pageNumbers = choice.pageNumbers;
        // Starts from the same options as the catalogue on its own, so that the front page, judges
        // and texts follow the user's choice here too.
        o.catalogue = catalogueOptions(choice);
        // The combined print ends with its own overview of the exhibitors with animals; the catalogue's would
        // repeat it.
        o.catalogue.exhibitorOverview = false;
        // Limited to exhibitors with animals whatever overviewOnlyWithAnimals says; that option
        // counts for the separate overview alone.
        o.overview = ExhibitorOverviewOptions{overviewLayout(choice.overviewLayout), true, choice.pageNumbers};
        printCombined1(canvas, dm, o);
        return;
    }
    case poCombined2: printCombined2(canvas, dm, Combined2Options{choice.pageNumbers}); return;
    default: break;
    }
    // Reached by a direct call with a number that has no case, such as 0 or 18; the caption in the
    // message is then empty.
    throw Error(QStringLiteral("Udskriften \"%1\" kan ikke laves i denne udgave af programmet.")
                    .arg(printoutCaption(choice.printout)));
}

std::optional<Document> renderChoice(TdmMain& dm, const PrintChoice& choice,
                                     const std::function<void(Canvas&, int page)>& status)
{
    if (choice.printout < 1 || choice.printout > printoutCount)
        throw Error(QStringLiteral("Der findes ingen udskrift nr. %1.").arg(choice.printout));
    if (!printoutAvailable(choice.printout))
        throw Error(QStringLiteral("Udskriften \"%1\" kan ikke laves i denne udgave af programmet.")
                        .arg(printoutCaption(choice.printout)));
    // The lambda holds dm and choice by reference, so it must not be kept beyond this call.
    return render(
        pageSetupFor(choice), [&](Canvas& canvas) { printChoice(canvas, dm, choice); }, status);
}

// These names are also the settings groups the fonts are stored under, so changing one would leave
// the fonts already stored under the old name unfound. The order follows FrontPageBox.
QString frontPageElementName(int box)
{
    static const char* const names[frontPageBoxCount] = {"Navn", "Sted", "Periode", "Info", "Forening"};
    return box >= 0 && box < frontPageBoxCount ? QString::fromLatin1(names[box]) : QString();
}

// Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023, or 0x0080ff. Transparency is not
// kept.
quint32 colorValue(const QColor& color)
{
    const QColor c = color.toRgb();
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

// Works on the bare 32-bit pattern: a stored -2147483640 and a stored 2147483656 both arrive as
// 0x80000008 and read as black.
QColor colorFromValue(quint32 value)
{
    // A value with the top bit set names one of the system's colours (the default font's is the window text
    // colour): it prints black. The flags below it (palette-relative colours) leave the colour itself.
    if (value & 0x80000000u)
        return QColor(Qt::black);
    // The masks drop bits 24 to 30, so 0x020000ff gives the same pure red as 0x000000ff.
    return QColor(int(value & 0xff), int(value >> 8 & 0xff), int(value >> 16 & 0xff));
}

// Bold and italic give 1 + 2 = 3, and all four give 15, the highest value loadFrontPageFont
// accepts. A further bit would need that limit raised as well.
int fontStyleBits(const QFont& font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

// Sets all four properties, so a bit that is 0 also switches off a style the font already had.
void applyFontStyleBits(QFont& font, int bits)
{
    font.setBold(bits & 1);
    font.setItalic(bits & 2);
    font.setUnderline(bits & 4);
    font.setStrikeOut(bits & 8);
}

std::unique_ptr<QSettings> frontPageFontSettings()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Gobelinox\\Skue"),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Gobelinox"),
                                       QStringLiteral("Skue"));
#endif
}

// Expects settings with no group open, since the box's group is opened relative to the current
// one. Write access is tested before the first value, so read-only settings fail without a
// half-stored font.
void storeFrontPageFont(QSettings& settings, int box, const FrontPageFont& font)
{
    const char* const what = "Gem af skrifttype til";
    if (!settings.isWritable())
        throw fontError(what, box, QStringLiteral("Indstillingerne i %1 kan ikke skrives.").arg(settings.fileName()));
    settings.beginGroup(frontPageElementName(box));
    settings.setValue(QStringLiteral("FontName"), font.font.family());
    // Sizes are kept in whole points: 10.5 is stored as 11.
    settings.setValue(QStringLiteral("FontSize"), qRound(font.font.pointSizeF()));
    // colorValue fills just the low 24 bits, so the cast to a signed number cannot turn negative.
    settings.setValue(QStringLiteral("FontColor"), int(colorValue(font.color)));
    settings.setValue(QStringLiteral("FontStyle"), fontStyleBits(font.font));
    settings.endGroup();
    // setValue returns no result, so the values are written out now and the status is read
    // afterwards; without this a failed write could go unnoticed here.
    settings.sync();
    const QString problem = settingsProblem(settings);
    if (!problem.isEmpty())
        throw fontError(what, box, problem);
}

// Tells three outcomes apart: no group for the box gives nothing, a complete group gives a font,
// and an incomplete or unreadable one throws.
std::optional<FrontPageFont> loadFrontPageFont(QSettings& settings, int box)
{
    const char* const what = "Indlæsning af skrifttype til";
    // Picks up changes made by other programs and brings the status up to date before it is
    // tested.
    settings.sync();
    const QString problem = settingsProblem(settings);
    if (!problem.isEmpty())
        throw fontError(what, box, problem);
    const QString group = frontPageElementName(box);
    // childGroups lists what lies below the current group, so this too expects that no group is
    // open.
    if (!settings.childGroups().contains(group))
        return std::nullopt;
    settings.beginGroup(group);
    const QVariant name = settings.value(QStringLiteral("FontName"));
    const QVariant size = settings.value(QStringLiteral("FontSize"));
    const QVariant color = settings.value(QStringLiteral("FontColor"));
    const QVariant style = settings.value(QStringLiteral("FontStyle"));
    // The group is closed before the values are checked, because the checks can throw and
    // prepareTexts goes on to the next box with the same settings object.
    settings.endGroup();
    // The key exists, so all four values belong there; one that is missing or not a number is reported and the
    // box keeps the font it had.
    const auto number = [&](const QVariant& v, const char* valueName, qint64 low, qint64 high) {
        // Read through text, so that a number and a string holding digits are treated alike. The
        // 64-bit result has room for both signed and unsigned 32-bit values before the range is
        // tested; "12.5" fails as it is not a whole number.
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!v.isValid() || !ok || n < low || n > high)
            throw fontError(
                what, box,
                QStringLiteral("Værdien \"%1\" er ugyldig: \"%2\".").arg(QString::fromLatin1(valueName), v.toString()));
        return n;
    };
    if (!name.isValid() || name.toString().trimmed().isEmpty())
        throw fontError(what, box, QStringLiteral("Værdien \"FontName\" mangler."));
    FrontPageFont f;
    f.font = QFont(name.toString().trimmed());
    // QFont needs a point size above zero, so a stored 0 is refused here instead of being passed
    // on.
    f.font.setPointSize(int(number(size, "FontSize", 1, 1638)));
    // Stored as a signed 32-bit number by some, unsigned by others.
    f.color = colorFromValue(quint32(number(color, "FontColor", -0x80000000LL, 0xffffffffLL)));
    applyFontStyleBits(f.font, int(number(style, "FontStyle", 0, 15)));
    return f;
}

QString withFont(const QString& html, const FrontPageFont& font)
{
    QTextDocument document;
    document.setHtml(html);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    // FontPropertiesAll copies every property of the font, including those never set explicitly,
    // so bold text in the HTML becomes regular when the stored font is regular.
    format.setFont(font.font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(font.color);
    // Merging replaces the font and colour but leaves other character properties of the text, such
    // as links, in place.
    cursor.mergeCharFormat(format);
    return document.toHtml();
}

// Overwrites any texts already in the choice.
void prepareTexts(TdmMain& dm, PrintChoice& choice, QSettings& fonts)
{
    choice.openingTexts = catalogueOpeningTexts(dm);
    choice.frontPageTexts = catalogueFrontPageTexts(dm);
    // The box number is also the index into frontPageTexts, so the enum and that array must keep
    // the same order and length.
    for (int box = 0; box < frontPageBoxCount; ++box) {
        // The try stands inside the loop so that one unreadable font costs just its own box; the
        // remaining boxes still get theirs.
        try {
            if (const std::optional<FrontPageFont> font = loadFrontPageFont(fonts, box))
                choice.frontPageTexts[size_t(box)] = withFont(choice.frontPageTexts[size_t(box)], *font);
        } catch (const Error& e) {
            Dialogs::MessageDialog(e.message(), Dialogs::mtError);
        }
    }
    choice.cageCardInstructions = cageCardInstructions(dm);
}

} // namespace Gobelinox::Print
