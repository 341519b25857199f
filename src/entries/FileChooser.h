#pragma once

#include <QString>

class QWidget;

namespace Gobelinox::Entries {

// The open-file dialog of the imports; the test seam answers it when enabled. False when cancelled.
bool chooseOpenFile(QWidget* parent, const QString& title, const QString& filter, QString* fileName);

} // namespace Gobelinox::Entries
