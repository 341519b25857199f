/*
 * Holds the rules for moving the stored exchange step, and the button texts and failure reasons
 * the windows show. The step itself lives in TdmMain; advanceStep checks, stores and reads it
 * back, while the other functions change nothing.
 */
#include "exchange/ExchangeSteps.h"

#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "exchange/WebAddress.h"
#include "exchange/WebClient.h"

namespace Gobelinox::Exchange {

// Going to 5 needs exactly 4 stored: 3 is too early, and 5 is refused too, so repeating a finished
// step moves nothing.
bool stepMayAdvance(int stored, int to)
{
    if (to == 1)
        return stored < 1;
    return to > 1 && to <= 11 && stored == to - 1;
}

bool advanceStep(TdmMain& dm, int to)
{
    if (!stepMayAdvance(dm.GetSynchronizeStep(), to))
        return false;
    dm.UpdateSynchronizeStep(to);
    // The store reports its own failure and goes on; read back whether the step is there.
    return dm.GetSynchronizeStep() == to;
}

SyncButtonLook syncButtonLook(SyncWindow window, bool hasUser, bool hasId, const QString& host)
{
    // Starts hidden and without texts, so each case sets only what differs.
    SyncButtonLook look;
    switch (window) {
    case SyncWindow::Show:
        look.visible = hasUser;
        look.caption = hasId ? QStringLiteral("Ajourfør skue i stambog") : QStringLiteral("Opret skue i stambog");
        look.order = hasId ? QStringLiteral("2.A") : QStringLiteral("2");
        break;
    case SyncWindow::Participants:
        look.visible = hasUser;
        look.caption = hasId ? QStringLiteral("Tjek for anmeldelser hent/overfør")
                             : QStringLiteral("Hent skueliste fra tilmeldinger");
        look.order = hasId ? QStringLiteral("3/4") : QStringLiteral("1");
        break;
    case SyncWindow::Prize:
        // Points can only be sent to a show that has its herd-book id.
        look.visible = hasUser && hasId;
        look.caption = QStringLiteral("Overfør point til ") + host;
        look.order = QStringLiteral("5");
        break;
    case SyncWindow::Standard:
        look.visible = hasUser;
        look.caption = QStringLiteral("&Synkroniser");
        break;
    }
    return look;
}

QString webFailureReason(const QString& fallback)
{
    // Blanks alone count as no reason; otherwise the text is returned untrimmed.
    return Web::LastWebError.trimmed().isEmpty() ? fallback : Web::LastWebError;
}

QString herdBookHost() { return Web::hostOf(uGlobal::Settings().HerdBookApiBaseUrl); }

} // namespace Gobelinox::Exchange
