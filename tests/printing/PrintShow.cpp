/*
 * Builds a show with known contents for the printout tests: show and club data, one judge, two
 * extra groups with a breed each, three exhibitors, eleven animals, and points for three of them.
 * The Bare constructor fills in only the show, the club and the judge; the default one runs it
 * first and adds the rest through the add helpers. These share the data module's datasets and
 * depend on the current row, so a parent is located before its child is appended. Groups therefore
 * come before breeds, breeds before variants and schemes, and exhibitors before animals.
 */
#include "PrintShow.h"

#include "common/Errors.h"

using namespace Gobelinox;
using namespace Gobelinox::Data;

namespace {

// Stops the setup at the first missing row. Without it a helper would go on with whatever row was
// current and hang the new record on the wrong parent.
void require(bool ok, const char* what)
{
    if (!ok)
        throw Error(QStringLiteral("fixture: ") + QString::fromUtf8(what));
}

// Turns a readable name into the Uniquekey of its record. A name that is not found gives an empty
// string and no exception.
QString keyOf(const Dataset& ds, const QString& field, const QString& value)
{
    const RecordPtr r = ds.lookup(field, value);
    return r ? r->values.value(ds.fieldIndex(QStringLiteral("Uniquekey"))).toString() : QString();
}

// Writes to the current row, so it belongs between append() or edit() and post().
void set(Dataset& ds, const char* field, const QVariant& value) { ds.field(QString::fromUtf8(field)).setValue(value); }

} // namespace

PrintShow::PrintShow(Bare)
{
    // Comes first, as everything below works on rows of the opened show.
    m_show.open();
    TdmMain& d = dm();

    d.cdsSkue.first();
    d.cdsSkue.edit();
    set(d.cdsSkue, "Skue", QStringLiteral("Roskilde Hallen "));
    set(d.cdsSkue, "NavnPaaSkue", QStringLiteral("Sjællandsk Vinterskue"));
    set(d.cdsSkue, "By", QStringLiteral("Roskilde"));
    set(d.cdsSkue, "FraDato", QDate(2025, 1, 11));
    set(d.cdsSkue, "TilDato", QDate(2025, 1, 12));
    set(d.cdsSkue, "Forside1", QStringLiteral("Velkommen til årets skue"));
    set(d.cdsSkue, "Forside2", QStringLiteral("God fornøjelse\r\nSkueudvalget"));
    // These cover the Klasse letters of the animals in the default constructor: A, B, D, K, M, Q
    // and S.
    for (const char* k : {"A", "B", "D", "K", "M", "Q", "S"})
        d.cdsSkue.field(QStringLiteral("Klasse") + QString::fromLatin1(k)).setBoolean(true);
    // Switched off explicitly, so the result does not hang on what the show had set before.
    for (const char* k : {"C", "E", "F", "G", "H", "I", "L"})
        d.cdsSkue.field(QStringLiteral("Klasse") + QString::fromLatin1(k)).setBoolean(false);
    d.cdsSkue.post();

    d.cdsForening.first();
    d.cdsForening.edit();
    set(d.cdsForening, "Forening", QStringLiteral(" Roskilde Kaninavlerforening "));
    d.cdsForening.post();

    d.cdsDommere.append();
    set(d.cdsDommere, "Navn", QStringLiteral("Søren Ørum"));
    // The key is there once the row is appended, without being set here. It is kept so that points
    // can name this judge.
    m_judge = d.cdsDommere.field(QStringLiteral("Uniquekey")).asString();
    d.cdsDommere.post();
}

// The delegated constructor has finished when this body starts, so the show is open and m_judge is
// filled. The order of the calls matters: later ones take keys returned by earlier ones, and the
// animals' sort order follows the call order.
PrintShow::PrintShow() : PrintShow(Bare{})
{
    // The litter groups, each with a breed of its own; the young animals' breed is judged on a scheme.
    const QString litter = addGroup(QStringLiteral("Hun med unger"), 30, false);
    const QString young = addGroup(QStringLiteral("Ungdyrsgruppe"), 31, false);
    const QString doeBreed = addBreed(litter, QStringLiteral("Hun med kuld"));
    const QString youngBreed = addBreed(young, QStringLiteral("Ungdyr"));
    addVariant(doeBreed, listKey(QStringLiteral("Vildtgrå")));
    addVariant(youngBreed, listKey(QStringLiteral("Vildtgrå")));
    // The maxima add up to 100: 10 + 20 + 30 + 20 + 20. Pelstaet and Farve, which number 1 has
    // points for, are not set in this scheme.
    addScheme(youngBreed, {{"Vaegt", 10}, {"Racepraeg", 20}, {"Kropsform", 30}, {"Pelskval", 20}, {"Kondition", 20}});

    const QString berg = addExhibitor(QStringLiteral("Berg"), QStringLiteral("Bo"), QStringLiteral("Køge"));
    const QString ida = addExhibitor(QStringLiteral("Ødegaard"), QStringLiteral("Ida"), QStringLiteral("Ærøskøbing"));
    const QString sælger = addExhibitor(QStringLiteral("Holm"), QStringLiteral("Åse"), QStringLiteral("Odense"),
                                        [](Dataset& e) { set(e, "Telefon", QStringLiteral("12 34 56 78")); });

    // Apart from the two breeds added above, the breeds and variants named from here on must
    // already be in the opened show, since the animals only look up their keys.
    const QString giant = QStringLiteral("Belgisk Kæmpe");
    const QString grey = QStringLiteral("Vildtgrå");
    // The map leads from a short name to the Uniquekey of the posted row, so a test can reach an
    // animal without knowing its key. This first one has the most fields filled in.
    animals["A1"] = addAnimal(berg, giant, grey, QStringLiteral("A"), 1, [](Dataset& a) {
        set(a, "Foeddato", QDate(2022, 3, 1));
        set(a, "Venstreoere", QStringLiteral("K12"));
        set(a, "Hojreoere", QStringLiteral("345"));
        set(a, "Vaegt", 6.5);
        set(a, "FarRegnr", QStringLiteral("DK-1-K10"));
        set(a, "MorRegnr", QStringLiteral("DK-1-K11"));
        a.field(QStringLiteral("AK")).setBoolean(true);
        set(a, "Andreklasser", QStringLiteral("C"));
        set(a, "Bem", QStringLiteral("Avlsdyr"));
    });
    animals["IM"] = addAnimal(berg, giant, grey, QStringLiteral("B"), 2, [](Dataset& a) {
        set(a, "Venstreoere", QStringLiteral("K13"));
        // Marked IkkeMoedt and still given points further down, so both conditions meet in one
        // animal.
        a.field(QStringLiteral("IkkeMoedt")).setBoolean(true);
    });
    animals["Pris"] = addAnimal(ida, giant, grey, QStringLiteral("A"), 3, [](Dataset& a) {
        set(a, "Foeddato", QDate(2024, 1, 20));
        set(a, "Venstreoere", QStringLiteral("I7"));
        // For sale with a price; number 4 below is for sale without one.
        a.field(QStringLiteral("Tilsalg")).setBoolean(true);
        set(a, "Salgspris", 15000);
    });
    animals["S"] = addAnimal(ida, giant, grey, QStringLiteral("A"), 4, [](Dataset& a) {
        set(a, "Venstreoere", QStringLiteral("I8"));
        a.field(QStringLiteral("Tilsalg")).setBoolean(true);
        set(a, "Bem", QStringLiteral("ua opdræt"));
    });
    // Andreklasser holds a longer text here, where number 1 has a single letter.
    animals["K"] = addAnimal(ida, giant, grey, QStringLiteral("K"), 5,
                             [](Dataset& a) { set(a, "Andreklasser", QStringLiteral("X-produkt")); });
    // Mørkgrå: the first animal has no points, the second has; the variant shows no judge.
    animals["M1"] = addAnimal(berg, giant, QStringLiteral("Mørkgrå"), QStringLiteral("A"), 6,
                              [](Dataset& a) { set(a, "Venstreoere", QStringLiteral("K20")); });
    animals["M2"] = addAnimal(berg, giant, QStringLiteral("Mørkgrå"), QStringLiteral("A"), 7,
                              [](Dataset& a) { set(a, "Venstreoere", QStringLiteral("K21")); });
    animals["Q"] = addAnimal(ida, QStringLiteral("Kælekanin dværg"), QStringLiteral("Alle farver"), QStringLiteral("Q"),
                             8, [](Dataset& a) {
                                 set(a, "KaninNavn", QStringLiteral("Trofast"));
                                 set(a, "Placering", 1);
                             });
    animals["D"] = addAnimal(berg, QStringLiteral("Hun med kuld"), grey, QStringLiteral("D"), 9, [](Dataset& a) {
        set(a, "UngerFarve", QStringLiteral("Grå"));
        set(a, "UngerFoeddato", QDate(2024, 11, 2));
        set(a, "UngerOerenumre", QStringLiteral("K30-K35"));
    });
    // Unlike number 9, this one has no UngerFoeddato, so a missing date is covered as well.
    animals["Unger"] = addAnimal(ida, QStringLiteral("Ungdyr"), grey, QStringLiteral("M"), 10, [](Dataset& a) {
        set(a, "UngerFarve", QStringLiteral("Sort"));
        set(a, "UngerOerenumre", QStringLiteral("I40-I44"));
    });
    // The only animal of the third exhibitor, in class S: it has a price but no Tilsalg set here.
    animals["Salg"] = addAnimal(sælger, QStringLiteral("Hermelin"), QStringLiteral("Sort"), QStringLiteral("S"), 11,
                                [](Dataset& a) { set(a, "Salgspris", 20000); });

    // Ida became a youth member after she entered: her rows carry no UA of their own.
    editExhibitor(ida, [](Dataset& e) {
        e.field(QStringLiteral("Ungdomsmedlem")).setBoolean(true);
        set(e, "Avlernr", 4711);
        set(e, "Adresse", QStringLiteral("Østergade 1"));
        set(e, "Postnr", QStringLiteral("5970"));
    });

    // A lambda cannot capture a data member by its name, so the key goes through a local that each
    // of the three copies.
    const QString judge = m_judge;
    // Number 1 gets every part: 4.5 + 14 + 33.5 + 9.5 + 9 + 18.5 + 5 = 94, the figure in Samlet.
    // The total is written by hand, so a changed part needs a changed Samlet.
    addPoints(1, [judge](Dataset& p) {
        set(p, "Dommer", judge);
        set(p, "Dato", QDate(2025, 1, 11));
        const std::pair<const char*, double> awarded[] = {{"Vaegt", 4.5},    {"Racepraeg", 14.0}, {"Kropsform", 33.5},
                                                          {"Pelstaet", 9.5}, {"Pelskval", 9.0},   {"Farve", 18.5},
                                                          {"Kondition", 5.0}};
        for (const auto& [f, v] : awarded)
            set(p, f, v);
        set(p, "Samlet", 94.0);
    });
    // Numbers 2 and 7 get a total alone; their part fields are not set.
    addPoints(2, [judge](Dataset& p) {
        set(p, "Dommer", judge);
        set(p, "Samlet", 90.5);
    });
    addPoints(7, [judge](Dataset& p) {
        set(p, "Dommer", judge);
        set(p, "Samlet", 93.5);
    });
}

QString PrintShow::groupKey(const QString& name) { return keyOf(m_show.dm().cdsGruppe, "Gruppe", name); }
QString PrintShow::breedKey(const QString& name) { return keyOf(m_show.dm().cdsRacer, "Race", name); }
QString PrintShow::listKey(const QString& variant) { return keyOf(m_show.dm().cdsVarlist, "Variant", variant); }

QString PrintShow::addGroup(const QString& name, int sortering, bool classQ)
{
    Dataset& g = dm().cdsGruppe;
    g.append();
    set(g, "Gruppe", name);
    set(g, "Sortering", sortering);
    g.field(QStringLiteral("KlasseQ")).setBoolean(classQ);
    // Read before post(), while the new row is sure to be the current one. The other add helpers
    // that return a key do the same.
    const QString key = g.field(QStringLiteral("Uniquekey")).asString();
    g.post();
    return key;
}

QString PrintShow::addBreed(const QString& group, const QString& name)
{
    // The group's key is not written into the breed here; the link comes from the group row being
    // current when the breed is appended.
    require(dm().cdsGruppe.locate({QStringLiteral("Uniquekey")}, {group}), "group");
    Dataset& b = dm().cdsRacer;
    b.append();
    set(b, "Race", name);
    const QString key = b.field(QStringLiteral("Uniquekey")).asString();
    b.post();
    return key;
}

void PrintShow::addVariant(const QString& breed, const QString& list)
{
    // GruppeUQ in the breed's record tells which group to go to. The group row is made current
    // first and the breed row second, because moving to another group afterwards could leave a
    // different breed current, and the variant would go in under that one.
    const RecordPtr r = dm().cdsRacer.lookup(QStringLiteral("Uniquekey"), breed);
    require(bool(r), "breed");
    require(
        dm().cdsGruppe.locate({QStringLiteral("Uniquekey")}, {r->values.value(dm().cdsRacer.fieldIndex("GruppeUQ"))}),
        "group of breed");
    require(dm().cdsRacer.locate({QStringLiteral("Uniquekey")}, {breed}), "breed row");
    Dataset& v = dm().cdsVariant;
    v.append();
    set(v, "VariantUQ", list);
    v.post();
}

void PrintShow::addScheme(const QString& breed, const QMap<QString, int>& maxima)
{
    // The same walk as in addVariant(), group first and then breed, so that the scheme lands under
    // the right breed.
    const RecordPtr r = dm().cdsRacer.lookup(QStringLiteral("Uniquekey"), breed);
    require(bool(r), "breed");
    require(
        dm().cdsGruppe.locate({QStringLiteral("Uniquekey")}, {r->values.value(dm().cdsRacer.fieldIndex("GruppeUQ"))}),
        "group of breed");
    require(dm().cdsRacer.locate({QStringLiteral("Uniquekey")}, {breed}), "breed row");
    Dataset& s = dm().cdsRacePoint;
    s.append();
    for (const char* k : {"Tegnet", "Farvet", "Hvid"})
        s.field(QString::fromLatin1(k)).setBoolean(true);
    // The map's keys are field names, so the caller decides which maxima the row gets; a field not
    // named is left as append() made it.
    for (auto it = maxima.constBegin(); it != maxima.constEnd(); ++it)
        s.field(it.key()).setValue(it.value());
    s.post();
}

QString PrintShow::addExhibitor(const QString& last, const QString& first, const QString& town, const Fill& fill)
{
    Dataset& e = dm().cdsUdstiller;
    e.append();
    set(e, "Efternavn", last);
    set(e, "Fornavn", first);
    set(e, "By", town);
    // Runs after the fixed fields, so it can add to them or replace them. An empty function is
    // skipped.
    if (fill)
        fill(e);
    const QString key = e.field(QStringLiteral("Uniquekey")).asString();
    e.post();
    return key;
}

// Changes a row that is already posted. Here fill is called without a check, so the caller must
// pass a real function.
void PrintShow::editExhibitor(const QString& key, const Fill& fill)
{
    Dataset& e = dm().cdsUdstiller;
    require(e.locate({QStringLiteral("Uniquekey")}, {key}), "exhibitor");
    e.edit();
    fill(e);
    e.post();
}

QString PrintShow::addAnimal(const QString& exhibitor, const QString& breed, const QString& variant,
                             const QString& klasse, int number, const Fill& fill)
{
    // As with a breed and its group, the animal belongs to the exhibitor that is current when it
    // is appended.
    require(dm().cdsUdstiller.locate({QStringLiteral("Uniquekey")}, {exhibitor}), "exhibitor");
    Dataset& a = dm().cdsDyr;
    // m_sortering goes up by one per animal, so the sort order is the order of the calls, whatever
    // number says. Koen is the same for all unless fill, which runs last, sets another value.
    a.append();
    set(a, "RaceUQ", breedKey(breed));
    set(a, "Variant", listKey(variant));
    set(a, "Klasse", klasse);
    set(a, "Koen", QStringLiteral("0,1"));
    set(a, "Sortering", m_sortering++);
    set(a, "Katalognr", number);
    if (fill)
        fill(a);
    const QString key = a.field(QStringLiteral("Uniquekey")).asString();
    a.post();
    return key;
}

// Points are tied to an animal by the catalogue number alone, so no parent row is located first.
// The number should be one passed to addAnimal(); it is not checked here, and fill must not be
// empty.
void PrintShow::addPoints(int number, const Fill& fill)
{
    Dataset& p = dm().cdsPoint;
    p.append();
    set(p, "Katalognr", number);
    fill(p);
    p.post();
}
