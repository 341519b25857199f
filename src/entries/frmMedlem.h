#pragma once

#include "widgets/WorkWindow.h"

class QPushButton;
class QTabWidget;

namespace Gobelinox::Widgets {
class DatasetTableView;
class NavigatorBar;
} // namespace Gobelinox::Widgets

// The members window: the member register of the association's breeders (cdsMedlem).
class TMedlemForm : public Gobelinox::Widgets::WorkWindow
{
    Q_OBJECT

public:
    explicit TMedlemForm(QWidget* parent = nullptr);
    ~TMedlemForm() override;

    // Set by the exchange flows before the window is shown, to start their click as soon as it opens.
    bool doSynchronize = false;
    bool doAssignNumbers = false;

    QTabWidget* pcMain = nullptr;
    QWidget* tsAvlere = nullptr;
    QWidget* tsStambog = nullptr;
    Gobelinox::Widgets::NavigatorBar* navigator = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdGrp = nullptr;
    QPushButton* btnDelUdstil = nullptr;
    QPushButton* btnEditUdstiller = nullptr;
    QPushButton* btnAddUdstiller = nullptr;
    QPushButton* btnImport = nullptr;

    void btnAddUdstillerClick();
    void btnEditUdstillerClick();
    void btnDelUdstilClick();
    void btnImportClick();

protected:
    void showEvent(QShowEvent* event) override;
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dsMedlemStateChange();
    bool m_shown = false;
};
