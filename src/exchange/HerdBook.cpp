/*
 * Talks to the herd book's web service: it describes the tables to be fetched, builds the
 * addresses, and turns the show's tables into the JSON documents that are sent. Fetching pairs a
 * layout with a path and goes through fetch, while sending goes through sendDocument with a sender
 * function chosen for the call. Both clear the shared Web::LastWebError first and give -1 when no
 * address can be made. The document builders read the tables of TdmMain and hand back a finished
 * value without sending it. Where they walk or search a table they use private cursors, whose
 * fields are found once and read the row the cursor is on at that moment. An Error thrown on the
 * way means that the caller gets no document at all.
 */
#include "exchange/HerdBook.h"

#include "common/Errors.h"
#include "common/Integer.h"
#include "common/uGlobal.h"
#include "data/FieldNames.h"
#include "data/dmMainDb.h"
#include "exchange/WebAddress.h"

#include <QHash>
#include <algorithm>

namespace Gobelinox::HerdBook {

using Data::FieldType;
using Json::Value;

// ------------------------------------------------------------------------------------------------ layouts

namespace {

// These small builders let the layouts below read like tables. Only a text has a size; integer
// passes 0 in its place.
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

// Only id is marked as required. The name after the field list must be one of the fields in it,
// and some layouts join two such names with a semicolon.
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

// The 31 maxima differ only in name, so they are added in a loop between the leading and the
// closing fields. The list is not interchangeable with pointDocumentCategories: this one lacks the
// breast colour, has "kondition" before "manke" and runs on to "h", where the other stops at "E".
// Match the two by name, not by position.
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

// Fields that look alike differ in length: varlistUQ holds 20 characters but afkomVarlistUQ 500,
// and venstreoere 30 but afkomVenstreoere 200. Code that copies from one to the other has to allow
// for that.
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
    // The setting is read and checked at each call, so a changed base address takes effect with
    // the next request. On failure the reason goes through withoutSecrets before it is kept in the
    // shared error text, and the empty result tells the caller to send nothing.
    QString error;
    const auto base =
        Web::checkedBaseUrl(uGlobal::Settings().HerdBookApiBaseUrl, QStringLiteral("HerdBookApiBaseUrl"), &error);
    if (!base) {
        Web::LastWebError = client.withoutSecrets(error);
        return std::nullopt;
    }
    // Nothing is put between the two parts. The paths used here begin without a slash, so the
    // separator has to come from the base address.
    return *base + path;
}

namespace {

// The old error is cleared before the address is made, because herdBookUrl may leave its own
// reason there and a later clearing would wipe it. Without an address no request is made and the
// result is -1; otherwise the result is whatever FetchJSONDataset returns.
int fetch(Web::WebClient& client, Data::Dataset& dataset, const Json::Layout& layout, const QString& path)
{
    Web::LastWebError.clear();
    const auto url = herdBookUrl(client, path);
    return url ? Web::FetchJSONDataset(client, dataset, layout, *url) : -1;
}

// For show 42 this gives "Exhibition/42", and with the tail "/EntryForm" it gives
// "Exhibition/42/EntryForm". The tail must bring its own slash.
QString showPath(int stambogId, const char* tail = "")
{
    return QStringLiteral("Exhibition/") + QString::number(stambogId) + QLatin1String(tail);
}

using Sender = int (*)(Web::WebClient&, const QString&, const QByteArray&, QString*);

// The sender comes in as a function pointer, so that posting and putting share one address check
// and one way to fail. The order is the same as in fetch: clear the error, then make the address.
// The document is turned into JSON only when there is an address; without one, `answer` is left as
// the caller had it.
int sendDocument(Web::WebClient& client, Sender sender, const QString& path, const Value& document, QString* answer)
{
    Web::LastWebError.clear();
    const auto url = herdBookUrl(client, path);
    return url ? sender(client, *url, Json::toJson(document), answer) : -1;
}

} // namespace

// The Get functions differ only in layout and path, so a new table from the service needs one of
// each and a call to fetch.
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
// The paths are easily confused: "variant" gives the links between breeds and variants,
// "variantlist" the variants themselves with their names.
int GetRaceVariants(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, RaceVariantsLayout(), QStringLiteral("variant"));
}
int GetVariantList(Web::WebClient& client, Data::Dataset& ds)
{
    return fetch(client, ds, VariantListLayout(), QStringLiteral("variantlist"));
}
// The one table that belongs to a single show, so its path carries the show's id.
int GetEntryForms(Web::WebClient& client, int stambogId, Data::Dataset& ds)
{
    return fetch(client, ds, EntryFormsLayout(), showPath(stambogId, "/EntryForm"));
}

// A new show has no id yet, so it is posted to the bare path.
int CreateShow(Web::WebClient& client, const Value& showDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForId, QStringLiteral("Exhibition"), showDocument, answer);
}
// An existing show is put to its own path, which needs the stambogId it has in the herd book.
int UpdateShow(Web::WebClient& client, int stambogId, const Value& showDocument, QString* answer)
{
    return sendDocument(client, &Web::PutJSONForId, showPath(stambogId), showDocument, answer);
}
// Posts to the same path that GetEntryForms reads from.
int UploadEntries(Web::WebClient& client, int stambogId, const Value& entryDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForStatus, showPath(stambogId, "/EntryForm"), entryDocument, answer);
}
int UploadPoints(Web::WebClient& client, int stambogId, const Value& pointDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForStatus, showPath(stambogId, "/Point"), pointDocument, answer);
}
// The path names no show; EmailDocument writes the id into the document itself, as skueId.
int SendEmails(Web::WebClient& client, const Value& emailDocument, QString* answer)
{
    return sendDocument(client, &Web::PostJSONForCode, QStringLiteral("Email"), emailDocument, answer);
}

// ------------------------------------------------------------------------------------------------ documents

const QStringList& pointDocumentCategories()
{
    // PointDocument uses each name twice, as a column of the points table and as a key in the
    // JSON, so a name changed here changes both. The list is built at the first call and lives
    // until the program ends, which is why a reference can be handed out.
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
        // Swapping in a copy keeps a single source: a category added to the first list turns up
        // here as well. Both names must stay in that list, since indexOf gives -1 for a missing
        // one and swapItemsAt needs valid positions. Today they are at 16 and 17.
        QStringList n = pointDocumentCategories();
        n.swapItemsAt(n.indexOf(QStringLiteral("Hovedbrystfarve")), n.indexOf(QStringLiteral("Hovedbrysttf")));
        return n;
    }();
    return names;
}

// A stored number wins. Otherwise one is put together from the right ear, the last two digits of
// the birth year and the left ear: "X12", a birth in 2023 and "405" give "X12-23-405". Without a
// valid birth date the middle part is 1899 % 100, that is 99.
QString registrationNumber(const QString& regnr, const QString& rightEar, const QDate& born, const QString& leftEar)
{
    if (!regnr.isEmpty())
        return regnr;
    // An animal without a birth date counts as born on day 0, in 1899.
    const int year = born.isValid() ? born.year() : 1899;
    return rightEar.trimmed() + QLatin1Char('-') + SysUtils::PadLeftSpaces(year % 100, 2) + QLatin1Char('-') +
           leftEar.trimmed();
}

// Values without content are left out together with their separator, while a real zero stays: 20,
// null, 0 and 18.5 give "20.0 - 0.0 - 18.5". QString::number writes a decimal point whatever the
// locale, so the text does not change with the machine's language.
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
    // The order is set after cloning, on the cursor's own dataset, and is also what find searches
    // by. An empty list leaves the rows in the order they are stored.
    Cursor(Data::Dataset& source, const QStringList& order) : m_ds(QStringLiteral("cursor"))
    {
        m_ds.cloneCursor(&source);
        m_ds.setOrder(order);
    }
    Data::Dataset& ds() { return m_ds; }
    // A hit also moves the cursor to the row, so fields taken from it can be read straight
    // afterwards. After a miss they must not be read as if they belonged to the key.
    bool find(const QVariant& key) { return m_ds.findKey({key}); }
    // A field of the current row, whichever row that is when it is read: found once for a whole document.
    Data::Field field(const QString& name) { return m_ds.field(name); }
    QVariant value(const QString& name) { return m_ds.field(name).value(); }
    // Looks the field up by name at each call, which is enough for a few columns. The large
    // documents find their fields beforehand and use the free function below.
    void store(Value& object, const QString& name, const QString& key, Json::TypeOverride type = std::nullopt)
    {
        const Data::Field f = m_ds.field(name);
        Json::storeFieldValueToJSON(object, &f, key, type);
    }

private:
    Data::Dataset m_ds;
};

// The field's own type decides how the value is written unless `type` is given, as EntryDocument
// does for the youth mark.
void store(Value& object, const Data::Field& field, const QString& key, Json::TypeOverride type = std::nullopt)
{
    Json::storeFieldValueToJSON(object, &field, key, type);
}

// A cursor that finds rows by its order's leading field, remembering each key's row: a document looks the same
// breed or variant up for thousands of animals.
class KeyCursor
{
public:
    KeyCursor(Data::Dataset& source, const QString& keyField) : m_cursor(source, {keyField}) {}
    Data::Dataset& ds() { return m_cursor.ds(); }
    Data::Field field(const QString& name) { return m_cursor.field(name); }
    // The first search for a key stores its row number, and later ones just move there. A miss is
    // stored too, as -1, so an unknown key is also searched for once only. The leading "1" keeps
    // texts apart from the null key: an empty text becomes "1", the text "0" becomes "10", and
    // null alone gives "0". Row numbers hold only while the table's rows and order stay as they
    // are, so an object of this class should live no longer than the building of one document.
    bool find(const QVariant& key)
    {
        // A null key and an empty text are different keys.
        const QString k = key.isValid() ? QLatin1Char('1') + key.toString() : QStringLiteral("0");
        auto it = m_rows.constFind(k);
        if (it == m_rows.constEnd())
            it = m_rows.insert(k, m_cursor.find(key) ? m_cursor.ds().recNo() : -1);
        if (*it < 0)
            return false;
        m_cursor.ds().moveTo(*it);
        return true;
    }

private:
    Cursor m_cursor;
    QHash<QString, int> m_rows; // key → row, -1 when there is none
};

// A null value reads as an empty text, so null, empty and blanks alone all count as missing.
bool emptyText(const QVariant& v) { return v.toString().trimmed().isEmpty(); }

} // namespace

// Needs a row in cdsSkue and throws without one. It reads the dataset where it stands instead of
// through a private cursor, which is possible because nothing here moves it.
Value ShowDocument(TdmMain& dm)
{
    if (dm.cdsSkue.isEmpty())
        throw Error(QStringLiteral("Skuens oplysninger mangler; udfyld dem under Skuens oplysninger først."));
    Value doc = Value::object();
    // The first name is the column, the second the key the service gets. Several differ: By goes
    // out as Bynavn, WebSynlig as Synlig and Uniquekey as ReferenceNoegle. Renaming a column must
    // therefore leave the second name alone.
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
    // The key is written in both cases, with null when no club is registered, so the document has
    // the same members for every show.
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

// Gives an array with one object per animal, following the exhibitors' order and within each
// exhibitor the animals' "Sortering". The outer loop runs over exhibitors, so an animal whose key
// matches none of them is not sent. An unknown breed or variant, or one without an online key,
// throws and stops the whole document.
Value EntryDocument(TdmMain& dm)
{
    Cursor exhibitors(dm.cdsUdstiller, dm.cdsUdstiller.orderFields());
    // In the rows' own order: each exhibitor's animals are put in order below, which is cheaper than ordering
    // the whole table by exhibitor key in the Danish alphabet only to group it again.
    Cursor animals(dm.cdsDyr, {});
    // Breeds and variants are searched by the local Uniquekey, but it is their OnlineUQ that goes
    // into the document.
    KeyCursor breeds(dm.cdsRacer, QStringLiteral("Uniquekey"));
    KeyCursor variants(dm.cdsVarlist, QStringLiteral("Uniquekey"));
    Data::Dataset& an = animals.ds();

    // The animals of each exhibitor, found in one pass and then ordered as an order by "UdstillerUQ;Sortering"
    // has them: within one key a null key before an empty one, then by "Sortering", equal rows as read.
    const Data::Field ownerField = animals.field(QStringLiteral("UdstillerUQ"));
    const Data::Field sortField = animals.field(QStringLiteral("Sortering"));
    const int owner = ownerField.index();
    const int sorting = sortField.index();
    const Data::FieldType sortType = sortField.def().type;
    const int count = an.recordCount();
    // What the comparison needs is copied out here, indexed by row number, so that sorting neither
    // moves the cursor nor reads the table again.
    std::vector<QVariant> sortValue(static_cast<size_t>(count));
    std::vector<bool> ownerNull(static_cast<size_t>(count));
    QHash<QString, QVector<int>> rowsOf;
    // Null and empty keys both become an empty text and land in the same list. ownerNull remembers
    // which was which, so that the sorting can part them again.
    for (int row = 0; row < count; ++row) {
        const QVariant key = an.value(row, owner);
        ownerNull[size_t(row)] = !key.isValid();
        sortValue[size_t(row)] = an.value(row, sorting);
        rowsOf[key.toString()].append(row);
    }
    // Takes two row numbers. When just one of them has a null key, that one comes first whatever
    // its sorting value: a null key with "Sortering" 5 goes before an empty key with 1. Otherwise
    // the values are compared by the rules of the column's type, not as plain text.
    const auto before = [&](int a, int b) {
        if (ownerNull[size_t(a)] != ownerNull[size_t(b)])
            return bool(ownerNull[size_t(a)]);
        return Data::Dataset::compareValues(sortType, sortValue[size_t(a)], sortValue[size_t(b)]) < 0;
    };

    // Taking a field reads nothing yet. Its value belongs to the row the cursor is on when value
    // or store is called, so moveTo or find has to come before the reading.
    const Data::Field avlernr = exhibitors.field(QStringLiteral("Avlernr"));
    const Data::Field exhibitorKey = exhibitors.field(Data::Col::Uniquekey);
    const Data::Field youth = animals.field(QStringLiteral("Ungdomsmedlem"));
    const Data::Field breedKey = animals.field(QStringLiteral("RaceUQ"));
    const Data::Field variantKey = animals.field(QStringLiteral("Variant"));
    const Data::Field klasse = animals.field(QStringLiteral("Klasse"));
    const Data::Field katalognr = animals.field(QStringLiteral("Katalognr"));
    const Data::Field breedOnline = breeds.field(QStringLiteral("OnlineUQ"));
    const Data::Field breedName = breeds.field(QStringLiteral("Race"));
    const Data::Field variantOnline = variants.field(QStringLiteral("OnlineUQ"));
    const Data::Field variantName = variants.field(QStringLiteral("Variant"));

    Value doc = Value::array();
    // The number of animals is the usual size; the array ends up shorter when some have no
    // exhibitor.
    doc.reserve(size_t(count));
    Data::Dataset& ex = exhibitors.ds();
    for (ex.first(); !ex.eof(); ex.next()) {
        // An exhibitor without animals has no list and adds nothing to the document.
        const auto it = rowsOf.find(exhibitorKey.value().toString());
        if (it == rowsOf.end())
            continue;
        // The lists were filled by rising row number, and a stable sort keeps that for equal
        // values: rows 2, 5 and 9 with sorting values 3, 1 and 3 come out as 5, 2, 9.
        std::stable_sort(it->begin(), it->end(), before);
        for (const int row : std::as_const(*it)) {
            // The row numbers were gathered from this same cursor, which has no order of its own.
            // Giving it one would make them point at other animals.
            an.moveTo(row);
            // The search is also what places the breed cursor, so it must succeed before
            // breedOnline and breedName are read. The same goes for the variants below.
            if (!breeds.find(breedKey.value()))
                throw Error(QStringLiteral("Race ikke fundet."));
            if (emptyText(breedOnline.value()))
                throw Error(QStringLiteral("Race tabel ikke synkroniseret med online database."));
            // The animal's Variant column holds a key, not a name; the name sent under "Variant"
            // comes from the row found here.
            if (!variants.find(variantKey.value()))
                throw Error(QStringLiteral("Variant ikke fundet."));
            if (emptyText(variantOnline.value()))
                throw Error(QStringLiteral("Variant tabel ikke synkroniseret med online database."));
            Value entry = Value::object();
            entry.reserve(8);
            store(entry, avlernr, QStringLiteral("Avlernr"));
            // The type is forced, so the service gets a Boolean whatever type the column has.
            store(entry, youth, QStringLiteral("Ungdomsmedlem"), FieldType::Boolean);
            store(entry, breedOnline, QStringLiteral("RaceUQ"));
            store(entry, breedName, QStringLiteral("Race"));
            store(entry, variantOnline, QStringLiteral("VarlistUQ"));
            store(entry, variantName, QStringLiteral("Variant"));
            store(entry, klasse, QStringLiteral("Klasse"));
            store(entry, katalognr, QStringLiteral("Katalognr"));
            doc.append(std::move(entry));
        }
    }
    return doc;
}

namespace {

// The classes whose animals are judged without points for the herd book.
bool pointsClass(const QString& klasse)
{
    // True means that points are sent. Only the first letter after trimming counts, in either
    // case: " e1" gives false because of its E, "B2" gives true, and so does an empty class.
    const QString k = klasse.trimmed().toUpper();
    return k.isEmpty() || !QStringLiteral("DEGIMQ").contains(k.at(0));
}

} // namespace

// Gives one object per qualifying point row, in the order of the catalogue numbers. The catalogue
// number leads from the point row to the animal and to a possible prize, the animal's UdstillerUQ
// leads to the exhibitor, and the point row itself names the judge. A missing animal or exhibitor
// stops the whole document, even for a row that would not have qualified; a row that does not
// qualify is just passed over.
Value PointDocument(TdmMain& dm)
{
    // Each order is the key the cursor is searched by further down, so changing one of them breaks
    // the matching find. For the points, which are not searched, it decides the order of the
    // document.
    Cursor points(dm.cdsPoint, {QStringLiteral("Katalognr")});
    Cursor animals(dm.cdsDyr, {QStringLiteral("Katalognr")});
    Cursor exhibitors(dm.cdsUdstiller, {Data::Col::Uniquekey});
    Cursor judges(dm.cdsDommere, {Data::Col::Uniquekey});
    Cursor prizes(dm.cdsPraemie, {QStringLiteral("Katalognr")});

    // Every field is found once; each reads the row its cursor is on.
    const Data::Field number = points.field(QStringLiteral("Katalognr"));
    const Data::Field date = points.field(QStringLiteral("Dato"));
    const Data::Field judge = points.field(QStringLiteral("Dommer"));
    const Data::Field total = points.field(QStringLiteral("Samlet"));
    const Data::Field owner = animals.field(QStringLiteral("UdstillerUQ"));
    const Data::Field klasse = animals.field(QStringLiteral("Klasse"));
    const Data::Field regnr = animals.field(QStringLiteral("Regnr"));
    const Data::Field rightEar = animals.field(QStringLiteral("Hojreoere"));
    const Data::Field born = animals.field(QStringLiteral("Foeddato"));
    const Data::Field leftEar = animals.field(QStringLiteral("Venstreoere"));
    const Data::Field breeder = exhibitors.field(QStringLiteral("Avlernr"));
    const Data::Field judgeName = judges.field(QStringLiteral("Navn"));
    // categories runs in step with pointDocumentCategories, and the loop below relies on it by
    // using one index for both. partialCategories holds the same columns with the two breast ones
    // swapped, for the "Delpoint" text.
    std::vector<Data::Field> categories, partialCategories;
    for (const QString& category : pointDocumentCategories())
        categories.push_back(points.field(category));
    for (const QString& category : partialPointCategories())
        partialCategories.push_back(points.field(category));
    // The prize columns of a prize row, or of the point row when the animal has none.
    struct PrizeFields
    {
        Data::Field andre, type, klasse, point, idx, nr;
    };
    const auto prizeFields = [](Cursor& c) {
        return PrizeFields{c.field(QStringLiteral("PrmAndre")),  c.field(QStringLiteral("PrmType")),
                           c.field(QStringLiteral("PrmKlasse")), c.field(QStringLiteral("PrmPoint")),
                           c.field(QStringLiteral("PrmIdx")),    c.field(QStringLiteral("Praemienr"))};
    };
    const PrizeFields ofPrize = prizeFields(prizes);
    // The point row's prize columns are taken singly because PrmKlasse is not among them; without
    // a prize row the animal's own Klasse is sent under that key.
    const Data::Field pointAndre = points.field(QStringLiteral("PrmAndre"));
    const Data::Field pointType = points.field(QStringLiteral("PrmType"));
    const Data::Field pointPoint = points.field(QStringLiteral("PrmPoint"));
    const Data::Field pointIdx = points.field(QStringLiteral("PrmIdx"));
    const Data::Field pointNr = points.field(QStringLiteral("Praemienr"));

    Value doc = Value::array();
    Data::Dataset& p = points.ds();
    doc.reserve(size_t(p.recordCount()));
    // Room for the 29 categories and the fixed members. This is a reservation, so the number
    // affects speed and not content.
    const std::size_t members = std::size_t(categories.size()) + 14;
    for (p.first(); !p.eof(); p.next()) {
        const QVariant katalognr = number.value();
        const QString quoted = QLatin1Char('"') + katalognr.toString() + QLatin1Char('"');
        // The order of the searches is fixed: `owner` reads the animal found here, and only then
        // can the exhibitor be looked up. `breeder` in turn reads the exhibitor's row.
        if (!animals.find(katalognr))
            throw Error(QStringLiteral("Katalognr ") + quoted + QStringLiteral(" ikke fundet."));
        if (!exhibitors.find(owner.value()))
            throw Error(QStringLiteral("Udstiller til katalognr ") + quoted + QStringLiteral(" ikke fundet."));
        const QVariant breederNr = breeder.value();
        // A row counts when the exhibitor has a breeder number above 0, the point row has a date
        // and a judge, and the animal's class is one that gets points. A number that cannot be
        // read as an integer converts to 0 and so leaves the row out.
        const bool qualifies = breederNr.isValid() && breederNr.toLongLong() > 0 && date.value().isValid() &&
                               !emptyText(judge.value()) && pointsClass(klasse.value().toString());
        if (!qualifies)
            continue;
        // The judge is looked up after the test above, so a row without one is skipped and does
        // not raise this error. The error is kept for a judge key that is filled in but unknown.
        if (!judges.find(judge.value()))
            throw Error(QStringLiteral("Dommer til katalognr ") + quoted + QStringLiteral(" ikke fundet."));

        Value entry = Value::object();
        entry.reserve(members);
        store(entry, breeder, QStringLiteral("Avlernr"));
        // Added as a finished text, since it may be composed of several columns and then has no
        // single field to be stored from.
        entry.add(QStringLiteral("Regnr"),
                  Value::string(registrationNumber(regnr.value().toString(), rightEar.value().toString(),
                                                   born.value().toDate(), leftEar.value().toString())));
        store(entry, number, QStringLiteral("Katalognr"));
        store(entry, date, QStringLiteral("Dato"));
        store(entry, judgeName, QStringLiteral("Dommer"));
        for (qsizetype i = 0; i < pointDocumentCategories().size(); ++i)
            store(entry, categories[size_t(i)], pointDocumentCategories()[i]);
        store(entry, total, QStringLiteral("Samlet"));
        QList<QVariant> partial;
        partial.reserve(qsizetype(partialCategories.size()));
        // The values are read here, while the point cursor is on this row; partialPoints then
        // drops the empty ones and joins the rest.
        for (const Data::Field& category : partialCategories)
            partial << category.value();
        entry.add(QStringLiteral("Delpoint"), Value::string(partialPoints(partial)));

        // Both branches write the same six keys, so the receiver sees no difference in shape
        // between a prize row and the point row's own columns. In both, the column Praemienr goes
        // out as "PrmNr". A key added to one branch has to be added to the other.
        if (prizes.find(katalognr)) {
            store(entry, ofPrize.andre, QStringLiteral("PrmAndre"));
            store(entry, ofPrize.type, QStringLiteral("PrmType"));
            store(entry, ofPrize.klasse, QStringLiteral("PrmKlasse"));
            store(entry, ofPrize.point, QStringLiteral("PrmPoint"));
            store(entry, ofPrize.idx, QStringLiteral("PrmIdx"));
            store(entry, ofPrize.nr, QStringLiteral("PrmNr"));
        } else {
            store(entry, pointAndre, QStringLiteral("PrmAndre"));
            store(entry, pointType, QStringLiteral("PrmType"));
            store(entry, klasse, QStringLiteral("PrmKlasse"));
            store(entry, pointPoint, QStringLiteral("PrmPoint"));
            store(entry, pointIdx, QStringLiteral("PrmIdx"));
            store(entry, pointNr, QStringLiteral("PrmNr"));
        }
        doc.append(std::move(entry));
    }
    return doc;
}

// Subject and body go out as they are given; no words are replaced here. What may be replaced is
// described in replaceItems, and the values for it follow with each recipient.
Value EmailDocument(TdmMain& dm, const QString& subject, const QString& body)
{
    Value doc = Value::object();
    doc.add(QStringLiteral("subject"), Value::string(subject));
    doc.add(QStringLiteral("body"), Value::string(body));
    // A missing show is no error here, unlike in ShowDocument: the key is still written, with
    // null.
    if (dm.cdsSkue.isEmpty()) {
        doc.add(QStringLiteral("skueId"), Value::null());
    } else {
        const Data::Field id = dm.cdsSkue.field(Data::Col::Skue::StambogID);
        Json::storeFieldValueToJSON(doc, &id, QStringLiteral("skueId"));
    }
    // The keys avlerNr, name and email must be the same as those written for each recipient below,
    // since they tie a word such as "udstillernavn" to the recipient's own value.
    Value replace = Value::object();
    replace.add(QStringLiteral("avlerNr"), Value::string(QStringLiteral("avlernr")));
    replace.add(QStringLiteral("name"), Value::string(QStringLiteral("udstillernavn")));
    replace.add(QStringLiteral("email"), Value::string(QStringLiteral("udstilleremail")));
    doc.add(QStringLiteral("replaceItems"), std::move(replace));

    // A private cursor with the exhibitors' own order gives the recipients in the order the table
    // has, without moving the dataset itself.
    Cursor exhibitors(dm.cdsUdstiller, dm.cdsUdstiller.orderFields());
    Value recipients = Value::array();
    Data::Dataset& ex = exhibitors.ds();
    for (ex.first(); !ex.eof(); ex.next()) {
        Value r = Value::object();
        exhibitors.store(r, QStringLiteral("Avlernr"), QStringLiteral("avlerNr"));
        // Joined from two columns, so it is added as a text and not stored from a field. A null
        // name reads as empty, and the space between is written all the same.
        r.add(QStringLiteral("name"),
              Value::string(exhibitors.value(QStringLiteral("Fornavn")).toString() + QLatin1Char(' ') +
                            exhibitors.value(QStringLiteral("Efternavn")).toString()));
        exhibitors.store(r, QStringLiteral("eMail"), QStringLiteral("email"));
        recipients.append(std::move(r));
    }
    // The list is moved into the document once it is complete; `recipients` must not be used after
    // this.
    doc.add(QStringLiteral("recipients"), std::move(recipients));
    return doc;
}

} // namespace Gobelinox::HerdBook
