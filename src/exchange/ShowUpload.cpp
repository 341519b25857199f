/*
 * Creates the show in the herd book or updates it there, depending on whether the local record
 * already holds a herd book id. synchronizeShow first saves open edits, then checks the required
 * fields and asks for confirmation before it sends anything. After a creation the returned id must
 * be stored before the step advances, because the next run chooses between creating and updating
 * by that id alone. Failed requests are shown as warnings with the address used, while a missing
 * show record or an id that cannot be stored is thrown as an error.
 */
#include "exchange/ShowUpload.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/uGlobal.h"
#include "data/FieldNames.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/HerdBook.h"
#include "exchange/WebAddress.h"

namespace Gobelinox::Exchange {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
namespace Col = Data::Col;

// Any answer other than yes, including a dialog that is closed, counts as no.
bool confirmed(const QString& question)
{
    return Dialogs::MessageDialog(question, Dialogs::mtConfirmation) == Dialogs::mrYes;
}

void postIfEditing(Data::Dataset& ds)
{
    if (ds.editing())
        ds.post();
}

// The address a request goes to, as the failure message names it; the setting itself (without a password it
// might hold) when it is no address the client would use.
QString addressOf(const Web::WebClient& client, const QString& path)
{
    // Working out the address must leave the last web error as it was, whatever herdBookUrl does
    // to it, so it is saved and put back around the call.
    const QString saved = Web::LastWebError;
    const auto url = HerdBook::herdBookUrl(client, path);
    Web::LastWebError = saved;
    return url ? *url : client.withoutSecrets(Web::shownAddress(uGlobal::Settings().HerdBookApiBaseUrl));
}

void warnFailed(int result, const QString& address)
{
    Dialogs::MessageDialog(QStringLiteral("Oprettelse fejlede. Value=") + QString::number(result) + kLineBreak +
                               webFailureReason(QStringLiteral("Svaret fra ") + herdBookHost() +
                                                QStringLiteral(" indeholdt intet gyldigt id.")) +
                               kLineBreak + address,
                           Dialogs::mtWarning);
}

// The herd book has made the show: without its id here the show cannot be updated, and creating it again would
// make a second one. A failure to keep it names it, so that it can be put in by hand.
void storeHerdBookId(TdmMain& dm, int id)
{
    // Both handlers below build their error here, so the id appears in the message whichever way
    // the storing fails.
    const auto lost = [&](const QString& reason) {
        return Error(QStringLiteral("Skuen er oprettet i ") + herdBookHost() + QStringLiteral(" med id ") +
                     QString::number(id) + QStringLiteral(", men id'et kunne ikke gemmes i databasen.") + kLineBreak +
                     reason + kLineBreak + QStringLiteral("Skriv id ") + QString::number(id) +
                     QStringLiteral(" ned, og opret ikke skuen igen: så findes den to gange i stambogen."));
    };
    try {
        Data::EditScope row(dm.cdsSkue);
        dm.cdsSkue.field(Col::Skue::StambogID).setValue(id);
        row.post();
        // Inside the try on purpose: a commit that fails loses the id just as a rejected post
        // does, and must also end in the message that names it.
        dm.CommitTransactions();
    } catch (const SilentAbort&) {
        // A SilentAbort gets a fixed reason here, as its own text is not used, and it leaves as an
        // ordinary Error so that the user does see the id.
        throw lost(QStringLiteral("Skuens oplysninger blev afvist."));
    } catch (const std::exception& e) {
        throw lost(exceptionText(e));
    }
}

} // namespace

ShowUploadOutcome synchronizeShow(TdmMain& dm)
{
    Data::Dataset& show = dm.cdsSkue;
    // Open edits are posted and committed before the first question, so the checks below read the
    // posted values. The edits therefore stay saved even when the user answers no or a check stops
    // the run.
    postIfEditing(show);
    postIfEditing(dm.cdsForening);
    dm.CommitTransactions();

    if (!confirmed(QStringLiteral("Har du synkroniseret gruppe-race-point-variant med online databasen (stambog)?")))
        return ShowUploadOutcome::Stopped;
    // Must come before the field checks, which need a current show record to read from.
    if (show.isEmpty())
        throw Error(QStringLiteral("Skuens oplysninger mangler; udfyld dem under Skuens oplysninger først."));
    if (show.field(QStringLiteral("WebSynlig")).isNull()) {
        Dialogs::MessageDialog(QStringLiteral("Der mangler angivelse af synlig dato."), Dialogs::mtWarning);
        return ShowUploadOutcome::Stopped;
    }
    if (show.field(Col::Skue::AflevFraKl).isNull() || show.field(Col::Skue::AflevTilKl).isNull() ||
        show.field(Col::Skue::AflevDato).isNull()) {
        Dialogs::MessageDialog(QStringLiteral("Der mangler afleverings dato eller tidsrum."), Dialogs::mtWarning);
        return ShowUploadOutcome::Stopped;
    }

    const QString host = herdBookHost();
    const Data::Field id = show.field(Col::Skue::StambogID);
    // The stored id alone picks the branch: null creates a show, anything else updates the one
    // with that id.
    if (id.isNull()) {
        // The second question appears only after a yes to the first, and a no to either stops
        // before a document is built.
        if (!confirmed(QStringLiteral("Har du hentet tilmeldinger til denne skue ? (SYNKRONISER knap i DELTAGER "
                                      "vindue)")) ||
            !confirmed(QStringLiteral("Vil du oprette denne skue på ") + host + QStringLiteral(" ?")))
            return ShowUploadOutcome::Stopped;
        const Json::Value document = HerdBook::ShowDocument(dm);
        const auto client = Web::CreateWebClient();
        // Worked out before the request, so the failure warning can name the address without
        // another lookup in between.
        const QString address = addressOf(*client, QStringLiteral("Exhibition"));
        const int result = HerdBook::CreateShow(*client, document);
        // A positive result is the new show's id: 57 is stored and the step advances, while 0 or
        // -1 gives the warning and leaves both id and step untouched.
        if (result <= 0) {
            warnFailed(result, address);
            return ShowUploadOutcome::Failed;
        }
        // Must precede advanceStep: if storing throws, the step does not move and no success
        // message is shown.
        storeHerdBookId(dm, result);
        advanceStep(dm, 4);
        Dialogs::ShowInformationMessage(QStringLiteral("Skue er oprettet i ") + host);
        return ShowUploadOutcome::Created;
    }

    const int stambogId = id.asInteger();
    if (!confirmed(QStringLiteral("Vil ajourføre oplysninger fra denne skue (du tidligere har overført) til ") + host +
                   QStringLiteral(" ?")))
        return ShowUploadOutcome::Stopped;
    const Json::Value document = HerdBook::ShowDocument(dm);
    const auto client = Web::CreateWebClient();
    // With id 57 the path is "Exhibition/57", where creation uses the bare "Exhibition".
    const QString address = addressOf(*client, QStringLiteral("Exhibition/") + QString::number(stambogId));
    const int result = HerdBook::UpdateShow(*client, stambogId, document);
    // The same limit as for creation, but here a positive result only signals success; it is not
    // stored, and the id stays as it was.
    if (result <= 0) {
        warnFailed(result, address);
        return ShowUploadOutcome::Failed;
    }
    advanceStep(dm, 6);
    Dialogs::ShowInformationMessage(QStringLiteral("Skue er ajourført i ") + host);
    return ShowUploadOutcome::Updated;
}

} // namespace Gobelinox::Exchange
