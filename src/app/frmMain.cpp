/*
 * Drives the main window: it owns the data module of the open show, switches between shows, and
 * opens the work windows on it. m_dm decides nearly everything: while it is null the work buttons
 * and menu entries are off, and the global dmMain is set and cleared along with it. Most handlers
 * go through openWorkWindow, which rereads the tables concerned before the window opens. The
 * printouts and the prize run instead close and reopen the show, so that they work on stored data.
 * The exchange menu gets its entries decided from the show's current state each time it opens.
 */
#include "app/frmMain.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/FileVersion.h"
#include "common/SafeUrl.h"
#include "common/uGlobal.h"
#include "data/DatabaseFlow.h"
#include "data/dmMainDb.h"
#include "data/frmDb.h"
#include "entries/frmDeltagere.h"
#include "entries/frmMedlem.h"
#include "exchange/ExchangeSteps.h"
#include "exchange/WebAddress.h"
#include "judging/frmPoint.h"
#include "printing/frmPrint.h"
#include "prizes/frmPokal.h"
#include "prizes/frmPraemie.h"
#include "show/frmUdstil.h"
#include "standard/frmRaceVar.h"
#include "widgets/ErrorGuard.h"
#include "widgets/OpenAddress.h"
#include "widgets/UpdateErrorDialog.h"
#include "widgets/gxImages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Gobelinox;

namespace {

// The title while no show is open. btnDatabaseClick replaces it with the show's name, and
// freeDataModule or a failed opening puts it back.
const QString kTitle = QStringLiteral("Vizav Rodor uverove");

// The central area paints the background picture under the buttons.
class BackgroundArea : public QWidget
{
public:
    using QWidget::QWidget;
    // Null until the constructor has built the buttons and labels and hands over the picture,
    // hence the test in paintEvent.
    TgxBackgroundImage* image = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (image)
            image->UpdateBackgroundImage(painter);
    }
};

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(170, 62);
    QFont font = button->font();
    // The size follows the font the button already has, so a 10 point font becomes 11.5.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    font.setBold(true);
    button->setFont(font);
    return button;
}

QAction* makeAction(QObject* parent, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// The order of the steps matters. createButtons makes the grid that createLabels later fetches
// from the central widget, and UpdateControls touches buttons and actions from both createButtons
// and createMenus, so it has to come after them.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kTitle);
    auto* central = new BackgroundArea(this);
    setCentralWidget(central);

    createButtons(central);
    createMenus();
    createExchangeMenu();
    createLabels(central);

    bgrdImage = new TgxBackgroundImage(central);
    central->image = bgrdImage;
    QScreen* screen = QGuiApplication::primaryScreen();
    bgrdImage->setStretch(true);
    // The picture is made to the size of the primary screen, since the window opens maximized.
    // Without a screen it is made at 1600 x 1000.
    bgrdImage->setPicture(makeBackgroundPicture(screen ? screen->size() : QSize(1600, 1000)));

    // No show is loaded yet, so this turns the work buttons and entries off and hides the exchange
    // button.
    UpdateControls();
    setWindowState(windowState() | Qt::WindowMaximized);
}

// A destructor cannot ask the user to correct anything, so when the closing fails the module is
// discarded with whatever it could not write.
TMainForm::~TMainForm()
{
    // Closing the window has closed the show already; this is for a window that goes without being closed.
    if (m_dm && !closeDataModule())
        freeDataModule();
}

// Gives up the show without writing, and leaves the window as it is with no show. It can be called
// with none open; then it only resets the flag, the title and the controls.
void TMainForm::freeDataModule()
{
    m_unwrittenLeft = false;
    if (m_dm) {
        // Ownership moves to a local first, so m_dm and dmMain are already null while the module
        // closes. Code that runs during discardAndClose and asks databaseOpen gets false instead
        // of a module on its way out. The module is destroyed at the end of this block, before the
        // controls are updated.
        std::unique_ptr<TdmMain> dm = std::move(m_dm);
        dmMain = nullptr;
        dm->discardAndClose();
    }
    setWindowTitle(kTitle);
    UpdateControls();
}

// Closing may take two tries. If something cannot be written, the first sets m_unwrittenLeft,
// keeps the show open and returns false; the next one with Free discards what is left and returns
// true. With Reopen nothing left over is discarded, the writing is tried again. True does not
// promise an open show, since it is also the answer when none was loaded, so callers that reopen
// test m_dm as well.
bool TMainForm::closeDataModule(AfterClose after)
{
    if (!m_dm)
        return true;
    // Only Free may take this way out. The user has been told by the earlier failure that closing
    // again discards the changes.
    if (after == AfterClose::Free && m_unwrittenLeft) {
        freeDataModule();
        return true;
    }
    const bool closed = Gui::runGuarded([this] {
        Gui::WaitCursor wait;
        try {
            m_dm->CloseDatabase();
        } catch (const std::exception& e) {
            // The show is still open with what could not be written.
            m_unwrittenLeft = true;
            // The original text comes first and the advice to correct the changes or close again
            // follows on a new line. Throwing makes the guard report it and leaves closed false.
            throw Error(exceptionText(e) + QStringLiteral("\r\n") +
                        QStringLiteral("Ret ændringerne, eller luk skuet igen for at kassere dem."));
        }
    });
    // The show stays loaded here, unlike a false from the reopening below, after which m_dm is
    // null.
    if (!closed)
        return false;
    // Everything is written now, so a later failure has to count as a first one again and must not
    // discard at once.
    m_unwrittenLeft = false;
    if (after == AfterClose::Free) {
        freeDataModule();
        return true;
    }
    // The same module object is opened again, so m_dm and dmMain keep pointing at it.
    const bool reopened = Gui::runGuarded([this] {
        Gui::WaitCursor wait;
        m_dm->OpenDatabase();
    });
    // A show that cannot be opened again holds nothing unwritten: everything was written before it closed.
    if (!reopened)
        freeDataModule();
    return reopened;
}

void TMainForm::createButtons(QWidget* central)
{
    btnUdstil = makeButton(central, "btnUdstil", QStringLiteral("&Skues-opl."));
    btnDeltager = makeButton(central, "btnDeltager", QStringLiteral("&Deltager-opl."));
    btnUdskrifter = makeButton(central, "btnUdskrifter", QStringLiteral("Udskri&fter"));
    btnPoint = makeButton(central, "btnPoint", QStringLiteral("&Point"));
    btnPokal = makeButton(central, "btnPokal", QStringLiteral("Po&kal"));
    btnPraemie = makeButton(central, "btnPraemie", QStringLiteral("Præ&mie beregning"));
    btnSynchronize = makeButton(central, "btnSynchronize", QStringLiteral("Udveksling"));

    // Two-line captions; a button breaks its caption at a line feed.
    btnUdstil->setText(QStringLiteral("&Skues\noplysninger"));
    btnDeltager->setText(QStringLiteral("&Deltager\noplysninger"));
    btnPoint->setText(QStringLiteral("&Point\nindtastning"));
    btnPokal->setText(QStringLiteral("Po&kal\nindtastning"));
    btnPraemie->setText(QStringLiteral("Præ&mie\nberegning"));

    auto* panel = new QVBoxLayout;
    panel->setSpacing(10);
    for (QPushButton* b : {btnUdstil, btnDeltager, btnUdskrifter, btnPoint, btnPokal, btnPraemie})
        panel->addWidget(b);
    panel->addSpacing(24);
    panel->addWidget(btnSynchronize);
    panel->addStretch(1);

    // Only the middle row is filled here. Rows 0 and 2 are left for the header and the bottom line
    // that createLabels adds, and the stretch on row 1 pushes those two to the edges.
    auto* outer = new QGridLayout(central);
    outer->setContentsMargins(24, 16, 24, 12);
    outer->addLayout(panel, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    outer->setRowStretch(1, 1);
    outer->setColumnStretch(1, 1);

    connect(btnUdstil, &QPushButton::clicked, this, &TMainForm::btnUdstilClick);
    connect(btnDeltager, &QPushButton::clicked, this, &TMainForm::btnDeltagerClick);
    connect(btnPoint, &QPushButton::clicked, this, &TMainForm::btnPointClick);
    connect(btnPokal, &QPushButton::clicked, this, &TMainForm::miPokalClick);
    connect(btnUdskrifter, &QPushButton::clicked, this, &TMainForm::btnUdskrifterClick);
    // The filter is there for Alt+F, which the button shares with the menu entry; eventFilter
    // settles which one acts.
    btnUdskrifter->installEventFilter(this);
    connect(btnPraemie, &QPushButton::clicked, this, &TMainForm::miPraemieClick);
    // The filter sees the mouse enter the button, which brings its caption and the menu entries up
    // to date before any click.
    btnSynchronize->installEventFilter(this);
    // Without this policy the button does not emit customContextMenuRequested, and a right click
    // would not open the menu.
    btnSynchronize->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnSynchronize, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmUdveksling->popup(btnSynchronize->mapToGlobal(pos)); });
    // A left click opens the menu too: the button does nothing else.
    connect(btnSynchronize, &QPushButton::clicked, this,
            [this] { pmUdveksling->popup(btnSynchronize->mapToGlobal(QPoint(0, btnSynchronize->height()))); });
}

void TMainForm::createMenus()
{
    QMenu* oplysninger = menuBar()->addMenu(QStringLiteral("&Oplysninger"));
    miSkue = oplysninger->addAction(QStringLiteral("&Skue"));
    miSkue->setObjectName(QStringLiteral("miSkue"));
    miDeltagere = oplysninger->addAction(QStringLiteral("&Deltagere"));
    miDeltagere->setObjectName(QStringLiteral("miDeltagere"));
    oplysninger->addSeparator();
    miPokal = oplysninger->addAction(QStringLiteral("Po&kal indtastning"));
    miPokal->setObjectName(QStringLiteral("miPokal"));
    miPoint = oplysninger->addAction(QStringLiteral("&Point indtastning"));
    miPoint->setObjectName(QStringLiteral("miPoint"));
    miPraemie = oplysninger->addAction(QStringLiteral("Præ&mieberegning"));
    miPraemie->setObjectName(QStringLiteral("miPraemie"));

    // This action sits directly in the menu bar, with no menu under it, so choosing it opens the
    // printouts at once. miClose below works the same way.
    miUdskrifter = makeAction(this, "miUdskrifter", QStringLiteral("Udskri&fter"));
    menuBar()->addAction(miUdskrifter);

    QMenu* database = menuBar()->addMenu(QStringLiteral("Data&base"));
    miDBSkift = database->addAction(QStringLiteral("&Skift, opret eller slet"));
    miDBSkift->setObjectName(QStringLiteral("miDBSkift"));
    database->addSeparator();
    miRacerogvarianter = database->addAction(QStringLiteral("&Racer og varianter"));
    miRacerogvarianter->setObjectName(QStringLiteral("miRacerogvarianter"));
    miMedlemmer = database->addAction(QStringLiteral("&Medlemmer"));
    miMedlemmer->setObjectName(QStringLiteral("miMedlemmer"));

    miClose = makeAction(this, "miClose", QStringLiteral("&Afslut"));
    menuBar()->addAction(miClose);

    connect(miDBSkift, &QAction::triggered, this, &TMainForm::btnDatabaseClick);
    connect(miSkue, &QAction::triggered, this, &TMainForm::btnUdstilClick);
    connect(miDeltagere, &QAction::triggered, this, &TMainForm::btnDeltagerClick);
    connect(miMedlemmer, &QAction::triggered, this, &TMainForm::miMedlemmerClick);
    connect(miRacerogvarianter, &QAction::triggered, this, &TMainForm::btnRacerClick);
    connect(miPoint, &QAction::triggered, this, &TMainForm::btnPointClick);
    connect(miPokal, &QAction::triggered, this, &TMainForm::miPokalClick);
    connect(miPraemie, &QAction::triggered, this, &TMainForm::miPraemieClick);
    connect(miUdskrifter, &QAction::triggered, this, &TMainForm::btnUdskrifterClick);
    // Leaving goes through close, so closeEvent asks its question and writes the show here too.
    connect(miClose, &QAction::triggered, this, &QWidget::close);
}

void TMainForm::createExchangeMenu()
{
    pmUdveksling = new QMenu(this);
    pmUdveksling->setObjectName(QStringLiteral("pmUdveksling"));
    // The action is taken as a reference to the member pointer, so each call both creates the
    // entry and fills the member that exchangeEntries and the connections below read.
    auto add = [this](QAction*& action, const char* name, const QString& caption) {
        action = makeAction(pmUdveksling, name, caption);
        pmUdveksling->addAction(action);
    };
    // The ampersand marks the access key. Entries 1 to 9 use their digit, as in "0&1", while 10
    // and 11 take a letter from the caption because an access key is one character.
    add(miSynkroniserracedatabase, "miSynkroniserracedatabase", QStringLiteral("0&1. Synkroniser racedatabase"));
    add(miOpretskueTilmeldingssystem, "miOpretskueTilmeldingssystem",
        QStringLiteral("0&2. Opret skue i Tilmeldingssystem"));
    add(miHentUdstillereTilmeldinger, "miHentUdstillereTilmeldinger",
        QStringLiteral("0&3. (1) Hent udstillere og tilmeldinger fra Tilmeldingssystem"));
    add(miOpstskueSkueprogram, "miOpstskueSkueprogram", QStringLiteral("0&4. (2) Opsæt skue og opret i stambog"));
    add(miTildelKatalognumre, "miTildelKatalognumre", QStringLiteral("0&5. Tildel Katalognumre"));
    add(miOverfrskueStambogsprogram, "miOverfrskueStambogsprogram",
        QStringLiteral("0&6. (2.A) Overfør tilmeldinger til Stambogsprogram"));
    add(miUdsendEmailDeltagerne, "miUdsendEmailDeltagerne", QStringLiteral("0&7. (3) Udsend e-mail til deltagerne"));
    add(miHentanmeldelserStambogssystem, "miHentanmeldelserStambogssystem",
        QStringLiteral("0&8. (4) Hent anmeldelser fra Stambogssystem"));
    add(miIndtastpoint, "miIndtastpoint", QStringLiteral("0&9. Indtast point"));
    add(miBeregnprmier, "miBeregnprmier", QStringLiteral("10. &Beregn præmier"));
    add(miUploadpointStambogssystem, "miUploadpointStambogssystem",
        QStringLiteral("11. (5) &Upload point til Stambogssystem"));
    // All entries start disabled and stay so until applyExchangeFacts has judged them for the
    // first time.
    for (QAction* entry : exchangeEntries())
        entry->setEnabled(false);
    // Several entries share a handler: 3, 7 and 8 open the participants window, 4 and 6 the show
    // window. The handler is not told which of them was chosen, only that the window is to
    // synchronize.
    connect(miSynkroniserracedatabase, &QAction::triggered, this, &TMainForm::miSynkroniserracedatabaseClick);
    connect(miOpretskueTilmeldingssystem, &QAction::triggered, this, &TMainForm::miOpretskueTilmeldingssystemClick);
    connect(miHentUdstillereTilmeldinger, &QAction::triggered, this, &TMainForm::miDeltagerSynchronizeClick);
    connect(miOpstskueSkueprogram, &QAction::triggered, this, &TMainForm::miUdstilSynchronizeClick);
    connect(miOverfrskueStambogsprogram, &QAction::triggered, this, &TMainForm::miUdstilSynchronizeClick);
    connect(miUdsendEmailDeltagerne, &QAction::triggered, this, &TMainForm::miDeltagerSynchronizeClick);
    connect(miHentanmeldelserStambogssystem, &QAction::triggered, this, &TMainForm::miDeltagerSynchronizeClick);
    // The entries are decided afresh whenever the menu opens, also when the mouse never crossed the button.
    connect(pmUdveksling, &QMenu::aboutToShow, this, &TMainForm::btnSynchronizeMouseEnter);
    connect(miTildelKatalognumre, &QAction::triggered, this, &TMainForm::miTildelKatalognumreClick);
    connect(miIndtastpoint, &QAction::triggered, this, &TMainForm::btnPointClick);
    connect(miBeregnprmier, &QAction::triggered, this, &TMainForm::miPraemieClick);
    connect(miUploadpointStambogssystem, &QAction::triggered, this, &TMainForm::miUploadpointStambogssystemClick);
}

// The order is a contract with exchangeMenuEnabled, whose answers are matched by position. Index 0
// is the entry numbered 1 and index 10 the one numbered 11, so a new entry must go in at the same
// place on both sides.
QList<QAction*> TMainForm::exchangeEntries() const
{
    return {miSynkroniserracedatabase,
            miOpretskueTilmeldingssystem,
            miHentUdstillereTilmeldinger,
            miOpstskueSkueprogram,
            miTildelKatalognumre,
            miOverfrskueStambogsprogram,
            miUdsendEmailDeltagerne,
            miHentanmeldelserStambogssystem,
            miIndtastpoint,
            miBeregnprmier,
            miUploadpointStambogssystem};
}

// Must run after createButtons: the cast takes the central widget's layout for the grid made there
// and does not check it.
void TMainForm::createLabels(QWidget* central)
{
    auto* outer = static_cast<QGridLayout*>(central->layout());

    auto* header = new QHBoxLayout;
    imgForening = new QLabel(central);
    imgForening->setObjectName(QStringLiteral("imgForening"));
    imgForening->setPixmap(makeAssociationLogo(48));
    imgForening->setCursor(Qt::PointingHandCursor);
    lbForening = new QLabel(QStringLiteral("Rodor uverove - Havreholm"), central);
    lbForening->setObjectName(QStringLiteral("lbForening"));
    QFont big = lbForening->font();
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setBold(true);
    lbForening->setFont(big);
    lbForening->setCursor(Qt::PointingHandCursor);
    header->addWidget(imgForening);
    header->addWidget(lbForening);
    header->addStretch(1);
    outer->addLayout(header, 0, 0, 1, 2);

    lbGX = new QLabel(QStringLiteral("Skue %1 – programmet til skuekontoret. Udviklet af Gobelinox.")
                          .arg(IOUtils::GetFileVersionString(3)),
                      central);
    lbGX->setObjectName(QStringLiteral("lbGX"));
    lbGX->setCursor(Qt::PointingHandCursor);
    outer->addWidget(lbGX, 2, 0, 1, 2, Qt::AlignRight | Qt::AlignBottom);

    // A QLabel has no click signal, so eventFilter watches for the mouse button on these three.
    for (QLabel* label : {lbForening, imgForening, lbGX})
        label->installEventFilter(this);
}

// Collects what the watched widgets cannot signal themselves: clicks on the labels, the mouse
// entering the exchange button, and the shared Alt+F. Returning true ends the event here; the rest
// goes on to QMainWindow.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lbForening || watched == imgForening) {
            openAddress(uGlobal::Settings().AssociationWebAddress);
            return true;
        }
        if (watched == lbGX) {
            openAddress(uGlobal::Settings().MakerWebAddress);
            return true;
        }
    }
    // There is no return here, so the button still gets its Enter event and can draw itself as
    // hovered.
    if (watched == btnSynchronize && event->type() == QEvent::Enter)
        btnSynchronizeMouseEnter();
    // The button and the menu entry share Alt+F and do the same: the key opens the printouts on the first press
    // instead of taking turns between them and only moving the focus to the button.
    if (watched == btnUdskrifter && event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        // The click is queued so that the shortcut event is finished before the printout window
        // starts its own event loop. With the button disabled nothing opens, but the key press is
        // still used up.
        if (btnUdskrifter->isEnabled())
            QMetaObject::invokeMethod(btnUdskrifter, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::openAddress(const QString& address)
{
    Gui::runGuarded([&] { Gui::openWebAddress(address); });
}

bool TMainForm::databaseOpen() const { return m_dm != nullptr; }

// Brings buttons and actions in line with whether a show is open. It has to be called after every
// change of m_dm, since nothing else follows that pointer.
void TMainForm::UpdateControls()
{
    const bool open = databaseOpen();
    for (QPushButton* b : {btnUdstil, btnDeltager, btnUdskrifter, btnPoint, btnPokal, btnPraemie})
        b->setEnabled(open);
    for (QAction* a : {miSkue, miDeltagere, miPokal, miPoint, miPraemie, miUdskrifter, miRacerogvarianter, miMedlemmer})
        a->setEnabled(open);
    // Hidden rather than disabled: without a user name in the settings the exchange is not offered
    // at all.
    btnSynchronize->setVisible(open && !uGlobal::Settings().Username.isEmpty());
    // Switching database and leaving need no open show, so these two are on in either case.
    miDBSkift->setEnabled(true);
    miClose->setEnabled(true);
}

// Takes a snapshot of what decides the exchange menu. Without a show only the first two facts are
// filled in and the rest keep their defaults.
Exchange::ExchangeFacts TMainForm::currentExchangeFacts() const
{
    Exchange::ExchangeFacts facts;
    facts.databaseOpen = databaseOpen();
    facts.hasUser = !uGlobal::Settings().Username.isEmpty();
    if (m_dm) {
        facts.step = m_dm->GetSynchronizeStep();
        const Data::Field id = m_dm->cdsSkue.field(QStringLiteral("StambogID"));
        // A null id leaves the fact empty, so the rules can tell "no id yet" from an id of 0.
        if (!id.isNull())
            facts.stambogId = id.asInteger();
        facts.hasAnimals = m_dm->cdsDyrList.recordCount() > 0;
        facts.hasPoints = m_dm->cdsPoint.recordCount() > 0;
    }
    return facts;
}

void TMainForm::applyExchangeFacts(const Exchange::ExchangeFacts& facts)
{
    // The caption shows where the exchange stands. A missing id is written as 0, so step 4 without
    // an id reads "Step=4 / id=0".
    btnSynchronize->setText(QStringLiteral("Step=%1 / id=%2").arg(facts.step).arg(facts.stambogId.value_or(0)));
    const Exchange::ExchangeEntries enabled = Exchange::exchangeMenuEnabled(facts);
    const QList<QAction*> entries = exchangeEntries();
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setEnabled(enabled[size_t(i)]);
}

// Runs when the mouse enters the button and again when the menu is about to show. The second call
// matters when the menu is opened from the keyboard, or when the facts changed in between.
void TMainForm::btnSynchronizeMouseEnter()
{
    Gui::runGuarded([this] { applyExchangeFacts(currentExchangeFacts()); });
}

void TMainForm::btnDatabaseClick()
{
    // Choosing another database always starts from the state without one; a show that cannot be written
    // stays open instead, until the user gives up what is left.
    if (m_dm) {
        // Asked only after an earlier closing failed, because the next one throws the changes
        // away. Any answer but yes leaves the show open with them.
        if (m_unwrittenLeft &&
            Dialogs::MessageDialog(QStringLiteral("Ændringer, som ikke kunne gemmes, bliver kasseret. "
                                                  "Ønsker du at fortsætte ?"),
                                   Dialogs::mtConfirmation) != Dialogs::mrYes)
            return;
        // The reason has been reported already. The user can correct the changes, or choose this
        // again and get the question above.
        if (!closeDataModule())
            return;
    }
    // From here on no show is loaded. Cancelling the dialog therefore leaves the window without
    // one; the earlier show is not opened again.
    Gui::runGuarded([this] {
        TDatabaseForm form(this);
        if (form.exec() != QDialog::Accepted) {
            UpdateControls();
            return;
        }
        Data::DatabaseRequest request;
        request.name = form.Databasename();
        request.createNew = form.isNew();
        request.copyFrom = form.copySource();
        // Set before the opening, so the name is seen while it runs. The catch below puts the
        // plain title back if it fails.
        setWindowTitle(QStringLiteral("Skue: ") + request.name);
        try {
            Gui::WaitCursor wait;
            m_dm = Data::OpenShowDatabase(request);
        } catch (...) {
            // m_dm was not assigned when the opening threw, so it is still null and UpdateControls
            // turns the work controls off. The error is thrown on for the guard to report.
            setWindowTitle(kTitle);
            UpdateControls();
            throw;
        }
        // dmMain is a plain pointer to the module that m_dm owns. The two must change together,
        // which is why freeDataModule clears both.
        dmMain = m_dm.get();
        Widgets::installUpdateErrorDialog(*m_dm);
        UpdateControls();
    });
}

// The common frame for the work windows. prepare brings the tables up to date, show runs the
// window, and an exception from prepare means the window does not open. button may be null for
// windows that have only a menu entry.
void TMainForm::openWorkWindow(QPushButton* button, const std::function<void()>& prepare,
                               const std::function<void()>& show)
{
    Gui::runGuarded([&] {
        Gui::DisabledWhile disabled(button);
        // Past this test prepare may use m_dm without checking it.
        if (!m_dm)
            return;
        {
            // The hourglass covers the preparation; the window itself works with the normal cursor.
            Gui::WaitCursor wait;
            prepare();
        }
        show();
    });
}

// A table with unwritten work is left alone, so the window opens on the user's pending changes and
// not on the stored rows. The caller must have made sure that m_dm is set.
void TMainForm::reread(Data::Dataset& dataset)
{
    if (!m_dm->holdsUnwrittenWork(dataset))
        m_dm->refresh(dataset);
}

void TMainForm::btnUdstilClick() { openShowWindow(btnUdstil, false); }

void TMainForm::miUdstilSynchronizeClick() { openShowWindow(btnUdstil, true); }

void TMainForm::openShowWindow(QPushButton* button, bool synchronize)
{
    openWorkWindow(
        button,
        [this] {
            // The tables this window works on are reread first and the transactions committed
            // after, all before the form is built.
            reread(m_dm->cdsSkue);
            reread(m_dm->cdsDommere);
            reread(m_dm->cdsForening);
            m_dm->CommitTransactions();
        },
        [this, synchronize] {
            TUdstilForm form(this);
            // The flag has to be set before exec, which does not return until the window is
            // closed.
            form.doSynchronize = synchronize;
            form.exec();
        });
}

void TMainForm::btnDeltagerClick() { openParticipantsWindow(btnDeltager, false); }

void TMainForm::miDeltagerSynchronizeClick() { openParticipantsWindow(btnDeltager, true); }

void TMainForm::openParticipantsWindow(QPushButton* button, bool synchronize)
{
    openWorkWindow(
        button,
        [this] {
            reread(m_dm->cdsUdstiller);
            reread(m_dm->cdsDyr);
            m_dm->CommitTransactions();
        },
        [this, synchronize] {
            TDeltagerForm form(this);
            form.doSynchronize = synchronize;
            form.exec();
        });
}

// This step happens in the browser, so there is no work window. It still needs an open show,
// because the step reached is recorded there.
void TMainForm::miOpretskueTilmeldingssystemClick()
{
    Gui::runGuarded([this] {
        if (!m_dm)
            return;
        // The same check as every request to the entry system: https, a host, and no user name or password that
        // the browser would send along (or the message would show).
        QString error;
        const std::optional<QString> address =
            Web::checkedBaseUrl(uGlobal::Settings().EntrySystemBaseUrl, QStringLiteral("EntrySystemBaseUrl"), &error);
        // A refused address becomes an empty QUrl, which is not valid, so a refusal and an address
        // that does not parse end in the same message box. The general text is used when the check
        // gave no reason.
        const QUrl url = address ? QUrl(*address) : QUrl();
        if (!url.isValid()) {
            Dialogs::MessageDialog(error.isEmpty() ? QStringLiteral("Adressen kan ikke åbnes.") : error,
                                   Dialogs::mtWarning);
            return;
        }
        // The step is done only when the site was handed to the browser.
        if (!QDesktopServices::openUrl(url)) {
            Dialogs::MessageDialog(QStringLiteral("Adressen \"%1\" kunne ikke åbnes i browseren.").arg(url.toString()),
                                   Dialogs::mtWarning);
            return;
        }
        // 2 is this entry's number in the menu. Both failures above return before it, so the
        // exchange does not move on when no browser was started.
        Exchange::advanceStep(*m_dm, 2);
    });
}

void TMainForm::miTildelKatalognumreClick()
{
    openWorkWindow(
        nullptr,
        [this] {
            reread(m_dm->cdsUdstiller);
            reread(m_dm->cdsDyr);
            m_dm->CommitTransactions();
        },
        [this] {
            TDeltagerForm form(this);
            // Opens the same window as the participants button, but tells it to assign the
            // catalogue numbers.
            form.doAssignNumbers = true;
            form.exec();
        });
}

void TMainForm::btnPointClick()
{
    openWorkWindow(
        btnPoint, [] {},
        [this] {
            {
                // The inner block destroys the form before the points are counted, so the count is
                // taken after the window is completely gone.
                TPointForm form(this);
                form.exec();
            }
            // Typing the points is the exchange's step 9, however the window was opened.
            if (m_dm->cdsPoint.recordCount() > 0)
                Exchange::advanceStep(*m_dm, 9);
        });
}

void TMainForm::miPokalClick()
{
    openWorkWindow(
        btnPokal, [] {}, [this] { TPokalForm::execute(*m_dm, this); });
}

// Does not use openWorkWindow, because the whole show is closed and opened again rather than a few
// tables reread.
void TMainForm::btnUdskrifterClick()
{
    Gui::runGuarded([this] {
        if (!m_dm)
            return;
        {
            // The printouts read the show as it is stored: everything pending is written and read again first.
            Gui::WaitCursor wait;
            // Both tests are needed. False means that the writing or the reopening failed, while
            // true with a null m_dm would mean there was no show to reopen.
            if (!closeDataModule(AfterClose::Reopen) || !m_dm)
                return;
            // Off while the printout window is open; after turns it on again however the window
            // ends.
            m_dm->GeneralAfterPostActive = false;
        }
        // Waiting events are handled while the flag is still off. They may also close the show, so
        // m_dm is tested again before it is used.
        const auto after = [this] {
            QCoreApplication::processEvents();
            if (m_dm)
                m_dm->GeneralAfterPostActive = true;
        };
        // The form is destroyed when the try block is left, normally or by an exception, so after
        // runs without it in both cases.
        try {
            TPrintForm form(*m_dm, this);
            form.exec();
        } catch (...) {
            after();
            throw;
        }
        after();
    });
}

void TMainForm::miPraemieClick() { openPrizeWindow(false); }

void TMainForm::miUploadpointStambogssystemClick() { openPrizeWindow(true); }

void TMainForm::openPrizeWindow(bool synchronize)
{
    Gui::runGuarded([&] {
        Gui::DisabledWhile disabled(btnPraemie);
        if (!m_dm)
            return;
        // Declared out here so that after can destroy the form at a chosen moment, before the show
        // is closed.
        std::unique_ptr<TPraemieForm> form;
        {
            Gui::WaitCursor wait;
            form = std::make_unique<TPraemieForm>(this);
            form->doSynchronize = synchronize;
            // The run reads the show as it is stored and rewrites much of it: everything pending is written
            // and read again first, and the run's posts wait in the change logs until the show closes after.
            if (!closeDataModule(AfterClose::Reopen) || !m_dm)
                return;
            m_dm->GeneralAfterPostActive = false;
        }
        // The order counts: the form goes first, then waiting events, then the closing writes the
        // posts of the run, and only then is the flag turned on again.
        const auto after = [this, &form] {
            form.reset();
            QCoreApplication::processEvents();
            if (m_dm) {
                // The result is not needed, m_dm tells enough. If the writing failed the show is
                // still loaded and gets its flag back; if the reopening failed m_dm is null and
                // there is nothing to set.
                closeDataModule(AfterClose::Reopen);
                if (m_dm)
                    m_dm->GeneralAfterPostActive = true;
            }
        };
        try {
            form->exec();
        } catch (...) {
            after();
            throw;
        }
        after();
    });
}

void TMainForm::miMedlemmerClick()
{
    openWorkWindow(
        nullptr,
        [this] {
            reread(m_dm->cdsMedlem);
            m_dm->CommitTransactions();
        },
        [this] {
            TMedlemForm form(this);
            form.exec();
        });
}

void TMainForm::btnRacerClick() { openRaceWindow(false); }

void TMainForm::miSynkroniserracedatabaseClick() { openRaceWindow(true); }

// The window runs inside TRaceVariantForm::execute, which gets the module and the flag directly
// instead of through a form built here.
void TMainForm::openRaceWindow(bool synchronize)
{
    openWorkWindow(
        nullptr,
        [this] {
            reread(m_dm->cdsGruppe);
            reread(m_dm->cdsRacer);
            reread(m_dm->cdsVariant);
            m_dm->CommitTransactions();
        },
        [this, synchronize] { TRaceVariantForm::execute(*m_dm, this, synchronize); });
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once, for instance after being hidden. The flag keeps the
    // database question to the first time.
    if (!FirstStart)
        return;
    FirstStart = false;
    // Let the window be drawn before the database flow asks its first question.
    QTimer::singleShot(0, this, &TMainForm::btnDatabaseClick);
}

// The question comes first, so a no leaves the show untouched. If the show cannot be written the
// window stays open; closing once more asks again and then discards what is left.
void TMainForm::closeEvent(QCloseEvent* event)
{
    if (Dialogs::MessageDialog(QStringLiteral("Ønsker du at lukke at afslutte programmet ?"),
                               Dialogs::mtConfirmation) != Dialogs::mrYes ||
        !closeDataModule()) {
        event->ignore();
        return;
    }
    event->accept();
}
