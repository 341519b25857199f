/*
 * Prints a judging card per animal in catalogue order. For each animal run() has check() find its
 * breed, variant and point scheme, place() choose the page or half page, and draw() fill it. The
 * drawing methods measure from the top of the current section, so place() must come before draw().
 * cardRows() turns class and scheme into the category rows that body() prints. An animal that
 * fails its check ends the run, and the result carries the message together with the number of
 * cards drawn before it.
 */
#include "printing/JudgingCards.h"

#include "common/Dialogs.h"
#include "common/Float.h"
#include "data/dmMainDb.h"
#include "judging/PointRules.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"
#include "printing/ShowRows.h"

#include <QHash>
#include <QSet>

namespace Gobelinox::Print {
namespace {

using Rows::Row;

const QString kCalibri = QStringLiteral("Calibri");
// The number of lines between the heading and the total. body() pads to it, so the total stands at
// the same height on cards with nine category rows or fewer.
constexpr int kCardRows = 9;

QString fixed1(double value) { return SysUtils::FormatFloatFixed(0, 1, value); }

// One category row of a card: what it shows and the point field its awarded value comes from.
struct CardRow
{
    QString label;
    QString maximum;
    // Empty when there is no point field to read; body() then leaves the awarded cell blank.
    QString field;
    double maximumValue = 0;
};

struct CardRows
{
    QVector<CardRow> rows;
    // Stays 0 when no scheme is given or the product is unknown.
    double maximumTotal = 0;
};

// The rows by class. The ordinary classes take the scheme's fields in the scheme's own order: the card does not
// move the lion-head breeds' rows as the points window does.
CardRows cardRows(const QString& klasse, const QString& andreklasser, const Judging::PointScheme* scheme)
{
    CardRows result;
    // These two classes have a layout that needs no point scheme, so they are dealt with before
    // the scheme is tested for null.
    if (klasse == QLatin1String("D") || klasse == QLatin1String("K")) {
        const auto layout = Judging::BuildScoreLayout({klasse, QString(), andreklasser}, nullptr);
        const bool unknownProduct =
            klasse == QLatin1String("K") &&
            (layout->productLetter.isNull() || !QStringLiteral("TBFAØ").contains(layout->productLetter));
        // A product letter that is missing or not among the five known ones gives a single "?" row
        // with maximum 0, so the card shows that something is wrong with the entry instead of
        // listing the wrong categories.
        if (unknownProduct) {
            result.rows.push_back({QStringLiteral("?"), QStringLiteral("0"), QString(), 0});
            return result;
        }
        for (int i = 0; i < layout->rows.size(); ++i) {
            const Judging::ScoreRow& r = layout->rows[i];
            result.rows.push_back({r.label, r.maximum, Judging::StoredField(*layout, i), r.maximum.toDouble()});
        }
        // A fixed total that is not added up from the rows, as with the 80 for class Q; a change
        // to the layout's maxima does not carry over to it.
        result.maximumTotal = 100;
        return result;
    }
    if (!scheme)
        return result;
    if (klasse == QLatin1String("Q")) {
        const auto layout = Judging::BuildScoreLayout({klasse, QString(), andreklasser}, scheme);
        for (const Judging::ScoreRow& r : layout->rows)
            result.rows.push_back({r.label, r.maximum, r.field, r.maximum.toDouble()});
        result.maximumTotal = 80;
        return result;
    }
    for (const QString& field : Judging::OrdinaryCategoryOrder()) {
        const int maximum = scheme->maximum(field);
        // A category the scheme gives no points takes no line on the card. Maxima of 10, 0 and 20
        // give two rows and a total of 30.
        if (maximum <= 0)
            continue;
        result.rows.push_back({Judging::CategoryLabel(field), QString::number(maximum), field, double(maximum)});
        result.maximumTotal += maximum;
    }
    return result;
}

// Holds what is common to all cards of a run: show, club, the schemes by breed and the permitted
// pairs of breed and variant. The canvas, data module and options are references and must outlive
// it.
class CardWriter
{
public:
    CardWriter(Canvas& canvas, TdmMain& dm, const JudgingCardOptions& options)
        : c(canvas), dm(dm), options(options), show(Rows::firstRow(dm.cdsSkue)), club(Rows::firstRow(dm.cdsForening)),
          schemes(Judging::PointSchemesByBreed(dm.cdsRacePoint))
    {
        // Every breed's variants once, rather than a walk of the standard's variants for each card.
        const Data::Dataset& variants = dm.cdsVariant;
        const int vBreed = variants.fieldIndex(QStringLiteral("RaceUQ"));
        const int vEntry = variants.fieldIndex(QStringLiteral("VariantUQ"));
        // The separator keeps the two keys apart: breed 1 with variant 23 and breed 12 with
        // variant 3 would otherwise both read "123".
        for (const Data::RecordPtr& r : variants.store()->records())
            breedVariants.insert(r->values.value(vBreed).toString() + QChar(0x1f) + r->values.value(vEntry).toString());
    }

    JudgingCardRun run();

private:
    // The message of a failed check; empty when the animal can have its card.
    QString check(const Row& animal, Row* breed, Row* listed, const Judging::PointScheme** scheme);
    void place(int card);
    void draw(const Row& animal, const Row& breed, const Row& listed, const Judging::PointScheme* scheme);
    void header(const Row& animal);
    void body(const Row& animal, const Row& breed, const Row& listed, const Row& point,
              const Judging::PointScheme* scheme);
    void footer(const Row& animal, const Row& point);

    Canvas& c;
    TdmMain& dm;
    const JudgingCardOptions& options;
    Row show;
    Row club;
    // check() hands out pointers into these vectors, so the hash must not change after the
    // constructor.
    QHash<QString, QVector<Judging::PointScheme>> schemes;
    QSet<QString> breedVariants; // breed key, unit separator, variant-list key
};

// Fills breed, listed and scheme through the pointers as it goes; they are only fit for drawing
// when the returned text is empty. The first failure ends the check, so the message names one
// cause at a time.
QString CardWriter::check(const Row& animal, Row* breed, Row* listed, const Judging::PointScheme** scheme)
{
    const QString prefix = QStringLiteral("Fejl med Katalognr ") + animal.text("Katalognr") + QStringLiteral(". ");
    *breed = Rows::lookup(dm.cdsRacer, "Uniquekey", animal.value("RaceUQ"));
    if (!*breed)
        return prefix + QStringLiteral("Racen blev ikke fundet!");

    const QString breedKey = breed->text("Uniquekey");
    const QString variantKey = animal.text("Variant");
    // It is not enough that the variant exists in the general list: it must also be registered for
    // this very breed. An empty variant fails here too.
    const bool hasVariant = !variantKey.isEmpty() && breedVariants.contains(breedKey + QChar(0x1f) + variantKey);
    if (!hasVariant)
        return prefix + QStringLiteral("Race-Variant blev ikke fundet!");

    *listed = Rows::lookup(dm.cdsVarlist, "Uniquekey", animal.value("Variant"));
    if (!*listed)
        return prefix + QStringLiteral("Varianten blev ikke fundet!");

    *scheme = nullptr;
    const QString klasse = animal.text("Klasse");
    // For these classes the scheme stays null, which cardRows() accepts because it builds their
    // rows without one.
    if (klasse != QLatin1String("D") && klasse != QLatin1String("K")) {
        // A breed may have several schemes, and the variant's colour kinds decide which one
        // applies. The index is only used once a choice of None has been ruled out.
        const auto found = schemes.constFind(breedKey);
        const Judging::SchemeMatch match =
            found == schemes.constEnd()
                ? Judging::SchemeMatch{}
                : Judging::FindPointScheme(*found, Judging::ColourKindsFromRecord(dm.cdsVarlist, *listed->record()));
        if (match.choice == Judging::SchemeChoice::None)
            return prefix + Judging::NoPointSchemeText();
        *scheme = &(*found)[match.index];
    }
    return QString();
}

// Card numbers start at 0. On A5 every card has its own page; on A4 even numbers take the upper
// half and odd ones the lower. The first card uses the page already open, so a new page comes only
// before cards 2, 4 and so on.
void CardWriter::place(int card)
{
    if (options.paper == CardPaper::A5) {
        if (card > 0)
            c.newPage();
        c.resetSection();
        return;
    }
    const double h = c.pageHeight();
    const double w = c.pageWidth();
    if (card > 0 && card % 2 == 0)
        c.newPage();
    // Each half keeps 1 cm free on all sides. On a page 29.7 cm high the sections run from 1 to
    // 13.85 and from 15.85 to 28.7.
    if (card % 2 == 0)
        c.setSection(1, 1, w - 1, h / 2 - 1);
    else
        c.setSection(1, h / 2 + 1, w - 1, h - 1);
}

void CardWriter::header(const Row& animal)
{
    const double top = c.sectionTop();
    const bool q = animal.text("Klasse") == QLatin1String("Q");
    const QString clubName = club.text("Forening").trimmed();
    c.logo(club.text("Logo"), c.sectionLeft(), top, 2.3, 2.3);

    c.setFont(kCalibri, 15, q ? Regular : Bold);
    c.setY(top + 0.7);
    // 10.5 is the middle of the page for both papers, as A4 upright and A5 lying down are both 21
    // cm wide. Class Q swaps the two heading lines, and the bold type goes with the club name.
    c.printCenter(q ? QStringLiteral("Bedømmelseskort for kælekaniner") : clubName, 10.5);
    c.setFont(kCalibri, 15, q ? Bold : Regular);
    c.setY(top + 1.3);
    c.printCenter(q ? clubName : QStringLiteral("Bedømmelseskort"), 10.5);

    c.setFont(kCalibri, 10);
    c.setY(top + 2);
    c.printCenter(QStringLiteral("Sted: ") + show.text("Skue").trimmed(), 10.5);

    c.setFont(kCalibri, 28, Bold);
    c.setY(top + 0.8);
    c.printRight(animal.text("Katalognr"), c.sectionRight());
    c.setFont(kCalibri, 8);
    c.setY(top + 1.1);
    c.printRight(QStringLiteral("Kat.nr."), c.sectionRight());
}

// Fills the card between heading and signature lines. Without the herd-book option the labels are
// still printed, but ear numbers, awarded points and owner are left empty, and the age replaces
// the date of birth and the parents' numbers.
void CardWriter::body(const Row& animal, const Row& breed, const Row& listed, const Row& point,
                      const Judging::PointScheme* scheme)
{
    const double top = c.sectionTop();
    const double left = c.sectionLeft();
    const bool herdBook = options.herdBook;
    // Points are only printed with the herd-book option and when the animal has a point record;
    // otherwise both the column and its total stay blank.
    const bool awarded = herdBook && bool(point);

    c.setFont(kCalibri, 10);
    c.setY(top + 2.2);
    c.printLeft(QStringLiteral("Ungdyr: "), 18.3);
    c.checkBox(animal.flag("Ungdyr"), c.x(), top + 2.2 - 0.3, 0.35);

    const Row group = Rows::lookup(dm.cdsGruppe, "Uniquekey", breed.value("GruppeUQ"));
    const QString groupName = group.text("Gruppe").toLower();
    const bool youngGroup = groupName.contains(QStringLiteral("ungdyrsgruppe"));
    // A young-animal group also counts as a litter group; only the row with the young's ear
    // numbers below is kept for it alone.
    const bool litterGroup = youngGroup || groupName.contains(QStringLiteral("hun med unger"));

    const QString farve = animal.text("Farve");
    // The animal's own colour text takes precedence over the name in the variant list.
    const QString variant = QStringLiteral("Variant: ") + (farve.isEmpty() ? listed.text("Variant") : farve);
    const QString weight = animal.isNull("Vaegt") ? QString() : Regional::plainNumber(animal.value("Vaegt").toDouble());
    const QDate born = animal.date("Foeddato");
    c.setFont(kCalibri, 10);
    // A fixed line height for all the rows down to the total, whatever font a cell uses; it is
    // released again once the total is printed.
    c.setLineHeight(0.6);
    c.gotoXY(left, top + 3);
    const QString klasse = QStringLiteral("Klasse: ") + animal.text("Klasse");
    const QString koen = QStringLiteral("Køn: ") + animal.text("Koen");
    const QString vaegt = QStringLiteral("Vægt: ") + weight + QStringLiteral(" kg.");
    const QString race = QStringLiteral("Race: ") + breed.text("Race");
    const QString left1 = QStringLiteral("V.ø.: ") + (herdBook ? animal.text("Venstreoere") : QString());
    const QString right1 = QStringLiteral("H.ø.: ") + (herdBook ? animal.text("Hojreoere") : QString());
    if (herdBook) {
        // The widths add up to 19.1 cm, as do those of the shorter form below (3 * 2.4 + 11.9) and
        // of the point table, so the blocks line up at the right. Adjust them together.
        c.setTabs(left, {{2.4}, {2.4}, {2.4}, {6.5}, {5.4}});
        c.row({klasse, koen, vaegt, race, QStringLiteral("Faders reg.nr.: ") + animal.text("FarRegnr")});
        c.row({left1, right1,
               QStringLiteral("Født: ") + (born.isValid() ? born.toString(QStringLiteral("dd/MM-yy")) : QString()),
               variant, QStringLiteral("Moders reg.nr.: ") + animal.text("MorRegnr")});
    } else {
        c.setTabs(left, {{2.4}, {2.4}, {2.4}, {11.9}});
        c.row({klasse, koen, vaegt, race});
        // The age is counted up to the show's first day and not to the day of printing. When no
        // age can be worked out, nothing follows the label.
        const auto months = Elements::ageInMonths(born, show.date("FraDato"));
        c.row({left1, right1,
               QStringLiteral("Alder: ") + (months ? QString::number(*months) + QStringLiteral(" mdr.") : QString()),
               variant});
    }

    c.setFont(kCalibri, 12, Bold);
    c.gotoXY(left, top + 4.6);
    c.setTabs(left, {{7.2, Align::Center}, {2.4, Align::Center}, {9.5, Align::Center}});
    c.row({QStringLiteral("Pointskala"), QStringLiteral("Tildelt"), QStringLiteral("Dommerens kommentarer")});

    const CardRows rows = cardRows(animal.text("Klasse"), animal.text("Andreklasser"), scheme);
    // The first heading covers two columns: 4.9 + 2.3 = 7.2 cm, label and maximum. The other two
    // widths match the headings above.
    c.setTabs(left, {{4.9, Align::Left}, {2.3, Align::Center}, {2.4, Align::Center}, {9.5, Align::Center}});
    int count = 0;
    double awardedTotal = 0;
    // Writes one table line and counts it. Every line of the table must go through here, or the
    // padding to nine lines goes wrong.
    const auto line = [&](const QString& label, const QString& maximum, const QString& value, const QString& note) {
        c.setFont(kCalibri, 10);
        c.cell(label);
        c.setFont(kCalibri, 12);
        c.cell(maximum);
        c.cell(value);
        c.cell(note);
        c.newLine();
        ++count;
    };
    for (const CardRow& r : rows.rows) {
        QString value;
        // A null point leaves its cell blank and adds nothing to the total, whereas a stored 0 is
        // printed.
        if (awarded && !r.field.isEmpty() && !point.isNull(r.field)) {
            const double v = point.value(r.field).toDouble();
            awardedTotal += v;
            // A stored number in the user's notation, as on the other printouts; only the totals below are
            // written with a decimal point.
            value = Regional::plainNumber(v);
        }
        line(r.label, r.maximum, value, QString());
    }
    // The extra rows only take lines that are still free, each with its own test. With six
    // categories the blank line is the seventh, the date of birth the eighth and the ear numbers
    // the ninth.
    if (litterGroup) {
        if (count < kCardRows)
            line(QString(), QString(), QString(), QString());
        if (count < kCardRows) {
            const QDate young = animal.date("UngerFoeddato");
            line(QStringLiteral("Unger født d."),
                 young.isValid() ? young.toString(QStringLiteral("dd.MM.yy")) : QString(), QStringLiteral("XXX"),
                 animal.text("UngerFarve"));
        }
        if (youngGroup && count < kCardRows)
            line(QStringLiteral("Unger ørenumre"), QString(), QStringLiteral("XXX"), animal.text("UngerOerenumre"));
    }
    // Empty lines fill the rest of the table so that the total keeps its place.
    while (count < kCardRows)
        line(QString(), QString(), QString(), QString());

    c.setFont(kCalibri, 10, Bold);
    c.cell(QStringLiteral("I alt"));
    c.setFont(kCalibri, 12, Bold);
    c.cell(fixed1(rows.maximumTotal));
    c.cell(awarded ? fixed1(awardedTotal) : QString());
    c.newLine();
    c.setLineHeightFromFont();

    // The owner is named only with the herd-book option. The block stands to the left of the date
    // and judge lines that footer() draws at the same height.
    if (herdBook) {
        const Row owner = Rows::lookup(dm.cdsUdstiller, "Uniquekey", animal.value("UdstillerUQ"));
        c.setFont(kCalibri, 10);
        c.setY(top + 12.3);
        c.printLeft(QStringLiteral("Ejer:"), left);
        c.printLeft((owner.text("Fornavn") + QLatin1Char(' ') + owner.text("Efternavn")).trimmed() +
                        QStringLiteral(" (") + owner.text("Avlernr") + QLatin1Char(')'),
                    left + 1);
        c.setY(top + 12.7);
        c.printLeft(owner.text("Adresse"), left + 1);
        c.setY(top + 13.1);
        c.printLeft(owner.text("Postnr") + QLatin1Char(' ') + owner.text("By"), left + 1);
    }
}

void CardWriter::footer(const Row& animal, const Row& point)
{
    // The footer depends on the point record alone, so it is the same for an animal that did not
    // turn up.
    Q_UNUSED(animal);
    const double top = c.sectionTop();
    const double left = c.sectionLeft();
    c.setFont(kCalibri, 10);
    c.setY(top + 12.3);
    // A point record without a date leaves the date out rather than print the zero date.
    if (point && point.date("Dato").isValid())
        c.printCenter(point.date("Dato").toString(QStringLiteral("dd/MM yyyy")), left + 8.5);
    // The judge's name is printed only with the herd-book option, while the date above needs only
    // a valid date in the point record. Without a record an empty row is used.
    if (options.herdBook) {
        const Row judge = point ? Rows::lookup(dm.cdsDommere, "Uniquekey", point.value("Dommer")) : Row();
        c.printCenter(judge.text("Navn"), left + 14.5);
    }
    // The lines are centred on the texts above and below them: 7.2 to 9.8 has its middle at 8.5,
    // and 10 to 19 at 14.5.
    c.line(left + 7.2, top + 12.5, left + 9.8, top + 12.5);
    c.line(left + 10, top + 12.5, left + 19, top + 12.5);
    c.setY(top + 12.9);
    c.printCenter(QStringLiteral("Dato"), left + 8.5);
    c.printCenter(QStringLiteral("Dommer"), left + 14.5);
}

// An absent animal still gets a card with heading and footer, but a large notice takes the place
// of the body. The point record is looked up once and shared by body and footer; it may be an
// empty row.
void CardWriter::draw(const Row& animal, const Row& breed, const Row& listed, const Judging::PointScheme* scheme)
{
    const Row point = Rows::lookup(dm.cdsPoint, "Katalognr", animal.value("Katalognr"));
    header(animal);
    if (animal.flag("IkkeMoedt")) {
        c.setFont(kCalibri, 72);
        c.setY(c.sectionTop() + 8);
        c.printCenter(QStringLiteral("IKKE MØDT"), (c.sectionLeft() + c.sectionRight()) / 2);
    } else {
        body(animal, breed, listed, point, scheme);
    }
    footer(animal, point);
}

// Stops at the first animal that fails its check, shows the message and returns it in stopped. The
// cards already drawn stay on the canvas, and it is up to the caller what becomes of them.
JudgingCardRun CardWriter::run()
{
    JudgingCardRun result;
    for (const Row& animal : Rows::ordered(dm.cdsDyrList, {"Katalognr", "UdstillerUQ", "Sortering"})) {
        Row breed, listed;
        const Judging::PointScheme* scheme = nullptr;
        const QString failed = check(animal, &breed, &listed, &scheme);
        if (!failed.isEmpty()) {
            result.stopped = failed;
            Dialogs::ShowInformationMessage(failed);
            break;
        }
        // The count of cards drawn so far doubles as the index of the next one, so it must not be
        // raised before the card is placed.
        place(result.cards);
        draw(animal, breed, listed, scheme);
        ++result.cards;
    }
    // Gives the canvas back its whole page, as the last card may have left it limited to one half.
    c.resetSection();
    return result;
}

} // namespace

// The paper choice must agree with place(): A5 lies down for one card and A4 stands for two.
PageSetup judgingCardPageSetup(const JudgingCardOptions& options)
{
    if (options.paper == CardPaper::A5)
        return PageSetup{Paper::A5, Orientation::Landscape, 1, 1, 1, 1};
    return PageSetup{Paper::A4, Orientation::Portrait, 1, 1, 1, 1};
}

// A new writer for each run reads the show, club, schemes and variants afresh, so changes made
// between two printouts are picked up.
JudgingCardRun printJudgingCards(Canvas& canvas, TdmMain& dm, const JudgingCardOptions& options)
{
    CardWriter writer(canvas, dm, options);
    return writer.run();
}

} // namespace Gobelinox::Print
