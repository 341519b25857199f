#pragma once

#include "exchange/ExchangeMenu.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TdmMain;
class TgxBackgroundImage;

// The main window: navigation only. Work windows open from its buttons and menus one at a time; the
// exchange button walks the show through the exchange steps.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void UpdateControls();
    bool databaseOpen() const;

    QPushButton* btnUdstil = nullptr;
    QPushButton* btnDeltager = nullptr;
    QPushButton* btnUdskrifter = nullptr;
    QPushButton* btnPoint = nullptr;
    QPushButton* btnPokal = nullptr;
    QPushButton* btnPraemie = nullptr;
    QPushButton* btnSynchronize = nullptr;

    QAction* miSkue = nullptr;
    QAction* miDeltagere = nullptr;
    QAction* miPokal = nullptr;
    QAction* miPoint = nullptr;
    QAction* miPraemie = nullptr;
    QAction* miUdskrifter = nullptr;
    QAction* miDBSkift = nullptr;
    QAction* miRacerogvarianter = nullptr;
    QAction* miMedlemmer = nullptr;
    QAction* miClose = nullptr;

    QMenu* pmUdveksling = nullptr;
    QAction* miSynkroniserracedatabase = nullptr;
    QAction* miOpretskueTilmeldingssystem = nullptr;
    QAction* miHentUdstillereTilmeldinger = nullptr;
    QAction* miOpstskueSkueprogram = nullptr;
    QAction* miTildelKatalognumre = nullptr;
    QAction* miOverfrskueStambogsprogram = nullptr;
    QAction* miUdsendEmailDeltagerne = nullptr;
    QAction* miHentanmeldelserStambogssystem = nullptr;
    QAction* miIndtastpoint = nullptr;
    QAction* miBeregnprmier = nullptr;
    QAction* miUploadpointStambogssystem = nullptr;
    QList<QAction*> exchangeEntries() const;

    QLabel* lbForening = nullptr;
    QLabel* imgForening = nullptr;
    QLabel* lbGX = nullptr;
    TgxBackgroundImage* bgrdImage = nullptr;

    bool FirstStart = true;

public slots:
    void btnDatabaseClick();
    void btnSynchronizeMouseEnter();
    void btnUdstilClick();
    void btnDeltagerClick();
    void miMedlemmerClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createButtons(QWidget* central);
    void createMenus();
    void createExchangeMenu();
    void createLabels(QWidget* central);
    void openAddress(const QString& address);
    void applyExchangeFacts(const Gobelinox::Exchange::ExchangeFacts& facts);
    Gobelinox::Exchange::ExchangeFacts currentExchangeFacts() const;
    void freeDataModule();
    // Runs a work window's handler: its button disabled and the hourglass shown until it returns, also
    // when an error escapes.
    void openWorkWindow(QPushButton* button, const std::function<void()>& prepare, const std::function<void()>& show);

    std::unique_ptr<TdmMain> m_dm;
};
