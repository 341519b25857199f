// The four documents the herd book receives, built from a small show on embedded Firebird, and what the simulator
// made of them.
#include "ShowFixture.h"
#include "SimulatorSupport.h"

#include "ShowGenerator.h"
#include "common/Errors.h"
#include "data/dataset/EditScope.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"

#include <gtest/gtest.h>

using namespace Gobelinox;
using json = nlohmann::ordered_json;

namespace {

QStringList keysOf(const Json::Value& object)
{
    QStringList keys;
    for (const Json::Value::Member& m : object.members())
        keys << m.name;
    return keys;
}

class WebDocs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TdmMain& dm = show.open();
        Tools::ShowPlan plan;
        plan.exhibitors = 4;
        plan.animals = 14;
        plan.points = true;
        plan.seed = 3;
        Tools::fillShow(dm, plan);
        show.close();
        show.open(); // as the program sees the show: read back from the database
    }

    TdmMain& dm() { return show.dm(); }

    // Sets fields of the row a dataset finds by one field's value, through the data rules and into the database.
    void change(Data::Dataset& ds, const QString& keyField, const QVariant& key, const QVariantMap& values)
    {
        ASSERT_TRUE(ds.locate({keyField}, {key})) << keyField.toStdString();
        Data::EditScope row(ds);
        for (auto it = values.begin(); it != values.end(); ++it)
            ds.field(it.key()).setValue(it.value());
        row.post();
    }

    ShowFixture show;
};

TEST_F(WebDocs, TheShowDocumentHasItsMembersInOrder)
{
    const Json::Value doc = HerdBook::ShowDocument(dm());
    EXPECT_EQ(keysOf(doc), (QStringList{"Skue", "NavnPaaSkue", "Adresse", "Postnr", "Bynavn", "FraDato", "TilDato",
                                        "AflevDato", "AflevFraKl", "AflevTilKl", "Forening", "Ansvarlig",
                                        "AnsvarligEmail", "Synlig", "ReferenceNoegle"}));
    EXPECT_EQ(doc.member(QStringLiteral("FraDato"))->text(), QStringLiteral("2026-11-14"));
    EXPECT_EQ(doc.member(QStringLiteral("ReferenceNoegle"))->text(),
              dm().cdsSkue.field(QStringLiteral("Uniquekey")).asString());
}

TEST_F(WebDocs, TheEntryDocumentGoesExhibitorByExhibitor)
{
    // An exhibitor without a breeder number is sent as null.
    dm().cdsUdstiller.first();
    const QString first = dm().cdsUdstiller.field(QStringLiteral("Uniquekey")).asString();
    change(dm().cdsUdstiller, QStringLiteral("Uniquekey"), first, {{QStringLiteral("Avlernr"), QVariant()}});

    const Json::Value doc = HerdBook::EntryDocument(dm());
    ASSERT_EQ(int(doc.elements().size()), dm().cdsDyrList.recordCount());
    EXPECT_EQ(keysOf(doc.elements().front()), (QStringList{"Avlernr", "Ungdomsmedlem", "RaceUQ", "Race", "VarlistUQ",
                                                           "Variant", "Klasse", "Katalognr"}));
    // Exhibitors in the dataset's order, each with the animals in their own order.
    QList<int> expected;
    Data::Dataset& ex = dm().cdsUdstiller;
    for (ex.first(); !ex.eof(); ex.next()) {
        for (dm().cdsDyr.first(); !dm().cdsDyr.eof(); dm().cdsDyr.next())
            expected << dm().cdsDyr.field(QStringLiteral("Katalognr")).asInteger();
    }
    QList<int> sent;
    for (const Json::Value& e : doc.elements())
        sent << e.member(QStringLiteral("Katalognr"))->text().toInt();
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(doc.elements().front().member(QStringLiteral("Avlernr"))->isNull());
    for (const Json::Value& e : doc.elements()) {
        const QString flag = e.member(QStringLiteral("Ungdomsmedlem"))->text();
        EXPECT_TRUE(flag == QLatin1String("true") || flag == QLatin1String("false")) << flag.toStdString();
        EXPECT_FALSE(e.member(QStringLiteral("RaceUQ"))->text().isEmpty());
    }
}

// A row changed in memory only, past the data rules: the documents read what the datasets hold.
void spoil(Data::Dataset& ds, const Data::RecordPtr& record, const QString& field, const QVariant& value)
{
    QVector<QVariant> values = record->values;
    values[ds.fieldIndex(field)] = value;
    ds.store()->update(record, values);
}

TEST_F(WebDocs, TheEntryDocumentStopsAtTheFirstAnimalItCannotSend)
{
    struct Case
    {
        const char* message;
        const char* table; // what is spoiled: the first animal sent, its breed or its variant-list entry
        const char* field;
        QVariant value;
    } cases[] = {
        {"Race ikke fundet.", "animal", "RaceUQ", QStringLiteral("UKENDT")},
        {"Race tabel ikke synkroniseret med online database.", "breed", "OnlineUQ", QVariant()},
        {"Variant ikke fundet.", "animal", "Variant", QStringLiteral("UKENDT")},
        {"Variant tabel ikke synkroniseret med online database.", "variant", "OnlineUQ", QStringLiteral("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        show.close();
        show.open();
        dm().cdsUdstiller.first();
        dm().cdsDyr.first();
        const Data::RecordPtr animal = dm().cdsDyr.currentRecord();
        if (QLatin1String(c.table) == QLatin1String("animal")) {
            spoil(dm().cdsDyr, animal, QString::fromLatin1(c.field), c.value);
        } else if (QLatin1String(c.table) == QLatin1String("breed")) {
            const auto breed = dm().cdsRacer.lookup(QStringLiteral("Uniquekey"),
                                                    animal->values[dm().cdsDyr.fieldIndex(QStringLiteral("RaceUQ"))]);
            ASSERT_TRUE(breed);
            spoil(dm().cdsRacer, breed, QString::fromLatin1(c.field), c.value);
        } else {
            const auto entry = dm().cdsVarlist.lookup(
                QStringLiteral("Uniquekey"), animal->values[dm().cdsDyr.fieldIndex(QStringLiteral("Variant"))]);
            ASSERT_TRUE(entry);
            spoil(dm().cdsVarlist, entry, QString::fromLatin1(c.field), c.value);
        }
        try {
            HerdBook::EntryDocument(dm());
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(WebDocs, ThePointDocumentByHand)
{
    // A point row whose animal qualifies: a class with herd-book points and an exhibitor with a breeder number.
    Data::Dataset& points = dm().cdsPoint;
    Data::RecordPtr animal, point;
    for (points.first(); !points.eof() && !point; points.next()) {
        const auto a =
            dm().cdsDyr.lookup(QStringLiteral("Katalognr"), points.field(QStringLiteral("Katalognr")).value());
        const QString klasse = a->values[dm().cdsDyr.fieldIndex(QStringLiteral("Klasse"))].toString();
        if (!klasse.isEmpty() && !QStringLiteral("DEGIMQ").contains(klasse.at(0).toUpper())) {
            animal = a;
            point = points.currentRecord();
        }
    }
    ASSERT_TRUE(point);
    const int number = point->values[points.fieldIndex(QStringLiteral("Katalognr"))].toInt();
    Data::Dataset& animals = dm().cdsDyr;
    spoil(animals, animal, QStringLiteral("Regnr"), QString());
    spoil(animals, animal, QStringLiteral("Hojreoere"), QStringLiteral("123"));
    spoil(animals, animal, QStringLiteral("Venstreoere"), QStringLiteral("45"));
    spoil(animals, animal, QStringLiteral("Foeddato"), QDate(2005, 4, 1));
    for (const QString& category : HerdBook::pointDocumentCategories())
        spoil(points, point, category, QVariant());
    spoil(points, point, QStringLiteral("Vaegt"), 9.0);
    spoil(points, point, QStringLiteral("Pelskval"), 12.5);

    const Json::Value doc = HerdBook::PointDocument(dm());
    const Json::Value* mine = nullptr;
    for (const Json::Value& e : doc.elements()) {
        if (e.member(QStringLiteral("Katalognr"))->text() == QString::number(number))
            mine = &e;
    }
    ASSERT_TRUE(mine);
    QStringList keys{"Avlernr", "Regnr", "Katalognr", "Dato", "Dommer"};
    keys << HerdBook::pointDocumentCategories();
    keys << QStringList{"Samlet", "Delpoint", "PrmAndre", "PrmType", "PrmKlasse", "PrmPoint", "PrmIdx", "PrmNr"};
    EXPECT_EQ(keysOf(*mine), keys);
    // 123, a hyphen, a blank and 5, a hyphen, 45.
    EXPECT_EQ(mine->member(QStringLiteral("Regnr"))->text(), QStringLiteral("123- 5-45"));
    EXPECT_EQ(mine->member(QStringLiteral("Delpoint"))->text(), QStringLiteral("9.0 - 12.5"));
    EXPECT_EQ(mine->member(QStringLiteral("Vaegt"))->text(), QStringLiteral("9"));
    EXPECT_TRUE(mine->member(QStringLiteral("Racepraeg"))->isNull());
    // Without a prize record the class comes from the animal.
    EXPECT_EQ(mine->member(QStringLiteral("PrmKlasse"))->text(),
              animal->values[animals.fieldIndex(QStringLiteral("Klasse"))].toString());
    const QString judge = point->values[points.fieldIndex(QStringLiteral("Dommer"))].toString();
    const auto judgeRow = dm().cdsDommere.lookup(QStringLiteral("Uniquekey"), judge);
    ASSERT_TRUE(judgeRow);
    EXPECT_EQ(mine->member(QStringLiteral("Dommer"))->text(),
              judgeRow->values[dm().cdsDommere.fieldIndex(QStringLiteral("Navn"))].toString());

    // A prize record of the same number gives the prize fields.
    auto prize = std::make_shared<Data::Record>();
    prize->values.resize(dm().cdsPraemie.store()->fields().size());
    const auto setPrize = [&](const char* field, const QVariant& v) {
        prize->values[dm().cdsPraemie.fieldIndex(QString::fromLatin1(field))] = v;
    };
    setPrize("Uniquekey", QStringLiteral("HVX-PRAEMIE-1"));
    setPrize("Katalognr", number);
    setPrize("Praemienr", 3);
    setPrize("PrmKlasse", QStringLiteral("Z"));
    setPrize("PrmType", QStringLiteral("Enkeltdyr"));
    dm().cdsPraemie.store()->insert(prize);
    const Json::Value again = HerdBook::PointDocument(dm());
    for (const Json::Value& e : again.elements()) {
        if (e.member(QStringLiteral("Katalognr"))->text() != QString::number(number))
            continue;
        EXPECT_EQ(e.member(QStringLiteral("PrmKlasse"))->text(), QStringLiteral("Z"));
        EXPECT_EQ(e.member(QStringLiteral("PrmType"))->text(), QStringLiteral("Enkeltdyr"));
        EXPECT_EQ(e.member(QStringLiteral("PrmNr"))->text(), QStringLiteral("3"));
    }

    // A record without a judge does not qualify; one whose judge is unknown stops the document.
    spoil(points, point, QStringLiteral("Dommer"), QString());
    EXPECT_EQ(HerdBook::PointDocument(dm()).elements().size(), doc.elements().size() - 1);
    spoil(points, point, QStringLiteral("Dommer"), QStringLiteral("UKENDT"));
    try {
        HerdBook::PointDocument(dm());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dommer til katalognr \"%1\" ikke fundet.").arg(number));
    }
    spoil(animals, animal, QStringLiteral("Katalognr"), 9999);
    try {
        HerdBook::PointDocument(dm());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Katalognr \"%1\" ikke fundet.").arg(number));
    }
}

TEST_F(WebDocs, TheEmailDocumentNamesEveryExhibitor)
{
    const Json::Value doc = HerdBook::EmailDocument(dm(), QStringLiteral("Emne"), QStringLiteral("<p>Hej</p>"));
    EXPECT_EQ(keysOf(doc), (QStringList{"subject", "body", "skueId", "replaceItems", "recipients"}));
    EXPECT_EQ(keysOf(*doc.member(QStringLiteral("replaceItems"))), (QStringList{"avlerNr", "name", "email"}));
    const auto& recipients = doc.member(QStringLiteral("recipients"))->elements();
    ASSERT_EQ(int(recipients.size()), dm().cdsUdstiller.recordCount());
    dm().cdsUdstiller.first();
    EXPECT_EQ(recipients.front().member(QStringLiteral("name"))->text(),
              dm().cdsUdstiller.field(QStringLiteral("Fornavn")).asString() + QLatin1Char(' ') +
                  dm().cdsUdstiller.field(QStringLiteral("Efternavn")).asString());
}

// What the herd book stored is what the show holds.
TEST_F(WebDocs, TheSimulatorReceivesTheFourDocuments)
{
    Simulator sim;
    QString error;
    ASSERT_TRUE(sim.load(&error)) << error.toStdString();
    sim.reset();
    uGlobal::ProgramSettings& s = uGlobal::Settings();
    s.HerdBookApiBaseUrl = sim.value("HERDBOOK_BASE_URL");
    s.ExtraCaCertificateFile = sim.value("CA_FILE");
    s.Username = sim.value("USERNAME");
    s.Password = sim.value("PASSWORD");

    auto c = Web::CreateWebClient();
    const Json::Value showDoc = HerdBook::ShowDocument(dm());
    const Json::Value entries = HerdBook::EntryDocument(dm());
    const Json::Value points = HerdBook::PointDocument(dm());
    const int id = HerdBook::CreateShow(*c, showDoc);
    ASSERT_GT(id, 0) << Web::LastWebError.toStdString();
    EXPECT_EQ(HerdBook::UploadEntries(*c, id, entries), 1) << Web::LastWebError.toStdString();
    EXPECT_EQ(HerdBook::UploadPoints(*c, id, points), 1) << Web::LastWebError.toStdString();
    change(dm().cdsSkue, QStringLiteral("Uniquekey"), dm().cdsSkue.field(QStringLiteral("Uniquekey")).value(),
           {{QStringLiteral("StambogID"), id}});
    const Json::Value mail = HerdBook::EmailDocument(dm(), QStringLiteral("Tilmelding til [udstillernavn]"),
                                                     QStringLiteral("<p>Kære [udstillernavn]</p>"));
    EXPECT_EQ(HerdBook::SendEmails(*c, mail), 200) << Web::LastWebError.toStdString();

    const json state = sim.control("GET", QStringLiteral("/state"));
    const json* stored = nullptr;
    for (const json& show : state.at("shows")) {
        if (show.at("id") == id)
            stored = &show;
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("document"), json::parse(Json::toJson(showDoc).toStdString()));
    EXPECT_EQ(stored->at("entries"), json::parse(Json::toJson(entries).toStdString()));
    EXPECT_EQ(stored->at("points"), json::parse(Json::toJson(points).toStdString()));
    EXPECT_EQ(sim.control("GET", QStringLiteral("/outbox")).size(), size_t(dm().cdsUdstiller.recordCount()));
}

} // namespace
