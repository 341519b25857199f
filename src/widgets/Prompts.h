#pragma once

#include <QString>

class QWidget;

namespace Gobelinox::Gui {

// Asks for one line of text. False when the prompt was cancelled. Tests answer through the dialog seam.
bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString* value, bool masked = false);

// An open-file chooser; empty when cancelled. Tests answer through the dialog seam.
QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, const QString& start);

} // namespace Gobelinox::Gui
