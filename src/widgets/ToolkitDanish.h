#pragma once

namespace Gobelinox::Gui {

// Puts the toolkit's own Danish texts into the application: the file dialogs, the font and colour choosers,
// the context menus of the edit fields and the standard buttons then speak Danish like the rest. False when
// they are not installed (the set-up script installs them); the program then runs with the toolkit's English.
bool installToolkitDanish();

} // namespace Gobelinox::Gui
