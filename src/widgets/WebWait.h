#pragma once

class QEventLoop;

namespace Gobelinox::Gui {

// The windows' wait while a web transfer runs on its worker thread: the program stays application-modal, so
// every window keeps painting but clicks, keys, wheel turns and the closing of a window are dropped (not
// held back for later: a click that meant nothing while the hourglass showed must not fire afterwards). After
// half a second a small "Vent venligst" box (object name "webWaitBox") offers "Annuller" ("btnAnnuller"), the
// only thing that takes a click meanwhile: it stops the transfer, and the action fails as after a broken one.
void webWait(QEventLoop& loop);

// Makes webWait the wait of every web action of the program; called once at start.
void installWebWait();

} // namespace Gobelinox::Gui
