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

namespace Gobelinox::Data {
class Dataset;
}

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

    // What closing the show is for: leaving it (quitting, choosing another show) or reading it afresh.
    enum class AfterClose
    {
        Free,
        Reopen
    };
    // Writes every change and closes the show's databases, then frees the data module or opens the databases
    // again. When something cannot be written, the error is shown, the show stays open as it was and the
    // answer is false. Leaving the show after such a failure gives up what is still unwritten.
    bool closeDataModule(AfterClose after = AfterClose::Free);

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
    void miTildelKatalognumreClick();
    void btnPointClick();
    void miPokalClick();
    void btnUdskrifterClick();
    void miPraemieClick();
    void miUploadpointStambogssystemClick();
    void miMedlemmerClick();
    void btnRacerClick();
    void miSynkroniserracedatabaseClick();
    // Entry 02: the entry system's site, where the show is set up by hand.
    void miOpretskueTilmeldingssystemClick();
    // Entries 03, 07 and 08: the participants window, which starts its exchange by itself.
    void miDeltagerSynchronizeClick();
    // Entries 04 and 06: the show window, which creates or updates the show in the herd book by itself.
    void miUdstilSynchronizeClick();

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
    // Lets the data module go without writing anything, and shows the state without a database.
    void freeDataModule();
    // Runs a work window's handler: its button disabled and the hourglass shown until it returns, also
    // when an error escapes.
    void openWorkWindow(QPushButton* button, const std::function<void()>& prepare, const std::function<void()>& show);
    // Re-reads a dataset before a window shows it, unless it holds work a close could not write: the window
    // then shows that work, so that it can be put right.
    void reread(Gobelinox::Data::Dataset& dataset);
    // The prize window, with the show closed and opened again before and after it, also when an error escapes.
    void openPrizeWindow(bool synchronize);
    // The breed standard window; from the exchange's first step it fetches from the herd book by itself.
    void openRaceWindow(bool synchronize);
    void openShowWindow(QPushButton* button, bool synchronize);
    void openParticipantsWindow(QPushButton* button, bool synchronize);

    std::unique_ptr<TdmMain> m_dm;
    // A close could not write everything; the user was told that closing again gives it up.
    bool m_unwrittenLeft = false;
};
