#pragma once

#include "data/dmMainDb.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace Gobelinox::Widgets {

// Shown when a row of the animals or the variants cannot be written: the row's values beside the
// database's, the database's message, and what to do with the row.
class UpdateErrorDialog : public QDialog
{
    Q_OBJECT

public:
    UpdateErrorDialog(Data::UpdateErrorInfo& info, QWidget* parent = nullptr);

    Data::UpdateAction action() const { return m_action; }

    QLabel* lbMessage = nullptr;
    QTableWidget* grdValues = nullptr;

private:
    void finish(Data::UpdateAction action);

    Data::UpdateErrorInfo& m_info;
    Data::UpdateAction m_action = Data::UpdateAction::Abort;
};

// Makes the data module ask through the dialog.
void installUpdateErrorDialog(TdmMain& dm);

} // namespace Gobelinox::Widgets
