#pragma once

#include "data/dataset/Dataset.h"
#include "exchange/ExchangeSteps.h"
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
    QPushButton* btnGetMembers = nullptr;
    QPushButton* btnSynchronize = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdOnline = nullptr;
    // The herd book's members as last fetched; closed until a fetch succeeds.
    Gobelinox::Data::Dataset cdsTemp{QStringLiteral("cdsTemp")};
    // 1 while a fetch or a take-over runs: a second press meanwhile does nothing.
    Gobelinox::Exchange::BusyMark syncBusy;

    void btnAddUdstillerClick();
    void btnEditUdstillerClick();
    void btnDelUdstilClick();
    void btnImportClick();
    // "&Hent online data": the herd book's members into the "Stambog data" tab.
    void btnGetMembersClick();
    // "&Ajourfør lokale medlems data": the local members brought up to date from the fetched ones.
    void btnSynchronizeClick();

protected:
    void showEvent(QShowEvent* event) override;
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dsMedlemStateChange();
    bool m_shown = false;
};
