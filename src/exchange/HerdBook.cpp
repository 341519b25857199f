#include "exchange/HerdBook.h"

#include "common/Errors.h"
#include "common/Integer.h"
#include "common/uGlobal.h"
#include "data/FieldNames.h"
#include "data/dmMainDb.h"
#include "exchange/WebAddress.h"

#include <QHash>

namespace Gobelinox::HerdBook {

using Data::FieldType;
using Json::Value;

// ------------------------------------------------------------------------------------------------ layouts

namespace {

Data::FieldDef text(const char* name, int size, bool required = false)
{
    return Data::defineField(QString::fromLatin1(name), FieldType::String, size, required);
}
Data::FieldDef integer(const char* name, bool required = false)
{
    return Data::defineField(QString::fromLatin1(name), FieldType::Integer, 0, required);
}
Data::FieldDef flag(const char* name) { return Data::defineField(QString::fromLatin1(name), FieldType::Boolean); }
Data::FieldDef dateTime(const char* name) { return Data::defineField(QString::fromLatin1(name), FieldType::DateTime); }
Data::FieldDef floating(const char* name) { return Data::defineField(QString::fromLatin1(name), FieldType::Float); }

} // namespace

Json::Layout MembersLayout()
{
    return {{integer("id", true), text("eMail", 250), text("navn", 100), text("fornavn", 50), text("efternavn", 50),
             text("adresse", 50), text("postBy", 50), text("land", 50), text("fasttlf", 50), text("mobiltlf", 50),
             text("forening", 100), integer("avlernummer"), flag("stambogAktiv")},
            QStringLiteral("navn")};
}

Json::Layout GroupsLayout()
{
    return {{text("uniquekey", 20, true), integer("sortering"), text("gruppe", 50), dateTime("aktivFra"),
             dateTime("aktivTil"), flag("klasseQ")},
            QStringLiteral("gruppe")};
}

Json::Layout BreedsLayout()
{
    return {{text("uniquekey", 20, true), text("gruppeUQ", 20), integer("sortering"), text("race", 50),
             dateTime("aktivFra"), dateTime("aktivTil"), flag("laast")},
            QStringLiteral("gruppeUQ;race")};
}

Json::Layout RacePointsLayout()
{
    Json::Layout layout{{text("uniquekey", 20, true), text("raceUQ", 20), integer("sortering"), text("bem", 50),
                         flag("tegnet"), flag("farvet"), flag("hvid")},
                        QStringLiteral("raceUQ;sortering")};
    // The maxima of the judging categories, in the service's order.
    for (const char* category : {"vaegt",
                                 "racepraeg",
                                 "kropsform",
                                 "pelstaet",
                                 "pelskval",
                                 "uldlngd",
                                 "filttendens",
                                 "farve",
                                 "grundfarve",
                                 "farvetegning",
                                 "farvesloer",
                                 "schattegning",
                                 "schatdaek",
                                 "mellembund",
                                 "tegnfarve",
                                 "hovedtegnfarve",
                                 "hovedbrysttf",
                                 "kroptegnfarve",
                                 "tegning",
                                 "oerelngd",
                                 "oerebredde",
                                 "kondition",
                                 "manke",
                                 "a",
                                 "b",
                                 "c",
                                 "d",
                                 "e",
                                 "f",
                                 "g",
                                 "h"})
        layout.fields << integer(category);
    layout.fields << dateTime("aktivFra") << dateTime("aktivTil") << flag("laast");
    return layout;
}

Json::Layout RaceVariantsLayout()
{
    return {{text("uniquekey", 20, true), text("raceUQ", 20), integer("sortering"), text("variantUQ", 20),
             dateTime("aktivFra"), dateTime("aktivTil"), flag("laast")},
            QStringLiteral("raceUQ;sortering")};
}

Json::Layout VariantListLayout()
{
    return {{text("uniquekey", 20, true), integer("sortering"), text("variant", 50), flag("tegnet"), flag("farvet"),
             flag("hvid"), dateTime("aktivFra"), dateTime("aktivTil")},
            QStringLiteral("sortering")};
}

Json::Layout EntryFormsLayout()
{
    return {{integer("id", true),
             integer("skueID"),
             text("avlernr", 50),
             flag("ungdomsmedlem"),
             flag("erklaering1"),
             flag("erklaering2"),
             text("raceUQ", 20),
             text("race", 100),
             text("varlistUQ", 20),
             text("variant", 100),
             text("farve", 50),
             text("klasse", 20),
             integer("katalognr"),
             text("koen", 20),
             dateTime("foeddato"),
             text("hojreoere", 30),
             integer("aarstal"),
             text("venstreoere", 30),
             text("regnr", 40),
             flag("tilsalg"),
             floating("salgspris"),
             text("bem", 200),
             floating("vaegt"),
             flag("ungdyr"),
             text("farRegnr", 40),
             text("morRegnr", 40),
             text("kaninNavn", 100),
             dateTime("afkomFoeddato"),
             text("afkomVarlistUQ", 500),
             text("afkomVariant", 100),
             text("afkomVenstreoere", 200),
             flag("ikkeMoedt")},
            QStringLiteral("id")};
}

// ------------------------------------------------------------------------------------------------ calls

std::optional<QString> herdBookUrl(const Web::WebClient& client, const QString& path)
{
    QString error;
    const auto base =
        Web::checkedBaseUrl(uGlobal::Settings().HerdBookApiBaseUrl, QStringLiteral("HerdBookApiBaseUrl"), &error);
    if (!base) {
        Web::LastWebError = client.withoutSecrets(error);
        return std::nullopt;
    }
    return *base + path;
}

namespace {

int fetch(Web::WebClient& client, Data::Dataset& dataset, const Json::Layout& layout, const QString& path)
{
    Web::LastWebError.clear();
    const auto url = herdBookUrl(client, path);
    return url ? Web::FetchJSONDataset(client, dataset, layout, *url) : -1;
}

QString showPath(int stambogId, const char* tail = "")
{
    return QStringLiteral("Exhibition/") + QString::number(stambogId) + QLatin1String(tail);
}

using Sender = int (*)(Web::WebClient&, const QString&, const QByteArray&, QString*);

int sendDocument(Web::WebClient& client, Sender sender, const QString& path, const Value& document, QString* answer)
{
    Web::LastWebError.clear();
    const auto url = herdBookUrl(client, path);
    return url ? sender(client, *url, Json::toJson(document), answer) : -1;
}

} // namespace

int GetMembers(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, MembersLayout(), QStringLiteral("user"));
}
int GetGroups(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, GroupsLayout(), QStringLiteral("group"));
}
int GetBreeds(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, BreedsLayout(), QStringLiteral("race"));
}
int GetRacePoints(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, RacePointsLayout(), QStringLiteral("racepoint"));
}
int GetRaceVariants(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, RaceVariantsLayout(), QStringLiteral("variant"));
}
int GetVariantList(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, VariantListLayout(), QStringLiteral("variantlist"));
}
int GetEntryForms(Web::WebClient& client, int stambogId, Data::Dataset& ds)
{
    return fetch(client, ds, EntryFormsLayout(), showPath(stambogId, "/EntryForm"));
}

int CreateShow(Web::WebClient& client, const Value& showDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForId, QStringLiteral("Exhibition"), showDocument, answer);
}
int UpdateShow(Web::WebClient& client, int stambogId, const Value& showDocument, QString* answer)
{
    return sendDocument(client, &Web::PutJSONForId, showPath(stambogId), showDocument, answer);
}
int UploadEntries(Web::WebClient& client, int stambogId, const Value& entryDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForStatus, showPath(stambogId, "/EntryForm"), entryDocument, answer);
}
int UploadPoints(Web::WebClient& client, int stambogId, const Value& pointDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForStatus, showPath(stambogId, "/Point"), pointDocument, answer);
}
int SendEmails(Web::WebClient& client, const Value& emailDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForCode, QStringLiteral("Email"), emailDocument, answer);
}

// ------------------------------------------------------------------------------------------------ documents

const QStringList& pointDocumentCategories()
{
    static const QStringList names = {"Vaegt",
                                      "Racepraeg",
                                      "Kropsform",
                                      "Pelstaet",
                                      "Pelskval",
                                      "Uldlngd",
                                      "Filttendens",
                                      "Farve",
                                      "Grundfarve",
                                      "Farvetegning",
                                      "Farvesloer",
                                      "Schattegning",
                                      "Schatdaek",
                                      "Mellembund",
                                      "Tegnfarve",
                                      "Hovedtegnfarve",
                                      "Hovedbrystfarve",
                                      "Hovedbrysttf",
                                      "Kroptegnfarve",
                                      "Tegning",
                                      "Oerelngd",
                                      "Oerebredde",
                                      "Manke",
                                      "Kondition",
                                      "A",
                                      "B",
                                      "C",
                                      "D",
                                      "E"};
    return names;
}

const QStringList& partialPointCategories()
{
    // The herd book reads "Delpoint" by position: here the breast marking comes before the breast colour.
    static const QStringList names = [] {
        QStringList n = pointDocumentCategories();
        n.swapItemsAt(n.indexOf(QStringLiteral("Hovedbrystfarve")), n.indexOf(QStringLiteral("Hovedbrysttf")));
        return n;
    }();
    return names;
}

QString registrationNumber(const QString& regnr, const QString& rightEar, const QDate& born, const QString& leftEar)
{
    if (!regnr.isEmpty())
        return regnr;
    // An animal without a birth date counts as born on day 0, in 1899.
    const int year = born.isValid() ? born.year() : 1899;
    return rightEar.trimmed() + QLatin1Char('-') + SysUtils::PadLeftSpaces(year % 100, 2) + QLatin1Char('-') +
           leftEar.trimmed();
}

QString partialPoints(const QList<QVariant>& values)
{
    QStringList parts;
    for (const QVariant& v : values) {
        if (v.isValid() && !v.isNull())
            parts << QString::number(v.toDouble(), 'f', 1);
    }
    return parts.join(QStringLiteral(" - "));
}

namespace {

// A private cursor over one of the show's tables, in an order of its own, so that the windows' cursors stay.
class Cursor
{
public:
    Cursor(Data::Dataset& source, const QStringList& order) : m_ds(QStringLiteral("cursor"))
    {
        m_ds.cloneCursor(&source);
        m_ds.setOrder(order);
    }
    Data::Dataset& ds() { return m_ds; }
    bool find(const QVariant& key) { return m_ds.findKey({key}); }
    Data::Field field(const QString& name) { return m_ds.field(name); }
    QVariant value(const QString& name) { return m_ds.field(name).value(); }
    void store(Value& object, const QString& name, const QString& key, Json::TypeOverride type = std::nullopt)
    {
        const Data::Field f = m_ds.field(name);
        Json::storeFieldValueToJSON(object, &f, key, type);
    }

private:
    Data::Dataset m_ds;
};

bool emptyText(const QVariant& v) { return v.toString().trimmed().isEmpty(); }

} // namespace

Value ShowDocument(TdmMain& dm)
{
    if (dm.cdsSkue.isEmpty())
        throw Error(QStringLiteral("Skuens oplysninger mangler; udfyld dem under Skuens oplysninger først."));
    Value doc = Value::object();
    const auto show = [&](const char* field, const char* key) {
        const Data::Field f = dm.cdsSkue.field(QString::fromLatin1(field));
        Json::storeFieldValueToJSON(doc, &f, QString::fromLatin1(key));
    };
    show("Skue", "Skue");
    show("NavnPaaSkue", "NavnPaaSkue");
    show("Adresse", "Adresse");
    show("Postnr", "Postnr");
    show("By", "Bynavn");
    show("FraDato", "FraDato");
    show("TilDato", "TilDato");
    show("AflevDato", "AflevDato");
    show("AflevFraKl", "AflevFraKl");
    show("AflevTilKl", "AflevTilKl");
    if (dm.cdsForening.isEmpty()) {
        doc.add(QStringLiteral("Forening"), Value::null());
    } else {
        const Data::Field club = dm.cdsForening.field(QStringLiteral("Forening"));
        Json::storeFieldValueToJSON(doc, &club, QStringLiteral("Forening"));
    }
    show("WebAnsvarlig", "Ansvarlig");
    show("WebAnsvarligEmail", "AnsvarligEmail");
    show("WebSynlig", "Synlig");
    show("Uniquekey", "ReferenceNoegle");
    return doc;
}

Value EntryDocument(TdmMain& dm)
{
    Cursor exhibitors(dm.cdsUdstiller, dm.cdsUdstiller.orderFields());
    Cursor animals(dm.cdsDyr, {QStringLiteral("UdstillerUQ"), QStringLiteral("Sortering")});
    Cursor breeds(dm.cdsRacer, {QStringLiteral("Uniquekey")});
    Cursor variants(dm.cdsVarlist, {QStringLiteral("Uniquekey")});

    // The animals of each exhibitor, in their order, found in one pass.
    QHash<QString, QVector<int>> rowsOf;
    const int owner = animals.ds().fieldIndex(QStringLiteral("UdstillerUQ"));
    for (int row = 0; row < animals.ds().recordCount(); ++row)
        rowsOf[animals.ds().value(row, owner).toString()].append(row);

    Value doc = Value::array();
    Data::Dataset& ex = exhibitors.ds();
    for (ex.first(); !ex.eof(); ex.next()) {
        const auto it = rowsOf.constFind(exhibitors.value(Data::Col::Uniquekey).toString());
        if (it == rowsOf.constEnd())
            continue;
        for (const int row : *it) {
            animals.ds().moveTo(row);
            if (!breeds.find(animals.value(QStringLiteral("RaceUQ"))))
                throw Error(QStringLiteral("Race ikke fundet."));
            if (emptyText(breeds.value(QStringLiteral("OnlineUQ"))))
                throw Error(QStringLiteral("Race tabel ikke synkroniseret med online database."));
            if (!variants.find(animals.value(QStringLiteral("Variant"))))
                throw Error(QStringLiteral("Variant ikke fundet."));
            if (emptyText(variants.value(QStringLiteral("OnlineUQ"))))
                throw Error(QStringLiteral("Variant tabel ikke synkroniseret med online database."));
            Value entry = Value::object();
            exhibitors.store(entry, QStringLiteral("Avlernr"), QStringLiteral("Avlernr"));
            animals.store(entry, QStringLiteral("Ungdomsmedlem"), QStringLiteral("Ungdomsmedlem"), FieldType::Boolean);
            breeds.store(entry, QStringLiteral("OnlineUQ"), QStringLiteral("RaceUQ"));
            breeds.store(entry, QStringLiteral("Race"), QStringLiteral("Race"));
            variants.store(entry, QStringLiteral("OnlineUQ"), QStringLiteral("VarlistUQ"));
            variants.store(entry, QStringLiteral("Variant"), QStringLiteral("Variant"));
            animals.store(entry, QStringLiteral("Klasse"), QStringLiteral("Klasse"));
            animals.store(entry, QStringLiteral("Katalognr"), QStringLiteral("Katalognr"));
            doc.append(std::move(entry));
        }
    }
    return doc;
}

namespace {

// The classes whose animals are judged without points for the herd book.
bool pointsClass(const QString& klasse)
{
    const QString k = klasse.trimmed().toUpper();
    return k.isEmpty() || !QStringLiteral("DEGIMQ").contains(k.at(0));
}

} // namespace

Value PointDocument(TdmMain& dm)
{
    Cursor points(dm.cdsPoint, {QStringLiteral("Katalognr")});
    Cursor animals(dm.cdsDyr, {QStringLiteral("Katalognr")});
    Cursor exhibitors(dm.cdsUdstiller, {Data::Col::Uniquekey});
    Cursor judges(dm.cdsDommere, {Data::Col::Uniquekey});
    Cursor prizes(dm.cdsPraemie, {QStringLiteral("Katalognr")});

    Value doc = Value::array();
    Data::Dataset& p = points.ds();
    for (p.first(); !p.eof(); p.next()) {
        const QVariant number = points.value(QStringLiteral("Katalognr"));
        const QString quoted = QLatin1Char('"') + number.toString() + QLatin1Char('"');
        if (!animals.find(number))
            throw Error(QStringLiteral("Katalognr ") + quoted + QStringLiteral(" ikke fundet."));
        if (!exhibitors.find(animals.value(QStringLiteral("UdstillerUQ"))))
            throw Error(QStringLiteral("Udstiller til katalognr ") + quoted + QStringLiteral(" ikke fundet."));
        const QVariant breeder = exhibitors.value(QStringLiteral("Avlernr"));
        const bool qualifies = breeder.isValid() && breeder.toLongLong() > 0 &&
                               points.value(QStringLiteral("Dato")).isValid() &&
                               !emptyText(points.value(QStringLiteral("Dommer"))) &&
                               pointsClass(animals.value(QStringLiteral("Klasse")).toString());
        if (!qualifies)
            continue;
        if (!judges.find(points.value(QStringLiteral("Dommer"))))
            throw Error(QStringLiteral("Dommer til katalognr ") + quoted + QStringLiteral(" ikke fundet."));

        Value entry = Value::object();
        exhibitors.store(entry, QStringLiteral("Avlernr"), QStringLiteral("Avlernr"));
        entry.add(QStringLiteral("Regnr"),
                  Value::string(registrationNumber(animals.value(QStringLiteral("Regnr")).toString(),
                                                   animals.value(QStringLiteral("Hojreoere")).toString(),
                                                   animals.value(QStringLiteral("Foeddato")).toDate(),
                                                   animals.value(QStringLiteral("Venstreoere")).toString())));
        points.store(entry, QStringLiteral("Katalognr"), QStringLiteral("Katalognr"));
        points.store(entry, QStringLiteral("Dato"), QStringLiteral("Dato"));
        judges.store(entry, QStringLiteral("Navn"), QStringLiteral("Dommer"));
        for (const QString& category : pointDocumentCategories())
            points.store(entry, category, category);
        points.store(entry, QStringLiteral("Samlet"), QStringLiteral("Samlet"));
        QList<QVariant> partial;
        for (const QString& category : partialPointCategories())
            partial << points.value(category);
        entry.add(QStringLiteral("Delpoint"), Value::string(partialPoints(partial)));

        Cursor& prize = prizes.find(number) ? prizes : points;
        const bool hasPrize = &prize == &prizes;
        prize.store(entry, QStringLiteral("PrmAndre"), QStringLiteral("PrmAndre"));
        prize.store(entry, QStringLiteral("PrmType"), QStringLiteral("PrmType"));
        if (hasPrize)
            prize.store(entry, QStringLiteral("PrmKlasse"), QStringLiteral("PrmKlasse"));
        else
            animals.store(entry, QStringLiteral("Klasse"), QStringLiteral("PrmKlasse"));
        prize.store(entry, QStringLiteral("PrmPoint"), QStringLiteral("PrmPoint"));
        prize.store(entry, QStringLiteral("PrmIdx"), QStringLiteral("PrmIdx"));
        prize.store(entry, QStringLiteral("Praemienr"), QStringLiteral("PrmNr"));
        doc.append(std::move(entry));
    }
    return doc;
}

Value EmailDocument(TdmMain& dm, const QString& subject, const QString& body)
{
    Value doc = Value::object();
    doc.add(QStringLiteral("subject"), Value::string(subject));
    doc.add(QStringLiteral("body"), Value::string(body));
    if (dm.cdsSkue.isEmpty()) {
        doc.add(QStringLiteral("skueId"), Value::null());
    } else {
        const Data::Field id = dm.cdsSkue.field(Data::Col::Skue::StambogID);
        Json::storeFieldValueToJSON(doc, &id, QStringLiteral("skueId"));
    }
    Value replace = Value::object();
    replace.add(QStringLiteral("avlerNr"), Value::string(QStringLiteral("avlernr")));
    replace.add(QStringLiteral("name"), Value::string(QStringLiteral("udstillernavn")));
    replace.add(QStringLiteral("email"), Value::string(QStringLiteral("udstilleremail")));
    doc.add(QStringLiteral("replaceItems"), std::move(replace));

    Cursor exhibitors(dm.cdsUdstiller, dm.cdsUdstiller.orderFields());
    Value recipients = Value::array();
    Data::Dataset& ex = exhibitors.ds();
    for (ex.first(); !ex.eof(); ex.next()) {
        Value r = Value::object();
        exhibitors.store(r, QStringLiteral("Avlernr"), QStringLiteral("avlerNr"));
        r.add(QStringLiteral("name"),
              Value::string(exhibitors.value(QStringLiteral("Fornavn")).toString() + QLatin1Char(' ') +
                            exhibitors.value(QStringLiteral("Efternavn")).toString()));
        exhibitors.store(r, QStringLiteral("eMail"), QStringLiteral("email"));
        recipients.append(std::move(r));
    }
    doc.add(QStringLiteral("recipients"), std::move(recipients));
    return doc;
}

} // namespace Gobelinox::HerdBook
