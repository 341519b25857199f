#pragma once

#include <QString>

namespace Gobelinox::Gui {

// Opens a web page or an e-mail address from a setting or a record with the desktop's program for it. Anything
// else (a file, a program, a scheme of its own) is refused with a warning naming the address: those texts are
// outside input and must never start something on the user's machine.
void openWebAddress(const QString& address);

} // namespace Gobelinox::Gui
