#pragma once

#include "data/dataset/Dataset.h"
#include "exchange/ExchangeSteps.h"
#include "widgets/WorkWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class EmailTab;

namespace Gobelinox::Widgets {
class DatasetTableView;
class NavigatorBar;
} // namespace Gobelinox::Widgets

// The participants window: the exhibitors of the show and, for the exhibitor in focus, the animals entered.
class TDeltagerForm : public Gobelinox::Widgets::WorkWindow
{
    Q_OBJECT

public:
    explicit TDeltagerForm(QWidget* parent = nullptr);
    ~TDeltagerForm() override;

    // Set by the exchange flows before the window is shown, to start their click as soon as it opens.
    bool doSynchronize = false;
    bool doAssignNumbers = false;

    QTabWidget* pcMain = nullptr;
    QWidget* tsUdstillere = nullptr;
    QWidget* tsKatalog = nullptr;
    QWidget* tsTilmeldingOversigt = nullptr;
    QWidget* tsTilmeldingUdstillereGrupper = nullptr;
    QWidget* tsOnlineAnimals = nullptr;
    QWidget* tsEmails = nullptr;
    QWidget* tsSyncInfo = nullptr;
    QSplitter* splitter = nullptr;
    QLabel* lbSyncOrder = nullptr;
    QPushButton* btnSynchronize = nullptr;

    QLineEdit* edUdstiller = nullptr;
    Gobelinox::Widgets::NavigatorBar* navUdstiller = nullptr;
    QPushButton* btnDelUdstil = nullptr;
    QPushButton* btnEditUdstiller = nullptr;
    QPushButton* btnAddUdstiller = nullptr;
    QPushButton* btnImport = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdUdstiller = nullptr;

    QLineEdit* edRaceVariant = nullptr;
    Gobelinox::Widgets::NavigatorBar* navDyr = nullptr;
    QPushButton* btnDelDyr = nullptr;
    QPushButton* btnAnmeldMasse = nullptr;
    QPushButton* btnAnmeldEnkeltvis = nullptr;
    QPushButton* btnEdit = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdDyr = nullptr;

    Gobelinox::Widgets::DatasetTableView* grdKatalog = nullptr;
    QPushButton* btnTildel = nullptr;

    // The exchange tabs: the entry system's shows, one show's participants and their animal groups, the animals
    // announced in the herd book, and the e-mail to the exhibitors.
    Gobelinox::Widgets::DatasetTableView* grdOversigt = nullptr;
    QPushButton* btnGetPartisipants = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempDeltagere = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempDyrGruppe = nullptr;
    QPushButton* btnImportPartisipantsAndAnimalGroups = nullptr;
    QLabel* lbOnlineAnimals = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdTempDyr = nullptr;
    QPushButton* btnImportOnlineAnimals = nullptr;
    EmailTab* emailTab = nullptr;

    // The fetched data; they live as long as the window, each fetch rebuilding its own.
    Gobelinox::Data::Dataset cdsOversigt{QStringLiteral("cdsOversigt")};
    Gobelinox::Data::Dataset cdsTempDeltagere{QStringLiteral("cdsTempDeltagere")};
    Gobelinox::Data::Dataset cdsTempDyrGruppe{QStringLiteral("cdsTempDyrGruppe")};
    Gobelinox::Data::Dataset cdsTempDyr{QStringLiteral("cdsTempDyr")};

    // One exchange at a time: the synchronisation button and the exchange tabs' buttons share it.
    Gobelinox::Exchange::BusyMark syncBusy;

    void btnAddUdstillerClick();
    void btnEditUdstillerClick();
    void btnAnmeldMasseClick();
    void btnAnmeldEnkeltvisClick();
    void btnEditClick();
    void btnDelUdstilClick();
    void btnDelDyrClick();
    void btnImportClick();
    void btnTildelClick();
    void pcMainChange();
    void btnSynchronizeClick();
    void btnGetPartisipantsClick();
    void btnImportPartisipantsAndAnimalGroupsClick();
    void btnImportOnlineAnimalsClick();

protected:
    void showEvent(QShowEvent* event) override;
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildExhibitorTab();
    QWidget* buildCatalogueTab();
    QWidget* buildSyncInfoTab();
    void buildExchangeTabs();
    void setTabShown(QWidget* tab, bool shown);
    void showGrid(Gobelinox::Widgets::DatasetTableView* grid, Gobelinox::Data::Dataset& ds,
                  const QStringList& hidden = {});
    void bindGrids();
    void updateDisplays();
    void exhibitorKey(int key);
    void runGuardedClick(void (TDeltagerForm::*handler)());

    bool m_shown = false;
    bool m_animalsHidden = false; // while a new exhibitor is typed, the animals shown are another's
    QString m_chosenShow; // the short code of the show whose participants were fetched
};
