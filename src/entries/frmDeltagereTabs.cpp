// The tabs of the participants window; the behaviour is in frmDeltagere.cpp.
#include "entries/frmDeltagere.h"

#include "data/dmMainDb.h"
#include "entries/EmailTab.h"
#include "entries/EntryUi.h"
#include "exchange/ExchangeSteps.h"
#include "widgets/DatasetTableView.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Gobelinox;
using Gobelinox::Widgets::DatasetTableView;
using Gobelinox::Widgets::NavigatorBar;

namespace {
// The catalogue-number grid shows and never edits: not even a check box may be ticked there.
class ReadOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The stock delegate toggles a checkable cell from this hook without opening an editor, so
    // switching off the view's edit triggers does not stop it. Returning false leaves the event
    // unhandled and the model unwritten.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }
    // With no editor widget the view has nothing to open, even when code calls edit() on a cell;
    // edit triggers only cover what the user does.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

} // namespace

// Builds the two panes and fills the member pointers for them. It neither puts the page in the tab
// widget nor binds a dataset to a grid, so the caller must place the returned page, and the
// widgets may only be used after this has run.
QWidget* TDeltagerForm::buildExhibitorTab()
{
    // The window is the parent from the start, so the page is deleted with it even if it is never
    // placed in a tab.
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    splitter = new QSplitter(Qt::Vertical, tab);
    splitter->setObjectName(QStringLiteral("splitter"));
    layout->addWidget(splitter);

    // A widget created with the splitter as parent is added to it at once, in order of creation.
    // That makes this pane index 0 and the lower one index 1, which the stretch factors further
    // down rely on.
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* topBar = new QHBoxLayout;
    edUdstiller = new QLineEdit(top);
    edUdstiller->setObjectName(QStringLiteral("edUdstiller"));
    edUdstiller->setReadOnly(true);
    // A read-only line edit still takes the focus by default; without this the Tab key would stop
    // at a field that only displays text.
    edUdstiller->setFocusPolicy(Qt::NoFocus);
    edUdstiller->setMinimumWidth(260);
    navUdstiller = new NavigatorBar(top);
    navUdstiller->setObjectName(QStringLiteral("navUdstiller"));
    // The set holds no delete button: deleting an exhibitor goes through btnDelUdstil and its
    // handler instead.
    navUdstiller->setVisibleButtons({NavigatorBar::First, NavigatorBar::Prior, NavigatorBar::Next, NavigatorBar::Last,
                                     NavigatorBar::Insert, NavigatorBar::Edit, NavigatorBar::Post,
                                     NavigatorBar::Cancel});
    btnDelUdstil = Entries::makeGridButton(top, "btnDelUdstil", QStringLiteral("Slet"));
    // Both panes have a button that reads "Slet", so the tooltip tells which kind of record this
    // one deletes.
    btnDelUdstil->setToolTip(QStringLiteral("Slet udstiller"));
    btnEditUdstiller = Entries::makeGridButton(top, "btnEditUdstiller", QStringLiteral("Rediger &udstiller"));
    btnAddUdstiller = Entries::makeGridButton(top, "btnAddUdstiller", QStringLiteral("&Opret udstiller"));
    btnImport = Entries::makeGridButton(top, "btnImport", QStringLiteral("&Indlæs CSV"));
    topBar->addWidget(edUdstiller);
    topBar->addWidget(navUdstiller);
    topBar->addWidget(btnDelUdstil);
    topBar->addStretch(1);
    topBar->addWidget(btnEditUdstiller);
    topBar->addWidget(btnAddUdstiller);
    topBar->addWidget(btnImport);
    topLayout->addLayout(topBar);
    grdUdstiller = new DatasetTableView(top);
    grdUdstiller->setObjectName(QStringLiteral("grdUdstiller"));
    // Typing searches here; F2 or Enter edits in place and a double-click opens the exhibitor dialog.
    grdUdstiller->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    topLayout->addWidget(grdUdstiller);

    auto* bottom = new QWidget(splitter);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* bottomBar = new QHBoxLayout;
    edRaceVariant = new QLineEdit(bottom);
    edRaceVariant->setObjectName(QStringLiteral("edRaceVariant"));
    edRaceVariant->setReadOnly(true);
    edRaceVariant->setFocusPolicy(Qt::NoFocus);
    edRaceVariant->setMinimumWidth(260);
    navDyr = new NavigatorBar(bottom);
    navDyr->setObjectName(QStringLiteral("navDyr"));
    // Movement only, since new animals are not typed into this grid; changing a cell in place is
    // still possible through the edit triggers set below.
    navDyr->setVisibleButtons({NavigatorBar::First, NavigatorBar::Prior, NavigatorBar::Next, NavigatorBar::Last});
    btnDelDyr = Entries::makeGridButton(bottom, "btnDelDyr", QStringLiteral("Slet"));
    btnDelDyr->setToolTip(QStringLiteral("Slet dyr"));
    btnAnmeldMasse = Entries::makeGridButton(bottom, "btnAnmeldMasse", QStringLiteral("An&meld dyr"));
    btnAnmeldEnkeltvis = Entries::makeGridButton(bottom, "btnAnmeldEnkeltvis", QStringLiteral("Anmeld &et dyr"));
    btnEdit = Entries::makeGridButton(bottom, "btnEdit", QStringLiteral("&Rediger dyr"));
    bottomBar->addWidget(edRaceVariant);
    bottomBar->addWidget(navDyr);
    bottomBar->addWidget(btnDelDyr);
    bottomBar->addStretch(1);
    bottomBar->addWidget(btnAnmeldMasse);
    bottomBar->addWidget(btnAnmeldEnkeltvis);
    bottomBar->addWidget(btnEdit);
    bottomLayout->addLayout(bottomBar);
    grdDyr = new DatasetTableView(bottom);
    grdDyr->setObjectName(QStringLiteral("grdDyr"));
    grdDyr->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Animals are entered through the animal window, where the breed and variant are chosen.
    grdDyr->setAllowAppend(false);
    // The bars are created before their grids to fill the rows from the top, so they can only be
    // connected to them here, once both grids exist.
    navUdstiller->setView(grdUdstiller);
    navDyr->setView(grdDyr);
    bottomLayout->addWidget(grdDyr);
    // Equal factors let both panes grow when the window gets taller, instead of one taking all the
    // extra height.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    // The window's eventFilter sees these events before the grid does. The filter sits on the grid
    // itself, so it gets the keys typed while the grid has the focus, but not mouse events over
    // the cells, which go to the viewport.
    for (QWidget* grid : {static_cast<QWidget*>(grdUdstiller), static_cast<QWidget*>(grdDyr)})
        grid->installEventFilter(this);
    // Each button hands its handler to runGuardedClick as a member pointer rather than calling it
    // directly; a new button should follow the same path. Passing the window as context ends the
    // connection when the window is destroyed.
    connect(btnAddUdstiller, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnAddUdstillerClick); });
    connect(btnEditUdstiller, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnEditUdstillerClick); });
    connect(btnDelUdstil, &QPushButton::clicked, this, [this] { runGuardedClick(&TDeltagerForm::btnDelUdstilClick); });
    connect(btnImport, &QPushButton::clicked, this, [this] { runGuardedClick(&TDeltagerForm::btnImportClick); });
    connect(btnAnmeldMasse, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnAnmeldMasseClick); });
    connect(btnAnmeldEnkeltvis, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnAnmeldEnkeltvisClick); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runGuardedClick(&TDeltagerForm::btnEditClick); });
    connect(btnDelDyr, &QPushButton::clicked, this, [this] { runGuardedClick(&TDeltagerForm::btnDelDyrClick); });
    // A double-click takes the same path as the edit button. The clicked index is dropped, which
    // works because the first press has already made that row current. DoubleClicked must stay out
    // of the grid's edit triggers, or an editor would open in the cell as well.
    connect(grdUdstiller, &QAbstractItemView::doubleClicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnEditUdstillerClick); });
    connect(grdDyr, &QAbstractItemView::doubleClicked, this, [this] { runGuardedClick(&TDeltagerForm::btnEditClick); });
    return tab;
}

QWidget* TDeltagerForm::buildCatalogueTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    btnTildel = Entries::makeGridButton(tab, "btnTildel", QStringLiteral("&Tildel numre"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(btnTildel);
    bar->addStretch(1);
    layout->addLayout(bar);
    grdKatalog = new DatasetTableView(tab);
    grdKatalog->setObjectName(QStringLiteral("grdKatalog"));
    grdKatalog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdKatalog->setAllowAppend(false);
    // A view does not take ownership of its delegate, so the grid is given as parent to delete it.
    grdKatalog->setItemDelegate(new ReadOnlyDelegate(grdKatalog));
    grdKatalog->installEventFilter(this);
    layout->addWidget(grdKatalog);
    connect(btnTildel, &QPushButton::clicked, this, [this] { runGuardedClick(&TDeltagerForm::btnTildelClick); });
    return tab;
}

QWidget* TDeltagerForm::buildSyncInfoTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    auto* text = new QPlainTextEdit(tab);
    text->setReadOnly(true);
    text->setTabChangesFocus(true);
    // Each list entry becomes one line of the text. The step numbers are typed into the strings,
    // so inserting or moving a step means renumbering the others by hand.
    text->setPlainText(QStringList{
        QStringLiteral("Synkronisering tilmeldinger og stambog:"),
        QStringLiteral("1. Vælg Deltager-oplysninger, synkroniser - henter tilmeldinger"),
        QStringLiteral("2. Vælg Skues-oplysninger, synkroniser - opretter skue på stambog"),
        QStringLiteral("3. Vælg Deltager-oplysninger, synkroniser - overfører anmeldelser til stambog"),
        QStringLiteral("4. Vælg Deltager-oplysninger, synkroniser - henter anmeldelser fra stambog"),
        QStringLiteral("5. Vælg Præmie beregning, synkroniser - overfører point til stambog"),
        QStringLiteral("Herefter skal der tildeles katalognumre"),
        QStringLiteral("Der er også mulighed for at udsende e-mails"),
        QStringLiteral("Når oplysninger hentes lukkes der i stambog for yderligere anmeldelser til denne skue"),
        QStringLiteral("Sker der ændringer i præmie beregning, kan point overføres på ny")}
                           .join(QLatin1Char('\n')));
    layout->addWidget(text);
    return tab;
}

// Stores its four pages in the ts members instead of returning them, and leaves placing them to
// the caller. The grids start without data.
void TDeltagerForm::buildExchangeTabs()
{
    // Sets the defaults shared by the exchange grids; a caller that wants typing must set the edit
    // triggers after this call. Adding the grid to a layout is also left to the caller.
    const auto readOnlyGrid = [this](QWidget* parent, const char* name) {
        auto* grid = new DatasetTableView(parent);
        grid->setObjectName(QString::fromLatin1(name));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setAllowAppend(false);
        grid->installEventFilter(this);
        return grid;
    };
    // The row lands at the end of the page's layout, so it must be called before the grid is added
    // to get the button above it.
    const auto buttonRow = [](QVBoxLayout* layout, QPushButton* button) {
        auto* bar = new QHBoxLayout;
        bar->addWidget(button);
        bar->addStretch(1);
        layout->addLayout(bar);
    };

    tsTilmeldingOversigt = new QWidget(this);
    auto* overview = new QVBoxLayout(tsTilmeldingOversigt);
    btnGetPartisipants = Entries::makeGridButton(tsTilmeldingOversigt, "btnGetPartisipants",
                                                 QStringLiteral("[1.1]  &Hent deltagere fra tilmelding"));
    // There is no row to act on yet. None of the three exchange buttons is enabled in this
    // function, so that has to happen once there is data.
    btnGetPartisipants->setEnabled(false);
    buttonRow(overview, btnGetPartisipants);
    grdOversigt = readOnlyGrid(tsTilmeldingOversigt, "grdOversigt");
    overview->addWidget(grdOversigt);

    tsTilmeldingUdstillereGrupper = new QWidget(this);
    auto* participants = new QVBoxLayout(tsTilmeldingUdstillereGrupper);
    btnImportPartisipantsAndAnimalGroups =
        Entries::makeGridButton(tsTilmeldingUdstillereGrupper, "btnImportPartisipantsAndAnimalGroups",
                                QStringLiteral("[1.2]  &Indlæs udstillere og dyr grupper"));
    btnImportPartisipantsAndAnimalGroups->setEnabled(false);
    buttonRow(participants, btnImportPartisipantsAndAnimalGroups);
    auto* split = new QSplitter(Qt::Vertical, tsTilmeldingUdstillereGrupper);
    grdTempDeltagere = readOnlyGrid(split, "grdTempDeltagere");
    grdTempDyrGruppe = readOnlyGrid(split, "grdTempDyrGruppe");
    // Both grids are already in the splitter through their parent, so addWidget moves each to the
    // end: participants, groups becomes groups, participants after this line, and participants,
    // groups again after the next. Removing just one of the two calls can swap the panes.
    split->addWidget(grdTempDeltagere);
    split->addWidget(grdTempDyrGruppe);
    participants->addWidget(split);

    tsOnlineAnimals = new QWidget(this);
    auto* announced = new QVBoxLayout(tsOnlineAnimals);
    btnImportOnlineAnimals = Entries::makeGridButton(tsOnlineAnimals, "btnImportOnlineAnimals",
                                                     QStringLiteral("[3.2]  &Ajourfør dyr med disse data fra stambog"));
    btnImportOnlineAnimals->setEnabled(false);
    buttonRow(announced, btnImportOnlineAnimals);
    // The host name is read once, while the tab is built; the label does not follow a later change
    // by itself.
    lbOnlineAnimals =
        new QLabel(QStringLiteral("Dyr online ") + Exchange::herdBookHost() + QStringLiteral(" :"), tsOnlineAnimals);
    lbOnlineAnimals->setObjectName(QStringLiteral("lbOnlineAnimals"));
    announced->addWidget(lbOnlineAnimals);
    // The helper has switched all edit triggers off, so the wider set has to come after this call.
    // Double-click may open an editor here because no handler is connected to it.
    grdTempDyr = readOnlyGrid(tsOnlineAnimals, "grdTempDyr");
    // Only the date of birth is open for typing (the dataset's other fields are read-only).
    grdTempDyr->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked);
    announced->addWidget(grdTempDyr);

    tsEmails = new QWidget(this);
    auto* emails = new QVBoxLayout(tsEmails);
    emails->setContentsMargins(0, 0, 0, 0);
    // dmMain is dereferenced here, so the data module must exist before this window is built.
    emailTab = new EmailTab(*dmMain, tsEmails);
    emails->addWidget(emailTab);

    connect(btnGetPartisipants, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnGetPartisipantsClick); });
    connect(btnImportPartisipantsAndAnimalGroups, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnImportPartisipantsAndAnimalGroupsClick); });
    connect(btnImportOnlineAnimals, &QPushButton::clicked, this,
            [this] { runGuardedClick(&TDeltagerForm::btnImportOnlineAnimalsClick); });
}
