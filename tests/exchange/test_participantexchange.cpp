// The participants window's exchange: the import's rules as tables (breeder numbers, names, matching, topping
// up, every problem found before a write), the take-over's table of fields and its bought-in rule on embedded
// Firebird, and the flows against the simulator, every failure leaving the step and the show as they were.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "common/Dialogs.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"
#include "exchange/EntrySystem.h"
#include "exchange/HerdBook.h"
#include "exchange/Json.h"
#include "exchange/ParticipantExchange.h"
#include "exchange/WebClient.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using namespace Gobelinox;
using namespace Gobelinox::Exchange;
using json = nlohmann::ordered_json;

namespace {

// Joins problem lists for failure output, and splits a dialog's text into lines in the fault test;
// the dialog texts compared below use the same CRLF.
const QString kBreak = QStringLiteral("\r\n");

// ------------------------------------------------------------------------------------------------ rules

TEST(EntryImport, BreederNumberOnlyWhenItsTextIsTheNumber)
{
    // The text has to be exactly how the number is written: 0012, +12 and " 12" would all read as
    // 12 but give 0. -5 is written exactly so and still gives 0, so the number must also be
    // positive. 0 is the answer for "no breeder number", which is why "0" and "" cannot be told
    // apart.
    struct Case
    {
        const char* text;
        int number;
    } cases[] = {{"1234", 1234}, {"0012", 0}, {"12", 12}, {"0", 0}, {"", 0},
                 {"-5", 0},      {"12a", 0},  {"+12", 0}, {"1", 1}, {" 12", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(entryBreederNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

// Number and breeder number are read as Latin-1, the rest as UTF-8 so that Danish letters survive.
// Two participants made with the defaults share address and postcode and have no breeder number,
// so the import sees them as one exhibitor; give an address of its own to a participant that must
// stand alone.
EntryParticipant participant(const char* nr, const char* navn, const char* adresse = "Vej 1",
                             const char* postBy = "5000 Odense C", const char* avlernummer = "")
{
    EntryParticipant p;
    p.autoNr = QString::fromLatin1(nr);
    p.navn = QString::fromUtf8(navn);
    p.adresse = QString::fromUtf8(adresse);
    p.postBy = QString::fromUtf8(postBy);
    p.avlernummer = QString::fromLatin1(avlernummer);
    return p;
}

TEST(EntryImport, NamesPostcodesAndPhones)
{
    // The last word is the last name and everything before it the first name, so a single word
    // leaves the first name empty. The postcode ends at the first space: "  8000   Aarhus  C "
    // gives "8000" and "Aarhus  C", trimmed at the ends but with the double space inside kept. The
    // phone is the first that is not blank of mobile, telephone and landline, trimmed.
    struct Case
    {
        const char* navn;
        const char* postBy;
        const char* mobil;
        const char* telefon;
        const char* fast;
        const char* fornavn;
        const char* efternavn;
        const char* postnr;
        const char* by;
        const char* phone;
    } cases[] = {
        {"Hansen", "5000 Odense C", "", "", "", "", "Hansen", "5000", "Odense C", ""},
        {"Jens Peter Hansen", "5000", "21", "33", "44", "Jens Peter", "Hansen", "5000", "", "21"},
        {"  Jens   Hansen ", "  8000   Aarhus  C ", "  ", "33", "44", "Jens", "Hansen", "8000", "Aarhus  C", "33"},
        {"Ib Ås", "", "", " ", " 44 ", "Ib", "Ås", "", "", "44"},
        {"", "9000 Aalborg", "", "", "", "", "", "9000", "Aalborg", ""},
    };
    for (const Case& c : cases) {
        EntryParticipant p = participant("1", c.navn, "Vej 1", c.postBy);
        p.mobilTlf = QString::fromLatin1(c.mobil);
        p.telefon = QString::fromLatin1(c.telefon);
        p.fastTlf = QString::fromLatin1(c.fast);
        const NewExhibitor e = newExhibitor(p);
        SCOPED_TRACE(c.navn);
        EXPECT_EQ(e.fornavn, QString::fromUtf8(c.fornavn));
        EXPECT_EQ(e.efternavn, QString::fromUtf8(c.efternavn));
        EXPECT_EQ(e.postnr, QString::fromLatin1(c.postnr));
        EXPECT_EQ(e.by, QString::fromLatin1(c.by));
        EXPECT_EQ(e.telefon, QString::fromLatin1(c.phone));
    }
}

TEST(TakeOver, BoughtInWhenTheRightEarNamesAnotherBreeder)
{
    // An animal is bought in when the exhibitor has a positive breeder number and the right ear
    // holds a text that is not that number. Nothing to compare with (0, -3, no value, an empty
    // ear) means not bought in. "01234" counts as 1234, while "V123" is no number at all and so
    // names somebody else.
    struct Case
    {
        QVariant avlernr;
        const char* hojreoere;
        bool bought;
    } cases[] = {{1234, "1234", false}, {987, "1234", true},  {0, "1234", false}, {QVariant(), "1234", false},
                 {1234, "", false},     {1234, "V123", true}, {-3, "12", false},  {1234, "01234", false}};
    for (const Case& c : cases)
        EXPECT_EQ(boughtIn(c.avlernr, QString::fromLatin1(c.hojreoere)), c.bought)
            << c.avlernr.toString().toStdString() << " " << c.hojreoere;
}

// The import worked out on hand-made participants against a small standard of its own, with the real show's
// columns to fit.
class ImportPlanning : public ::testing::Test
{
protected:
    // The dialog seam goes on before the show is opened. The standard is kept tiny: B1 is an
    // ordinary breed with variants V1 and V2, BQ has the flag set and is the one breed here that
    // class Q fits.
    void SetUp() override
    {
        DialogSeam::enable();
        show.open();
        breeds = {LocalBreed{
                      QStringLiteral("B1"),
                      QStringLiteral("Angora"),
                      false,
                      {{QStringLiteral("Hvid"), QStringLiteral("V1")}, {QStringLiteral("Sort"), QStringLiteral("V2")}}},
                  LocalBreed{QStringLiteral("BQ"),
                             QStringLiteral("Kæledyr"),
                             true,
                             {{QStringLiteral("Blandet"), QStringLiteral("V3")}}}};
    }
    void TearDown() override
    {
        // The show is closed while the seam is still on, in the reverse order of SetUp.
        show.close();
        DialogSeam::disable();
    }
    ImportPlan plan(const QList<EntryParticipant>& list)
    {
        return planImport(list, breeds, show.dm().cdsUdstiller, show.dm().cdsDyr);
    }
    // The count is a QVariant so that a case can give a number, a text or no value, as a fetched
    // group might.
    static EntryGroup group(const char* race, const char* klasse, const char* variant, QVariant antal)
    {
        return EntryGroup{QString::fromUtf8(race), QString::fromUtf8(klasse), QString::fromUtf8(variant), antal};
    }
    // How many animals each exhibitor gets, in the plan's order.
    static QList<int> animalsPerExhibitor(const ImportPlan& p)
    {
        // Sized by the exhibitors and not by the animals, so an exhibitor without animals shows as
        // 0. An animal's exhibitor field is an index into the plan's list of exhibitors, which is
        // what makes it usable as an index here.
        QList<int> counts(p.exhibitors.size(), 0);
        for (const NewAnimal& a : p.animals)
            ++counts[a.exhibitor];
        return counts;
    }
    ShowFixture show;
    QList<LocalBreed> breeds;
};

TEST_F(ImportPlanning, MatchingByBreederNumberOrByAddress)
{
    struct Case
    {
        const char* name;
        QList<EntryParticipant> participants;
        QList<int> animals; // per exhibitor made
    };
    // Takes the participant by value, so the helper's temporary can be given groups and passed
    // straight into the table.
    const auto with = [](EntryParticipant p, QList<EntryGroup> groups) {
        p.groups = groups;
        return p;
    };
    // The two groups differ in both variant and class, so they never top each other up: merged
    // into one exhibitor they give 1 + 2 = 3 animals, kept apart 1 and 2. With equal groups a
    // merge would give 2, and the table could not show that both participants' groups had been
    // used.
    const EntryGroup one = group("Angora", "A - Voksen", "Hvid", 1);
    const EntryGroup two = group("Angora", "B - Ungdyr", "Sort", 2);
    const Case cases[] = {
        {"same breeder number: one exhibitor with the groups of both",
         {with(participant("1", "Jens Hansen", "Vej 1", "5000", "1001"), {one}),
          with(participant("2", "J. Hansen", "Andet sted 9", "6000", "1001"), {two})},
         {3}},
        {"0012 is no breeder number: matched by address and postcode, without regard to case",
         {with(participant("1", "Jens Hansen", "Vej 1", "5000 Odense"), {one}),
          with(participant("2", "Ib Hansen", "VEJ 1", "5000 odense", "0012"), {two})},
         {3}},
        {"no breeder number, no address and no postcode: never matched",
         {with(participant("1", "Jens Hansen", "", ""), {one}), with(participant("2", "Ib Olsen", " ", ""), {two})},
         {1, 2}},
        {"a breeder number is never matched by address",
         {with(participant("1", "Jens Hansen", "Vej 1", "5000", "5"), {one}),
          with(participant("2", "Ib Hansen", "Vej 1", "5000", "6"), {two})},
         {1, 2}},
        {"another postcode is another exhibitor",
         {with(participant("1", "Jens Hansen", "Vej 1", "5000"), {one}),
          with(participant("2", "Ib Hansen", "Vej 1", "5200"), {two})},
         {1, 2}},
        {"without a breeder number the address finds an exhibitor that has one",
         {with(participant("1", "Jens Hansen", "Vej 1", "5000", "77"), {one}),
          with(participant("2", "Ib Hansen", "Vej 1", "5000"), {two})},
         {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan p = plan(c.participants);
        EXPECT_TRUE(p.problems.isEmpty()) << p.problems.join(kBreak).toStdString();
        // Comparing whole lists checks two things at once: the length is the number of exhibitors
        // made, the values are their animals. {3} is one exhibitor with the groups of both
        // participants, {1, 2} is two exhibitors in the order of the participants.
        EXPECT_EQ(animalsPerExhibitor(p), c.animals);
    }
}

TEST_F(ImportPlanning, AnimalsAreToppedUpToTheWantedCount)
{
    // A count is kept per breed, variant and class letter within one exhibitor, and a group adds
    // just what is missing up to its own count. With 2 there and 3 wanted, one animal is added;
    // with 3 there and 1 wanted, none.
    struct Case
    {
        const char* name;
        QList<EntryGroup> groups;
        int animals;
    };
    // In the first case "A" and "A - Voksen" share the letter A, and "hvid " equals "Hvid" once
    // trimmed and without regard to case, so the counts 2 and 3 meet: 2 + 1 = 3. In the second the
    // letters differ and nothing is shared: 2 + 3 = 5.
    const Case cases[] = {
        {"counts 2 and 3 of one breed, variant and class give 3",
         {group("Angora", "A", "Hvid", 2), group("Angora", "A - Voksen", "hvid ", 3)},
         3},
        {"another class letter is another count",
         {group("Angora", "A", "Hvid", 2), group("Angora", "B", "Hvid", 3)},
         5},
        {"another variant is another count", {group("Angora", "A", "Hvid", 2), group("Angora", "A", "Sort", 1)}, 3},
        {"a smaller count after a larger adds nothing",
         {group("Angora", "A", "Hvid", 3), group("Angora", "A", "Hvid", 1)},
         3},
        {"the count as text, lenient", {group("Angora", "A", "Hvid", QStringLiteral("4"))}, 4},
        {"no count, no animal", {group("Angora", "A", "Hvid", QVariant())}, 0},
        {"the breed's name without regard to case", {group("ANGORA", "A", "Hvid", 1)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is one participant with its groups, so exhibitor matching plays no part in
        // the result.
        EntryParticipant p = participant("1", "Jens Hansen");
        p.groups = c.groups;
        const ImportPlan result = plan({p});
        EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join(kBreak).toStdString();
        EXPECT_EQ(result.animals.size(), c.animals);
    }
}

TEST_F(ImportPlanning, ClassKNamesTheVariantAndTheAnimalsTakeTheirKeys)
{
    // The class is stored as its letter alone. For class K the variant's name is copied to
    // andreklasser as well, besides the variant's own key; for class Q it stays empty.
    EntryParticipant p = participant("1", "Jens Hansen");
    p.groups = {group("Angora", "K - Andre", "Sort", 1), group("Kæledyr", "Q - Kæledyr", "Blandet", 1)};
    const ImportPlan result = plan({p});
    ASSERT_TRUE(result.problems.isEmpty()) << result.problems.join(kBreak).toStdString();
    // Stops the test here if the count is wrong, as the lines below index into the list.
    ASSERT_EQ(result.animals.size(), 2);
    EXPECT_EQ(result.animals[0].raceUQ, QStringLiteral("B1"));
    EXPECT_EQ(result.animals[0].variantUQ, QStringLiteral("V2"));
    EXPECT_EQ(result.animals[0].klasse, QStringLiteral("K"));
    EXPECT_EQ(result.animals[0].andreklasser, QStringLiteral("Sort"));
    EXPECT_EQ(result.animals[1].klasse, QStringLiteral("Q"));
    EXPECT_TRUE(result.animals[1].andreklasser.isEmpty());
}

TEST_F(ImportPlanning, EveryProblemIsFoundBeforeAnythingIsWritten)
{
    EntryParticipant good = participant("1", "Jens Hansen");
    good.groups = {group("Angora", "A", "Hvid", 1)};
    // This participant has the same default address as the one before, so by the matching rule
    // they are one exhibitor. The messages still have to name participant 2, the one whose groups
    // are wrong, and leave participant 1 out.
    EntryParticipant unknown = participant("2", "Ib Olsen");
    unknown.groups = {group("Rex", "A", "Hvid", 1), group("Angora", "A", "Blå", 1)};
    EntryParticipant noName = participant("3", "  ", "Vej 3");
    EntryParticipant tooLong = participant("4", "Jens Hansen", "Meget lang vej med et navn der ikke kan være der 1");
    // The first letter is outside Latin-1 and is in the first name, which is why the change
    // expected below is to Fornavn and not to Efternavn.
    EntryParticipant notLatin1 = participant("5", "Łukasz Nowak", "Vej 5");
    EntryParticipant classes = participant("6", "Ole Holm", "Vej 6");
    // Three separate faults: class Q on an ordinary breed, an ordinary class on the flagged breed,
    // and a blank class.
    classes.groups = {group("Angora", "Q - Kæledyr", "Hvid", 1), group("Kæledyr", "A - Voksen", "Blandet", 1),
                      group("Angora", "  ", "Hvid", 1)};
    const ImportPlan result = plan({good, unknown, noName, tooLong, notLatin1, classes});
    const QString text = result.problems.join(kBreak);
    // Two from participant 2 (a breed and a variant), one from participant 3 and three from
    // participant 6 make six. The exact count also shows that planning goes on after the first
    // problem, both within a participant and across them.
    ASSERT_EQ(result.problems.size(), 6) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Deltager 2 (Ib Olsen): Race \"Rex\" ikke fundet.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Deltager 2 (Ib Olsen): Race \"Angora\", variant \"Blå\" ikke fundet.")));
    // A participant with a blank name is named by the number alone, without brackets.
    EXPECT_TRUE(text.contains(QStringLiteral("Deltager 3: Efternavn mangler")));
    // Fetched texts too long for their column or outside Latin-1 are made fit, not refused.
    EXPECT_FALSE(text.contains(QStringLiteral("Deltager 4 ")));
    // The space after the number matters: a participant with a name is written "Deltager 5 (", so
    // this text would be found if there were a problem.
    EXPECT_FALSE(text.contains(QStringLiteral("Deltager 5 ")));
    // What was made to fit is kept apart from the problems, as participant and field, so it can be
    // told without stopping the import.
    EXPECT_EQ(result.fitted.changes(), (QStringList{QStringLiteral("Deltager 4 (Jens Hansen): Adresse"),
                                                    QStringLiteral("Deltager 5 (Łukasz Nowak): Fornavn")}));
    EXPECT_TRUE(text.contains(QStringLiteral("klasse \"Q\" passer ikke")));
    EXPECT_TRUE(text.contains(QStringLiteral("klasse \"A\" passer ikke")));
    EXPECT_TRUE(text.contains(QStringLiteral("Klasse mangler")));
    EXPECT_FALSE(text.contains(QStringLiteral("Deltager 1 ")));
}

// ------------------------------------------------------------------------------------------------ take-over

// A small numbered show whose exhibitors have breeder numbers, and announced animals made by hand.
class AnnouncedAnimals : public ::testing::Test
{
public:
    void SetUp() override
    {
        DialogSeam::enable();
        TdmMain& d = show.open();
        // A fixed seed gives the same animals in each run; the tests below rely on catalogue
        // numbers 1, 2 and 3 being there.
        Tools::ShowPlan plan;
        plan.exhibitors = 3;
        plan.animals = 9;
        plan.seed = 3;
        Tools::fillShow(d, plan);
        show.close();
        show.open();
        // Step 7 is where the take-over starts from: success moves the show to 8, and the failure
        // tests check that it is still 7.
        dm().UpdateSynchronizeStep(7);
    }
    void TearDown() override
    {
        show.close();
        // Takes away the dialogs a test has not looked at, so that they do not turn up in the next
        // one.
        DialogSeam::takeShown();
        DialogSeam::disable();
    }
    TdmMain& dm() { return show.dm(); }

    // The animal with the number, its exhibitor current.
    Data::Dataset& animal(int katalognr)
    {
        // The list of all animals is not tied to an exhibitor, so it can be searched by catalogue
        // number directly and tells who owns the animal.
        Data::Dataset& list = dm().cdsDyrList;
        EXPECT_TRUE(list.locate({QStringLiteral("Katalognr")}, {katalognr}));
        // The exhibitor has to be made current first. cdsDyr has cdsUdstiller as its master and
        // holds the current exhibitor's animals, so the search below would not find an animal of
        // anyone else.
        EXPECT_TRUE(dm().cdsUdstiller.locate({QStringLiteral("Uniquekey")},
                                             {list.field(QStringLiteral("UdstillerUQ")).value()}));
        EXPECT_TRUE(dm().cdsDyr.locate({QStringLiteral("Katalognr")}, {katalognr}));
        // This is the show's own shared dataset, not a copy: the next call moves it to another
        // animal, and a reference kept from an earlier call then shows that one.
        return dm().cdsDyr;
    }
    // The exhibitor of the animal gets the breeder number and is no youth member (whose marker would go in
    // front of the remark).
    void setBreeder(int katalognr, const QVariant& avlernr)
    {
        // Called for its side effect, which is to make the animal's exhibitor current. The breeder
        // number belongs to the exhibitor, so the exhibitor's other animals are affected as well.
        animal(katalognr);
        Data::EditScope row(dm().cdsUdstiller);
        dm().cdsUdstiller.field(QStringLiteral("Avlernr")).setValue(avlernr);
        dm().cdsUdstiller.field(QStringLiteral("Ungdomsmedlem")).setValue(QStringLiteral("F"));
        row.post();
    }
    // The first animal whose class is judged by age (not K or Q).
    int agedAnimal()
    {
        Data::Dataset& list = dm().cdsDyrList;
        for (int row = 0; row < list.recordCount(); ++row) {
            const QString k = list.value(row, list.fieldIndex(QStringLiteral("Klasse"))).toString();
            if (k != QLatin1String("K") && k != QLatin1String("Q"))
                return list.value(row, list.fieldIndex(QStringLiteral("Katalognr"))).toInt();
        }
        // 0 stands for "none found"; the caller passes it on as a catalogue number, where animal()
        // then reports it as a failed search.
        return 0;
    }
    // Turns a key of the show's own standard into the herd book's key for the same breed or
    // variant. Announced rows carry the herd book's keys, and the take-over has to find its way
    // back to the local ones. An unknown key gives an empty text.
    QString onlineKey(Data::Dataset& ds, const QString& key)
    {
        const Data::RecordPtr r = ds.lookup(QStringLiteral("Uniquekey"), key);
        return r ? ds.valueOf(*r, ds.fieldIndex(QStringLiteral("OnlineUQ"))).toString() : QString();
    }
    // An announced row for the animal, with its own breed and variant as the herd book knows them.
    void announce(int id, int katalognr, const std::function<void(Data::Dataset&)>& fill = {})
    {
        // Built at the first row, so several calls add to the same announcement. A test with
        // several cases closes the dataset between them to start with an empty one.
        if (!temp.active())
            Json::BuildTemporaryDataset(temp, HerdBook::EntryFormsLayout());
        // Moves the show's current exhibitor and animal, so a position needed after an
        // announcement has to be found again.
        Data::Dataset& a = animal(katalognr);
        const QString race = onlineKey(dm().cdsRacer, a.field(QStringLiteral("RaceUQ")).asString());
        const QString variant = onlineKey(dm().cdsVarlist, a.field(QStringLiteral("Variant")).asString());
        Data::EditScope row(temp, Data::EditScope::Append);
        temp.field(QStringLiteral("id")).setValue(id);
        temp.field(QStringLiteral("katalognr")).setValue(katalognr);
        temp.field(QStringLiteral("raceUQ")).setValue(race);
        temp.field(QStringLiteral("varlistUQ")).setValue(variant);
        // Runs after the ordinary values are set, so a case can overwrite them too, for instance
        // with a catalogue number or a breed key that does not exist.
        if (fill)
            fill(temp);
        row.post();
    }
    // Every animal's stored values, as the database holds them.
    QMap<QString, QStringList> animalDump()
    {
        // Closing and opening again makes the values come from the database and not from what the
        // datasets still hold. It also means that the current records are lost.
        show.close();
        show.open();
        QMap<QString, QStringList> dump;
        Data::Dataset& list = dm().cdsDyrList;
        for (int row = 0; row < list.recordCount(); ++row) {
            QStringList values;
            // Every field of the store is taken, so a change in a column no test thinks of is
            // noticed as well. The map is keyed by the animal's key, which makes the order of the
            // rows unimportant.
            for (int f = 0; f < list.store()->fields().size(); ++f)
                values << list.value(row, f).toString();
            dump.insert(list.value(row, list.fieldIndex(QStringLiteral("Uniquekey"))).toString(), values);
        }
        return dump;
    }
    // Gives the value as text and makes the animal current. Compared with QString(), an empty text
    // and a missing one are equal.
    QString stored(int katalognr, const char* field)
    {
        return animal(katalognr).field(QString::fromLatin1(field)).asString();
    }

    ShowFixture show;
    // The announced animals as the window would hold them; filled by announce() and handed to the
    // take-over.
    Data::Dataset temp{QStringLiteral("cdsTempDyr")};
};

TEST_F(AnnouncedAnimals, TheFieldsOfTheTableAndTheBoughtInMark)
{
    // 1234 against the right ear 987 announced below makes animal 1 bought in. That setBreeder
    // also clears the youth mark is needed for the exact remark expected later.
    setBreeder(1, 1234);
    const QString otherBreed = QStringLiteral("T");
    // Everything set.
    announce(11, 1, [](Data::Dataset& t) {
        const auto set = [&t](const char* f, const QVariant& v) { t.field(QString::fromLatin1(f)).setValue(v); };
        set("koen", QStringLiteral("0,1"));
        set("foeddato", QDateTime(QDate(2025, 3, 4), QTime(0, 0)));
        set("hojreoere", QStringLiteral("987"));
        set("venstreoere", QStringLiteral("A12"));
        set("tilsalg", QStringLiteral("T"));
        set("salgspris", 175.5);
        set("bem", QStringLiteral("Flot"));
        set("vaegt", 3.25);
        set("ungdyr", QStringLiteral("T"));
        set("farRegnr", QStringLiteral("F1"));
        set("morRegnr", QStringLiteral("M1"));
        set("kaninNavn", QStringLiteral("Stampe"));
        set("afkomFoeddato", QDateTime(QDate(2026, 8, 1), QTime(0, 0)));
        set("afkomVenstreoere", QString());
        set("ikkeMoedt", QStringLiteral("F"));
        set("erklaering1", QStringLiteral("T"));
        set("erklaering2", QStringLiteral("F"));
        set("regnr", QStringLiteral("R-1"));
        set("aarstal", 2026);
        set("farve", QStringLiteral("Hvid"));
    });
    // Nothing set: the conditional fields stay as they were. Without a right ear it is not bought in either.
    {
        animal(2);
        Data::EditScope row(dm().cdsDyr);
        dm().cdsDyr.field(QStringLiteral("Hojreoere")).setValue(QVariant());
        row.post();
    }
    // Read after the right ear was cleared and before the take-over, so these are the values that
    // must still be there afterwards.
    const QString before2Born = stored(2, "Foeddato");
    const QString before2Remark = stored(2, "Bem");
    const QString before2Right = stored(2, "Hojreoere");
    const QString before2Bought = stored(2, "Opkoebt");
    announce(12, 2, [](Data::Dataset& t) {
        t.field(QStringLiteral("vaegt")).setValue(0.0);
        t.field(QStringLiteral("aarstal")).setValue(0);
    });
    Q_UNUSED(otherBreed);
    // The variant list entry of animal 1's variant also names the litter's colour.
    temp.locate({QStringLiteral("id")}, {11});
    {
        Data::EditScope row(temp);
        // The litter's colour comes as a herd book key like the animal's own variant. Using the
        // same key for both means that the stored UngerFarve must equal the animal's local variant
        // key.
        temp.field(QStringLiteral("afkomVarlistUQ")).setValue(temp.field(QStringLiteral("varlistUQ")).value());
        row.post();
    }
    // The show's own key for the variant, read before the take-over: what the herd book's key has
    // to be translated back to.
    const QString variant1 = stored(1, "Variant");

    // Answers are queued before the call that asks, since the flow runs to its end without coming
    // back to the test.
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(takeOverAnnouncedAnimals(dm(), temp), TakeOverOutcome::TakenOver);
    EXPECT_EQ(DialogSeam::takeTexts(), (QStringList{"Ajourfør dyr oplysninger ?", "Dyr ajourført."}));
    EXPECT_EQ(dm().GetSynchronizeStep(), 8);

    // Opened again so that the checks below see what was stored, not what the take-over left in
    // the datasets.
    show.close();
    show.open();
    // Values are compared as text, dates in ISO form. The two numbers with decimals are checked
    // separately as floating point, so that their formatting does not matter.
    struct Expect
    {
        const char* field;
        QString value;
    } first[] = {{"Koen", "0,1"},
                 {"Foeddato", QDate(2025, 3, 4).toString(Qt::ISODate)},
                 {"Hojreoere", "987"},
                 {"Venstreoere", "A12"},
                 {"Tilsalg", "T"},
                 {"Bem", "OD Flot"}, // bought in: the rules mark the remark
                 {"Ungdyr", "T"},
                 {"FarRegnr", "F1"},
                 {"MorRegnr", "M1"},
                 {"KaninNavn", "Stampe"},
                 {"UngerFoeddato", QDate(2026, 8, 1).toString(Qt::ISODate)},
                 {"UngerFarve", variant1},
                 {"UngerOerenumre", ""},
                 {"IkkeMoedt", "F"},
                 {"Erklaering1", "T"},
                 {"Erklaering2", "F"},
                 {"Regnr", "R-1"},
                 {"Aarstal", "2026"},
                 {"Farve", "Hvid"},
                 {"Opkoebt", "T"}};
    for (const Expect& e : first)
        EXPECT_EQ(stored(1, e.field), e.value) << e.field;
    EXPECT_DOUBLE_EQ(animal(1).field(QStringLiteral("Salgspris")).asFloat(), 175.5);
    EXPECT_DOUBLE_EQ(animal(1).field(QStringLiteral("Vaegt")).asFloat(), 3.25);

    // The sex is expected to be empty when none is announced, whereas birth date, remark, right
    // ear and bought-in mark are compared with what was there before.
    EXPECT_EQ(stored(2, "Koen"), QString());
    EXPECT_EQ(stored(2, "Foeddato"), before2Born);
    EXPECT_EQ(stored(2, "Bem"), before2Remark);
    EXPECT_EQ(stored(2, "Hojreoere"), before2Right);
    EXPECT_EQ(stored(2, "Opkoebt"), before2Bought);
}

TEST_F(AnnouncedAnimals, TheRightEarOfTheExhibitorsOwnBreederIsNotBoughtIn)
{
    // With breeder 987 and ear 1234 the ear names another breeder; with 1234 and 1234 it names the
    // exhibitor; without a breeder number there is nothing to compare with, and the mark stays
    // "F".
    struct Case
    {
        QVariant breeder;
        const char* ear;
        const char* bought;
    } cases[] = {{1234, "1234", "F"}, {987, "1234", "T"}, {QVariant(), "1234", "F"}};
    int id = 100;
    for (const Case& c : cases) {
        setBreeder(3, c.breeder);
        {
            animal(3);
            Data::EditScope row(dm().cdsDyr);
            // The mark and the remark are put back for each case. Otherwise the "T" of the second
            // case would still be there in the third, where "F" is expected.
            dm().cdsDyr.field(QStringLiteral("Opkoebt")).setValue(QStringLiteral("F"));
            dm().cdsDyr.field(QStringLiteral("Bem")).setValue(QVariant());
            row.post();
        }
        // The next announcement then starts empty with a single row, instead of adding a second
        // row for the same animal.
        temp.close();
        announce(++id, 3,
                 [&c](Data::Dataset& t) { t.field(QStringLiteral("hojreoere")).setValue(QString::fromLatin1(c.ear)); });
        DialogSeam::pushAnswer(Dialogs::mrYes);
        EXPECT_EQ(takeOverAnnouncedAnimals(dm(), temp), TakeOverOutcome::TakenOver);
        EXPECT_EQ(stored(3, "Opkoebt"), QString::fromLatin1(c.bought)) << c.breeder.toString().toStdString();
        DialogSeam::takeShown();
    }
}

TEST_F(AnnouncedAnimals, ALookUpOrAValueThatCannotBeStoredChangesNothing)
{
    struct Case
    {
        const char* name;
        // The rows are made by a function and not held as data, because they need the fixture's
        // open show to look up keys.
        std::function<void(AnnouncedAnimals&)> announceRows;
        // The text of the dialog that follows the question. Empty means that the case checks just
        // the common beginning of the text.
        const char* stopped; // the first dialog
        QStringList lines;   // in the error
    };
    // The inner function keeps its own copies of name and value, as it is run later, when this
    // call is long over.
    const auto set = [](const char* f, const QVariant& v) {
        return [f, v](Data::Dataset& t) { t.field(QString::fromLatin1(f)).setValue(v); };
    };
    const Case cases[] = {
        {"a number not in the show",
         [&](AnnouncedAnimals& s) {
             s.announce(1, 1);
             s.announce(2, 2, set("katalognr", 999));
         },
         "Fejl: n = 1, p = 1\r\nkatalognr = 999, dyrStep = 0",
         {"1) Katalognr \"999\", ikke fundet."}},
        {"an unknown breed and variant",
         [&](AnnouncedAnimals& s) {
             s.announce(1, 1, set("raceUQ", QStringLiteral("XYZ")));
             s.announce(2, 2, set("varlistUQ", QStringLiteral("QQQ")));
         },
         "Fejl: n = 1, p = 4\r\nkatalognr = 1, dyrStep = 0",
         {"Katalognr \"1\": Race \"XYZ\" ikke fundet.", "Katalognr \"2\": Variant \"QQQ\" ikke fundet."}},
        // (A fetched text too long for its column is cut, not refused: test_fetchedtext.)
        {"a born date too close to the show",
         [&](AnnouncedAnimals& s) {
             // The animal must be in a class judged by age, or the date would not be checked. 1
             // November is 13 days before the show on 14 November, which is less than the month
             // required.
             s.announce(1, s.agedAnimal(), set("foeddato", QDateTime(QDate(2026, 11, 1), QTime(0, 0))));
             // The second row has to name a different animal from the first, hence the choice
             // between 1 and 2. Its 25 letters are there for the cutting rule: a long text must
             // not add a refusal.
             s.announce(2, s.agedAnimal() == 1 ? 2 : 1, set("farRegnr", QString(25, QLatin1Char('f'))));
         },
         "",
         {"Fødsels-dato 01-11-2026 er ikke mindst 1 måned før skues-dato 14-11-2026"}},
    };
    // Taken once for all the cases: each of them must leave the animals as they were, so the same
    // values hold throughout.
    const QMap<QString, QStringList> before = animalDump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.close();
        // The counter is kept in the data module and printed in the error dialog, so it is set
        // back to get the "dyrStep = 0" the cases expect.
        dm().dyrStep = 0;
        c.announceRows(*this);
        DialogSeam::pushAnswer(Dialogs::mrYes);
        try {
            takeOverAnnouncedAnimals(dm(), temp);
            // Reached only when nothing was thrown; without it a take-over that went through would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Dyrene er ikke ajourført; intet er ændret.")))
                << e.message().toStdString();
            // Every expected line is looked for in one message. In the second case the problems of
            // two different animals have to be there together, so the checking does not end at the
            // first.
            for (const QString& line : c.lines)
                EXPECT_TRUE(e.message().contains(line))
                    << e.message().toStdString() << "\n  missing: " << line.toStdString();
        }
        const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
        // The question and the error, and nothing after them; in particular no message that the
        // animals are updated.
        ASSERT_EQ(shown.size(), 2);
        if (*c.stopped) {
            EXPECT_EQ(shown[1].text, QString::fromUtf8(c.stopped));
        }
        EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Fejl: n = "))) << shown[1].text.toStdString();
        EXPECT_EQ(shown[1].kind, Dialogs::dkError);
        EXPECT_EQ(animalDump(), before);
        EXPECT_EQ(dm().GetSynchronizeStep(), 7);
    }
}

// An animal whose stored class the show does not have (stored before the class check) is listed with the other
// problems, and the take-over changes nothing.
TEST_F(AnnouncedAnimals, AnAnimalOutsideTheShowsClassesIsListedAndNothingChanges)
{
    {
        Data::Dataset& a = animal(1);
        // The animal rules are taken off while the row is posted, as they would refuse class X,
        // and put back at once so that the take-over meets them as usual.
        const Data::Dataset::Event rule = a.beforePost;
        a.beforePost = nullptr;
        Data::EditScope row(a);
        a.field(QStringLiteral("Klasse")).setValue(QStringLiteral("X"));
        row.post();
        a.beforePost = rule;
    }
    // Committed before the dump closes and opens the show, so that class X is part of the state
    // the take-over must leave alone.
    dm().CommitTransactions();
    const QMap<QString, QStringList> before = animalDump();
    announce(1, 1);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    try {
        takeOverAnnouncedAnimals(dm(), temp);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The message has to name the animal by catalogue number as well as the class, so that the
        // user can find it.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Katalognr \"1\": Klassen \"X\" er ikke en af skuets klasser")))
            << e.message().toStdString();
    }
    DialogSeam::takeShown();
    EXPECT_EQ(animalDump(), before);
}

// The left-ear rule as the animal rules have it: an animal's mark is looked for from the first animal with that mark
// in catalogue order through the unbroken run of animals with it; another animal of the same exhibitor and class
// there is refused. Not the stricter "two equal marks of one exhibitor in a class", which stopped the whole
// take-over for a pair far apart.
TEST_F(AnnouncedAnimals, TheLeftEarIsCheckedOverTheRunOfEqualMarksInCatalogueOrder)
{
    // Animals 100, 101 and 102 like number 1, of the same exhibitor and class, after the show's nine animals; and
    // the first animal of another exhibitor.
    Data::Dataset& animals = animal(1);
    // The owner of animal 1. The appended animals get the same one without its being set here,
    // because cdsDyr is linked to the exhibitor that animal(1) made current.
    const QString owner = animals.field(QStringLiteral("UdstillerUQ")).asString();
    // Copied out before anything is appended: the reference moves on to each new row, and animal
    // 1's values could no longer be read through it.
    QVector<QVariant> like;
    for (const char* f : {"RaceUQ", "Variant", "Klasse", "Andreklasser"})
        like << animals.field(QString::fromLatin1(f)).value();
    for (const int nr : {100, 101, 102}) {
        Data::EditScope row(animals, Data::EditScope::Append);
        // Steps through the copied values in the order they were read, so the two lists of field
        // names must stay the same.
        int i = 0;
        for (const char* f : {"RaceUQ", "Variant", "Klasse", "Andreklasser"})
            animals.field(QString::fromLatin1(f)).setValue(like[i++]);
        animals.field(QStringLiteral("Katalognr")).setValue(nr);
        row.post();
    }
    int other = 0;
    Data::Dataset& list = dm().cdsDyrList;
    // Stops at the first animal with another owner; 0 means that none was found.
    for (int row = 0; row < list.recordCount() && !other; ++row) {
        if (list.value(row, list.fieldIndex(QStringLiteral("UdstillerUQ"))).toString() != owner)
            other = list.value(row, list.fieldIndex(QStringLiteral("Katalognr"))).toInt();
    }
    ASSERT_GT(other, 0);
    // The other exhibitor's animal has to come before 100 in catalogue order, or the run of Z5 in
    // the last case would start at the wrong animal.
    ASSERT_LT(other, 100);
    const auto mark = [](const char* m) {
        return [m](Data::Dataset& t) { t.field(QStringLiteral("venstreoere")).setValue(QString::fromLatin1(m)); };
    };
    const QMap<QString, QStringList> before = animalDump();
    struct Case
    {
        const char* name;
        QList<std::pair<int, const char*>> marks; // catalogue number and left ear
        // The catalogue numbers that must be refused; empty means that the take-over has to go
        // through.
        QList<int> refused;
    };
    // The marks of a pair differ in upper and lower case on purpose: "Y8" and "y8" count as the
    // same mark.
    const Case cases[] = {
        // 100 and 101 stand together: each finds the other in the run.
        {"an adjacent pair", {{100, "Y8"}, {101, "y8"}}, {100, 101}},
        // The first X7 is number 1 itself: 1 meets only itself, 100 meets number 1.
        {"the exhibitor's own animal first with the mark", {{1, "X7"}, {100, "x7"}}, {100}},
        // The first Z5 is another exhibitor's: 100 and 102, with 101 between them, never meet.
        {"a pair far apart", {{other, "Z5"}, {100, "z5"}, {102, "Z5"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.close();
        int id = 0;
        for (const auto& [nr, m] : c.marks)
            announce(++id, nr, mark(m));
        // Drops the dialogs of the case before, so that the texts shown on a failure belong to
        // this one.
        DialogSeam::takeShown();
        DialogSeam::pushAnswer(Dialogs::mrYes);
        // A case that goes through changes the show, and the dump taken at the start no longer
        // fits. It therefore stands last; a refused case added after it would need a new dump.
        if (c.refused.isEmpty()) {
            EXPECT_EQ(takeOverAnnouncedAnimals(dm(), temp), TakeOverOutcome::TakenOver)
                << DialogSeam::takeTexts().join(kBreak).toStdString();
            // The mark is stored as it was announced, with its upper or lower case kept, although
            // the comparison ignores it.
            for (const auto& [nr, m] : c.marks)
                EXPECT_EQ(stored(nr, "Venstreoere"), QString::fromLatin1(m));
            continue;
        }
        try {
            takeOverAnnouncedAnimals(dm(), temp);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            const QString text = e.message();
            // The count shows that no other animal was refused; the loop below shows that it was
            // the right ones.
            EXPECT_EQ(text.count(QStringLiteral("i venstre øre findes allerede!")), c.refused.size())
                << text.toStdString();
            for (const int nr : c.refused)
                EXPECT_TRUE(text.contains(QStringLiteral("Katalognr \"%1\": Et dyr").arg(nr))) << text.toStdString();
        }
        EXPECT_EQ(animalDump(), before);
    }
}

// Flags the herd book left out are taken over as "F", never as nothing.
TEST_F(AnnouncedAnimals, AFlagTheHerdBookLeftOutIsStoredAsF)
{
    announce(1, 1);
    DialogSeam::pushAnswer(Dialogs::mrYes);
    ASSERT_EQ(takeOverAnnouncedAnimals(dm(), temp), TakeOverOutcome::TakenOver);
    // Called for closing and opening the show, so that the flags below are read from the database;
    // the dump itself is not used.
    animalDump();
    for (const char* flag : {"Tilsalg", "Ungdyr", "IkkeMoedt", "Erklaering1", "Erklaering2"})
        EXPECT_EQ(stored(1, flag), QStringLiteral("F")) << flag;
}

TEST_F(AnnouncedAnimals, ARefusalWhileStoringShowsWhereAndLeavesEveryAnimalAsItWas)
{
    // Three rows, so that the refusal of the second has a stored animal before it and an untouched
    // one after it.
    announce(1, 1, [](Data::Dataset& t) { t.field(QStringLiteral("kaninNavn")).setValue(QStringLiteral("Et")); });
    announce(2, 2, [](Data::Dataset& t) { t.field(QStringLiteral("kaninNavn")).setValue(QStringLiteral("To")); });
    announce(3, 3, [](Data::Dataset& t) { t.field(QStringLiteral("kaninNavn")).setValue(QStringLiteral("Tre")); });
    // Taken before the rule is replaced, since the dump closes and opens the show.
    const QMap<QString, QStringList> before = animalDump();
    // The animal rules refuse the second animal, after their own checks.
    Data::Dataset& animals = dm().cdsDyr;
    const Data::Dataset::Event rules = animals.beforePost;
    int posts = 0;
    // The ordinary rules run first, so the refusal comes as late as a rule can give it. The first
    // post goes through and the second throws, which leaves one animal already stored that has to
    // be undone.
    animals.beforePost = [&](Data::Dataset& d) {
        rules(d);
        if (++posts == 2)
            throw Error(QStringLiteral("Afvist af reglerne."));
    };
    DialogSeam::pushAnswer(Dialogs::mrYes);
    try {
        takeOverAnnouncedAnimals(dm(), temp);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // An error while storing reaches the caller unchanged, unlike problems found beforehand,
        // which are gathered under a message of their own.
        EXPECT_EQ(e.message(), QStringLiteral("Afvist af reglerne."));
    }
    // Put back before anything else posts: the replacement refers to this test's local variables
    // and must not outlive them.
    animals.beforePost = rules;
    // What the take-over switches while it works must be back after an error too: the link to the
    // exhibitor, no changes waiting, no filter on the search list and the after-post handling on.
    // This is checked before the dump, which opens the show anew and would hide a leftover.
    EXPECT_EQ(animals.master(), &dm().cdsUdstiller);
    EXPECT_FALSE(animals.store()->hasChanges());
    EXPECT_FALSE(dm().cdsDyrListSrch2.filtered());
    EXPECT_TRUE(dm().GeneralAfterPostActive);
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Fejl: n = 2, p = 25\r\nkatalognr = 2, dyrStep = 18"));
    EXPECT_EQ(shown[1].kind, Dialogs::dkError);
    // The first animal, stored before the refusal, is as it was too; the animals are linked to their exhibitors
    // again.
    EXPECT_EQ(animalDump(), before);
    EXPECT_EQ(dm().GetSynchronizeStep(), 7);
}

// ------------------------------------------------------------------------------------------------ the simulator

struct Fault
{
    const char* name;
    // A null value is how script() recognises the wrong password, which is not something the
    // server is told to do but a change in the program's settings.
    json fault; // without "path"; empty: the wrong password
};

const std::vector<Fault>& faults()
{
    // The entries cover a refused login, error statuses, an error with a message, a body that is
    // not complete JSON and an answer whose own status is not "ok". Each flow is run against those
    // that apply to it.
    static const std::vector<Fault> list = {
        {"wrong password", json()},    {"401", {{"status", 401}}},
        {"500", {{"status", 500}}},    {"400 with a message", {{"message", "Skuen findes ikke"}}},
        {"bad body", {{"body", "{"}}}, {"status not ok", {{"statusValue", "fejl"}}},
    };
    return list;
}

class ParticipantFlows : public ::testing::Test
{
public:
    void SetUp() override
    {
        QString error;
        // A failure here ends SetUp, and the reason given by the simulator is shown with it.
        ASSERT_TRUE(sim.load(&error)) << error.toStdString();
        sim.reset();
        DialogSeam::enable();
        show.open();
        useSimulator();
    }
    void TearDown() override
    {
        show.close();
        DialogSeam::takeShown();
        DialogSeam::disable();
    }
    void useSimulator()
    {
        // The settings are global to the program. Calling this again is also what brings the right
        // password back after a test with the wrong one.
        uGlobal::ProgramSettings& s = uGlobal::Settings();
        s.EntrySystemBaseUrl = sim.value("ENTRY_BASE_URL");
        s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
        s.ExtraCaCertificateFile = sim.value("CA_FILE");
        s.Username = sim.value("USERNAME");
        s.Password = sim.value("PASSWORD");
    }
    TdmMain& dm() { return show.dm(); }
    static void yes(int times)
    {
        // Queues one answer for each question the next flow will ask; a flow's number of questions
        // is therefore part of what a test must know.
        for (int i = 0; i < times; ++i)
            DialogSeam::pushAnswer(Dialogs::mrYes);
    }
    // The show's step, exhibitors and animals as the database holds them.
    QStringList dump()
    {
        // As with the animals' dump, opening again makes this the stored state. It is a list and
        // not a map, so a changed order of rows counts as a difference too.
        show.close();
        show.open();
        // The step and the show's web name come first, as a flow that fails halfway could have
        // changed these without touching any exhibitor or animal.
        QStringList lines{QString::number(dm().GetSynchronizeStep()),
                          dm().cdsSkue.field(QStringLiteral("WebForkortelse")).asString()};
        for (Data::Dataset* ds : {&dm().cdsUdstiller, &dm().cdsDyrList}) {
            for (int row = 0; row < ds->recordCount(); ++row) {
                QStringList values;
                for (int f = 0; f < ds->store()->fields().size(); ++f)
                    values << ds->value(row, f).toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
        return lines;
    }
    void script(const Fault& f, const QString& path, const char* method = nullptr,
                const std::function<void()>& prepare = {})
    {
        // The order matters: a clean simulator, working settings, then the preparation, and the
        // fault last. Set earlier, the fault or the wrong password could strike the preparation
        // instead of the flow under test.
        sim.reset();
        useSimulator();
        if (prepare)
            prepare();
        if (f.fault.is_null()) {
            uGlobal::Settings().Password = QStringLiteral("forkert");
            return;
        }
        // A copy, because the table of faults is shared and constant while the path and the method
        // belong to the flow.
        json fault = f.fault;
        fault["path"] = path.toStdString();
        if (method)
            fault["method"] = method;
        sim.fault(fault);
    }
    // The seeded entry-system show fetched into the window's datasets.
    bool fetchSeeded()
    {
        // The list of shows is needed just to go through the first fetch and is dropped
        // afterwards; participants and groups end up in the fixture's own datasets. False means
        // that one of the two fetches failed.
        Data::Dataset list{QStringLiteral("cdsOversigt")};
        yes(1);
        if (!fetchShowList(list))
            return false;
        yes(1);
        return fetchParticipants(QStringLiteral("Fynsk Kaninudstilling 2026"), QStringLiteral("FYN2026"), participants,
                                 groups);
    }
    // What the import should make of the fetched participants, worked out apart from it: per participant the
    // largest count of each breed, variant and class letter.
    int expectedAnimals()
    {
        QMap<QString, int> wanted;
        const int owner = groups.fieldIndex(QStringLiteral("AutoNrFoerer"));
        for (const Data::RecordPtr& r : groups.store()->records()) {
            const QString key =
                groups.valueOf(*r, owner).toString() + '|' +
                groups.valueOf(*r, groups.fieldIndex(QStringLiteral("Race"))).toString() + '|' +
                groups.valueOf(*r, groups.fieldIndex(QStringLiteral("Variant"))).toString().trimmed().toLower() + '|' +
                groups.valueOf(*r, groups.fieldIndex(QStringLiteral("Klasse"))).toString().trimmed().left(1);
            const int n = groups.valueOf(*r, groups.fieldIndex(QStringLiteral("Antal"))).toInt();
            // A key not seen before counts as 0. Groups of 2 and 3 with the same key therefore end
            // at 3, the same as topping up gives, but without using the import's code.
            wanted[key] = std::max(wanted.value(key), n);
        }
        int sum = 0;
        for (int n : wanted)
            sum += n;
        return sum;
    }

    // Declared before the show, so it is destroyed after it.
    Simulator sim;
    ShowFixture show;
    Data::Dataset participants{QStringLiteral("cdsTempDeltagere")};
    Data::Dataset groups{QStringLiteral("cdsTempDyrGruppe")};
};

TEST_F(ParticipantFlows, TheSeededShowIsImportedOnce)
{
    dm().UpdateSynchronizeStep(2);
    ASSERT_TRUE(fetchSeeded()) << DialogSeam::takeTexts().join(kBreak).toStdString();
    // Takes the dialogs of the two fetches away, so that the import's own question stands alone
    // further down.
    const QList<DialogSeam::Shown> asked = DialogSeam::takeShown();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("Vil du hente liste med aktuelle skuer fra tilmeldinger?"));
    EXPECT_EQ(asked[1].text,
              QStringLiteral("Hent deltager oplysninger på tilmelding \"Fynsk Kaninudstilling 2026\" ?"));
    EXPECT_EQ(participants.recordCount(), 8);

    yes(1);
    EXPECT_EQ(importParticipants(dm(), QStringLiteral("FYN2026"), participants, groups), ImportOutcome::Imported);
    EXPECT_EQ(DialogSeam::takeTexts(), QStringList{"Indlæs deltager og dyre-gruppe oplysninger ?"});
    // Worked out from the fetched groups, which the import reads as well and which are not part of
    // the show that is closed next.
    const int animals = expectedAnimals();
    show.close();
    show.open();
    EXPECT_EQ(dm().GetSynchronizeStep(), 3);
    EXPECT_EQ(dm().cdsSkue.field(QStringLiteral("WebForkortelse")).asString(), QStringLiteral("FYN2026"));
    // Eight exhibitors from eight participants: none of the seed's participants match each other,
    // which expectedAnimals() relies on by counting per participant.
    EXPECT_EQ(dm().cdsUdstiller.recordCount(), 8);
    EXPECT_EQ(dm().cdsDyrList.recordCount(), animals);
    // Each exhibitor's animals numbered 1, 2, 3 ... in their entry order, and the animal list linked to them.
    QMap<QString, QList<int>> numbers;
    Data::Dataset& list = dm().cdsDyrList;
    for (int row = 0; row < list.recordCount(); ++row)
        numbers[list.value(row, list.fieldIndex(QStringLiteral("UdstillerUQ"))).toString()]
            << list.value(row, list.fieldIndex(QStringLiteral("Sortering"))).toInt();
    // The map gets a key from an animal, so eight keys mean that each of the eight exhibitors has
    // at least one.
    EXPECT_EQ(numbers.size(), 8);
    // Copied because it is sorted. After sorting, position i must hold i + 1, so a gap or a number
    // used twice fails: 1, 2, 2 goes wrong at the third.
    for (QList<int> n : numbers) {
        std::sort(n.begin(), n.end());
        for (int i = 0; i < n.size(); ++i)
            EXPECT_EQ(n[i], i + 1);
    }
    dm().cdsUdstiller.first();
    // With the first exhibitor current, the linked list shows some animals but not the whole
    // show's. Animals stored without the right owner would break one of the two limits.
    EXPECT_GT(dm().cdsDyr.recordCount(), 0);
    EXPECT_LT(dm().cdsDyr.recordCount(), animals);
    // The one-name participant of the seed (the sixth) has only a last name; breeder numbers are kept.
    ASSERT_TRUE(dm().cdsUdstiller.locate({QStringLiteral("Avlernr")}, {1006}));
    // The missing first name is stored as no value, not as an empty text.
    EXPECT_TRUE(dm().cdsUdstiller.field(QStringLiteral("Fornavn")).isNull());
    EXPECT_FALSE(dm().cdsUdstiller.field(QStringLiteral("Efternavn")).asString().isEmpty());

    // With exhibitors the import is refused and nothing changes.
    const QStringList before = dump();
    importParticipants(dm(), QStringLiteral("FYN2026"), participants, groups);
    // The refusal comes without a question first, so no answer is queued for it.
    EXPECT_EQ(DialogSeam::takeTexts(), QStringList{"Kan ikke importere tilmeldinger når der findes udstillere."});
    EXPECT_EQ(dump(), before);
}

TEST_F(ParticipantFlows, ARefusedImportWritesNothingAndCanRunAgain)
{
    dm().UpdateSynchronizeStep(2);
    ASSERT_TRUE(fetchSeeded());
    DialogSeam::takeShown();
    const QStringList before = dump();
    // The last participant has no name, so no last name for the exhibitor.
    participants.last();
    {
        Data::EditScope row(participants);
        // Blanks alone count as no name, as they do in the planning.
        participants.field(QStringLiteral("Navn")).setValue(QStringLiteral("   "));
        row.post();
    }
    yes(1);
    try {
        importParticipants(dm(), QStringLiteral("FYN2026"), participants, groups);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Tilmeldingerne er ikke indlæst; intet er gemt.")))
            << e.message().toStdString();
        // The participant is named by the number it has in the entry system, not by its place in
        // the list.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Deltager 7007"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Efternavn mangler"))) << e.message().toStdString();
    }
    // Includes the step, which must still be 2 so that the import can be run again.
    EXPECT_EQ(dump(), before);

    {
        // The fetched datasets are still open on the same row after the refusal, so the name can
        // be corrected there without a new fetch.
        Data::EditScope row(participants);
        participants.field(QStringLiteral("Navn")).setValue(QStringLiteral("Nu Rettet"));
        row.post();
    }
    DialogSeam::takeShown();
    yes(1);
    EXPECT_EQ(importParticipants(dm(), QStringLiteral("FYN2026"), participants, groups), ImportOutcome::Imported);
    EXPECT_EQ(dm().GetSynchronizeStep(), 3);
}

// A numbered show created in the herd book, at step 5.
class EntryUpload : public ParticipantFlows
{
public:
    void SetUp() override
    {
        // The base class comes first, since the simulator and the open show are needed by
        // everything below.
        ParticipantFlows::SetUp();
        Tools::ShowPlan plan;
        plan.exhibitors = 4;
        plan.animals = 12;
        plan.seed = 9;
        Tools::fillShow(dm(), plan);
        show.close();
        show.open();
        auto client = Web::CreateWebClient();
        // The herd book gives the show its number, and the address of its entry forms is built
        // from it. A number of 0 or less means that the show was not created, and the reason is
        // then in LastWebError.
        id = HerdBook::CreateShow(*client, HerdBook::ShowDocument(dm()));
        ASSERT_GT(id, 0) << Web::LastWebError.toStdString();
        Data::EditScope row(dm().cdsSkue);
        dm().cdsSkue.field(QStringLiteral("StambogID")).setValue(id);
        // The number is stored in the show before the step is set, since the flows at step 5 and
        // later ask the herd book about that show.
        row.post();
        dm().UpdateSynchronizeStep(5);
    }
    // The tail is added after the show's number. The same text is used for placing faults and for
    // finding requests in the simulator's log, so both follow the number given in SetUp.
    QString path(const char* tail = "/EntryForm") const
    {
        return QStringLiteral("/api/Exhibition/") + QString::number(id) + QLatin1String(tail);
    }
    int id = 0;
    Data::Dataset temp{QStringLiteral("cdsTempDyr")};
};

TEST_F(EntryUpload, NoAnnouncementsUploadTheEntriesThenTheyAreTakenOver)
{
    // One answer each for fetching the announced animals, for having given catalogue numbers and
    // for uploading.
    yes(3);
    EXPECT_EQ(checkOrUploadEntries(dm(), temp), CheckOutcome::Uploaded);
    QStringList texts = DialogSeam::takeTexts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[1], QStringLiteral("Der findes ingen dyr online i stambog til denne skue.\r\nHar du tildelt "
                                       "katalognumre?"));
    EXPECT_EQ(texts[2], QStringLiteral("Vil du overføre dyr til online databasen (stambog)?"));
    EXPECT_EQ(texts[3], QStringLiteral("127.0.0.1 er ajourført 1\r\n"));
    // Uploading moves the show from 5 to 6; a check that finds animals does not upload.
    EXPECT_EQ(dm().GetSynchronizeStep(), 6);
    json state = sim.control("GET", QStringLiteral("/state"));
    // What the server received is compared with the document the show gives, both as parsed JSON,
    // so that spacing in the text does not matter.
    EXPECT_EQ(state.at("shows")[0].at("entries"),
              json::parse(Json::toJson(HerdBook::EntryDocument(dm())).toStdString()));

    // The exhibitors announce; the check now offers their animals and uploads nothing.
    sim.control("POST", QStringLiteral("/announce"), {{"show", id}});
    // Set by hand to where the take-over starts, as no flow run here goes from 6 to 7.
    dm().UpdateSynchronizeStep(7);
    yes(1);
    EXPECT_EQ(checkOrUploadEntries(dm(), temp), CheckOutcome::AnimalsOnline);
    EXPECT_EQ(temp.recordCount(), 12);
    // The user may correct the birth date before taking over; the other columns are locked. Going
    // through all the columns means that a new one left open by mistake is found.
    for (int i = 0; i < temp.fieldCount(); ++i)
        EXPECT_EQ(temp.fieldDef(i).readOnly, temp.fieldDef(i).name != QLatin1String("foeddato"))
            << temp.fieldDef(i).name.toStdString();
    DialogSeam::takeShown();
    yes(1);
    EXPECT_EQ(takeOverAnnouncedAnimals(dm(), temp), TakeOverOutcome::TakenOver);
    EXPECT_EQ(DialogSeam::takeTexts().last(), QStringLiteral("Dyr ajourført."));
    EXPECT_EQ(dm().GetSynchronizeStep(), 8);
    // What the herd book announced is what the show holds.
    show.close();
    show.open();
    // Fetched again, because the first state was read before the exhibitors announced anything.
    state = sim.control("GET", QStringLiteral("/state"));
    for (const json& a : state.at("shows")[0].at("announced")) {
        ASSERT_TRUE(dm().cdsDyrList.locate({QStringLiteral("Katalognr")}, {a.at("katalognr").get<int>()}));
        EXPECT_EQ(dm().cdsDyrList.field(QStringLiteral("Venstreoere")).asString().toStdString(),
                  a.at("venstreoere").get<std::string>());
        EXPECT_EQ(dm().cdsDyrList.field(QStringLiteral("Koen")).asString().toStdString(),
                  a.at("koen").get<std::string>());
        // The herd book sends date and time; the first ten characters are the date, as in
        // 2025-03-04.
        EXPECT_EQ(dm().cdsDyrList.field(QStringLiteral("Foeddato")).asDate().toString(Qt::ISODate).toStdString(),
                  a.at("foeddato").get<std::string>().substr(0, 10));
    }
}

TEST_F(EntryUpload, AnimalsWithoutNumbersOrNoAnimalsUploadNothing)
{
    {
        Data::Dataset& list = dm().cdsDyrList;
        list.first();
        // The owner is made current first, for the same reason as in the other fixture: cdsDyr
        // holds the current exhibitor's animals.
        ASSERT_TRUE(dm().cdsUdstiller.locate({QStringLiteral("Uniquekey")},
                                             {list.field(QStringLiteral("UdstillerUQ")).value()}));
        ASSERT_TRUE(
            dm().cdsDyr.locate({QStringLiteral("Katalognr")}, {list.field(QStringLiteral("Katalognr")).value()}));
        Data::EditScope row(dm().cdsDyr);
        dm().cdsDyr.field(QStringLiteral("Katalognr")).setValue(QVariant());
        row.post();
    }
    yes(3);
    // One animal of twelve without a number is enough to stop the upload, even though the question
    // about numbers was answered yes.
    EXPECT_EQ(checkOrUploadEntries(dm(), temp), CheckOutcome::Stopped);
    EXPECT_EQ(DialogSeam::takeTexts().last(), QStringLiteral("Der er IKKE tildelt katalognumre."));

    // The questions asked on deleting are switched off, so that they do not show up among the
    // flow's dialogs or use up its answers.
    dm().skipDeleteQuestions = true;
    // Deleting every exhibitor leaves a show without animals, which is what the second check has
    // to report.
    while (!dm().cdsUdstiller.isEmpty()) {
        dm().cdsUdstiller.first();
        dm().cdsUdstiller.deleteRecord();
    }
    DialogSeam::takeShown();
    yes(3);
    EXPECT_EQ(checkOrUploadEntries(dm(), temp), CheckOutcome::Stopped);
    EXPECT_EQ(DialogSeam::takeTexts().last(), QStringLiteral("Der findes INGEN dyr at overføre."));
    EXPECT_EQ(dm().GetSynchronizeStep(), 5);
    // The simulator's log covers both attempts, so this shows that neither of them sent any
    // entries, whatever the dialogs said.
    int posts = 0;
    for (const json& r : sim.requests())
        posts += r.at("method") == "POST" && r.at("path") == path().toStdString() ? 1 : 0;
    EXPECT_EQ(posts, 0);
}

// Animals announced for another show are never offered for taking over: the answer is refused with their count.
TEST_F(EntryUpload, AnimalsAnnouncedForAnotherShowAreRefused)
{
    // Two rows belong to other shows, id + 1 and id + 2, which is the 2 in the message. The row
    // with our number and the one without any are not counted, but they are not offered either:
    // the whole answer is refused.
    const json answer = json::array({{{"id", 1}, {"skueID", id}, {"katalognr", 1}},
                                     {{"id", 2}, {"skueID", id + 1}, {"katalognr", 2}},
                                     {{"id", 3}, {"skueID", id + 2}, {"katalognr", 3}},
                                     {{"id", 4}, {"katalognr", 4}}}); // without a show id: ours
    sim.fault({{"path", path().toStdString()}, {"method", "GET"}, {"body", answer.dump()}});
    const QStringList before = dump();
    yes(1);
    EXPECT_EQ(checkOrUploadEntries(dm(), temp), CheckOutcome::FetchFailed);
    const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, Dialogs::dkWarning);
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Hent dyr fra stambog fejlede. 127.0.0.1 sendte 2 anmeldte dyr "
                                                        "fra en anden skue")))
        << shown[1].text.toStdString();
    // No half-filled list is left open from which the user could go on to take animals over.
    EXPECT_FALSE(temp.active());
    EXPECT_EQ(dump(), before);
}

// Every fault of each flow: a warning with the result and a reason, and the step and the show as they were.
TEST_F(EntryUpload, FailuresLeaveTheStepAndTheShow)
{
    struct Flow
    {
        const char* name;
        QString path;
        const char* method;
        int answers;                           // questions answered yes
        std::function<bool(EntryUpload&)> run; // whether it succeeded
        // How the warning must begin. Empty for the entry system's flows, where any beginning is
        // accepted; the kind of dialog and the reason on the second line are still checked.
        const char* warning;
    };
    const Flow flows[] = {
        {"show list", QStringLiteral("/oversigtJson.php"), nullptr, 1,
         [](EntryUpload&) {
             Data::Dataset list{QStringLiteral("cdsOversigt")};
             return fetchShowList(list);
         },
         ""},
        {"participants", QStringLiteral("/FYN2026/export/deltagere/"), nullptr, 1,
         [](EntryUpload& t) {
             return fetchParticipants(QStringLiteral("Fynsk"), QStringLiteral("FYN2026"), t.participants, t.groups);
         },
         ""},
        {"announced animals", path(), "GET", 1,
         [](EntryUpload& t) { return checkOrUploadEntries(t.dm(), t.temp) == CheckOutcome::AnimalsOnline; },
         "Hent dyr fra stambog fejlede. "},
        {"entries upload", path(), "POST", 3,
         [](EntryUpload& t) { return checkOrUploadEntries(t.dm(), t.temp) == CheckOutcome::Uploaded; },
         "Tilmeldingerne blev ikke overført til 127.0.0.1. Værdi="},
    };
    // One state for all the combinations: since each must change nothing, a fault that does leave
    // a trace fails at its own combination.
    const QStringList before = dump();
    for (const Flow& flow : flows) {
        for (const Fault& f : faults()) {
            // A status that is not "ok" is only the upload's kind of answer; a list can have no status.
            if (QLatin1String(f.name) == QLatin1String("status not ok") &&
                QLatin1String(flow.name) != QLatin1String("entries upload"))
                continue;
            SCOPED_TRACE(std::string(flow.name) + " / " + f.name);
            // A reset forgets the herd book's show: it is made again, with the same id.
            script(f, flow.path, flow.method, [this] {
                auto client = Web::CreateWebClient();
                // The same number is needed again because the show has it stored and the path of
                // the fault was built from it.
                ASSERT_EQ(HerdBook::CreateShow(*client, HerdBook::ShowDocument(dm())), id);
            });
            yes(flow.answers);
            EXPECT_FALSE(flow.run(*this));
            const QList<DialogSeam::Shown> shown = DialogSeam::takeShown();
            ASSERT_FALSE(shown.isEmpty());
            const DialogSeam::Shown& last = shown.last();
            EXPECT_EQ(last.kind, Dialogs::dkWarning) << last.text.toStdString();
            // A wrong password stops the entry system's flows at their login.
            const bool login = f.fault.is_null() && !flow.path.startsWith(QStringLiteral("/api/"));
            // The herd book's flows ask for the announced animals first, with the same credentials.
            const QString expected = login               ? QStringLiteral("Login fejlede: ")
                                     : f.fault.is_null() ? QStringLiteral("Hent dyr fra stambog fejlede. ")
                                                         : QString::fromUtf8(flow.warning);
            EXPECT_TRUE(last.text.startsWith(expected)) << last.text.toStdString();
            const QStringList lines = last.text.split(kBreak);
            ASSERT_GE(lines.size(), 2) << last.text.toStdString();
            // The first line says what failed and the second must say why, so that the user is not
            // left with a bare result.
            EXPECT_FALSE(lines[1].trimmed().isEmpty()) << "no reason: " << last.text.toStdString();
            EXPECT_EQ(dump(), before);
        }
    }
}

} // namespace
