#pragma once

#include "widgets/WorkWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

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
    QWidget* tsOversigt = nullptr;
    QWidget* tsUdstillereOnline = nullptr;
    QWidget* tsAnmeldelser = nullptr;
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

protected:
    void showEvent(QShowEvent* event) override;
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildExhibitorTab();
    QWidget* buildCatalogueTab();
    QWidget* buildSyncInfoTab();
    void bindGrids();
    void updateDisplays();
    void exhibitorKey(int key);
    void runGuardedClick(void (TDeltagerForm::*handler)());

    bool m_shown = false;
};
