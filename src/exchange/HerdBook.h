#pragma once

#include "exchange/Json.h"
#include "exchange/WebClient.h"

class TdmMain;

// The calls to the herd book: the standard, the members and the announced animals are fetched into temporary
// datasets; the show, its entries, its points and the e-mails to the exhibitors are sent as JSON documents.
// Basic authentication on every request; every call answers as the web client does and leaves LastWebError.
namespace Gobelinox::HerdBook {

// The layouts of the fetched datasets.
Json::Layout MembersLayout();
Json::Layout GroupsLayout();
Json::Layout BreedsLayout();
Json::Layout RacePointsLayout();
Json::Layout RaceVariantsLayout();
Json::Layout VariantListLayout();
Json::Layout EntryFormsLayout();

// The address of a path under HerdBookApiBaseUrl, or nothing (LastWebError says why).
std::optional<QString> herdBookUrl(const Web::WebClient& client, const QString& path);

int GetMembers(Web::WebClient& client, Data::Dataset& cdsTemp);
int GetGroups(Web::WebClient& client, Data::Dataset& cdsTempGroup);
int GetBreeds(Web::WebClient& client, Data::Dataset& cdsTempRaces);
int GetRacePoints(Web::WebClient& client, Data::Dataset& cdsTempPoints);
int GetRaceVariants(Web::WebClient& client, Data::Dataset& cdsTempVariants);
int GetVariantList(Web::WebClient& client, Data::Dataset& cdsTempVarList);
int GetEntryForms(Web::WebClient& client, int stambogId, Data::Dataset& cdsTempDyr);

// The new show's herd-book id (> 0), or -1.
int CreateShow(Web::WebClient& client, const Json::Value& showDocument, QString* answer = nullptr);
// > 0 on success.
int UpdateShow(Web::WebClient& client, int stambogId, const Json::Value& showDocument, QString* answer = nullptr);
// 1 on success, -1 on failure.
int UploadEntries(Web::WebClient& client, int stambogId, const Json::Value& entryDocument, QString* answer = nullptr);
int UploadPoints(Web::WebClient& client, int stambogId, const Json::Value& pointDocument, QString* answer = nullptr);
// The HTTP status of the answer, or -1.
int SendEmails(Web::WebClient& client, const Json::Value& emailDocument, QString* answer = nullptr);

// The documents, from the open show. Each throws Gobelinox::Error with a Danish text at the first row that
// cannot be sent, so that nothing goes out half.
Json::Value ShowDocument(TdmMain& dm);
Json::Value EntryDocument(TdmMain& dm);
Json::Value PointDocument(TdmMain& dm);
Json::Value EmailDocument(TdmMain& dm, const QString& subject, const QString& body);

// The parts of the point document that are rules of their own.
// The registration number: Regnr, or the ears around the birth year's last two digits ("123- 5-45").
QString registrationNumber(const QString& regnr, const QString& rightEar, const QDate& born, const QString& leftEar);
// The category values, nulls skipped, each with one decimal and a point, joined by " - ".
QString partialPoints(const QList<QVariant>& values);
// The categories in the order of the point document's members, and in the order of "Delpoint".
const QStringList& pointDocumentCategories();
const QStringList& partialPointCategories();

} // namespace Gobelinox::HerdBook
