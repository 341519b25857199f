/*
 * Runs the window for the member register: a grid over cdsMedlem with buttons for adding, editing,
 * deleting and importing, and a second tab for rows fetched online. Signals from the dataset lead
 * to dsMedlemStateChange, which opens and closes the buttons to suit the state. Fetching fills
 * cdsTemp and reveals the second tab; synchronizing hands the same cdsTemp on together with the
 * data module. Both hold syncBusy, so one cannot start while the other runs.
 */
#include "entries/frmMedlem.h"

#include "common/Dialogs.h"
#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "entries/MemberImport.h"
#include "entries/TextFileLines.h"
#include "entries/frmAvler.h"
#include "exchange/MemberSync.h"
#include "widgets/DatasetTableView.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"
#include "widgets/Prompts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Widgets::NavigatorBar;

namespace {
// Decides both which fields the member grid shows and their order from left to right.
const QStringList kMemberColumns = {"Avlernr", "Efternavn", "Fornavn", "Adresse",    "Postnr",
                                    "By",      "Telefon",   "eMail",   "Hjemmeside", "Ungdomsmedlem"};

} // namespace

TMedlemForm::TMedlemForm(QWidget* parent) : WorkWindow(parent)
{
    setObjectName(QStringLiteral("MedlemForm"));
    setWindowTitle(QStringLiteral("Medlems oplysninger"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    Dataset& members = dmMain->cdsMedlem;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* sync = new QWidget(this);
    auto* syncRow = new QHBoxLayout(sync);
    syncRow->setContentsMargins(0, 0, 0, 0);
    btnGetMembers = Entries::makeGridButton(sync, "btnGetMembers", QStringLiteral("&Hent online data"));
    btnSynchronize = Entries::makeGridButton(sync, "btnSynchronize", QStringLiteral("&Ajourfør lokale medlems data"));
    syncRow->addWidget(btnGetMembers);
    syncRow->addWidget(btnSynchronize);
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Medlems oplysninger"), sync));
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    outer->addWidget(pcMain, 1);

    tsAvlere = new QWidget(this);
    auto* layout = new QVBoxLayout(tsAvlere);
    auto* bar = new QHBoxLayout;
    navigator = new NavigatorBar(tsAvlere);
    navigator->setVisibleButtons({NavigatorBar::First, NavigatorBar::Prior, NavigatorBar::Next, NavigatorBar::Last,
                                  NavigatorBar::Insert, NavigatorBar::Edit, NavigatorBar::Post, NavigatorBar::Cancel});
    btnDelUdstil = Entries::makeGridButton(tsAvlere, "btnDelUdstil", QStringLiteral("Slet"));
    btnDelUdstil->setToolTip(QStringLiteral("Slet medlem"));
    btnEditUdstiller = Entries::makeGridButton(tsAvlere, "btnEditUdstiller", QStringLiteral("Rediger &avler"));
    btnAddUdstiller = Entries::makeGridButton(tsAvlere, "btnAddUdstiller", QStringLiteral("&Opret avler"));
    btnImport = Entries::makeGridButton(tsAvlere, "btnImport", QStringLiteral("&Indlæs CSV"));
    bar->addWidget(navigator);
    bar->addWidget(btnDelUdstil);
    bar->addStretch(1);
    bar->addWidget(btnEditUdstiller);
    bar->addWidget(btnAddUdstiller);
    bar->addWidget(btnImport);
    layout->addLayout(bar);
    grdGrp = new Widgets::DatasetTableView(tsAvlere);
    grdGrp->setObjectName(QStringLiteral("grdGrp"));
    // The grid does not start editing by itself: members are edited in the breeder dialog.
    grdGrp->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Lets eventFilter see F5 and F9 before the grid does.
    grdGrp->installEventFilter(this);
    layout->addWidget(grdGrp);
    tsStambog = new QWidget(this);
    auto* online = new QVBoxLayout(tsStambog);
    grdOnline = new Widgets::DatasetTableView(tsStambog);
    grdOnline->setObjectName(QStringLiteral("grdOnline"));
    grdOnline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOnline->installEventFilter(this);
    online->addWidget(grdOnline);
    pcMain->addTab(tsAvlere, QStringLiteral("Avlere"));
    pcMain->addTab(tsStambog, QStringLiteral("Stambog data"));
    // The tab stays hidden until btnGetMembersClick has rows to show.
    pcMain->setTabVisible(pcMain->indexOf(tsStambog), false);
    pcMain->setCurrentWidget(tsAvlere);

    members.setOrder({QStringLiteral("Avlernr"), QStringLiteral("Efternavn"), QStringLiteral("Fornavn")});
    members.disableControls();
    grdGrp->setDataset(&members, kMemberColumns);
    grdGrp->setIncrementalSearch(true);
    members.enableControls();
    grdGrp->fitColumns();
    navigator->setDataset(&members);
    navigator->setView(grdGrp);

    // Connects a button to its handler through runGuarded, so each handler may throw without a
    // guard of its own; a new button needs just one more line below.
    const auto click = [this](QPushButton* b, void (TMedlemForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Gui::runGuarded([this, handler] { (this->*handler)(); }); });
    };
    click(btnAddUdstiller, &TMedlemForm::btnAddUdstillerClick);
    click(btnEditUdstiller, &TMedlemForm::btnEditUdstillerClick);
    click(btnDelUdstil, &TMedlemForm::btnDelUdstilClick);
    click(btnImport, &TMedlemForm::btnImportClick);
    click(btnGetMembers, &TMedlemForm::btnGetMembersClick);
    click(btnSynchronize, &TMedlemForm::btnSynchronizeClick);
    // A double click calls the handler directly and so does not depend on whether the edit button
    // is enabled.
    connect(grdGrp, &QAbstractItemView::doubleClicked, this,
            [this] { Gui::runGuarded([this] { btnEditUdstillerClick(); }); });
    connect(&members, &Dataset::stateChanged, this, &TMedlemForm::dsMedlemStateChange);
    connect(&members, &Dataset::currentChanged, this, &TMedlemForm::dsMedlemStateChange);
    connect(&members, &Dataset::modelReset, this, &TMedlemForm::dsMedlemStateChange);
    // No signal has been sent to the window yet, so the buttons are set by hand the first time.
    dsMedlemStateChange();
}

TMedlemForm::~TMedlemForm()
{
    // The online grid lets go of the fetched rows before they go with the window.
    grdOnline->setModel(nullptr);
    // The register's usual order for the exhibitor dialog's look-ups and other windows.
    if (dmMain && dmMain->cdsMedlem.active())
        dmMain->cdsMedlem.setOrder({QStringLiteral("Efternavn"), QStringLiteral("Fornavn"), QStringLiteral("Postnr"),
                                    QStringLiteral("Adresse")});
}

void TMedlemForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing maximizes the window; later ones keep the size the user chose. The
    // flag is set before showMaximized, so a show event raised by that call does not come in here
    // again.
    if (!m_shown) {
        m_shown = true;
        showMaximized();
    }
}

void TMedlemForm::dsMedlemStateChange()
{
    if (!dmMain)
        return; // the data module is going away before the window
    Dataset& members = dmMain->cdsMedlem;
    const bool browsing = members.state() == DatasetState::Browse;
    btnEditUdstiller->setEnabled(browsing && members.currentRecord() != nullptr);
    // During an edit or insert this button cancels and does not delete, so it must stay enabled
    // even without a current record.
    btnDelUdstil->setEnabled(browsing ? members.currentRecord() != nullptr : true);
    btnAddUdstiller->setEnabled(browsing);
}

bool TMedlemForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == grdGrp || watched == grdOnline) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With Shift, Ctrl or Alt held, the key is not handled here and goes on to the grid.
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_F5 || key->key() == Qt::Key_F9)) {
            Dataset& members = dmMain->cdsMedlem;
            // F5 appends and F9 edits, but only from browsing and with at least one member in the
            // register. Otherwise the key is still swallowed by the return below, so the grid
            // never sees it.
            if (members.state() == DatasetState::Browse && !members.isEmpty())
                Gui::runGuarded([&] { key->key() == Qt::Key_F5 ? members.append() : members.edit(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMedlemForm::btnAddUdstillerClick()
{
    Dataset& members = dmMain->cdsMedlem;
    TAvlerForm dialog(this);
    // Its destructor does the closing work however the method ends, also when btnNyClick or exec
    // throws. Being declared after the dialog, it runs before the dialog is destroyed. The guard
    // inside matters because an exception leaving a destructor would end the program.
    struct Tail
    {
        Dataset& ds;
        ~Tail()
        {
            Gui::runGuarded([this] { Entries::closeDialogTail(ds); });
        }
    } tail{members};
    dialog.btnNyClick();
    dialog.exec();
}

void TMedlemForm::btnEditUdstillerClick()
{
    Dataset& members = dmMain->cdsMedlem;
    // The double click can reach this with an empty register, when the button itself would be
    // disabled.
    if (members.isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Intet medlem valgt."));
        return;
    }
    TAvlerForm dialog(this);
    struct Tail
    {
        Dataset& ds;
        ~Tail()
        {
            // An edit still open when the dialog closes is saved; a row in any other state is left
            // as it is.
            if (ds.state() == DatasetState::Edit)
                Gui::runGuarded([this] { ds.post(); });
        }
    } tail{members};
    dialog.exec();
}

// Deletes the current member when browsing; during an edit or insert it drops the changes instead,
// after a question. The deletion itself is not confirmed in this method.
void TMedlemForm::btnDelUdstilClick()
{
    Dataset& members = dmMain->cdsMedlem;
    if (members.state() == DatasetState::Browse && members.currentRecord()) {
        members.deleteRecord();
    } else if (members.editing()) {
        // The question names the exhibitor, as the register's window always has.
        if (Dialogs::MessageDialog(QStringLiteral("Fortryd ændring / oprettelse af udstiller ?"),
                                   Dialogs::mtConfirmation) == Dialogs::mrYes)
            members.cancel();
    }
}

void TMedlemForm::btnImportClick()
{
    if (Dialogs::MessageDialog(QStringLiteral("Indlæs medlems-liste fra CSV fil?"), Dialogs::mtConfirmation) !=
        Dialogs::mrYes)
        return;
    const QString fileName =
        Gui::chooseOpenFile(this, QStringLiteral("Vælg CSV fil"), QStringLiteral("CSV fil (*.csv)"), QString());
    // An empty name means that no file was chosen, and nothing has been changed so far.
    if (fileName.isEmpty())
        return;
    const QStringList lines = Entries::readTextFileLines(fileName);
    Entries::WaitFormProgress progress(this);
    // Holds back repainting of the grid while rows arrive. It is declared after the progress
    // window and so released before that closes.
    const Gui::UpdatesFrozen frozen(grdGrp);
    // The columns are fitted again only when the import reports success.
    if (Entries::importMemberLines(*dmMain, lines, &progress, nullptr))
        grdGrp->fitColumns();
}

void TMedlemForm::btnGetMembersClick()
{
    const Exchange::BusyGuard busy(syncBusy);
    // The guard does not get hold of the flag while another fetch or synchronization runs, so a
    // second click ends here.
    if (!busy.held())
        return;
    {
        // The grid lets go of the old rows while the answer is read into them.
        const Gui::UpdatesFrozen frozen(grdOnline);
        grdOnline->setModel(nullptr);
        Exchange::fetchOnlineMembers(cdsTemp);
    }
    // Without an answer there is no dataset to show: the tab is hidden, also when an earlier fetch
    // had opened it, and the grid stays without a model.
    if (!cdsTemp.active()) {
        pcMain->setTabVisible(pcMain->indexOf(tsStambog), false);
        return;
    }
    QStringList columns;
    for (int i = 0; i < cdsTemp.fieldCount(); ++i) {
        // The columns follow whatever fields the answer has, leaving out the id, so new fields
        // appear without a change here.
        if (cdsTemp.fieldDef(i).name != QLatin1String("id"))
            columns << cdsTemp.fieldDef(i).name;
    }
    grdOnline->setDataset(&cdsTemp, columns);
    pcMain->setTabVisible(pcMain->indexOf(tsStambog), true);
    pcMain->setCurrentWidget(tsStambog);
    grdOnline->fitColumns();
}

void TMedlemForm::btnSynchronizeClick()
{
    const Exchange::BusyGuard busy(syncBusy);
    if (!busy.held())
        return;
    const Gui::UpdatesFrozen frozen(grdGrp);
    // cdsTemp is passed on as it stands, whether or not the user has fetched online data before.
    Exchange::synchronizeMembers(*dmMain, cdsTemp);
}

QList<Data::Dataset*> TMedlemForm::editedDatasets() const
{
    // The data module can go away before the window; the list is then empty. cdsTemp is not
    // listed, as its grid allows no editing.
    if (!dmMain)
        return {};
    return {&dmMain->cdsMedlem};
}
