/*
 * Makes a complete invented rabbit show in the program's own database files, from exhibitors and
 * judges to animals, points, trophies and prizes. makeShow is the whole path: it puts an empty
 * show file in place, lets fillShow fill it, and reopens it for computePrizeTable. fillShow reads
 * the standard into Breed values, builds most rows directly in the datasets' record stores and
 * writes them table by table at the end. The random draws come from generators seeded from the
 * plan, so their number and order are part of the result: one draw more changes everything drawn
 * after it from the same generator. Failures are thrown as Error with a Danish message.
 */
#include "ShowGenerator.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/RecordID.h"
#include "data/FieldNames.h"
#include "data/dmMainDb.h"
#include "data/dmMainSchema.h"
#include "judging/PointRules.h"
#include "prizes/PrizeRun.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <optional>

using namespace Gobelinox::Data;

namespace Gobelinox::Tools {
namespace {

// The length and order of this and the following tables are part of what a seed gives: one more
// name changes the range of the draw and so the names picked.
const char* const kFirstNames[] = {
    "Anne",   "Kirsten",  "Hanne", "Mette",   "Anna",      "Helle",  "Susanne", "Lene",  "Maria", "Marianne",
    "Lone",   "Camilla",  "Pia",   "Louise",  "Charlotte", "Tina",   "Gitte",   "Bente", "Karen", "Inge",
    "Peter",  "Jens",     "Lars",  "Michael", "Henrik",    "Thomas", "Søren",   "Jan",   "Niels", "Christian",
    "Martin", "Jørgen",   "Hans",  "Anders",  "Morten",    "Rasmus", "Poul",    "Ole",   "Erik",  "Kim",
    "Mads",   "Frederik", "Emil",  "Freja",   "Ida",       "Laura",  "Mathias", "Signe", "Asger", "Bjørn"};
const char* const kSurnames[] = {
    "Jensen",    "Nielsen",   "Hansen",    "Pedersen",  "Andersen",   "Christensen", "Larsen",      "Sørensen",
    "Rasmussen", "Jørgensen", "Petersen",  "Madsen",    "Kristensen", "Olsen",       "Thomsen",     "Christiansen",
    "Poulsen",   "Johansen",  "Møller",    "Mortensen", "Knudsen",    "Jakobsen",    "Mikkelsen",   "Frederiksen",
    "Laursen",   "Henriksen", "Lund",      "Schmidt",   "Eriksen",    "Holm",        "Kristiansen", "Clausen",
    "Simonsen",  "Svendsen",  "Andreasen", "Iversen",   "Østergaard", "Jeppesen",    "Vestergaard", "Nissen",
    "Lauridsen", "Kjær",      "Jespersen", "Mogensen",  "Nørgaard",   "Bertelsen",   "Skov",        "Dalgaard"};
const char* const kStreets[] = {"Skovvej",   "Bakkevej",  "Kirkevej",   "Møllevej",     "Engvej",   "Vestergade",
                                "Østergade", "Nørregade", "Søndergade", "Stationsvej",  "Birkevej", "Lærkevej",
                                "Markvej",   "Åvej",      "Granvej",    "Præstevænget", "Skolevej", "Bøgevej",
                                "Kæret",     "Højvangen", "Fasanvej",   "Mosevej",      "Toftevej", "Havrevænget"};
// Postal code and town are drawn as a pair, so that they belong together in an address.
const std::pair<const char*, const char*> kTowns[] = {
    {"8000", "Aarhus C"},   {"5000", "Odense C"},   {"9000", "Aalborg"},    {"6700", "Esbjerg"},
    {"8900", "Randers C"},  {"6000", "Kolding"},    {"8700", "Horsens"},    {"7100", "Vejle"},
    {"7400", "Herning"},    {"4000", "Roskilde"},   {"8800", "Viborg"},     {"4700", "Næstved"},
    {"4200", "Slagelse"},   {"3400", "Hillerød"},   {"4800", "Nykøbing F"}, {"5700", "Svendborg"},
    {"6400", "Sønderborg"}, {"7500", "Holstebro"},  {"9800", "Hjørring"},   {"4600", "Køge"},
    {"6100", "Haderslev"},  {"8600", "Silkeborg"},  {"7700", "Thisted"},    {"9700", "Brønderslev"},
    {"6200", "Aabenraa"},   {"5500", "Middelfart"}, {"4300", "Holbæk"},     {"7800", "Skive"},
    {"5600", "Faaborg"},    {"8500", "Grenaa"},     {"4900", "Nakskov"},    {"6800", "Varde"}};
// An animal of class K gets one of these in Andreklasser, and that text is later handed to
// BuildScoreLayout.
const char* const kProducts[] = {"Tørrede skind", "Beredte skind", "Færdige pelsvarer", "Angora, bearbejdede produkter",
                                 "Øvrige produkter"};
// Compositions of a young-animal group (males,females).
const char* const kGroupSexes[] = {"5,0", "4,1", "3,2", "2,3", "1,4", "0,5", "4,0", "3,1",
                                   "2,2", "1,3", "0,4", "3,0", "2,1", "1,2", "0,3"};
// The ordinary classes, weighted roughly as entries fall at a Danish show: the adult classes dominate. The sale
// class S is small, but its animals are numbered after all others, so a show needs some.
const std::pair<const char*, int> kClassWeights[] = {{"A", 22}, {"B", 22}, {"C", 12}, {"D", 2}, {"E", 8},
                                                     {"F", 8},  {"G", 6},  {"H", 6},  {"I", 4}, {"K", 2},
                                                     {"L", 4},  {"M", 4},  {"S", 3}};

// The tables hold UTF-8, so names with Danish letters must come through here; QLatin1String would
// garble them.
QString text(const char* s) { return QString::fromUtf8(s); }

// Mail addresses keep to plain letters.
QString mailName(const QString& name)
{
    // Lower case comes first, so that the capitals Æ, Ø and Å are caught by the same three
    // replacements: Østergaard becomes oestergaard.
    QString s = name.toLower();
    s.replace(QStringLiteral("æ"), QStringLiteral("ae"));
    s.replace(QStringLiteral("ø"), QStringLiteral("oe"));
    s.replace(QStringLiteral("å"), QStringLiteral("aa"));
    return s;
}

// Takes the array by reference, so that its length is known to the compiler and cannot disagree
// with the table. Each call makes one draw.
template <typename T, size_t N> const T& pick(QRandomGenerator& rng, const T (&items)[N])
{
    return items[rng.bounded(quint32(N))];
}

// Keys in the form NewRecordID makes, from a clock that starts well before the show, so that keys the program
// makes later never meet them.
class KeyMaker
{
public:
    explicit KeyMaker(const QDate& showStart)
        : m_second(StrUtils::RecordSeconds(QDateTime(showStart.addDays(-90), QTime(20, 0))))
    {
    }
    // A key is ten hexadecimal digits for the second, four decimal digits for the counter and the
    // start of a fixed ending, cut to 20 characters in all. The counter has room for 10000 keys a
    // second: key number 10000, counted from 0, takes the next second and starts at 0000 again, so
    // no key of one KeyMaker repeats.
    QString next()
    {
        const qint64 second = m_second + m_count / 10000;
        const int counter = m_count % 10000;
        ++m_count;
        return (QStringLiteral("%1").arg(second, 10, 16, QLatin1Char('0')).toUpper() +
                QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0')) + QStringLiteral("HVXZZZZZZ"))
            .left(20);
    }

private:
    qint64 m_second;
    int m_count = 0;
};

// A row of a dataset's store, filled by field name.
class Row
{
public:
    // Makes room for every field of the store; those not set stay null. The row keeps a reference
    // to the store, so the store must outlive it.
    explicit Row(const RecordStore& store) : m_store(store), m_record(std::make_shared<Record>())
    {
        m_record->values.resize(store.fields().size());
    }
    // The name must be a field of this store, because its index is used directly. Returns the row
    // itself, so that calls can be chained.
    Row& set(const char* field, const QVariant& value)
    {
        const int f = m_store.fieldIndex(QLatin1String(field));
        Q_ASSERT_X(f >= 0, "ShowGenerator", field);
        m_record->values[f] = value;
        return *this;
    }
    Row& flag(const char* field, bool value) { return set(field, flagValue(value)); }
    // The pointer is shared: what is set on the row after this call still reaches the record that
    // the caller took.
    const RecordPtr& record() const { return m_record; }

private:
    const RecordStore& m_store;
    RecordPtr m_record;
};

// An unknown field or a short record gives a null value, which the callers read as empty text, 0
// or false.
QVariant valueOf(const RecordStore& store, const RecordPtr& r, const char* field)
{
    return r->values.value(store.fieldIndex(QLatin1String(field)));
}

// What the generator needs to know of one breed, gathered from five datasets. Elsewhere a breed is
// named by its position in the vector from readStandard, and a variety by its position in
// varieties.
struct Breed
{
    QString key;
    int groupOrder = 0;
    int order = 0;
    bool classQ = false;
    struct Variety
    {
        QString key; // the variant list entry's key, as an animal stores it
        int order = 0;
        bool marked = false, coloured = false, white = false;
    };
    QVector<Variety> varieties;
    // The breed's point schemes in the order of their store. The first serves where none fits the
    // variety.
    QVector<RecordPtr> schemes;
};

// Joins groups, breeds, varieties and schemes in memory. A breed without its group, a variety
// without its breed or list entry, and a scheme without its breed are passed over, so the result
// has no dangling references.
QVector<Breed> readStandard(TdmMain& dm)
{
    const RecordStore& groups = *dm.cdsGruppe.store();
    const RecordStore& breeds = *dm.cdsRacer.store();
    const RecordStore& variants = *dm.cdsVariant.store();
    const RecordStore& list = *dm.cdsVarlist.store();
    const RecordStore& schemes = *dm.cdsRacePoint.store();

    QHash<QString, RecordPtr> groupByKey;
    for (const RecordPtr& g : groups.records())
        groupByKey.insert(valueOf(groups, g, "Uniquekey").toString(), g);
    QHash<QString, RecordPtr> entryByKey;
    for (const RecordPtr& e : list.records())
        entryByKey.insert(valueOf(list, e, "Uniquekey").toString(), e);

    QVector<Breed> result;
    // Positions in result, good only until the breeds without varieties are taken out below, which
    // moves the others.
    QHash<QString, int> breedIndex;
    for (const RecordPtr& b : breeds.records()) {
        const RecordPtr group = groupByKey.value(valueOf(breeds, b, "GruppeUQ").toString());
        if (!group)
            continue;
        Breed breed;
        breed.key = valueOf(breeds, b, "Uniquekey").toString();
        breed.groupOrder = valueOf(groups, group, "Sortering").toInt();
        breed.order = valueOf(breeds, b, "Sortering").toInt();
        breed.classQ = flagIsTrue(valueOf(groups, group, "KlasseQ"));
        breedIndex.insert(breed.key, int(result.size()));
        result << breed;
    }
    for (const RecordPtr& v : variants.records()) {
        const auto it = breedIndex.constFind(valueOf(variants, v, "RaceUQ").toString());
        const RecordPtr entry = entryByKey.value(valueOf(variants, v, "VariantUQ").toString());
        if (it == breedIndex.constEnd() || !entry)
            continue;
        Breed::Variety variety;
        variety.key = valueOf(list, entry, "Uniquekey").toString();
        variety.order = valueOf(variants, v, "Sortering").toInt();
        variety.marked = flagIsTrue(valueOf(list, entry, "Tegnet"));
        variety.coloured = flagIsTrue(valueOf(list, entry, "Farvet"));
        variety.white = flagIsTrue(valueOf(list, entry, "Hvid"));
        result[*it].varieties << variety;
    }
    for (const RecordPtr& s : schemes.records()) {
        const auto it = breedIndex.constFind(valueOf(schemes, s, "RaceUQ").toString());
        if (it != breedIndex.constEnd())
            result[*it].schemes << s;
    }
    // An animal needs a variety: breeds without one cannot be entered.
    result.erase(std::remove_if(result.begin(), result.end(), [](const Breed& b) { return b.varieties.isEmpty(); }),
                 result.end());
    // The callers draw a breed from the list, and a draw needs at least one to choose from.
    if (result.isEmpty())
        throw Error(QStringLiteral("Standarden har ingen racer med varianter."));
    // After this, variety 0 is the one with the lowest order, which is what the litter breeds are
    // given.
    for (Breed& b : result) {
        std::sort(b.varieties.begin(), b.varieties.end(),
                  [](const Breed::Variety& x, const Breed::Variety& y) { return x.order < y.order; });
    }
    return result;
}

// An animal while the show is being built: its record together with what the later steps would
// otherwise have to look up. breed, variety and exhibitor are positions in the vectors of
// fillShow, and the record is the same one that goes into the store.
struct Animal
{
    RecordPtr record;
    int breed = 0;
    int variety = 0;
    QString klasse;
    int exhibitor = 0;
    bool cameToShow = true;
    // Came to the show but gets no row in the points table; drawn only when prizes are planned.
    bool withoutPoints = false;
};

// Draws a number below the sum of the weights and walks the table, taking off each weight passed.
// The weights add up to 103, so a draw of 50 passes A (28 left) and B (6 left) and ends in C,
// whose weight is 12.
QString pickClass(QRandomGenerator& rng)
{
    int total = 0;
    for (const auto& [_, w] : kClassWeights)
        total += w;
    int r = int(rng.bounded(quint32(total)));
    for (const auto& [letter, w] : kClassWeights) {
        if (r < w)
            return QLatin1String(letter);
        r -= w;
    }
    return QStringLiteral("A");
}

// The points of one animal: each category of the breed's scheme gets its maximum less a judge's deductions in
// half points, so that totals fall between about 88 and 97 as they do at a show.
void scoreAnimal(QRandomGenerator& rng, const RecordStore& schemes, const Breed& breed, const Breed::Variety& variety,
                 Row& point)
{
    // The first scheme that shares a mark with the variety wins, so the order of the schemes
    // matters when several fit. Without a match the breed's first scheme is used, and without
    // schemes no category gets points.
    RecordPtr scheme;
    for (const RecordPtr& s : breed.schemes) {
        if ((variety.marked && flagIsTrue(valueOf(schemes, s, "Tegnet"))) ||
            (variety.coloured && flagIsTrue(valueOf(schemes, s, "Farvet"))) ||
            (variety.white && flagIsTrue(valueOf(schemes, s, "Hvid")))) {
            scheme = s;
            break;
        }
    }
    if (!scheme && !breed.schemes.isEmpty())
        scheme = breed.schemes.first();
    double total = 0;
    for (const QString& category : Schema::kSchemeTotalCategories) {
        const int max = scheme ? valueOf(schemes, scheme, category.toLatin1().constData()).toInt() : 0;
        if (max <= 0)
            continue;
        // A maximum of 10 or more loses 0 to 2 points in half-point steps, a smaller one 0 or 0.5.
        // So a maximum of 20 gives 18 to 20.
        const double deduction = std::min(double(max), 0.5 * rng.bounded(max >= 10 ? 5 : 2));
        const double score = max - deduction;
        point.set(category.toLatin1().constData(), score);
        total += score;
    }
    // Without a scored category the total is left empty instead of 0.
    if (total > 0)
        point.set("Samlet", total);
}

const char* const kLitterColours[] = {"Vildtgrå", "Sort", "Hvid", "Blå", "Madagaskar", "Havana", "Gul", "Jerngrå"};
// The trophy's number is added to the name when it is used, so a name drawn twice still gives two
// different trophies.
const char* const kTrophyNames[] = {
    "Bedste dyr",        "Bedste han",           "Bedste hun",       "Bedste ungdyr",    "Bedste ungdomsdyr",
    "Bedste kollektion", "Klubbens vandrepokal", "Formandens pokal", "Bedste opdrætter", "Bedste nye udstiller"};

// The litter groups and their breeds, added to the standard through its datasets so that the data rules give
// them their keys; a group of that name already there is kept. The breeds' keys, doe's first.
std::pair<QString, QString> addLitterGroups(TdmMain& dm)
{
    // An empty key means that no such row exists; the steps below decide on that whether to add
    // one.
    const auto keyOf = [](const Dataset& ds, const char* field, const QString& value) {
        const RecordPtr r = ds.lookup(QLatin1String(field), value);
        return r ? r->values.value(ds.fieldIndex(QStringLiteral("Uniquekey"))).toString() : QString();
    };
    // New groups are numbered on from the highest order found, so they come after those already in
    // the standard.
    int lastOrder = 0;
    for (const RecordPtr& g : dm.cdsGruppe.store()->records())
        lastOrder = std::max(lastOrder, valueOf(*dm.cdsGruppe.store(), g, "Sortering").toInt());
    // Each litter breed made here gets this one variety, so the standard must have it in its list
    // of variants.
    const QString grey = keyOf(dm.cdsVarlist, "Variant", QStringLiteral("Vildtgrå"));
    if (grey.isEmpty())
        throw Error(QStringLiteral("Standarden har ingen variant Vildtgrå."));
    QStringList made;
    // The doe's pair must stay first, since the result is returned in this order. Group and breed
    // names are looked up exactly as spelled: the second group has an s in the middle that its
    // breed has not.
    for (const auto& [groupName, breedName] :
         {std::pair<const char*, const char*>{"Hun med unger", "Hun med kuld"}, {"Ungdyrsgruppe", "Ungdyrgruppe"}}) {
        QString group = keyOf(dm.cdsGruppe, "Gruppe", text(groupName));
        if (group.isEmpty()) {
            Dataset& g = dm.cdsGruppe;
            g.append();
            g.field(QStringLiteral("Gruppe")).setValue(text(groupName));
            g.field(QStringLiteral("Sortering")).setValue(++lastOrder);
            g.field(QStringLiteral("KlasseQ")).setBoolean(false);
            // The new row has its key from append on; it is read here, while the row is still the
            // one being edited.
            group = g.field(QStringLiteral("Uniquekey")).asString();
            g.post();
        }
        QString breed = keyOf(dm.cdsRacer, "Race", text(breedName));
        if (breed.isEmpty()) {
            // No group key is set on the new breed, so the group it belongs to must be the current
            // row of cdsGruppe before append.
            if (!dm.cdsGruppe.locate({QStringLiteral("Uniquekey")}, {group}))
                throw Error(QStringLiteral("Gruppen %1 kan ikke findes.").arg(text(groupName)));
            Dataset& b = dm.cdsRacer;
            b.append();
            b.field(QStringLiteral("Race")).setValue(text(breedName));
            b.field(QStringLiteral("Sortering")).setValue(1);
            breed = b.field(QStringLiteral("Uniquekey")).asString();
            b.post();
            // The same holds one level down: the variety and the scheme below are added under the
            // current breed.
            if (!dm.cdsRacer.locate({QStringLiteral("Uniquekey")}, {breed}))
                throw Error(QStringLiteral("Racen %1 kan ikke findes.").arg(text(breedName)));
            Dataset& v = dm.cdsVariant;
            v.append();
            v.field(QStringLiteral("VariantUQ")).setValue(grey);
            v.post();
            // Judged on a scheme of their own: weight, type, body, fur and condition.
            Dataset& s = dm.cdsRacePoint;
            s.append();
            // With all three marks set, the scheme fits a variety that has any one of them.
            for (const char* k : {"Tegnet", "Farvet", "Hvid"})
                s.field(QLatin1String(k)).setBoolean(true);
            // The maxima add up to 100.
            for (const auto& [category, max] : {std::pair<const char*, int>{"Vaegt", 10},
                                                {"Racepraeg", 20},
                                                {"Kropsform", 30},
                                                {"Pelskval", 20},
                                                {"Kondition", 20}})
                s.field(QLatin1String(category)).setValue(max);
            s.post();
        }
        made << breed;
    }
    // Groups are written before breeds, and breeds before the varieties and schemes that refer to
    // them.
    for (Dataset* ds : {&dm.cdsGruppe, &dm.cdsRacer, &dm.cdsVariant, &dm.cdsRacePoint})
        dm.ApplyUpdates(*ds);
    return {made[0], made[1]};
}

// A plain round badge with a rabbit's head: shapes only, so that it draws without any font.
void writeLogo(const QString& file)
{
    QImage image(240, 200, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be filled before drawing; the corners around
    // the badge stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 70, 40), 8));
    p.setBrush(QColor(235, 245, 225));
    p.drawEllipse(QRectF(24, 4, 192, 192));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 90, 60));
    // The ears come before the head, which then covers their lower ends: the ears reach down to
    // 104 and the head starts at 84.
    p.drawEllipse(QRectF(82, 24, 30, 80));
    p.drawEllipse(QRectF(128, 24, 30, 80));
    p.drawEllipse(QRectF(70, 84, 100, 86));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(95, 110, 12, 12));
    p.drawEllipse(QRectF(133, 110, 12, 12));
    // The painter must let go of the image before it is saved.
    p.end();
    if (!image.save(file, "PNG"))
        throw Error(QStringLiteral("Kan ikke skrive logoet %1").arg(file));
}

} // namespace

// Copies the empty show, the standard and the member file into the folder under the names the
// program works with. Files of those names already there are replaced, and the first copy that
// fails ends the run with an error.
ShowFiles copyShowFiles(const QString& dataFolder, const QString& folder)
{
    ShowFiles files{folder + QStringLiteral("/SKUE.GDB"), folder + QStringLiteral("/STANDARD.GDB"),
                    folder + QStringLiteral("/MEDLEM.FDB")};
    const std::pair<QString, QString> copies[] = {{QStringLiteral("SKUE - TOM.GDB"), files.show},
                                                  {QStringLiteral("STANDARD.GDB"), files.standard},
                                                  {QStringLiteral("MEDLEM.FDB"), files.member}};
    for (const auto& [name, target] : copies) {
        // QFile::copy does not overwrite, so an older file has to go first.
        QFile::remove(target);
        if (!QFile::copy(dataFolder + QLatin1Char('/') + name, target))
            throw Error(QStringLiteral("Kan ikke kopiere %1 til %2").arg(name, target));
        // A copy takes over the permissions of its source; from a read-only original it could not
        // be written to.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
    return files;
}

// Expects an open TdmMain whose show has its own row but no exhibitors or animals yet. The steps
// build on each other: breeds before exhibitors, exhibitors before animals, and the catalogue
// numbers before points and trophies, which refer to them. The prize count is not set here;
// makeShow adds it afterwards.
ShowCounts fillShow(TdmMain& dm, const ShowPlan& plan)
{
    // Each exhibitor brings at least one animal, so 40 exhibitors need 40 animals or more.
    if (plan.exhibitors < 1 || plan.animals < plan.exhibitors || plan.animals > 32767)
        throw Error(QStringLiteral("Mindst én udstiller, mindst ét dyr pr. udstiller og højst 32767 dyr."));
    // The catalogue numbers start at 1 and KeyMaker starts at the same second for the same show
    // date, so a second filling would collide with the first.
    if (!dm.cdsDyr.store()->records().empty() || !dm.cdsUdstiller.store()->records().empty())
        throw Error(QStringLiteral("Skuet har allerede udstillere eller dyr."));

    QRandomGenerator rng(plan.seed);
    QRandomGenerator prizeRng(plan.seed + 7919);
    // Litters and trophies draw from generators of their own, so that the rest of the show stays the same.
    QRandomGenerator litterRng(plan.seed + 104729);
    QRandomGenerator trophyRng(plan.seed + 15485863);
    KeyMaker keys(plan.showStart);
    ShowCounts counts;
    // Everything goes into the change logs and is written table by table below.
    const bool writeThrough = dm.GeneralAfterPostActive;
    dm.GeneralAfterPostActive = false;
    std::pair<QString, QString> litterBreeds;
    // Must come before readStandard, or the breeds added here would be missing from the list
    // below.
    if (plan.litterGroups)
        litterBreeds = addLitterGroups(dm);
    const QVector<Breed> breeds = readStandard(dm);
    // -1 means that there is no such breed to use: litter groups were not asked for, or the breed
    // has no variety and was left out. Animals of classes D and M then keep an ordinary breed.
    int doeBreed = -1, youngBreed = -1;
    for (int b = 0; b < breeds.size(); ++b) {
        if (plan.litterGroups && breeds[b].key == litterBreeds.first)
            doeBreed = b;
        if (plan.litterGroups && breeds[b].key == litterBreeds.second)
            youngBreed = b;
    }
    const auto isLitterBreed = [&](int b) { return b == doeBreed || b == youngBreed; };
    // At least one ordinary breed must be left. With the two litter breeds alone, 2 <= 2 stops
    // here; otherwise the loop that redraws a litter breed for an exhibitor would never end.
    if (breeds.size() <= (doeBreed >= 0) + (youngBreed >= 0))
        throw Error(QStringLiteral("Standarden har ingen racer med varianter."));

    if (!plan.logoFile.isEmpty()) {
        writeLogo(plan.logoFile);
        Dataset& club = dm.cdsForening;
        if (club.isEmpty())
            club.append();
        else
            club.first();
        // A row just appended is in edit state already; only an existing one has to be put there.
        if (!club.editing())
            club.edit();
        // A club name already in the file is kept, while the logo is replaced in any case.
        if (club.field(QStringLiteral("Forening")).asString().trimmed().isEmpty())
            club.field(QStringLiteral("Forening")).setValue(QStringLiteral("Fynsk Kaninavlerforening"));
        club.field(QStringLiteral("Logo")).setValue(plan.logoFile);
        club.post();
        // Written at once, because the club is not among the tables written at the end.
        dm.ApplyUpdates(club);
    }

    // The show itself: every class open.
    Dataset& show = dm.cdsSkue;
    // The empty show file comes with a row for the show, so it is edited and not added.
    show.first();
    show.edit();
    show.field(QStringLiteral("Skue")).setValue(QStringLiteral("Fynsk Kaninudstilling %1").arg(plan.showStart.year()));
    show.field(QStringLiteral("Adresse")).setValue(QStringLiteral("Dyrskuepladsen 1"));
    show.field(QStringLiteral("Postnr")).setValue(QStringLiteral("5000"));
    show.field(QStringLiteral("By")).setValue(QStringLiteral("Odense C"));
    show.field(QStringLiteral("FraDato")).setValue(plan.showStart);
    // The show lasts two days, with delivery the evening before; computePrizeTable works with the
    // second day.
    show.field(QStringLiteral("TilDato")).setValue(plan.showStart.addDays(1));
    show.field(QStringLiteral("AflevDato")).setValue(plan.showStart.addDays(-1));
    show.field(QStringLiteral("AflevFraKl")).setValue(QTime(16, 0));
    show.field(QStringLiteral("AflevTilKl")).setValue(QTime(20, 0));
    for (const QString& k : Schema::kFeeClassLetters)
        show.field(QStringLiteral("Klasse") + k).setBoolean(true);
    show.field(QStringLiteral("KlasseS")).setBoolean(true); // the sale class has no fee of its own, but animals
    // Zero or less leaves the number that is in the file.
    if (plan.stambogId > 0)
        show.field(Col::Skue::StambogID).setValue(plan.stambogId);
    if (plan.prizes) {
        // A and B compete together, A first; the others each on their own (a class without a priority competes
        // only with itself: two classes at one priority would leave the first of them alone). Some minima, youth
        // minima lower.
        show.field(QStringLiteral("PrioA")).setValue(1);
        show.field(QStringLiteral("PrioB")).setValue(2);
        // The youth minimum has the suffix UA: for class A this sets MinA to 94 and MinAUA to 93.
        for (const char* k : {"A", "B", "L"}) {
            show.field(QStringLiteral("Min") + QLatin1String(k)).setValue(94.0);
            show.field(QStringLiteral("Min") + QLatin1String(k) + QStringLiteral("UA")).setValue(93.0);
        }
        show.field(QStringLiteral("MinH")).setValue(94.0);
    }
    show.post();

    // Judges: one for about every 120 animals.
    RecordStore& judges = *dm.cdsDommere.store();
    QStringList judgeKeys;
    // At least two, however small the show: 100 animals give 2 judges, 1200 give 10.
    counts.judges = std::max(2, plan.animals / 120);
    for (int i = 0; i < counts.judges; ++i) {
        Row j(judges);
        const QString key = keys.next();
        j.set("Uniquekey", key)
            .set("Navn", text(pick(rng, kFirstNames)) + QLatin1Char(' ') + text(pick(rng, kSurnames)))
            .set("Tilbaerer", text(pick(rng, kFirstNames)) + QLatin1Char(' ') + text(pick(rng, kSurnames)));
        judges.insert(j.record());
        // The points below choose their judge by position in this list.
        judgeKeys << key;
    }

    // Exhibitors; one in twelve is a youth member.
    RecordStore& exhibitors = *dm.cdsUdstiller.store();
    // An exhibitor while the show is being built. Besides the key it holds what the animals must
    // respect, such as ear marks already used and groups that already have their lead, and the
    // name that trophies need later.
    struct Exhibitor
    {
        QString key;
        bool youth = false;
        QVector<int> breeds; // the breeds the exhibitor keeps
        int animals = 1;
        // The left-ear marks given so far; a mark is unique within one exhibitor, not within the
        // show.
        QSet<QString> marks;
        QSet<QString> leads; // the classes E, F, G in which the exhibitor's group has its lead
        QString winner;      // as a trophy names its winner
    };
    QVector<Exhibitor> owners(plan.exhibitors);
    QSet<int> breederNumbers;
    for (int i = 0; i < plan.exhibitors; ++i) {
        Exhibitor& e = owners[i];
        e.key = keys.next();
        e.youth = rng.bounded(12) == 0;
        // One to three draws. The same breed may come up twice, and the exhibitor's animals then
        // fall on it more often.
        const int kept = 1 + int(rng.bounded(3));
        for (int b = 0; b < kept; ++b) {
            int breed = int(rng.bounded(quint32(breeds.size())));
            // The litter breeds take the class D and M animals only.
            while (isLitterBreed(breed))
                breed = int(rng.bounded(quint32(breeds.size())));
            e.breeds << breed;
        }
        const auto& [postnr, town] = pick(rng, kTowns);
        const QString surname = text(pick(rng, kSurnames));
        const QString first = text(pick(rng, kFirstNames));
        int breeder = 0;
        // Numbers from 1000 to 98999, each used once. There are far more of them than the 32767
        // exhibitors a plan can have at most, so the loop finds a free one.
        do {
            breeder = 1000 + int(rng.bounded(98000));
        } while (breederNumbers.contains(breeder));
        breederNumbers.insert(breeder);
        // Put together here, while the parts of the name are at hand, and cut to 50 characters;
        // the trophies store the winner as text and not as a key.
        e.winner = (first + QLatin1Char(' ') + surname + QStringLiteral(", ") + text(town)).left(50);
        Row r(exhibitors);
        // The position i at the end of the mail name keeps exhibitors with the same name apart.
        r.set("Uniquekey", e.key)
            .set("Efternavn", surname)
            .set("Fornavn", first)
            .set("Adresse", QStringLiteral("%1 %2").arg(text(pick(rng, kStreets))).arg(1 + rng.bounded(120)))
            .set("Postnr", text(postnr))
            .set("By", text(town))
            .set("Telefon", QStringLiteral("%1 %2 %3 %4")
                                .arg(20 + rng.bounded(80))
                                .arg(rng.bounded(100), 2, 10, QLatin1Char('0'))
                                .arg(rng.bounded(100), 2, 10, QLatin1Char('0'))
                                .arg(rng.bounded(100), 2, 10, QLatin1Char('0')))
            .set("eMail", QStringLiteral("%1.%2%3@example.dk").arg(mailName(first), mailName(surname)).arg(i))
            .flag("Ungdomsmedlem", e.youth)
            .set("Avlernr", breeder);
        exhibitors.insert(r.record());
    }
    counts.exhibitors = plan.exhibitors;

    // How many animals each brings: one at least, the rest spread unevenly (a few breeders bring many).
    for (int i = plan.exhibitors; i < plan.animals; ++i) {
        // The smaller of two draws favours the front of the list. Among 100 exhibitors the first
        // gets about 2 percent of these animals and the last about 0.01 percent. The loop starts
        // at the number of exhibitors because each already counts one animal, so the sum is
        // exactly the planned number.
        const quint32 a = rng.bounded(quint32(plan.exhibitors));
        const quint32 b = rng.bounded(quint32(plan.exhibitors));
        ++owners[int(std::min(a, b))].animals;
    }

    RecordStore& animalStore = *dm.cdsDyr.store();
    std::vector<Animal> animals;
    animals.reserve(size_t(plan.animals));
    for (int o = 0; o < plan.exhibitors; ++o) {
        Exhibitor& e = owners[o];
        for (int n = 0; n < e.animals; ++n) {
            Animal a;
            a.exhibitor = o;
            a.breed = e.breeds[int(rng.bounded(quint32(e.breeds.size())))];
            const Breed& breed = breeds[a.breed];
            a.variety = int(rng.bounded(quint32(breed.varieties.size())));
            // A breed of a class-Q group is shown in class Q only, and class Q takes no other breed.
            a.klasse = breed.classQ ? QStringLiteral("Q") : pickClass(rng);
            // The class is drawn first and then decides the breed for D and M, whatever the
            // exhibitor keeps. These breeds use their first variety, since the position drawn
            // above belongs to another breed.
            if (a.klasse == QLatin1String("D") && doeBreed >= 0)
                a.breed = doeBreed, a.variety = 0;
            else if (a.klasse == QLatin1String("M") && youngBreed >= 0)
                a.breed = youngBreed, a.variety = 0;
            // The text is males, then females: "1,0" is a buck, "0,1" a doe and "3,2" a group of
            // five. In class D the animal is the doe with the litter, so it is always a female.
            QString sex;
            if (a.klasse == QLatin1String("M"))
                sex = text(pick(rng, kGroupSexes));
            else if (a.klasse == QLatin1String("D"))
                sex = QStringLiteral("0,1");
            else
                sex = rng.bounded(2) ? QStringLiteral("1,0") : QStringLiteral("0,1");
            // Born between two months and three years before the show: the age check wants a month at least.
            const QDate born = plan.showStart.addMonths(-2).addDays(-int(rng.bounded(1000)));
            // The month of birth followed by three digits: born in March with 245 drawn gives
            // 3245. A mark the exhibitor has already used is drawn again.
            QString mark;
            do {
                mark = QString::number(born.month()) + QString::number(100 + rng.bounded(900));
            } while (e.marks.contains(mark));
            e.marks.insert(mark);
            const bool bought = rng.bounded(50) == 0;
            // An animal of the sale class is for sale.
            const bool forSale = rng.bounded(10) == 0 || a.klasse == QLatin1String("S");
            // A youth member's bought animal gets "OD UA". Trimming takes off the blank that is
            // left when only "OD" applies.
            QString remark = e.youth ? QStringLiteral("UA") : QString();
            if (bought)
                remark = (QStringLiteral("OD ") + remark).trimmed();
            a.cameToShow = rng.bounded(40) != 0;

            Row r(animalStore);
            // The catalogue number is still missing here, since it depends on the order of the
            // finished list. The right ear has the month and the last digit of the year, so March
            // 2024 gives 34. Price and remark stay null when there is nothing to store.
            r.set("Uniquekey", keys.next())
                .set("UdstillerUQ", e.key)
                .set("Sortering", n + 1)
                .set("Klasse", a.klasse)
                .set("RaceUQ", breeds[a.breed].key)
                .set("Variant", breeds[a.breed].varieties[a.variety].key)
                .set("Koen", sex)
                .set("Foeddato", born)
                .set("Venstreoere", mark)
                .set("Hojreoere", QStringLiteral("%1%2").arg(born.month()).arg(born.year() % 10))
                .flag("Ungdomsmedlem", e.youth)
                .flag("Tilsalg", forSale)
                .set("Salgspris", forSale ? QVariant(qlonglong(5000 * (2 + rng.bounded(20)))) : QVariant())
                .flag("Opkoebt", bought)
                .flag("AK", false)
                .set("Bem", remark.isEmpty() ? QVariant() : QVariant(remark))
                .flag("Ankommet", a.cameToShow)
                .flag("IkkePraemieberettiget", false)
                .flag("ManueltKatalognr", false)
                .flag("Stamdyr", false)
                .flag("Ungdyr", a.klasse == QLatin1String("M"))
                .flag("Registreres", false)
                .flag("IkkeMoedt", !a.cameToShow)
                .flag("Erklaering1", false)
                .flag("Erklaering2", false)
                .set("Vaegt", 1.0 + 0.1 * rng.bounded(60));
            if (a.klasse == QLatin1String("K"))
                r.set("Andreklasser", text(pick(rng, kProducts)));
            if (isLitterBreed(a.breed)) {
                // The litter's ears follow the doe's mark: K30-K35.
                const int first = 10 + int(litterRng.bounded(80));
                // Three to eight young for a doe, always five for a group of young animals. With
                // the mark 3245, a first number of 30 and six young, the text is 330-335. The last
                // number is at most 96, so it keeps two digits.
                const int young = a.breed == doeBreed ? 3 + int(litterRng.bounded(6)) : 5;
                r.set("UngerFarve", text(pick(litterRng, kLitterColours)))
                    .set("UngerOerenumre",
                         QStringLiteral("%1%2-%1%3").arg(mark.left(1)).arg(first).arg(first + young - 1));
                // The litter is 21 to 55 days old when the show opens; a group of young animals
                // gets no such date.
                if (a.breed == doeBreed)
                    r.set("UngerFoeddato", plan.showStart.addDays(-21 - int(litterRng.bounded(35))));
            }
            if (plan.prizes) {
                // Each exhibitor's first E, F or G animal leads group 1 of that class; a few show in C as well.
                const bool grouped =
                    a.klasse == QLatin1String("E") || a.klasse == QLatin1String("F") || a.klasse == QLatin1String("G");
                if (grouped) {
                    r.set("Grpnr", 1);
                    // True for the exhibitor's first animal in the class and false for the later
                    // ones, so that each group has exactly one lead.
                    r.flag("Stamdyr", !e.leads.contains(a.klasse));
                    e.leads.insert(a.klasse);
                }
                // Class K must stay out because its product text already lies in Andreklasser,
                // which this would overwrite.
                if (a.klasse != QLatin1String("K") && a.klasse != QLatin1String("Q") && prizeRng.bounded(20) == 0)
                    r.flag("AK", true).set("Andreklasser", QStringLiteral("C"));
                if (prizeRng.bounded(100) == 0)
                    r.flag("IkkePraemieberettiget", true);
                a.withoutPoints = prizeRng.bounded(200) == 0;
            }
            // Shares the record, so the number written through it after sorting is the one that
            // reaches the store.
            a.record = r.record();
            animals.push_back(std::move(a));
        }
    }

    // Catalogue order: group, breed, variety, class, sex, exhibitor, and the sale class after all others, as the
    // catalogue prints it; numbers 1..N along it.
    const int sexField = animalStore.fieldIndex(QStringLiteral("Koen"));
    // False sorts before true, which puts class S last. The breed's position follows its order, so
    // that two breeds with equal order are not mixed. Sex compares as text, so "0,1" comes before
    // "1,0". Animals alike in everything keep the order in which they were made.
    std::stable_sort(animals.begin(), animals.end(), [&](const Animal& x, const Animal& y) {
        const Breed& bx = breeds[x.breed];
        const Breed& by = breeds[y.breed];
        const auto kx = std::make_tuple(x.klasse == QLatin1String("S"), bx.groupOrder, bx.order, x.breed,
                                        bx.varieties[x.variety].order, x.klasse, x.record->values[sexField].toString(),
                                        x.exhibitor);
        const auto ky = std::make_tuple(y.klasse == QLatin1String("S"), by.groupOrder, by.order, y.breed,
                                        by.varieties[y.variety].order, y.klasse, y.record->values[sexField].toString(),
                                        y.exhibitor);
        return kx < ky;
    });
    const int catalogueField = animalStore.fieldIndex(QStringLiteral("Katalognr"));
    for (size_t i = 0; i < animals.size(); ++i) {
        // The animal with number n is at position n - 1 from here on; points and trophies count on
        // that. The number is set before the insert, because the ordered views place the row by
        // it.
        animals[i].record->values[catalogueField] = int(i + 1);
        // In catalogue order every row lands at the end of the catalogue-ordered views.
        animalStore.insert(animals[i].record);
    }
    counts.animals = int(animals.size());

    if (plan.points) {
        RecordStore& points = *dm.cdsPoint.store();
        const int otherClassesField = animalStore.fieldIndex(QStringLiteral("Andreklasser"));
        const RecordStore& schemes = *dm.cdsRacePoint.store();
        for (size_t i = 0; i < animals.size(); ++i) {
            const Animal& a = animals[i];
            // Class I is judged without a card.
            if (!a.cameToShow || a.withoutPoints || !Judging::ClassIsJudged(a.klasse))
                continue;
            Row p(points);
            // The judges share the catalogue in unbroken stretches: with 240 animals and 2 judges
            // the first takes numbers 1 to 120 and the second the rest.
            p.set("Katalognr", int(i + 1))
                .set("Dato", plan.showStart)
                .set("Dommer", judgeKeys[int(i * size_t(judgeKeys.size()) / animals.size())]);
            // Calc names the class for these three only and stays empty for the others, whether or
            // not prizes are planned.
            if (a.klasse == QLatin1String("Q") || a.klasse == QLatin1String("K") || a.klasse == QLatin1String("D"))
                p.set("Calc", a.klasse);
            if (plan.prizes && (a.klasse == QLatin1String("K") || a.klasse == QLatin1String("Q"))) {
                // A product and a pet on the rows the points window shows them with: the product's table by
                // its letter, the pet's six rows with the maxima of the breed's first scheme.
                std::optional<Judging::PointScheme> scheme;
                // Only a pet is scored by a scheme of its breed; for a product, scheme stays empty
                // and the layout is asked for without one.
                if (a.klasse == QLatin1String("Q") && !breeds[a.breed].schemes.isEmpty())
                    scheme = Judging::PointSchemeFromRecord(dm.cdsRacePoint, *breeds[a.breed].schemes.first());
                const std::optional<Judging::ScoreLayout> layout = Judging::BuildScoreLayout(
                    {a.klasse, QString(), a.record->values[otherClassesField].toString()}, scheme ? &*scheme : nullptr);
                double total = 0;
                // A class without a layout skips the loop and gets a row without points.
                for (int row = 0; layout && row < layout->rows.size(); ++row) {
                    const QString field = Judging::StoredField(*layout, row);
                    bool numeric = false;
                    const double maximum = layout->rows[row].maximum.toDouble(&numeric);
                    // Rows that have no field to store in, or whose maximum is not a positive
                    // number, are not scored.
                    if (field.isEmpty() || !numeric || maximum <= 0)
                        continue;
                    // Loses up to 1.5 points from a maximum of 10 or more, and up to 0.5 from a
                    // smaller one.
                    const double score = maximum - 0.5 * prizeRng.bounded(maximum >= 10 ? 4 : 2);
                    p.set(field.toLatin1().constData(), score);
                    total += score;
                }
                if (total > 0)
                    p.set("Samlet", total);
            } else if (plan.prizes && a.klasse == QLatin1String("D")) {
                // A doe with her litter on the four litter fields.
                double total = 0;
                for (const auto& [field, max] : {std::pair<const char*, int>{"Antungerkuld", 20},
                                                 {"Hunkondpleje", 30},
                                                 {"Kuldensartethed", 30},
                                                 {"Ungerkondpleje", 20}}) {
                    // The four maxima add up to 100 and each loses at most 1.5, so a doe's total
                    // lies between 94 and 100.
                    const double score = max - 0.5 * prizeRng.bounded(4);
                    p.set(field, score);
                    total += score;
                }
                p.set("Samlet", total);
            } else {
                // Classes K, Q and D are scored here too when no prizes are planned, by the
                // breed's scheme like the rest.
                scoreAnimal(rng, schemes, breeds[a.breed], breeds[a.breed].varieties[a.variety], p);
            }
            points.insert(p.record());
            ++counts.points;
        }
    }

    if (plan.trophies) {
        // Each animal's total by its number, for the trophies' points.
        std::vector<double> totals(animals.size() + 1, 0.0);
        const RecordStore& points = *dm.cdsPoint.store();
        const int numberField = points.fieldIndex(QStringLiteral("Katalognr"));
        const int totalField = points.fieldIndex(QStringLiteral("Samlet"));
        for (const RecordPtr& p : points.records()) {
            // Slot n holds the total of animal n, and slot 0 is not used. An animal without a
            // points row stays at 0, which the search below takes as not judged.
            const int n = p->values.value(numberField).toInt();
            if (n > 0 && n < int(totals.size()))
                totals[size_t(n)] = p->values.value(totalField).toDouble();
        }
        RecordStore& trophies = *dm.cdsPokal.store();
        // At least three: 600 animals still give 3, 3000 give 10.
        const int count = std::max(3, plan.animals / 300);
        const int n = int(animals.size());
        // A trophy goes to judged animals: the first animal with points from a drawn number on (round the
        // catalogue), and up to two judged animals after it.
        const auto judgedFrom = [&](int number) {
            for (int step = 0; step < n; ++step) {
                // Counts on from the drawn number and starts over after the last: with 10 animals,
                // 9 is followed by 10, 1 and 2. After n steps each animal has been tried once.
                const int candidate = 1 + (number - 1 + step) % n;
                if (totals[size_t(candidate)] > 0)
                    return candidate;
            }
            // Nobody has points, as when the plan asks for none: the drawn animal gets the trophy
            // with 0 points.
            return number;
        };
        for (int t = 0; t < count; ++t) {
            // One to three animals close together in the catalogue, as a group or a best of.
            const int first = judgedFrom(1 + int(trophyRng.bounded(quint32(n))));
            QVector<int> numbers{first};
            const int more = int(trophyRng.bounded(3));
            // Stops at the end of the catalogue or at the first animal without points, so the
            // numbers follow each other without a gap.
            for (int m = 1; m <= more && first + m <= n && totals[size_t(first + m)] > 0; ++m)
                numbers << first + m;
            QStringList typed;
            for (int number : numbers)
                typed << QString::number(number);
            // Now and then typed with other separators: only the first number is read from such a text.
            const bool oddlyTyped = numbers.size() == 3 && trophyRng.bounded(4) == 0;
            // Numbers 12, 13 and 14 become "12;13/14" in the odd form and "12,13,14" in the usual
            // one.
            const QString typedText = oddlyTyped ? typed[0] + QLatin1Char(';') + typed[1] + QLatin1Char('/') + typed[2]
                                                 : typed.join(QLatin1Char(','));
            // The text keeps all three numbers, but sex, points and winner below must agree with
            // the single number that is read from it.
            if (oddlyTyped)
                numbers.resize(1);
            int males = 0, females = 0;
            double sum = 0;
            for (int number : numbers) {
                const QString sex = animals[size_t(number - 1)].record->values[sexField].toString();
                // Reads "3,2" as three males and two females by position, which works because the
                // generator writes one digit on each side of the comma.
                males += sex.left(1).toInt();
                females += sex.mid(2, 1).toInt();
                sum += totals[size_t(number)];
            }
            // The first animal gives the breed and variety, the last one the winner. Neighbours in
            // the catalogue may have different exhibitors, so these need not belong to the same
            // person.
            const Animal& lead = animals[size_t(numbers.first() - 1)];
            const Animal& last = animals[size_t(numbers.last() - 1)];
            Row r(trophies);
            r.set("Sortering", 10 * (t + 1))
                .set("PokalNavn", QStringLiteral("%1 %2").arg(text(pick(trophyRng, kTrophyNames))).arg(t + 1))
                .set("Katalognumre", typedText)
                .set("RaceUQ", breeds[lead.breed].key)
                .set("VariantUQ", breeds[lead.breed].varieties[lead.variety].key)
                .set("Koen", QStringLiteral("%1,%2").arg(males).arg(females))
                .set("Point", sum)
                .set("Vinder", owners[last.exhibitor].winner);
            trophies.insert(r.record());
        }
        counts.trophies = count;
    }

    // Rows that others refer to are written first: an animal names its exhibitor, and a points row
    // names its judge and its animal.
    for (Dataset* ds : {&dm.cdsSkue, &dm.cdsDommere, &dm.cdsUdstiller, &dm.cdsDyr, &dm.cdsPoint, &dm.cdsPokal})
        dm.ApplyUpdates(*ds);
    dm.GeneralAfterPostActive = writeThrough;
    return counts;
}

// Runs the program's own prize computation with nobody at the screen. Its questions are answered
// through DialogSeam, and its day and number come from the two functions passed in. Returns the
// number of rows made and throws if the run did not complete. The show must be filled and open.
int computePrizeTable(TdmMain& dm, const ShowPlan& plan)
{
    // The few animals without points (absent, or left without a card) are let go after the first question.
    const bool seamWasOn = DialogSeam::isEnabled();
    DialogSeam::enable();
    DialogSeam::pushAnswer(Dialogs::mrYes);
    DialogSeam::pushAnswer(Dialogs::mrNo);
    Prizes::PrizeRunResult run;
    try {
        const QDate day = plan.showStart.addDays(1);
        run = Prizes::RunPrizeComputation(
            dm, [day] { return day; }, [] { return 30; });
    } catch (...) {
        // Clears away what this run showed, so that it is not taken for messages of a later one;
        // the normal way out does the same.
        DialogSeam::takeShown();
        if (!seamWasOn)
            DialogSeam::disable();
        throw;
    }
    DialogSeam::takeShown();
    if (!seamWasOn)
        DialogSeam::disable();
    // A run that was broken off has no row count worth returning, so it becomes an error.
    if (!run.completed)
        throw Error(QStringLiteral("Præmieberegningen blev ikke fuldført."));
    return run.rows;
}

// Makes the files, fills the show and, if planned, computes the prizes. With DataFiles::Copied all
// three files are copied to the folder. Otherwise only the show file is made there, and the
// standard and member files are used where they lie, so litter groups are then added to the
// standard in the data folder itself.
ShowCounts makeShow(const QString& dataFolder, const QString& folder, const ShowPlan& plan, ShowFiles* files,
                    DataFiles data)
{
    ShowFiles made;
    if (data == DataFiles::Copied) {
        made = copyShowFiles(dataFolder, folder);
    } else {
        made = {folder + QStringLiteral("/SKUE.GDB"), dataFolder + QStringLiteral("/STANDARD.GDB"),
                dataFolder + QStringLiteral("/MEDLEM.FDB")};
        // Checked before the old show file is removed, so that a wrong data folder leaves an
        // earlier show as it was.
        for (const QString& file : {made.standard, made.member}) {
            if (!QFile::exists(file))
                throw Error(QStringLiteral("Datamappen har ikke filen %1").arg(file));
        }
        QFile::remove(made.show);
        if (!QFile::copy(dataFolder + QStringLiteral("/SKUE - TOM.GDB"), made.show))
            throw Error(QStringLiteral("Kan ikke kopiere SKUE - TOM.GDB til %1").arg(made.show));
        QFile::setPermissions(made.show,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    }
    // Handed out before the databases are opened, so the caller knows the files even if the
    // filling fails. Null means that the caller does not want them.
    if (files)
        *files = made;
    ShowCounts counts;
    {
        // The block ends this TdmMain before the next one opens the same files.
        TdmMain dm;
        dm.store.configure(made.standard, made.member, made.show,
                           DataStore::connectionParams(QStringLiteral("masterkey")));
        dm.OpenDatabase();
        counts = fillShow(dm, plan);
        dm.CloseDatabase();
    }
    if (plan.prizeTable) {
        // A fresh TdmMain reads the show back from the files, so the prizes are computed from what
        // was really stored and not from rows left in memory.
        TdmMain dm;
        dm.store.configure(made.standard, made.member, made.show,
                           DataStore::connectionParams(QStringLiteral("masterkey")));
        dm.OpenDatabase();
        counts.prizes = computePrizeTable(dm, plan);
        dm.CloseDatabase();
    }
    return counts;
}

} // namespace Gobelinox::Tools
