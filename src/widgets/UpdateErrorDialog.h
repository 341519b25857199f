#pragma once

#include "data/dmMainDb.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace Gobelinox::Widgets {

// Shown when a row of the animals or the variants cannot be written: the row's values beside the
// database's, the database's message, and what to do with the row. "Din værdi" shows the row as a merge
// would store it (the user's changed columns in bold, the rest as the database holds them), and "&Ret"
// stores that column as the user leaves it.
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
    // The row as shown in "Din værdi" with what the user typed over it; a text a field cannot take throws
    // the field's own message.
    QVector<QVariant> correctedValues() const;

    Data::UpdateErrorInfo& m_info;
    QVector<QVariant> m_shown; // the values first shown in "Din værdi"
    Data::UpdateAction m_action = Data::UpdateAction::Abort;
};

// Makes the data module ask through the dialog.
void installUpdateErrorDialog(TdmMain& dm);

} // namespace Gobelinox::Widgets
