/*
 * Builds a judged show in a real database: the show record, exhibitors, animals with their points,
 * the computed prizes and last the trophies. The order matters, as animals need the exhibitors'
 * keys, points go by catalogue number, and the prize run and the trophies build on both. A table
 * of rows drives the middle part, and a row's place in it decides its catalogue number.
 */
#include "PrintoutShow.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"

#include <optional>

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

void set(Dataset& ds, const char* field, const QVariant& value) { ds.field(QString::fromUtf8(field)).setValue(value); }

// One animal of the table. The texts point at string literals, so a row owns none of them and can
// be passed on by pointer.
struct AnimalRow
{
    // The key in both `animals` and `numbers`.
    const char* name;
    int owner; // 0 Berg, 1 Ida
    const char* breed;
    const char* variant;
    const char* klasse;
    const char* koen;
    double total; // 0: no points
    QDate born;
    // Runs after the common fields are set and may overwrite them; empty when the row needs
    // nothing more.
    std::function<void(Dataset&)> fill;
};

} // namespace

// The base is built bare, so that the numbers from 1 up are free for the animals added here.
PrintoutShow::PrintoutShow() : PrintShow(Bare{})
{
    TdmMain& d = dm();
    {
        EditScope show(d.cdsSkue);
        // These are the six classes the rows below use. The other eight are switched off one by
        // one, so the result does not depend on what the record held before.
        for (const char* k : {"A", "B", "D", "G", "Q", "S"})
            d.cdsSkue.field(QStringLiteral("Klasse") + QString::fromLatin1(k)).setBoolean(true);
        for (const char* k : {"C", "E", "F", "H", "I", "K", "L", "M"})
            d.cdsSkue.field(QStringLiteral("Klasse") + QString::fromLatin1(k)).setBoolean(false);
        // B takes A's place in the priorities, so class A competes on its own and B, D and G together; no
        // minima, so every total in the scales qualifies.
        for (const auto& [k, prio] : {std::pair<const char*, int>{"A", 1}, {"B", 1}, {"D", 2}, {"G", 3}})
            d.cdsSkue.field(QStringLiteral("Prio") + QString::fromLatin1(k)).setValue(prio);
        set(d.cdsSkue, "Adresse", QStringLiteral("Møllevej 3"));
        set(d.cdsSkue, "Postnr", QStringLiteral("4000"));
        show.post();
    }

    // Berg gets all five contact fields. Ida is given no Telefon or eMail, and Holm no eMail or
    // Avlernr, so a printout meets both filled and unfilled ones.
    berg = addExhibitor(QStringLiteral("Berg"), QStringLiteral("Bo"), QStringLiteral("Køge"), [](Dataset& e) {
        set(e, "Adresse", QStringLiteral("Skovvej 12"));
        set(e, "Postnr", QStringLiteral("4600"));
        set(e, "Telefon", QStringLiteral("56 65 12 34"));
        set(e, "eMail", QStringLiteral("bo.berg@example.dk"));
        set(e, "Avlernr", 1234);
    });
    ida = addExhibitor(QStringLiteral("Ødegaard"), QStringLiteral("Ida"), QStringLiteral("Ærøskøbing"), [](Dataset& e) {
        e.field(QStringLiteral("Ungdomsmedlem")).setBoolean(true);
        set(e, "Adresse", QStringLiteral("Østergade 1"));
        set(e, "Postnr", QStringLiteral("5970"));
        set(e, "Avlernr", 4711);
    });
    // Entered, then withdrew every animal: on the lists of everyone, not of those with animals.
    holm = addExhibitor(QStringLiteral("Holm"), QStringLiteral("Åse"), QStringLiteral("Odense C"), [](Dataset& e) {
        set(e, "Adresse", QStringLiteral("Kongensgade 117, 2. tv."));
        set(e, "Postnr", QStringLiteral("5000"));
        set(e, "Telefon", QStringLiteral("12 34 56 78"));
    });

    const char* bk = "Belgisk Kæmpe";
    const char* hermelin = "Hermelin";
    const char* pet = "Kælekanin dværg";
    // On 11 January 2025, the date on the points, the adults are 21 months old and the young just
    // under 7 months.
    const QDate adult(2023, 4, 2), young(2024, 6, 15);
    // Without a price Salgspris is not touched at all, which is different from writing 0. The
    // price is captured by value because the returned function outlives this call.
    const auto forSale = [](std::optional<int> price) {
        return [price](Dataset& a) {
            a.field(QStringLiteral("Tilsalg")).setBoolean(true);
            if (price)
                set(a, "Salgspris", *price);
        };
    };
    // The four elite animals share group number 1, and only G1 is marked as Stamdyr.
    const auto elite = [](bool lead) {
        return [lead](Dataset& a) {
            set(a, "Grpnr", 1);
            a.field(QStringLiteral("Stamdyr")).setBoolean(lead);
        };
    };
    // The catalogue number is the row's place counted from 1: IM is 5, D is 9, G1 is 10 and S2 is
    // 25. A row put in or moved shifts the numbers below it, and with them the animals that the
    // trophies name.
    const AnimalRow rows[] = {
        {"A1", 0, bk, "Vildtgrå", "A", "1,0", 95.0, adult,
         [](Dataset& a) {
             set(a, "Venstreoere", QStringLiteral("K12"));
             set(a, "Hojreoere", QStringLiteral("345"));
             set(a, "FarRegnr", QStringLiteral("DK-1-K10"));
             set(a, "Bem", QStringLiteral("Avlsdyr"));
         }},
        {"A2", 0, bk, "Vildtgrå", "A", "1,0", 95.0, adult, {}},
        {"A3", 0, bk, "Vildtgrå", "A", "1,0", 94.5, adult, {}},
        {"UA", 1, bk, "Vildtgrå", "A", "0,1", 96.0, adult, [](Dataset& a) { set(a, "Bem", QStringLiteral("ua")); }},
        {"IM", 1, bk, "Vildtgrå", "A", "0,1", 0, adult,
         [](Dataset& a) { a.field(QStringLiteral("IkkeMoedt")).setBoolean(true); }},
        {"SalgUdenPris", 0, bk, "Vildtgrå", "B", "1,0", 94.0, young, forSale(std::nullopt)},
        {"B2", 0, bk, "Vildtgrå", "B", "0,1", 93.5, young, {}},
        {"B3", 1, bk, "Vildtgrå", "B", "0,1", 92.0, young, {}},
        {"D", 0, bk, "Vildtgrå", "D", "0,1", 95.5, adult,
         [](Dataset& a) {
             set(a, "UngerFarve", QStringLiteral("Vildtgrå"));
             set(a, "UngerFoeddato", QDate(2024, 11, 2));
             set(a, "UngerOerenumre", QStringLiteral("K30-K35"));
         }},
        {"G1", 0, bk, "Vildtgrå", "G", "1,0", 94.0, adult, elite(true)},
        {"G2", 0, bk, "Vildtgrå", "G", "0,1", 94.0, adult, elite(false)},
        {"G3", 0, bk, "Vildtgrå", "G", "0,1", 93.5, adult, elite(false)},
        {"G4", 0, bk, "Vildtgrå", "G", "0,1", 93.0, adult, elite(false)},
        {"M1", 1, bk, "Mørkgrå", "A", "1,0", 94.5, adult, {}},
        {"M2", 1, bk, "Mørkgrå", "A", "0,1", 93.0, adult, forSale(25000)},
        {"M3", 0, bk, "Mørkgrå", "B", "1,0", 92.5, young, {}},
        {"H1", 1, hermelin, "Sort", "A", "1,0", 95.5, adult, {}},
        {"H2", 1, hermelin, "Sort", "A", "0,1", 94.0, adult, {}},
        {"H3", 0, hermelin, "Sort", "A", "1,0", 94.0, adult, {}},
        {"H4", 0, hermelin, "Sort", "B", "1,0", 93.0, young, {}},
        {"H5", 1, hermelin, "Sort", "B", "0,1", 93.5, young, {}},
        {"Q1", 1, pet, "Alle farver", "Q", "0,1", 90.0, adult,
         [](Dataset& a) {
             set(a, "KaninNavn", QStringLiteral("Trofast"));
             set(a, "Placering", 1);
         }},
        {"Q2", 0, pet, "Alle farver", "Q", "1,0", 88.5, adult,
         [](Dataset& a) {
             set(a, "KaninNavn", QStringLiteral("Snehvid"));
             set(a, "Placering", 2);
         }},
        {"S1", 0, hermelin, "Sort", "S", "1,0", 93.0, young, forSale(20000)},
        {"S2", 1, bk, "Vildtgrå", "S", "0,1", 92.5, young, forSale(15000)},
    };
    // Stops the build when rows are added or removed without changing kAnimals in the header.
    static_assert(std::size(rows) == kAnimals);

    const QString judge = judgeKey();
    int number = 0;
    for (const AnimalRow& r : rows) {
        // Counted before anything can skip the row, so IM uses up number 5 though it gets no
        // points.
        ++number;
        const QString owner = r.owner == 0 ? berg : ida;
        const QString breed = QString::fromUtf8(r.breed);
        // Points into `rows`, which lives until the constructor ends, so the captured pointer
        // stays good.
        const AnimalRow* row = &r;
        const int n = number;
        animals[QString::fromLatin1(r.name)] = addAnimal(
            owner, breed, QString::fromUtf8(r.variant), QString::fromLatin1(r.klasse), number, [row, n](Dataset& a) {
                set(a, "Koen", QString::fromLatin1(row->koen));
                set(a, "Foeddato", row->born);
                // Gives an ear mark from the owner's letter and the number: B2 of Berg gets K7, B3
                // of Ida gets I8. A1 gets its own K12 afterwards from its fill.
                if (a.field(QStringLiteral("Venstreoere")).asString().isEmpty())
                    set(a, "Venstreoere", QStringLiteral("%1%2").arg(row->owner == 0 ? "K" : "I").arg(n));
                if (row->fill)
                    row->fill(a);
            });
        numbers[QString::fromLatin1(r.name)] = number;
        // Only IM has total 0. It must have no points record at all, not one with zeros.
        if (r.total <= 0)
            continue;
        const double total = r.total;
        const bool litter = QLatin1String(r.klasse) == QLatin1String("D");
        // Samlet is stored as given, not summed from the parts. For 95.0 the shortfall is 5, which
        // makes Kropsform 20 - 2 = 18, Pelskval 20 - 1.25 = 18.75 and Pelstaet 9.5.
        addPoints(number, [judge, total, litter](Dataset& p) {
            set(p, "Dommer", judge);
            set(p, "Dato", QDate(2025, 1, 11));
            set(p, "Samlet", total);
            // Class D is judged on other fields. The first three make 19 + 29 + 28.5 = 76.5, and
            // the last takes the rest, 95.5 - 76.5 = 19, so the parts add up to the total.
            if (litter) {
                set(p, "Antungerkuld", 19.0);
                set(p, "Hunkondpleje", 29.0);
                set(p, "Kuldensartethed", 28.5);
                set(p, "Ungerkondpleje", total - 76.5);
                return;
            }
            // The shortfall from 100 spread over the body, the fur and the rest, as a judge deducts.
            const double missing = 100.0 - total;
            set(p, "Kropsform", 20.0 - std::min(2.0, missing / 2));
            set(p, "Pelskval", 20.0 - std::min(1.5, missing / 4));
            set(p, "Pelstaet", 10.0 - 0.5);
        });
    }
    d.CommitTransactions();

    // The real computation; animal 5 has no points, and the office goes on without being asked again.
    const bool seamWasOn = DialogSeam::isEnabled();
    // The answers are queued before the run, as nobody is there to click. Afterwards the seam is
    // switched off only if it was off before, so a test that had it on keeps it.
    DialogSeam::enable();
    DialogSeam::pushAnswer(Dialogs::mrYes);
    DialogSeam::pushAnswer(Dialogs::mrNo);
    // The day comes from prizeDay() and not from the clock, so the prizes are the same whenever
    // the tests run.
    prizes = Prizes::RunPrizeComputation(
        d, [] { return prizeDay(); }, [] { return 30; });
    DialogSeam::takeShown();
    if (!seamWasOn)
        DialogSeam::disable();
    // Stops here with a clear message; otherwise each printout test would fail later on an empty
    // prize table.
    if (!prizes.completed || prizes.rows == 0)
        throw Error(QStringLiteral("fixture: the prize computation gave no prize table"));
    d.CommitTransactions();

    // The numbers are those of the rows above: 1 to 3 are A1 to A3, 4 is UA, and 12, 15 and 18 are
    // G3, M2 and H2. The three texts also try different separators.
    const std::pair<const char*, const char*> trophies[] = {
        {"Bedste gruppe", "1,2,3"}, {"Bedste ungdomsdyr", "4"}, {"Skuets vandrepokal", "12;15/18"}};
    for (const auto& [name, typed] : trophies) {
        // Typed, so that the trophy rule fills the winner, breed, sex count and points.
        EditScope trophy(d.cdsPokal, EditScope::Append);
        set(d.cdsPokal, "PokalNavn", QString::fromUtf8(name));
        d.cdsPokal.field(QStringLiteral("Katalognumre")).setText(QString::fromUtf8(typed));
        trophy.post();
    }
    d.CommitTransactions();
}
