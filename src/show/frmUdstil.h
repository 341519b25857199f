#pragma once

#include "exchange/ExchangeSteps.h"
#include "widgets/WorkWindow.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Gobelinox::Widgets {
class DataBinder;
class DatasetTableView;
class NavigatorBar;
} // namespace Gobelinox::Widgets

// "Skues oplysninger": the show's data, its classes, judges, catalogue texts and club, bound to the data
// module's show, judge and club datasets; edits are posted and committed on every way out of the window.
class TUdstilForm : public Gobelinox::Widgets::WorkWindow
{
    Q_OBJECT

public:
    explicit TUdstilForm(QWidget* parent = nullptr);
    ~TUdstilForm() override;

    bool doSynchronize = false;

    struct ClassRow
    {
        QCheckBox* open = nullptr;
        QComboBox* prio = nullptr;
        QLineEdit* min = nullptr;
        QLineEdit* minUA = nullptr;
        QLineEdit* fee = nullptr;
    };
    QMap<QString, ClassRow> classRows; // by letter

    QTabWidget* pcMain = nullptr;
    QWidget* tsSkue = nullptr;
    QWidget* tsDommere = nullptr;
    QWidget* tsKatalog = nullptr;
    QWidget* tsForening = nullptr;
    QWidget* tsSync = nullptr;
    QLabel* lbSyncOrder = nullptr;
    QPushButton* btnSynchronize = nullptr;
    QWidget* PanelTopImage1 = nullptr;
    Gobelinox::Widgets::DatasetTableView* grdDommere = nullptr;
    Gobelinox::Widgets::NavigatorBar* navDommere = nullptr;
    QComboBox* cbSortering = nullptr;
    QPlainTextEdit* mmForside1 = nullptr;
    QPlainTextEdit* mmForside2 = nullptr;
    QPlainTextEdit* mmKlasser = nullptr;
    QLineEdit* edtLogo = nullptr;
    QLineEdit* edtEmail = nullptr;
    QLineEdit* edtHjemmeside = nullptr;
    QLabel* imgLogo = nullptr;
    QPushButton* btnStdUdstil = nullptr;
    QPushButton* btnStdKatalog = nullptr;
    QPushButton* btnStdForening = nullptr;
    QPushButton* btnLoad = nullptr;

    void pcMainChange();
    void btnStdUdstilClick();
    void btnStdKatalogClick();
    void btnStdForeningClick();
    void btnLoadClick();
    void AdministratorFunctions();
    // Creates the show in the herd book, or updates it there once it has its id.
    void btnSynchronizeClick();
    // The button's caption, the order label and their visibility, from the user name and the show's id.
    void applySyncLook();
    // 1 while the herd-book flow runs: a second press meanwhile does nothing.
    Gobelinox::Exchange::BusyMark syncBusy;
    void LoadLogo();
    // The logo chooser's filter: only the picture formats this program can draw.
    static QString logoFileFilter();

protected:
    void showEvent(QShowEvent* event) override;
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildShowTab();
    QWidget* buildJudgesTab();
    QWidget* buildCatalogueTab();
    QWidget* buildClubTab();
    QWidget* buildSyncTab();
    // Shows the picture of a logo path; false when there is a path but no picture to show.
    bool showLogo(const QString& path);

    Gobelinox::Widgets::DataBinder* m_show = nullptr;
    Gobelinox::Widgets::DataBinder* m_club = nullptr;
    bool m_logoLoaded = false;
};
