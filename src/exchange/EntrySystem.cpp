/*
 * Fetches the show list and one show's participants as JSON and loads them into datasets built
 * from the layouts here. Both fetches clear LastWebError, send a GET through one helper, and
 * rebuild their datasets only when the answer holds text, so a failed request or an empty answer
 * leaves the earlier rows alone. They report failure as -1 with the reason in LastWebError, while
 * loadParticipants throws when it is called directly.
 */
#include "exchange/EntrySystem.h"

#include "common/Errors.h"
#include "common/uGlobal.h"
#include "data/dataset/EditScope.h"
#include "exchange/WebAddress.h"

namespace Gobelinox::EntrySystem {

using Data::FieldType;
using Json::Value;

namespace {

// A required field that is still null makes the row fail when it is posted; trimField relies on
// this.
Data::FieldDef text(const char* name, int size, bool required = false)
{
    return Data::defineField(QString::fromLatin1(name), FieldType::String, size, required);
}
Data::FieldDef integer(const char* name) { return Data::defineField(QString::fromLatin1(name), FieldType::Integer); }
Data::FieldDef dateTime(const char* name) { return Data::defineField(QString::fromLatin1(name), FieldType::DateTime); }

} // namespace

Json::Layout ShowListLayout()
{
    return {{text("Titel", 100, true), text("Forkortelse", 50), text("Stednavn", 100), dateTime("Startdato"),
             dateTime("Slutdato"), dateTime("StartTilmelding"), dateTime("SidsteTilmelding"), text("Arrangoer", 100),
             integer("Version"), text("Type", 100)},
            QStringLiteral("Titel")};
}

// Both required numbers are text, so a value sent as the string "007" keeps its zeros. A
// participant without either one stops the load.
Json::Layout ParticipantsLayout()
{
    return {{text("AutoNrFoerer", 20, true), text("Navn", 100), text("Adresse", 100), text("PostBy", 100),
             text("Email", 100), text("FastTlf", 100), text("MobilTlf", 100), text("Telefon", 100),
             text("Forening", 100), Data::defineField(QStringLiteral("UA"), FieldType::Boolean),
             text("Avlernummer", 20, true), integer("EkstraPris"), integer("Rabat"), dateTime("TilmeldingsDatoOgTid"),
             integer("AntalKaniner")},
            QStringLiteral("AutoNrFoerer")};
}

// AutoNrFoerer ties a group to its participant. Being required, it stops a group from being stored
// without an owner.
Json::Layout AnimalGroupsLayout()
{
    return {{text("AutoNrFoerer", 20, true), text("AutoNrKanin", 20, true), text("Race", 100), text("Klasse", 20),
             text("Variant", 100), integer("Antal")},
            QStringLiteral("AutoNrFoerer;AutoNrKanin")};
}

namespace {

// A GET of the entry system with the headers its pages expect, or nothing (LastWebError set).
std::optional<QByteArray> get(Web::WebClient& client, const QString& path)
{
    QString error;
    const auto base =
        Web::checkedBaseUrl(uGlobal::Settings().EntrySystemBaseUrl, QStringLiteral("EntrySystemBaseUrl"), &error);
    if (!base) {
        Web::LastWebError = client.withoutSecrets(error);
        return std::nullopt;
    }
    Web::Request request;
    // Joined without a separator: the paths passed in begin without a slash, so the base has to
    // end with one.
    request.url = *base + path;
    request.accept = "*/*";
    request.contentType = Web::WebClient::JsonContentType;
    // No Host of our own: libcurl names the server it really connects to.
    request.headers = {"Expect: 100-continue", "Connection: keep-alive"};
    return Web::successfulAnswer(client, request, false);
}

void setField(Data::Dataset& dataset, const QString& name, const Value& value)
{
    // A member the layout does not know is skipped, so the service can send extra members without
    // breaking the load.
    const int index = dataset.fieldIndex(name);
    if (index >= 0)
        Json::loadFieldValueFromJSON(value, dataset.field(index));
}

// Must run before the row is posted. " 12 " becomes "12", and three blanks become null.
void trimField(Data::Dataset& dataset, const QString& name)
{
    Data::Field f = dataset.field(name);
    if (f.isNull())
        return;
    // Blanks alone are no number: the row must fail as one without it.
    const QString trimmed = f.asString().trimmed();
    f.setValue(trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
}

} // namespace

int GetEntryShowList(Web::WebClient& client, Data::Dataset& cdsOversigt)
{
    Web::LastWebError.clear();
    try {
        const auto answer = get(client, QStringLiteral("oversigtJson.php"));
        if (!answer)
            return -1;
        // The decoded text serves only the empty test and the returned length, which counts UTF-16
        // units: "æ" is two bytes in the answer but counts as one. The loader gets the raw bytes.
        const QString text = QString::fromUtf8(*answer);
        if (text.isEmpty())
            return 0;
        Json::BuildTemporaryDataset(cdsOversigt, ShowListLayout());
        // When the loader refuses the answer the result is 0 as well, but by then the dataset has
        // been rebuilt and its earlier rows are gone.
        return Json::loadJSONToDataset(cdsOversigt, *answer) ? int(text.size()) : 0;
    } catch (const std::exception& e) {
        Web::LastWebError = client.withoutSecrets(exceptionText(e));
        return -1;
    }
}

// Walks the answer once, with a participant row and a group row open at the same time in their own
// datasets. Rows already posted stay when a later one throws: if the second participant's third
// group fails, the first participant and the second's two earlier groups remain.
void loadParticipants(QByteArrayView answer, Data::Dataset& participants, Data::Dataset& groups)
{
    Json::BuildTemporaryDataset(participants, ParticipantsLayout());
    Json::BuildTemporaryDataset(groups, AnimalGroupsLayout());
    const std::optional<Value> document = Json::parse(answer);
    const Value* chosen = document ? Json::getJSONCollection(*document) : nullptr;
    // An answer without an array leaves both datasets empty and raises no error, so
    // GetEntryParticipants still returns its length. A positive result does not prove that there
    // are participants.
    if (!chosen || !chosen->isArray())
        return;
    const QString groupOwner = QStringLiteral("AutoNrFoerer");
    for (const Value& object : chosen->elements()) {
        if (!object.isObject())
            throw Error(QStringLiteral("Svaret fra tilmeldingssystemet indeholder en deltager, der ikke er et "
                                       "objekt. Prøv igen senere, og kontakt foreningen, hvis fejlen bliver ved."));
        Data::EditScope participant(participants, Data::EditScope::Append);
        for (const Value::Member& member : object.members()) {
            if (!member.value.isArray()) {
                setField(participants, member.name, member.value);
                continue;
            }
            // Any list is a list of animal groups, whatever the service calls it.
            for (const Value& g : member.value.elements()) {
                if (!g.isObject())
                    throw Error(QStringLiteral(
                        "Svaret fra tilmeldingssystemet indeholder en dyregruppe, der ikke "
                        "er et objekt. Prøv igen senere, og kontakt foreningen, hvis fejlen bliver ved."));
                Data::EditScope group(groups, Data::EditScope::Append);
                for (const Value::Member& m : g.members()) {
                    // Lists inside a group are passed over; groups are read one level deep only.
                    if (!m.value.isArray())
                        setField(groups, m.name, m.value);
                }
                // The group's owner comes from the group itself: copied from the participant it would hide a
                // group the service filed under someone else.
                trimField(groups, groupOwner);
                group.post();
            }
        }
        // Trimmed after the loop because JSON members may come in any order.
        trimField(participants, QStringLiteral("Avlernummer"));
        trimField(participants, groupOwner);
        participant.post();
    }
}

int GetEntryParticipants(Web::WebClient& client, const QString& shortCode, Data::Dataset& cdsTempDeltagere,
                         Data::Dataset& cdsTempDyrGruppe)
{
    Web::LastWebError.clear();
    try {
        QString error;
        // The code becomes part of the address, so one that pathSegment refuses ends the call
        // before a request is sent.
        const auto segment = Web::pathSegment(shortCode, &error);
        if (!segment) {
            Web::LastWebError = error;
            return -1;
        }
        const auto answer = get(client, *segment + QStringLiteral("/export/deltagere/"));
        if (!answer)
            return -1;
        const QString text = QString::fromUtf8(*answer);
        if (text.isEmpty())
            return 0;
        loadParticipants(*answer, cdsTempDeltagere, cdsTempDyrGruppe);
        return int(text.size());
    } catch (const std::exception& e) {
        // An error halfway through the load also ends here, so after -1 the two datasets may hold
        // part of the answer.
        Web::LastWebError = client.withoutSecrets(exceptionText(e));
        return -1;
    }
}

} // namespace Gobelinox::EntrySystem
