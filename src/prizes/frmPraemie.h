#pragma once

#include "exchange/ExchangeSteps.h"
#include "prizes/PrizeRun.h"
#include "widgets/WorkWindow.h"

#include <QAbstractListModel>
#include <QElapsedTimer>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace Gobelinox::Prizes {

// The lines of a run's log: shown disabled, some ticked. Lines come in by the thousand, so they are gathered and
// handed to the view in batches.
class RunLineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void clear();
    void append(const QString& line, bool ticked);
    // The last line appended gets this text and a tick.
    void tickLast(const QString& line);
    // Hands the gathered lines to the view.
    void flush();

    QStringList lines() const;
    bool isTicked(int row) const { return m_ticked.value(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_lines;
    QVector<bool> m_ticked;
    int m_shown = 0;
};

} // namespace Gobelinox::Prizes

// The prize window: one run of the honour-prize computation per opening, with its progress and its logs.
class TPraemieForm : public Gobelinox::Widgets::WorkWindow, private Gobelinox::Prizes::PrizeRunObserver
{
    Q_OBJECT

public:
    explicit TPraemieForm(QWidget* parent = nullptr);
    ~TPraemieForm() override;

    // Asks the window to start the herd-book upload as soon as it is shown.
    bool doSynchronize = false;
    // The day ages are counted to and the toss; the system's by default (the toss seeded at every start).
    Gobelinox::Prizes::PrizeClock clock = Gobelinox::Prizes::SystemPrizeClock();
    Gobelinox::Prizes::TossSource toss;

    QTabWidget* pcMain = nullptr;
    QWidget* tsBeregning = nullptr;
    QWidget* tsSynkronisering = nullptr;
    QProgressBar* pbUdstillere = nullptr;
    QProgressBar* pbDyr = nullptr;
    QProgressBar* pbKatalognr = nullptr;
    QProgressBar* pbPraemier = nullptr;
    QLabel* lbTid = nullptr;
    QLabel* lbAction = nullptr;
    QListView* clbInfo = nullptr;
    QListView* clbPrm = nullptr;
    QTableView* grdPoint = nullptr;
    QTableView* grdPraemie = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnUpload = nullptr;
    QLabel* lbSyncOrder = nullptr;
    // 1 while the herd-book upload runs: a second press meanwhile does nothing.
    Gobelinox::Exchange::BusyMark syncBusy;

    Gobelinox::Prizes::RunLineModel* infoLines() const { return m_info; }
    Gobelinox::Prizes::RunLineModel* prizeLines() const { return m_prm; }
    const Gobelinox::Prizes::PrizeRunResult& lastRun() const { return m_result; }
    bool running() const { return m_running; }

    void btnStartClick();
    void btnCloseClick();
    // Sends the points and prizes to the herd book (shown for a herd-book user once the show has its id there).
    void btnUploadClick();

    void done(int result) override;

protected:
    QList<Gobelinox::Data::Dataset*> editedDatasets() const override { return {}; }
    void showEvent(QShowEvent* event) override;

private:
    void stepReached(const QString& action) override;
    void exhibitorReached(int index, int count) override;
    void animalReached(int indexOfExhibitor, int countOfExhibitor, int indexOfAll, int countOfAll) override;
    void animalListed(const QString& line) override;
    void animalTakesPart(const QString& line) override;
    void candidateReached(int index, int count) override;
    void groupScanning(int count) override;
    void groupSaving(int count) override;
    void placed(const Gobelinox::Prizes::TPraemieRec& result, const QString& logLine) override;

    void attachGrids(bool attached);
    void showElapsed();
    // Lets paint events through, never the user's input.
    // The run's bars in the order shown; a bar's position is kept here and shown when the window paints.
    enum Bar
    {
        BarUdstillere,
        BarDyr,
        BarKatalognr,
        BarPraemier,
        BarCount
    };
    struct BarState
    {
        int value = 0;
        int maximum = 1;
    };
    void moveBar(Bar bar, int value, int maximum);
    void showState();
    void letPaint(bool atOnce = false);
    static void setBar(QProgressBar* bar, int value, int maximum);

    Gobelinox::Prizes::RunLineModel* m_info = nullptr;
    Gobelinox::Prizes::RunLineModel* m_prm = nullptr;
    QAbstractItemModel* m_pointModel = nullptr;
    QAbstractItemModel* m_prizeModel = nullptr;
    Gobelinox::Prizes::PrizeRunResult m_result;
    QElapsedTimer m_elapsed;
    bool m_running = false;
    bool m_shownOnce = false;
    int m_placed = 0;
    BarState m_bars[BarCount];
    qint64 m_shownAt = 0; // ms into the run when the bars and logs were last brought up to date
};
