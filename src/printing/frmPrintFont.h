#pragma once

#include "printing/PrintJobs.h"

class QWidget;

// The font dialog of a front-page box, with the colour beside the font (the box keeps both), in Danish.
namespace Gobelinox::Print {

// Lets the user change the font and colour; false when the dialog was cancelled, and the font is left as it was.
bool askFont(QWidget* parent, FrontPageFont& font);

} // namespace Gobelinox::Print
