/*
 * Passes the address through openableAddress() and hands only a valid result to the desktop;
 * otherwise the user gets a warning and nothing is started.
 */
#include "widgets/OpenAddress.h"

#include "common/Dialogs.h"
#include "common/SafeUrl.h"

#include <QDesktopServices>

namespace Gobelinox::Gui {

void openWebAddress(const QString& address)
{
    const QUrl url = openableAddress(address);
    if (!url.isValid()) {
        Dialogs::MessageDialog(QStringLiteral("Adressen \"%1\" kan ikke åbnes.").arg(address.trimmed()),
                               Dialogs::mtWarning);
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace Gobelinox::Gui
