/*
 * Runs the prize computation from a window and shows its progress, two logs and the point and
 * prize tables. btnStartClick passes the form itself to RunPrizeComputation as its observer, so
 * the callbacks at the end of the file arrive nested inside that call. They record bar positions
 * and log lines, and letPaint decides when the recorded state reaches the widgets and lets the
 * event loop paint. Because events are processed while the run is still on the stack, m_running
 * bars a second start, an upload and closing. The grids are without models during a run and get
 * them back after it.
 */
#include "prizes/frmPraemie.h"

#include "common/uGlobal.h"
#include "data/FieldNames.h"
#include "data/ShowClasses.h"
#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "exchange/PrizeUpload.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/ErrorGuard.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Prizes;

namespace Gobelinox::Prizes {

// Both lists and m_shown are emptied inside one model reset, so a view that reads again afterwards
// finds rowCount at 0 and keeps no index into the old lines.
void RunLineModel::clear()
{
    beginResetModel();
    m_lines.clear();
    m_ticked.clear();
    m_shown = 0;
    endResetModel();
}

// Grows the two lists in step but tells no view. The new row lies at or beyond m_shown, so
// rowCount and data keep it hidden until flush announces it.
void RunLineModel::append(const QString& line, bool ticked)
{
    m_lines << line;
    m_ticked << ticked;
}

// Works on the newest line, so it has to be called before another line is appended; with no lines
// it does nothing. A view is told just when that line has been flushed. With 12 lines of which 10
// are shown, row 11 changes silently and flush later delivers its final text.
void RunLineModel::tickLast(const QString& line)
{
    if (m_lines.isEmpty())
        return;
    m_lines.last() = line;
    m_ticked.last() = true;
    const int row = int(m_lines.size()) - 1;
    if (row < m_shown)
        emit dataChanged(index(row), index(row));
}

// Announces everything gathered since the last flush as one insertion. With 25 lines of which 10
// are shown, rows 10 to 24 are inserted.
void RunLineModel::flush()
{
    const int count = int(m_lines.size());
    // With nothing new the insertion would run from m_shown to m_shown - 1, a range that a model
    // must not announce.
    if (count == m_shown)
        return;
    beginInsertRows(QModelIndex(), m_shown, count - 1);
    // The row count has to change between the begin and end calls, since views ask for it again as
    // soon as the insertion ends.
    m_shown = count;
    endInsertRows();
}

QStringList RunLineModel::lines() const { return m_lines; }

// Reports the flushed lines, not the gathered ones, so that the count agrees with the insertions
// announced. A valid parent gets 0 because a list has no child rows.
int RunLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }

QVariant RunLineModel::data(const QModelIndex& index, int role) const
{
    // A row can exist in m_lines and still be refused here: until it is flushed the view must not
    // see it.
    if (!index.isValid() || index.row() >= m_shown)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_lines.at(index.row());
    if (role == Qt::CheckStateRole)
        return m_ticked.at(index.row()) ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

// The lines are a record of the run, not a choice: shown, never changed.
Qt::ItemFlags RunLineModel::flags(const QModelIndex&) const { return Qt::ItemNeverHasChildren; }

} // namespace Gobelinox::Prizes

namespace {

// A grid that shows a dataset and takes no edit: the prize tables are the run's, not the user's.
// Its columns are captioned in words rather than by the column names.
class ReadOnlyRows : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Takes the two flags out of whatever the source model grants and leaves the others, so
        // rows can still be selected if the source allows it.
        return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const auto* rows = qobject_cast<const Widgets::DatasetTableModel*>(sourceModel());
        // The caption is found from column to field index to field name to words. Wherever this
        // chain breaks, on a vertical header, another role, a missing dataset or a name without an
        // entry, the source model's own header is used.
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && rows && rows->dataset()) {
            const int field = rows->fieldOfColumn(section);
            if (field >= 0) {
                const auto caption = captions().constFind(rows->dataset()->fieldDef(field).name);
                if (caption != captions().constEnd())
                    return *caption;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    // Built at the first call and shared by both grids. The keys must match the dataset's field
    // names exactly, upper and lower case included; a field that is not listed keeps the source
    // model's header.
    static const QHash<QString, QString>& captions()
    {
        static const QHash<QString, QString> words = {
            {"Praemienr", "Præmienr"},
            {"PrmAndre", "Andre klasser"},
            {"PrmType", "Præmietype"},
            {"PrmKlasse", "Præmieklasse"},
            {"PrmPoint", "Præmiepoint"},
            {"PrmIdx", "Præmie-indeks"},
            {"Calc", "Beregning"},
            {"Vaegt", "Vægt"},
            {"Racepraeg", "Racepræg"},
            {"Pelstaet", "Pelstæthed"},
            {"Pelskval", "Pelskvalitet"},
            {"Uldlngd", "Uldlængde"},
            {"Farvesloer", "Farveslør"},
            {"Schatdaek", "Schatdæk"},
            {"Hovedbrysttf", "Hoved/bryst tegnfarve"},
            {"Hovedbrystfarve", "Hoved/bryst farve"},
            {"Kroptegnfarve", "Krop tegnfarve"},
            {"Oerelngd", "Ørelængde"},
            {"Oerebredde", "Ørebredde"},
            {"Hunkondpleje", "Hunnens kondition/pleje"},
            {"Antungerkuld", "Antal unger i kuld"},
            {"Kuldensartethed", "Kuldets ensartethed"},
            {"Ungerkondpleje", "Ungernes kondition/pleje"},
        };
        return words;
    }
};

QTableView* makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row height follows the font: a font 16 pixels high gives rows of 22.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    return grid;
}

// The view does not take ownership of the model. The two log models are children of the form
// instead, which also keeps them within reach of the run's callbacks.
QListView* makeLog(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* list = new QListView(parent);
    list->setObjectName(QLatin1String(name));
    // One height for every line, so that 30,000 lines need no measuring.
    list->setUniformItemSizes(true);
    list->setModel(model);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

} // namespace

// Builds the whole window but leaves the two grids without models; showEvent binds them. The log
// models have to exist before makeLog is called, and the upload button's look is settled here
// because showEvent asks whether that button is visible.
TPraemieForm::TPraemieForm(QWidget* parent) : WorkWindow(parent)
{
    setObjectName(QStringLiteral("PraemieForm"));
    setWindowTitle(QStringLiteral("Præmie beregning"));
    resize(1000, 720);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Præmie beregning")));

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsBeregning = new QWidget(pcMain);
    tsBeregning->setObjectName(QStringLiteral("tsBeregning"));
    tsSynkronisering = new QWidget(pcMain);
    tsSynkronisering->setObjectName(QStringLiteral("tsSynkronisering"));
    pcMain->addTab(tsBeregning, QStringLiteral("Beregning"));
    pcMain->addTab(tsSynkronisering, QStringLiteral("Synkronisering information"));
    auto* instructions = new QVBoxLayout(tsSynkronisering);
    // These are plain UTF-8 literals, hence fromUtf8 in the loop; read as Latin-1 the Danish
    // letters would come out garbled.
    for (const char* line :
         {"Synkronisering tilmeldinger og stambog:", "1. Vælg Deltager-oplysninger, synkroniser - henter tilmeldinger",
          "2. Vælg Skues-oplysninger, synkroniser - opretter skue på stambog",
          "3. Vælg Deltager-oplysninger, synkroniser - overfører anmeldelser til stambog",
          "4. Vælg Deltager-oplysninger, synkroniser - henter anmeldelser fra stambog",
          "5. Vælg Præmie beregning, synkroniser - overfører point til stambog",
          "Herefter skal der tildeles katalognumre", "Der er også mulighed for at udsende e-mails",
          "Når oplysninger hentes lukkes der i stambog for yderligere anmeldelser til denne skue",
          "Sker der ændringer i præmie beregning, kan point overføres på ny"})
        instructions->addWidget(new QLabel(QString::fromUtf8(line), tsSynkronisering));
    instructions->addStretch(1);

    auto* page = new QGridLayout(tsBeregning);
    const auto bar = [&](const char* name, const QString& caption, int row) {
        auto* label = new QLabel(caption, tsBeregning);
        auto* b = new QProgressBar(tsBeregning);
        b->setObjectName(QLatin1String(name));
        // A range of 0 to 1 shows an empty bar. With 0 to 0 Qt would draw the moving busy
        // indicator instead.
        b->setRange(0, 1);
        b->setValue(0);
        label->setBuddy(b);
        page->addWidget(label, row, 0);
        page->addWidget(b, row, 1, 1, 3);
        return b;
    };
    pbUdstillere = bar("pbUdstillere", QStringLiteral("Udstillere"), 0);
    pbDyr = bar("pbDyr", QStringLiteral("Dyr til hver udstiller"), 1);
    pbKatalognr = bar("pbKatalognr", QStringLiteral("Katalog-numre"), 2);
    pbPraemier = bar("pbPraemier", QStringLiteral("Præmiefordeling"), 3);

    lbTid = new QLabel(QStringLiteral("00:00:00"), tsBeregning);
    lbTid->setObjectName(QStringLiteral("lbTid"));
    lbAction = new QLabel(tsBeregning);
    lbAction->setObjectName(QStringLiteral("lbAction"));
    lbAction->setMinimumWidth(160);
    page->addWidget(new QLabel(QStringLiteral("Tid:"), tsBeregning), 4, 0);
    page->addWidget(lbTid, 4, 1);
    page->addWidget(lbAction, 4, 2, 1, 2);

    m_info = new RunLineModel(this);
    m_prm = new RunLineModel(this);
    clbInfo = makeLog(tsBeregning, "clbInfo", m_info);
    clbPrm = makeLog(tsBeregning, "clbPrm", m_prm);
    grdPoint = makeGrid(tsBeregning, "grdPoint");
    grdPraemie = makeGrid(tsBeregning, "grdPraemie");
    // Puts a caption above a widget. Adding the widget to the box's layout also makes the box its
    // parent, in place of the tab page it was created on.
    const auto titled = [&](const QString& title, QWidget* w) {
        auto* box = new QWidget(tsBeregning);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(title, box));
        l->addWidget(w, 1);
        return box;
    };
    auto* lists = new QHBoxLayout;
    lists->addWidget(titled(QStringLiteral("Beregnede dyr"), clbInfo), 1);
    lists->addWidget(titled(QStringLiteral("Præmierede dyr"), clbPrm), 2);
    page->addLayout(lists, 5, 0, 1, 4);
    auto* grids = new QHBoxLayout;
    grids->addWidget(titled(QStringLiteral("Point tabel"), grdPoint), 1);
    grids->addWidget(titled(QStringLiteral("Præmie tabel"), grdPraemie), 1);
    page->addLayout(grids, 6, 0, 1, 4);
    // The logs get three parts of the spare height and the tables two. The rows above have no
    // stretch, so bars and labels stay together at the top.
    page->setRowStretch(5, 3);
    page->setRowStretch(6, 2);
    page->setColumnStretch(3, 1);
    outer->addWidget(pcMain, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    lbSyncOrder = new QLabel(this);
    lbSyncOrder->setObjectName(QStringLiteral("lbSyncOrder"));
    btnUpload = new QPushButton(this);
    btnUpload->setObjectName(QStringLiteral("btnUpload"));
    // The tests run from left to right: the data module must exist and the show dataset must have
    // a row before the id field is read.
    const bool hasId =
        dmMain && !dmMain->cdsSkue.isEmpty() && !dmMain->cdsSkue.field(Gobelinox::Data::Col::Skue::StambogID).isNull();
    const Exchange::SyncButtonLook look = Exchange::syncButtonLook(
        Exchange::SyncWindow::Prize, !uGlobal::Settings().Username.isEmpty(), hasId, Exchange::herdBookHost());
    btnUpload->setText(look.caption);
    lbSyncOrder->setText(look.order);
    // Button and order label are shown or hidden together. When they are hidden, showEvent drops a
    // request for an automatic upload.
    btnUpload->setVisible(look.visible);
    lbSyncOrder->setVisible(look.visible);
    buttons->addWidget(lbSyncOrder);
    btnStart = new QPushButton(QStringLiteral("&Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnClose = new QPushButton(QStringLiteral("&Luk"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnUpload);
    buttons->addStretch(1);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    outer->addLayout(buttons);

    connect(btnStart, &QPushButton::clicked, this, &TPraemieForm::btnStartClick);
    connect(btnClose, &QPushButton::clicked, this, &TPraemieForm::btnCloseClick);
    connect(btnUpload, &QPushButton::clicked, this, &TPraemieForm::btnUploadClick);
    btnStart->setDefault(true);
}

TPraemieForm::~TPraemieForm() = default;

// The work is done at the first showing; later ones go to the base class alone. A caller who wants
// the automatic upload therefore has to set doSynchronize before the window is first shown.
void TPraemieForm::showEvent(QShowEvent* event)
{
    WorkWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The grids are bound once the main window has opened the show afresh around this window.
        attachGrids(true);
        if (doSynchronize) {
            doSynchronize = false;
            // Posted, so that the upload starts after the window has appeared.
            if (btnUpload->isVisibleTo(this))
                QTimer::singleShot(0, btnUpload, &QPushButton::click);
        }
    }
}

// Detaching takes the models off the views but keeps them, so attaching again after a run reuses
// the same objects and makes the views read all rows afresh.
void TPraemieForm::attachGrids(bool attached)
{
    if (!attached) {
        grdPoint->setModel(nullptr);
        grdPraemie->setModel(nullptr);
        return;
    }
    if (!dmMain)
        return;
    // One test covers both models, since they are built together. Each dataset model is a child of
    // its read-only proxy and each proxy a child of the form, so all of them go with the window.
    if (!m_pointModel) {
        auto* pointRows = new ReadOnlyRows(this);
        auto* points = new Widgets::DatasetTableModel(&dmMain->cdsPoint, pointRows);
        // The judge by name: the key means nothing to the office.
        points->setLookup(QStringLiteral("Dommer"),
                          {&dmMain->cdsDommere, QStringLiteral("Uniquekey"), QStringLiteral("Navn")});
        pointRows->setSourceModel(points);
        m_pointModel = pointRows;
        auto* prizeRows = new ReadOnlyRows(this);
        prizeRows->setSourceModel(new Widgets::DatasetTableModel(&dmMain->cdsPraemie, prizeRows));
        m_prizeModel = prizeRows;
    }
    grdPoint->setModel(m_pointModel);
    grdPraemie->setModel(m_prizeModel);
}

void TPraemieForm::done(int result)
{
    // A run is not left half-way: the window stays until it has ended.
    if (m_running)
        return;
    WorkWindow::done(result);
}

void TPraemieForm::btnCloseClick()
{
    if (!m_running)
        close();
}

// Does nothing during a run, during another upload or without a data module. The guards live until
// the function returns, so the busy mark and the disabled Start button cover the whole upload.
void TPraemieForm::btnUploadClick()
{
    if (m_running)
        return;
    const Exchange::BusyGuard busy(syncBusy);
    if (!busy.held() || !dmMain)
        return;
    // btnStartClick tests whether the button is enabled, so this also turns away a direct call to
    // it while points are being sent.
    const Gui::DisabledWhile disabled(btnStart);
    Gui::runGuarded([] { Exchange::uploadShowPoints(*dmMain); });
}

void TPraemieForm::setBar(QProgressBar* bar, int value, int maximum)
{
    // An empty show gives a count of 0; raising it to 1 keeps the bar from turning into a busy
    // indicator.
    maximum = std::max(1, maximum);
    if (bar->maximum() == maximum && bar->value() == value)
        return;
    // A progress bar repaints itself on the spot whenever its text or chunk moves: the change is only marked
    // here and painted with the rest of the window when the run lets it paint.
    bar->setUpdatesEnabled(false);
    // The maximum goes first because QProgressBar ignores a value outside its range: on a bar of 0
    // to 1, a value of 5 out of 40 would be lost. A new maximum can also reset the value, so the
    // value is compared after this step.
    if (bar->maximum() != maximum)
        bar->setMaximum(maximum);
    if (bar->value() != value)
        bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

// Counts from midnight, so 3,725,000 ms reads 01:02:05, and a run of a whole day would start again
// at zero. Comparing the texts first means the label is touched about once a second, not at every
// call.
void TPraemieForm::showElapsed()
{
    const QString text = QTime(0, 0).addMSecs(int(m_elapsed.elapsed())).toString(QStringLiteral("hh:mm:ss"));
    if (lbTid->text() != text)
        lbTid->setText(text);
}

// Touches no widget, so it may be called for every animal; showState brings the stored position to
// the bar.
void TPraemieForm::moveBar(Bar bar, int value, int maximum) { m_bars[bar] = {value, maximum}; }

void TPraemieForm::showState()
{
    // This array is indexed by the Bar enum and must keep its order. A new bar needs an entry in
    // both, ahead of BarCount.
    QProgressBar* const bars[] = {pbUdstillere, pbDyr, pbKatalognr, pbPraemier};
    for (int b = 0; b < BarCount; ++b)
        setBar(bars[b], m_bars[b].value, m_bars[b].maximum);
    m_info->flush();
    m_prm->flush();
    showElapsed();
}

// The time limit applies to bringing the state up to date, while events are processed at every
// call. With atOnce the state is shown whatever the time. User input stays queued meanwhile and is
// delivered after the run, not lost.
void TPraemieForm::letPaint(bool atOnce)
{
    // Every bar move and every batch of new lines costs a paint of its own (a batch also makes the list lay out
    // all its lines again), and a run passes ten animals in well under a millisecond: the window is let paint
    // every tenth animal, but shows the run's state afresh at most 25 times a second, which the eye cannot tell
    // from every animal.
    constexpr qint64 kShowEveryMs = 40;
    const qint64 now = m_elapsed.elapsed();
    // If the state was last shown at 100 ms, a call at 130 ms leaves it as it is and one at 140 ms
    // shows it again.
    if (atOnce || now - m_shownAt >= kShowEveryMs) {
        m_shownAt = now;
        showState();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Goes through a run in a fixed order: lock the window, take the grids away, reset what the last
// state left, compute, then show the rest and unlock. Start is not enabled again here, and the
// test on isEnabled holds a direct call to that as well.
void TPraemieForm::btnStartClick()
{
    if (m_running || !btnStart->isEnabled() || !dmMain)
        return;
    // Set before anything that may process events, since the close and upload paths look at this
    // flag.
    m_running = true;
    btnStart->setEnabled(false);
    btnClose->setEnabled(false);
    // Thousands of rows change under the grids: they read afresh once the run is over.
    attachGrids(false);
    m_elapsed.start();
    // Both the widgets and the stored positions go back to 0 of 1. If the stored ones were left,
    // the next showState would bring the old positions back.
    for (QProgressBar* b : {pbUdstillere, pbDyr, pbKatalognr, pbPraemier})
        setBar(b, 0, 1);
    for (BarState& b : m_bars)
        b = BarState();
    m_info->clear();
    m_prm->clear();
    m_placed = 0;
    // Cleared beforehand, so that lastRun gives a default result and not an earlier one if the
    // computation stops before its result is assigned.
    m_result = PrizeRunResult();
    Gui::runGuarded([this] {
        Gui::WaitCursor wait;
        // The form can be passed as observer here because the lambda belongs to a member function,
        // where the private base class is accessible.
        m_result = RunPrizeComputation(*dmMain, clock, toss, this);
    });
    // Animals whose class the show does not have were passed over without a word; the log names them last,
    // where the eye is when the run ends.
    if (dmMain) {
        // These lines carry no tick, like animals that were listed but did not take part. They are
        // merely gathered here; the showState that follows makes them visible.
        for (const QString& line :
             Data::animalsOutsideTheClasses(dmMain->cdsDyr, Data::openClassLetters(dmMain->cdsSkue)))
            m_info->append(line, false);
    }
    // Needed after the last callback: the time limit in letPaint may have held back the final bar
    // positions and lines.
    showState();
    attachGrids(true);
    lbAction->setText(QStringLiteral("Slut"));
    // The flag falls after the grids are bound again, so the window cannot be closed while they
    // are still being set up.
    m_running = false;
    btnClose->setEnabled(true);
    btnClose->setFocus();
}

// Paints at once, so that the name of a step is on the screen before the work of that step begins.
void TPraemieForm::stepReached(const QString& action)
{
    lbAction->setText(action);
    letPaint(true);
}

// The index counts from 0, so the first of 12 exhibitors is shown as 1 of 12. No painting is asked
// for here; the next letPaint shows the move.
void TPraemieForm::exhibitorReached(int index, int count) { moveBar(BarUdstillere, index + 1, count); }

// Moves two bars: the animal's place among its exhibitor's animals and its place in the whole
// show. The count over the whole show sets the pace of painting, at 0, 10, 20 and so on, so
// exhibitors with few animals do not slow the run.
void TPraemieForm::animalReached(int indexOfExhibitor, int countOfExhibitor, int indexOfAll, int countOfAll)
{
    moveBar(BarDyr, indexOfExhibitor + 1, countOfExhibitor);
    moveBar(BarKatalognr, indexOfAll + 1, countOfAll);
    if (indexOfAll % 10 == 0)
        letPaint();
}

void TPraemieForm::animalListed(const QString& line) { m_info->append(line, false); }

// Replaces and ticks the line that animalListed added last, so it must follow that call for the
// same animal, with no other line between them.
void TPraemieForm::animalTakesPart(const QString& line) { m_info->tickLast(line); }

void TPraemieForm::candidateReached(int index, int count)
{
    moveBar(BarPraemier, index + 1, count);
    if (index % 10 == 0)
        letPaint();
}

// Sets the text without painting; it appears when events are next processed. A group that passes
// quickly may thus never be seen.
void TPraemieForm::groupScanning(int count) { lbAction->setText(QStringLiteral("Scan ") + QString::number(count)); }

void TPraemieForm::groupSaving(int count) { lbAction->setText(QStringLiteral("Save ") + QString::number(count)); }

// The run gives no index here, so the form counts for itself. The count is raised before the test:
// the first painting comes with the tenth prize, not with the first.
void TPraemieForm::placed(const TPraemieRec&, const QString& logLine)
{
    m_prm->append(logLine, true);
    if (++m_placed % 10 == 0)
        letPaint();
}
