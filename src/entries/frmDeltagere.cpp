/*
 * Runs the participants window: exhibitors with their animals, the catalogue-number list and the
 * exchange of entries with the online service. The grids work directly on the datasets of dmMain,
 * whose signals lead to updateDisplays. The add and edit buttons open modal dialogs on those same
 * datasets. The exchange runs in steps: btnSynchronizeClick fetches shows or announced animals, or
 * uploads entries, and later buttons fetch and import from what the window then holds. These steps
 * share syncBusy, so one cannot start inside another.
 */
#include "entries/frmDeltagere.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "entries/CatalogueNumbering.h"
#include "entries/EntryUi.h"
#include "entries/ParticipantImport.h"
#include "entries/TextFileLines.h"
#include "entries/frmAnmeld.h"
#include "entries/frmDyr.h"
#include "entries/frmUdstiller.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/ParticipantExchange.h"
#include "widgets/DatasetTableView.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"
#include "widgets/Prompts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Widgets::DatasetTableView;
using Gobelinox::Widgets::NavigatorBar;

namespace {
// The names must match the dataset's fields, and their order is the order of the columns.
const QStringList kExhibitorColumns = {"Efternavn", "Fornavn", "Adresse",    "Postnr",        "By",
                                       "Telefon",   "eMail",   "Hjemmeside", "Ungdomsmedlem", "Avlernr"};
const QStringList kAnimalColumns = {"Katalognr",
                                    "Sortering",
                                    "RaceVariant",
                                    "Klasse",
                                    "Koen",
                                    "Vaegt",
                                    "Foeddato",
                                    "Venstreoere",
                                    "Hojreoere",
                                    "Ungdomsmedlem",
                                    "Tilsalg",
                                    "Salgspris",
                                    "Opkoebt",
                                    "AK",
                                    "Andreklasser",
                                    "Bem",
                                    "IkkePraemieberettiget",
                                    "IkkePraemieberettigetBem",
                                    "Stamdyr",
                                    "Grpnr",
                                    "TFH"};
// Differs from the animals' own grid: the exhibitor and IkkeMoedt are added, while Vaegt and TFH
// are left out.
const QStringList kCatalogueColumns = {"Katalognr",
                                       "Sortering",
                                       "RaceVariant",
                                       "Udstiller",
                                       "IkkeMoedt",
                                       "Klasse",
                                       "Koen",
                                       "Foeddato",
                                       "Venstreoere",
                                       "Hojreoere",
                                       "Ungdomsmedlem",
                                       "Tilsalg",
                                       "Salgspris",
                                       "Opkoebt",
                                       "AK",
                                       "Andreklasser",
                                       "Bem",
                                       "IkkePraemieberettiget",
                                       "IkkePraemieberettigetBem",
                                       "Stamdyr",
                                       "Grpnr"};

// The captions the grids show for the animals' columns.
void labelAnimalFields(Dataset& ds)
{
    const std::pair<const char*, const char*> labels[] = {{"Koen", "Køn"},
                                                          {"Vaegt", "Vægt"},
                                                          {"Foeddato", "Fødselsdato"},
                                                          {"Venstreoere", "Venstreøre"},
                                                          {"Hojreoere", "Højreøre"},
                                                          {"Opkoebt", "Opkøbt"},
                                                          {"IkkePraemieberettiget", "IkkePræmieberettiget"},
                                                          {"IkkePraemieberettigetBem", "IkkePræmieberettigetBem"},
                                                          {"IkkeMoedt", "Ikke mødt"},
                                                          {"RaceVariant", "Race/Variant"}};
    for (const auto& [field, label] : labels) {
        // The same table serves cdsDyr and cdsDyrList, which need not have the same fields, so a
        // name the dataset lacks is passed over.
        if (ds.fieldIndex(QString::fromLatin1(field)) >= 0)
            ds.setFieldLabel(QString::fromLatin1(field), QString::fromUtf8(label));
    }
}

// Keeps a flag of the data module cleared for as long as a dialog runs, also when it ends with an error.
class FlagOff
{
public:
    explicit FlagOff(bool& flag) : m_flag(flag) { m_flag = false; }
    // Sets the flag to true and does not restore an earlier value, so the guard fits only a flag
    // that is on when the guard is made.
    ~FlagOff() { m_flag = true; }
    // A copy would switch the flag back on as soon as it went out of scope, while the dialog was
    // still running.
    FlagOff(const FlagOff&) = delete;
    FlagOff& operator=(const FlagOff&) = delete;

private:
    bool& m_flag;
};

// Runs the closing tail of a dialog when the dialog returns or ends with an error.
class DialogTail
{
public:
    explicit DialogTail(Dataset& ds) : m_ds(ds) {}
    ~DialogTail()
    {
        // The tail is guarded because an exception that leaves a destructor ends the program.
        Gui::runGuarded([this] { Entries::closeDialogTail(m_ds); });
    }
    DialogTail(const DialogTail&) = delete;
    DialogTail& operator=(const DialogTail&) = delete;

private:
    Dataset& m_ds;
};
} // namespace

TDeltagerForm::TDeltagerForm(QWidget* parent) : WorkWindow(parent)
{
    setObjectName(QStringLiteral("DeltagerForm"));
    setWindowTitle(QStringLiteral("Deltager oplysninger"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Requests to the window: a caller may set them before it is first shown, and showEvent then
    // carries them out once.
    doSynchronize = false;
    doAssignNumbers = false;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* sync = new QWidget(this);
    auto* syncRow = new QHBoxLayout(sync);
    syncRow->setContentsMargins(0, 0, 0, 0);
    lbSyncOrder = new QLabel(QStringLiteral("1"), sync);
    lbSyncOrder->setObjectName(QStringLiteral("lbSyncOrder"));
    btnSynchronize = Entries::makeGridButton(sync, "btnSynchronize", QStringLiteral("Hent skueliste fra tilmeldinger"));
    syncRow->addWidget(lbSyncOrder);
    syncRow->addWidget(btnSynchronize);
    // True when there is a show and it already has a StambogID. Emptiness is tested first, so the
    // field is read only when there is a row.
    const bool hasId = !dmMain->cdsSkue.isEmpty() && !dmMain->cdsSkue.field(QStringLiteral("StambogID")).isNull();
    const Exchange::SyncButtonLook look = Exchange::syncButtonLook(
        Exchange::SyncWindow::Participants, !uGlobal::Settings().Username.isEmpty(), hasId, Exchange::herdBookHost());
    btnSynchronize->setText(look.caption);
    lbSyncOrder->setText(look.order);
    btnSynchronize->setVisible(look.visible);
    lbSyncOrder->setVisible(look.visible);
    connect(btnSynchronize, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnSynchronizeClick); });
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Deltager oplysninger"), sync));

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    outer->addWidget(pcMain, 1);
    tsUdstillere = buildExhibitorTab();
    tsKatalog = buildCatalogueTab();
    buildExchangeTabs();
    tsSyncInfo = buildSyncInfoTab();
    pcMain->addTab(tsUdstillere, QStringLiteral("U&dstillere og dyr"));
    pcMain->addTab(tsKatalog, QStringLiteral("Tildel &Katalog-numre"));
    pcMain->addTab(tsTilmeldingOversigt, QStringLiteral("Tilmelding Oversigt"));
    pcMain->addTab(tsTilmeldingUdstillereGrupper, QStringLiteral("Tilmelding udstillere og grupper"));
    pcMain->addTab(tsOnlineAnimals, QStringLiteral("Anmeldelse dyr"));
    pcMain->addTab(tsEmails, QStringLiteral("Emails"));
    pcMain->addTab(tsSyncInfo, QStringLiteral("Synkronisering information"));
    // Hidden, not removed, so indexOf still finds these pages when the exchange has something to
    // show in them.
    for (QWidget* online : {tsTilmeldingOversigt, tsTilmeldingUdstillereGrupper, tsOnlineAnimals, tsEmails})
        pcMain->setTabVisible(pcMain->indexOf(online), false);
    // With the entries uploaded and the e-mail not yet sent, the e-mail is at hand at once: a send that failed
    // needs no second upload to be tried again.
    if (look.visible && hasId && dmMain->GetSynchronizeStep() == 6)
        pcMain->setTabVisible(pcMain->indexOf(tsEmails), true);
    pcMain->setCurrentWidget(tsUdstillere);
    // Connected after the first tab is chosen, so that filling the tab widget does not run
    // pcMainChange.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { Gui::runGuarded([this] { pcMainChange(); }); });

    bindGrids();
}

// The fetched datasets are members and are destroyed before the base class deletes the child
// widgets, so the grids would otherwise outlive the rows they show.
TDeltagerForm::~TDeltagerForm()
{
    // The online grids let go of the fetched rows before those go with the window.
    for (DatasetTableView* grid : {grdOversigt, grdTempDeltagere, grdTempDyrGruppe, grdTempDyr})
        grid->setModel(nullptr);
}

void TDeltagerForm::bindGrids()
{
    TdmMain& dm = *dmMain;
    // The captions are in place before the grids are bound to the datasets.
    labelAnimalFields(dm.cdsDyr);
    labelAnimalFields(dm.cdsDyrList);
    // Bound here, not before: one reset of each grid instead of one per column and row.
    dm.cdsUdstiller.disableControls();
    dm.cdsDyr.disableControls();
    grdUdstiller->setDataset(&dm.cdsUdstiller, kExhibitorColumns);
    grdUdstiller->setIncrementalSearch(true);
    grdDyr->setDataset(&dm.cdsDyr, kAnimalColumns);
    dm.cdsDyr.enableControls();
    dm.cdsUdstiller.enableControls();
    grdUdstiller->fitColumns();
    grdDyr->fitColumns({QStringLiteral("RaceVariant")});
    navUdstiller->setDataset(&dm.cdsUdstiller);
    navDyr->setDataset(&dm.cdsDyr);
    // Each exhibitor's breeds and variants in full, however short those of the first exhibitor shown were.
    connect(grdDyr->datasetModel(), &QAbstractItemModel::modelReset, this, [this] {
        const int column = grdDyr->datasetModel()->columnOfField(QStringLiteral("RaceVariant"));
        if (column < 0)
            return;
        // The column may grow but not shrink. From 180 pixels, contents that need 240 widen it to
        // 240; contents that need 120 would narrow it, and 180 is put back.
        const int before = grdDyr->columnWidth(column);
        grdDyr->resizeColumnToContents(column);
        if (grdDyr->columnWidth(column) < before)
            grdDyr->setColumnWidth(column, before);
    });
    // The texts depend on the current row, its values and the edit state of both datasets, so each
    // of these signals leads to the same update.
    for (Dataset* ds : {&dm.cdsUdstiller, &dm.cdsDyr}) {
        connect(ds, &Dataset::currentChanged, this, &TDeltagerForm::updateDisplays);
        connect(ds, &Dataset::rowChanged, this, &TDeltagerForm::updateDisplays);
        connect(ds, &Dataset::modelReset, this, &TDeltagerForm::updateDisplays);
        connect(ds, &Dataset::stateChanged, this, &TDeltagerForm::updateDisplays);
    }
    updateDisplays();
}

void TDeltagerForm::updateDisplays()
{
    if (!dmMain)
        return; // the data module is going away before the window
    TdmMain& dm = *dmMain;
    const auto shown = [](Dataset& ds, const char* field) {
        // Gives an empty text when there is neither a row nor an edit. A row being inserted may be
        // read even if it is not yet a current record.
        return ds.editing() || ds.currentRecord() ? ds.field(QString::fromLatin1(field)).asString() : QString();
    };
    edUdstiller->setText(shown(dm.cdsUdstiller, "Udstiller"));
    // A new exhibitor has no animals yet; the list below would still show those of the exhibitor before.
    const bool newExhibitor = dm.cdsUdstiller.state() == DatasetState::Insert;
    edRaceVariant->setText(newExhibitor ? QString() : shown(dm.cdsDyr, "RaceVariant"));
    // This runs on many signals, so the rows are touched only when the insert state changes.
    // m_animalsHidden remembers what was last applied, and the rows are hidden in the view alone
    // while the dataset keeps them.
    if (newExhibitor != m_animalsHidden && grdDyr->model()) {
        m_animalsHidden = newExhibitor;
        for (int row = 0; row < grdDyr->model()->rowCount(); ++row)
            grdDyr->setRowHidden(row, newExhibitor);
    }
}

void TDeltagerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can receive several show events. Only the first one maximises it and starts the
    // requested flows.
    if (m_shown)
        return;
    m_shown = true;
    showMaximized();
    // Posted, so that the flows start after the window has appeared.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (doSynchronize) {
                // Cleared before the click, so the request is used up even when the button is not
                // available or the flow fails.
                doSynchronize = false;
                if (btnSynchronize->isVisibleTo(this))
                    btnSynchronize->click();
            }
            if (doAssignNumbers) {
                doAssignNumbers = false;
                pcMain->setCurrentWidget(tsKatalog);
                // Whether the button is shown on its tab: the window itself may not count as shown yet.
                if (btnTildel->isVisibleTo(tsKatalog))
                    btnTildel->click();
            }
        },
        Qt::QueuedConnection);
}

void TDeltagerForm::pcMainChange()
{
    // The catalogue grid is bound the first time its tab is opened. After that it has a dataset
    // model and later visits return here.
    if (pcMain->currentWidget() != tsKatalog || grdKatalog->datasetModel())
        return;
    Dataset& list = dmMain->cdsDyrList;
    list.disableControls();
    // The destructor switches the controls on again on every way out, also when binding the grid
    // throws.
    struct Enable
    {
        Dataset& ds;
        ~Enable() { ds.enableControls(); }
    } enable{list};
    grdKatalog->setDataset(&list, kCatalogueColumns);
    grdKatalog->fitColumns({QStringLiteral("RaceVariant")});
}

void TDeltagerForm::runGuardedClick(void (TDeltagerForm::*handler)())
{
    // Button clicks and grid keys share this one way of running a handler, so an error in it is
    // dealt with by runGuarded.
    Gui::runGuarded([this, handler] { (this->*handler)(); });
}

bool TDeltagerForm::eventFilter(QObject* watched, QEvent* event)
{
    // Handles keys pressed in the watched grids. Returning true uses the key up, and whatever is
    // not handled here goes on to the base class.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool fetched =
        watched == grdOversigt || watched == grdTempDeltagere || watched == grdTempDyrGruppe || watched == grdTempDyr;
    if ((watched == grdKatalog || fetched) && key->key() == Qt::Key_Delete)
        return true; // nothing is deleted from the catalogue-number list or from what was fetched
    // F5 and F9 count only without Shift, Ctrl or Alt; combinations with these keep their usual
    // effect.
    const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (!plain || (key->key() != Qt::Key_F5 && key->key() != Qt::Key_F9))
        return QDialog::eventFilter(watched, event);
    if (watched == grdDyr) {
        // In the animals' grid F5 opens the bulk registration and F9 edits the current animal.
        runGuardedClick(key->key() == Qt::Key_F5 ? &TDeltagerForm::btnAnmeldMasseClick : &TDeltagerForm::btnEditClick);
        return true;
    }
    // The catalogue-number list shares these keys with the exhibitors' grid, and there too they
    // act on the exhibitor.
    if (watched == grdUdstiller || watched == grdKatalog) {
        exhibitorKey(key->key());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDeltagerForm::exhibitorKey(int key)
{
    Dataset& exhibitors = dmMain->cdsUdstiller;
    // Both keys need a dataset at rest with at least one row, so F5 adds nothing to an empty
    // exhibitor list.
    if (exhibitors.state() != DatasetState::Browse || exhibitors.isEmpty())
        return;
    // This works on the dataset directly, without the dialog that the buttons open.
    Gui::runGuarded([&] { key == Qt::Key_F5 ? exhibitors.append() : exhibitors.edit(); });
}

void TDeltagerForm::btnAddUdstillerClick()
{
    Dataset& exhibitors = dmMain->cdsUdstiller;
    TUdstillerForm dialog(this);
    // Declared after the dialog and therefore destroyed before it, so the tail runs while the
    // dialog still exists. It also runs when btnNyClick throws.
    DialogTail tail(exhibitors);
    // Called before exec, so that the dialog appears with the new exhibitor already started.
    dialog.btnNyClick();
    dialog.exec();
}

void TDeltagerForm::btnEditUdstillerClick()
{
    Dataset& exhibitors = dmMain->cdsUdstiller;
    if (exhibitors.isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Inten udstiller valgt."));
        return;
    }
    TUdstillerForm dialog(this);
    DialogTail tail(exhibitors);
    dialog.btnEditClick();
    dialog.exec();
}

void TDeltagerForm::btnAnmeldMasseClick()
{
    TdmMain& dm = *dmMain;
    if (dm.cdsUdstiller.isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Ingen udstiller valgt."));
        return;
    }
    // Both guards stand before the dialog and so outlive it: its destructor removes the lookup
    // filters while the flags are still off.
    FlagOff races(dm.cdsRaceSrchRefreshOnScroll);
    FlagOff variants(dm.cdsVarSrchRefreshOnScroll);
    TAnmeldForm dialog(this);
    dialog.exec();
}

void TDeltagerForm::btnAnmeldEnkeltvisClick()
{
    // An animal without an exhibitor could never be written: say so before the form opens on it.
    if (dmMain->cdsUdstiller.isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Ingen udstiller valgt."));
        return;
    }
    Dataset& animals = dmMain->cdsDyr;
    TDyrForm dialog(this);
    DialogTail tail(animals);
    // As with exhibitors, the new animal is started before the dialog is shown.
    dialog.btnNyClick();
    dialog.exec();
}

void TDeltagerForm::btnEditClick()
{
    Dataset& animals = dmMain->cdsDyr;
    if (animals.isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Intet dyr valgt."));
        return;
    }
    TDyrForm dialog(this);
    DialogTail tail(animals);
    // Called before exec, so the dialog opens with the edit already requested.
    dialog.btnEditClick();
    dialog.exec();
}

namespace {
// One button does two jobs. While browsing it deletes the current row, with no question asked
// here; during an edit or insert it offers to undo that instead. On an empty dataset at rest it
// does nothing.
void deleteOrUndo(Dataset& ds, const QString& undoQuestion)
{
    if (ds.state() == DatasetState::Browse && ds.currentRecord()) {
        ds.deleteRecord();
    } else if (ds.editing()) {
        if (Dialogs::MessageDialog(undoQuestion, Dialogs::mtConfirmation) == Dialogs::mrYes)
            ds.cancel();
    }
}
} // namespace

void TDeltagerForm::btnDelUdstilClick()
{
    deleteOrUndo(dmMain->cdsUdstiller, QStringLiteral("Fortryd ændring / oprettelse af udstiller ?"));
}

void TDeltagerForm::btnDelDyrClick()
{
    deleteOrUndo(dmMain->cdsDyr, QStringLiteral("Fortryd ændring / oprettelse af dyr ?"));
}

void TDeltagerForm::btnImportClick()
{
    if (Dialogs::MessageDialog(QStringLiteral("Indlæs deltager-liste fra CSV fil?"), Dialogs::mtConfirmation) !=
        Dialogs::mrYes)
        return;
    const QString fileName =
        Gui::chooseOpenFile(this, QStringLiteral("Vælg CSV fil"), QStringLiteral("CSV fil (*.csv)"), QString());
    // An empty name means that the choice of file was cancelled.
    if (fileName.isEmpty())
        return;
    // The whole file is read before the import starts, so a file that cannot be opened leaves the
    // datasets untouched.
    const QStringList lines = Entries::readTextFileLines(fileName);
    Entries::WaitFormProgress progress(this);
    {
        const Gui::UpdatesFrozen frozen(grdUdstiller);
        // The columns are fitted only when the import reports success. By then the contents may
        // have changed, and the exhibitors' grid is still frozen.
        if (Entries::importParticipantLines(*dmMain, lines, &progress, nullptr)) {
            grdUdstiller->fitColumns();
            grdDyr->fitColumns({QStringLiteral("RaceVariant")});
        }
    }
}

void TDeltagerForm::btnTildelClick()
{
    Entries::WaitFormProgress progress(this);
    Entries::assignCatalogueNumbers(*dmMain, &progress);
    // The show was read again; the grids follow their datasets, the catalogue list now in number order.
    updateDisplays();
}

QList<Data::Dataset*> TDeltagerForm::editedDatasets() const
{
    // Once the data module is gone there is nothing left that could be in edit.
    if (!dmMain)
        return {};
    return {&dmMain->cdsUdstiller, &dmMain->cdsDyr};
}

// ------------------------------------------------------------------------------------------------ exchange

void TDeltagerForm::setTabShown(QWidget* tab, bool shown) { pcMain->setTabVisible(pcMain->indexOf(tab), shown); }

void TDeltagerForm::showGrid(DatasetTableView* grid, Dataset& ds, const QStringList& hidden)
{
    // The columns come from the dataset itself, in field order, so fetched data needs no fixed
    // column list. Names in hidden are left out of the grid but stay in the dataset.
    QStringList columns;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        if (!hidden.contains(ds.fieldDef(i).name))
            columns << ds.fieldDef(i).name;
    }
    grid->setDataset(&ds, columns);
    grid->fitColumns();
}

void TDeltagerForm::btnSynchronizeClick()
{
    const Exchange::BusyGuard busy(syncBusy);
    // A click that arrives while another exchange step is under way ends here. The guard lasts
    // until the function returns, so it covers the early returns as well.
    if (!busy.held())
        return;
    setTabShown(tsUdstillere, true);
    pcMain->setCurrentWidget(tsUdstillere);
    // Pages from an earlier run are put away first, so that old results do not stand beside a new
    // check that fails or is declined.
    for (QWidget* tab : {tsTilmeldingOversigt, tsOnlineAnimals, tsEmails})
        setTabShown(tab, false);
    btnImportOnlineAnimals->setEnabled(false);
    if (!Exchange::confirmStandardSynchronised())
        return;
    TdmMain& dm = *dmMain;
    // Worked out again and not kept from the constructor, because the show may have received its
    // StambogID since the window opened.
    const bool hasId = !dm.cdsSkue.isEmpty() && !dm.cdsSkue.field(QStringLiteral("StambogID")).isNull();
    // Without an id the show has to be picked from the online list first, so this branch ends with
    // that list on display.
    if (!hasId) {
        btnSynchronize->setText(QStringLiteral("Hent skueliste fra tilmeldinger"));
        {
            const Gui::UpdatesFrozen frozen(grdOversigt);
            // The callback lets the fetch detach the grid from cdsOversigt when it needs to, and
            // showGrid binds it again afterwards. On a failed fetch the list's page stays hidden.
            if (!Exchange::fetchShowList(cdsOversigt, [this] { grdOversigt->setModel(nullptr); }))
                return;
        }
        // With no shows in the list there is nothing to fetch participants for.
        btnGetPartisipants->setEnabled(cdsOversigt.recordCount() > 0);
        setTabShown(tsTilmeldingOversigt, true);
        pcMain->setCurrentWidget(tsTilmeldingOversigt);
        showGrid(grdOversigt, cdsOversigt);
        return;
    }
    btnSynchronize->setText(QStringLiteral("Tjek for anmeldelser hent/overfør"));
    Exchange::CheckOutcome outcome;
    {
        const Gui::UpdatesFrozen frozen(grdTempDyr);
        outcome = Exchange::checkOrUploadEntries(dm, cdsTempDyr, [this] { grdTempDyr->setModel(nullptr); });
    }
    // Only the outcomes named here open a page; after any other the window stays on the
    // exhibitors' tab.
    if (outcome == Exchange::CheckOutcome::AnimalsOnline) {
        setTabShown(tsOnlineAnimals, true);
        pcMain->setCurrentWidget(tsOnlineAnimals);
        // The two key fields are kept out of the grid but remain in cdsTempDyr for the take-over.
        showGrid(grdTempDyr, cdsTempDyr, {QStringLiteral("raceUQ"), QStringLiteral("varlistUQ")});
        btnImportOnlineAnimals->setEnabled(true);
    } else if (outcome == Exchange::CheckOutcome::Uploaded || outcome == Exchange::CheckOutcome::UploadFailed) {
        // Whatever the upload's result: the e-mails may be wanted all the same (the step stays where it is).
        setTabShown(tsEmails, true);
        pcMain->setCurrentWidget(tsEmails);
    }
}

void TDeltagerForm::btnGetPartisipantsClick()
{
    const Exchange::BusyGuard busy(syncBusy);
    // The tests run from left to right, so a dataset that was never filled is not asked about its
    // rows.
    if (!busy.held() || !cdsOversigt.active() || cdsOversigt.isEmpty() || !cdsOversigt.currentRecord())
        return;
    // Title and code are taken from the chosen show before the fetch begins.
    const QString titel = cdsOversigt.field(QStringLiteral("Titel")).asString();
    const QString code = cdsOversigt.field(QStringLiteral("Forkortelse")).asString();
    bool fetched = false;
    {
        const Gui::UpdatesFrozen participants(grdTempDeltagere);
        const Gui::UpdatesFrozen groups(grdTempDyrGruppe);
        // The callback withdraws the previous result: its page, its import button and both grids.
        // If the fetch fails after that, the old participants are no longer offered for import.
        fetched = Exchange::fetchParticipants(titel, code, cdsTempDeltagere, cdsTempDyrGruppe, [this] {
            setTabShown(tsTilmeldingUdstillereGrupper, false);
            btnImportPartisipantsAndAnimalGroups->setEnabled(false);
            grdTempDyrGruppe->setModel(nullptr);
            grdTempDeltagere->setModel(nullptr);
            // Detached while the answer is read, so that every group is loaded whichever participant is current.
            cdsTempDyrGruppe.clearMaster();
        });
    }
    if (!fetched)
        return;
    // Set only after a successful fetch, so that the import uses the code of the show whose
    // participants are loaded and not of a row selected later.
    m_chosenShow = code;
    setTabShown(tsTilmeldingUdstillereGrupper, true);
    pcMain->setCurrentWidget(tsTilmeldingUdstillereGrupper);
    showGrid(grdTempDeltagere, cdsTempDeltagere);
    const QString owner = QStringLiteral("AutoNrFoerer");
    // Linked again once everything is loaded. With a participant whose AutoNrFoerer is 12 current,
    // the lower grid shows only the groups with 12, and for that reason the field itself is hidden
    // there.
    cdsTempDyrGruppe.setMaster(&cdsTempDeltagere, {owner}, {owner});
    showGrid(grdTempDyrGruppe, cdsTempDyrGruppe, {owner});
    btnImportPartisipantsAndAnimalGroups->setEnabled(true);
}

void TDeltagerForm::btnImportPartisipantsAndAnimalGroupsClick()
{
    const Exchange::BusyGuard busy(syncBusy);
    // An import needs at least one fetched participant.
    if (!busy.held() || !cdsTempDeltagere.active() || cdsTempDeltagere.isEmpty())
        return;
    Exchange::ImportOutcome outcome;
    {
        const Gui::UpdatesFrozen exhibitors(grdUdstiller);
        const Gui::UpdatesFrozen animals(grdDyr);
        // The import writes to the datasets behind both grids, so their painting is held until the
        // block ends.
        outcome = Exchange::importParticipants(*dmMain, m_chosenShow, cdsTempDeltagere, cdsTempDyrGruppe);
    }
    // Any other outcome leaves the user on the page with the fetched participants, where the
    // import can be started again.
    if (outcome != Exchange::ImportOutcome::Imported)
        return;
    pcMain->setCurrentWidget(tsUdstillere);
    grdUdstiller->fitColumns();
    grdDyr->fitColumns({QStringLiteral("RaceVariant")});
    updateDisplays();
}

void TDeltagerForm::btnImportOnlineAnimalsClick()
{
    const Exchange::BusyGuard busy(syncBusy);
    // Nothing to take over unless announced animals have been fetched.
    if (!busy.held() || !cdsTempDyr.active() || cdsTempDyr.isEmpty())
        return;
    // A date of birth being typed is part of what is taken over.
    if (cdsTempDyr.editing())
        cdsTempDyr.post();
    // Both grids stay frozen to the end of the function, while the rest of the window goes on
    // painting.
    const Gui::UpdatesFrozen exhibitors(grdUdstiller);
    const Gui::UpdatesFrozen animals(grdDyr);
    // The window paints as the animals go by; clicks and keys wait until the take-over is done.
    Exchange::takeOverAnnouncedAnimals(*dmMain, cdsTempDyr,
                                       [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // Brings the texts and the hidden rows in line with where the datasets stand after the
    // take-over.
    updateDisplays();
}
