/*
 * Builds the dialog where the user picks, names, copies or deletes a show database and edits the
 * connection and login settings. The widgets hold the working state: settings are copied from the
 * shared uGlobal settings into the fields on opening and go back on Ok or refresh, while the list
 * is filled from the data folder those settings lead to. Listing, offering a first show and
 * preselecting the last database run in that order, because the later steps go by what the list
 * holds. Ok only checks the choice and closes the window; opening or creating the database is left
 * to the caller, who asks Databasename, isNew and copySource.
 */
#include "data/frmDb.h"

#include "common/Dialogs.h"
#include "common/FileVersion.h"
#include "common/SafeUrl.h"
#include "common/uGlobal.h"
#include "data/DatabaseFolders.h"
#include "widgets/ErrorGuard.h"
#include "widgets/gxImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Gobelinox;
using Gobelinox::Dialogs::MessageDialog;

namespace {
void inform(const QString& text) { MessageDialog(text, Dialogs::mtInformation); }

// Only the look of a link: a QLabel has no clicked signal, so hovering and clicking are handled in
// eventFilter, and a new link must be added both to the installEventFilter loop and to the tests
// there.
QLabel* linkLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
} // namespace

TDatabaseForm::TDatabaseForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vælg database"));
    buildWindow();

    // The opening sequence.
    uGlobal::ReadProgramSettings();
    // Needs the settings read just above; fillFromSettings leaves the connection method to
    // listDataFolder, which also sets the two radio buttons.
    fillFromSettings();
    listDataFolder();
    UpdateOpenChoice();
    // Called whichever button is checked: it works out the enabled fields and the focus from the
    // buttons themselves, so it also sets up the window for opening.
    rbNewClick();
    SelectLastDatabase();
}

void TDatabaseForm::buildWindow()
{
    auto* outer = new QHBoxLayout(this);

    // Left: who we are.
    auto* about = new QVBoxLayout;
    auto* logo = new QLabel(this);
    logo->setPixmap(makeAssociationLogo(64));
    lbForening = linkLabel(QStringLiteral("Havreholm"), this);
    QFont big = lbForening->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lbForening->setFont(big);
    Label4 = linkLabel(QStringLiteral("Rodor Uverove"), this);
    Label4->setFont(big);
    Label1 = linkLabel(QStringLiteral("Programmet til skuekontoret"), this);
    lbGX = linkLabel(QStringLiteral("Udviklet af Gobelinox"), this);
    lbVersion = new QLabel(QStringLiteral("Version ") + IOUtils::GetFileVersionString(3), this);
    lbDate = new QLabel(IOUtils::GetFileVersionString(10), this);
    for (QWidget* w : std::initializer_list<QWidget*>{logo, lbForening, Label4, Label1, lbGX, lbVersion, lbDate})
        about->addWidget(w);
    about->addStretch(1);
    for (QLabel* l : {lbForening, Label4, Label1, lbGX})
        l->installEventFilter(this);
    outer->addLayout(about);

    auto* main = new QVBoxLayout;
    outer->addLayout(main, 1);

    // The choice of database.
    auto* choose = new QGroupBox(QStringLiteral("Database"), this);
    auto* grid = new QGridLayout(choose);
    lbFirstShow = new QLabel(
        QStringLiteral("Der er endnu ingen skuer. Skriv navnet på det første skue, og tryk Ok for at oprette det."),
        choose);
    lbFirstShow->setObjectName(QStringLiteral("lbFirstShow"));
    lbFirstShow->setWordWrap(true);
    QFont offer = lbFirstShow->font();
    offer.setBold(true);
    lbFirstShow->setFont(offer);
    lbFirstShow->hide();
    rbNew = new QRadioButton(QStringLiteral("Ny database (tom, m. standard oplysninger)"), choose);
    edDb = new QLineEdit(choose);
    edDb->setObjectName(QStringLiteral("edDb"));
    edDb->setMaxLength(60);
    chkCopy = new QCheckBox(QStringLiteral("Kopier data fra eksisterende database"), choose);
    rbOpen = new QRadioButton(QStringLiteral("&Åbn eksisterende database"), choose);
    // The starting choice; UpdateOpenChoice moves it to rbNew when the list turns out to be empty.
    rbOpen->setChecked(true);
    lbDb = new QListWidget(choose);
    lbDb->setObjectName(QStringLiteral("lbDb"));
    lbDb->setMinimumHeight(180);
    btnDelete = new QPushButton(QStringLiteral("&Slet"), choose);
    btnRefresh = new QPushButton(QStringLiteral("Op&dater"), choose);
    grid->addWidget(lbFirstShow, 0, 0, 1, 2);
    grid->addWidget(rbNew, 1, 0, 1, 2);
    grid->addWidget(edDb, 2, 0, 1, 2);
    grid->addWidget(chkCopy, 3, 0, 1, 2);
    grid->addWidget(rbOpen, 4, 0, 1, 2);
    grid->addWidget(lbDb, 5, 0, 1, 2);
    grid->addWidget(btnDelete, 6, 0);
    grid->addWidget(btnRefresh, 6, 1);
    main->addWidget(choose, 1);

    // How the databases are reached.
    auto* access = new QGroupBox(QStringLiteral("Indstillinger"), this);
    auto* form = new QFormLayout(access);
    auto* methods = new QHBoxLayout;
    // These two have another parent than rbNew and rbOpen. Radio buttons exclude each other within
    // one parent, so the two pairs stay independent.
    rbSettingsDataLocal = new QRadioButton(QStringLiteral("Lokal"), access);
    rbSettingsDataServer = new QRadioButton(QStringLiteral("Server"), access);
    methods->addWidget(rbSettingsDataLocal);
    methods->addWidget(rbSettingsDataServer);
    methods->addStretch(1);
    form->addRow(QStringLiteral("Forbindelsesmetode :"), methods);
    edtSettingsDataServer = new QLineEdit(access);
    form->addRow(QStringLiteral("Server :"), edtSettingsDataServer);
    cbSettingsDataProtocol = new QComboBox(access);
    cbSettingsDataProtocol->addItems({QStringLiteral("TCP"), QStringLiteral("NamedPipe"), QStringLiteral("SPX")});
    form->addRow(QStringLiteral("Protokol :"), cbSettingsDataProtocol);
    edtSettingsDataDatabasePath1 = new QLineEdit(access);
    form->addRow(QStringLiteral("Database mappe :"), edtSettingsDataDatabasePath1);
    edtSettingsDataDatabasePath2 = new QLineEdit(access);
    form->addRow(QStringLiteral("Database netværkssti :"), edtSettingsDataDatabasePath2);
    main->addWidget(access);

    auto* login = new QGroupBox(QStringLiteral("Stambog"), this);
    auto* loginForm = new QFormLayout(login);
    // Shows just the host part of the address, without scheme or path.
    lbHerdBookHost = new QLabel(QUrl(uGlobal::Settings().HerdBookApiBaseUrl).host(), login);
    loginForm->addRow(QStringLiteral("Stambogssystem :"), lbHerdBookHost);
    edUsername = new QLineEdit(login);
    loginForm->addRow(QStringLiteral("Brugernavn :"), edUsername);
    edPassword = new QLineEdit(login);
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 64")); // "@"
    loginForm->addRow(QStringLiteral("Kodeord :"), edPassword);
    cbxStoreUsername = new QCheckBox(QStringLiteral("Gem brugernavn og kodeord"), login);
    cbxStoreUsername->setChecked(true);
    loginForm->addRow(QString(), cbxStoreUsername);
    main->addWidget(login);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&Ok"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Luk"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    // The signal is clicked, not toggled, so setChecked from code does not run these handlers.
    // Code that changes a choice has to call the handler itself, as listDataFolder and
    // UpdateOpenChoice do.
    connect(rbSettingsDataLocal, &QRadioButton::clicked, this, &TDatabaseForm::rbSettingsDataLocalClick);
    connect(rbSettingsDataServer, &QRadioButton::clicked, this, &TDatabaseForm::rbSettingsDataServerClick);
    connect(rbNew, &QRadioButton::clicked, this, &TDatabaseForm::rbNewClick);
    connect(rbOpen, &QRadioButton::clicked, this, &TDatabaseForm::rbOpenClick);
    connect(chkCopy, &QCheckBox::clicked, this, &TDatabaseForm::chkCopyClick);
    // The handlers that reach the stored settings or the database folders run inside
    // Gui::runGuarded; those that only switch widgets are connected directly.
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnRefreshClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnDeleteClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click counts as Ok only when opening. With copying chosen the list picks the
    // source, and a double click there must not finish the dialog.
    connect(lbDb, &QListWidget::itemDoubleClicked, this, [this] {
        if (rbOpen->isChecked())
            Gui::runGuarded([this] { btnOkClick(); });
    });
    resize(860, 620);
}

void TDatabaseForm::fillFromSettings()
{
    const uGlobal::ProgramSettings& s = uGlobal::Settings();
    edUsername->setText(s.Username);
    edPassword->setText(s.Password);
    edtSettingsDataServer->setText(s.Server);
    // findText gives -1 for a protocol that is not in the box, and max turns that into 0:
    // "NamedPipe" selects index 1, an unknown name falls back to "TCP".
    cbSettingsDataProtocol->setCurrentIndex(std::max(0, cbSettingsDataProtocol->findText(s.Protocol)));
    edtSettingsDataDatabasePath1->setText(s.DatabasePath1);
    edtSettingsDataDatabasePath2->setText(s.DatabasePath2);
}

void TDatabaseForm::listDataFolder()
{
    // The button is checked before its handler is called, since the handler returns at once when
    // its own button is off.
    if (!uGlobal::IsServerConnection()) {
        rbSettingsDataLocal->setChecked(true);
        rbSettingsDataLocalClick();
    } else {
        rbSettingsDataServer->setChecked(true);
        rbSettingsDataServerClick();
    }
    // Must come before DataFolder is read below, so that the listing uses the folder as it is
    // after the rule.
    uGlobal::ApplyDataFolderRule();
    lbDb->clear();
    lbDb->addItems(Data::ListDatabases(uGlobal::Folders().DataFolder));
}

// Switches fields only; the list keeps showing the old folder until the user refreshes. The
// database folder field stays editable with both methods.
void TDatabaseForm::rbSettingsDataLocalClick()
{
    if (!rbSettingsDataLocal->isChecked())
        return;
    // The list type is spelled out because line edits and a combo box share no type the compiler
    // could deduce from the braces.
    for (QWidget* w :
         std::initializer_list<QWidget*>{edtSettingsDataServer, cbSettingsDataProtocol, edtSettingsDataDatabasePath2})
        w->setEnabled(false);
}

void TDatabaseForm::rbSettingsDataServerClick()
{
    if (!rbSettingsDataServer->isChecked())
        return;
    for (QWidget* w :
         std::initializer_list<QWidget*>{edtSettingsDataServer, cbSettingsDataProtocol, edtSettingsDataDatabasePath2})
        w->setEnabled(true);
}

void TDatabaseForm::rbNewClick()
{
    edDb->setEnabled(rbNew->isChecked());
    chkCopy->setEnabled(rbNew->isChecked());
    // The list serves two purposes: the database to open, or the source of a copy. For a new
    // database without copying it is off.
    lbDb->setEnabled(chkCopy->isChecked() || rbOpen->isChecked());
    if (rbNew->isChecked())
        edDb->setFocus();
    else if (rbOpen->isChecked())
        lbDb->setFocus();
}

void TDatabaseForm::rbOpenClick() { rbNewClick(); }

void TDatabaseForm::chkCopyClick()
{
    edDb->setEnabled(rbNew->isChecked());
    chkCopy->setEnabled(rbNew->isChecked());
    // rbOpen needs no test here as it does in rbNewClick: the check box can only be clicked while
    // rbNew is chosen.
    lbDb->setEnabled(chkCopy->isChecked());
    edDb->setFocus();
}

// Moves the choice to rbNew when there is nothing to open, but does not move it back when a later
// refresh finds databases; rbOpen is then merely enabled again.
void TDatabaseForm::UpdateOpenChoice()
{
    if (lbDb->count() == 0) {
        rbNew->setChecked(true);
        rbNew->setFocus();
        rbNewClick();
        // A first start (or the last show deleted): the first show is offered with a name Ok accepts as it is;
        // typing replaces it.
        if (edDb->text().trimmed().isEmpty())
            edDb->setText(QStringLiteral("Skue %1").arg(QDate::currentDate().year()));
        edDb->selectAll();
    }
    lbFirstShow->setVisible(lbDb->count() == 0);
    rbOpen->setEnabled(lbDb->count() > 0);
}

// Ignores case, so a remembered "skue 2024" finds "Skue 2024". With no match nothing gets
// selected, and Ok then asks the user to choose.
void TDatabaseForm::SelectLastDatabase()
{
    if (lbDb->count() == 0)
        return;
    const QString last = uGlobal::ReadLastDatabase();
    if (last.isEmpty())
        return;
    for (int i = 0; i < lbDb->count(); ++i) {
        if (lbDb->item(i)->text().compare(last, Qt::CaseInsensitive) == 0) {
            lbDb->setCurrentRow(i);
            return;
        }
    }
}

// Changes the shared settings in memory only; both callers follow it with WriteProgramSettings to
// store them.
void TDatabaseForm::copyIntoSettings()
{
    uGlobal::ProgramSettings& s = uGlobal::Settings();
    s.ConnectionMethod = rbSettingsDataServer->isChecked() ? QStringLiteral("Server") : QStringLiteral("Local");
    s.Server = edtSettingsDataServer->text();
    s.Protocol = cbSettingsDataProtocol->currentText();
    s.DatabasePath1 = edtSettingsDataDatabasePath1->text();
    s.DatabasePath2 = edtSettingsDataDatabasePath2->text();
    s.Username = edUsername->text();
    s.Password = edPassword->text();
    s.StoreCredentials = cbxStoreUsername->isChecked();
}

// Stores the fields and reads them back before listing, so that the window and the folder follow
// the settings as stored. The user name and password fields are left as typed.
void TDatabaseForm::btnRefreshClick()
{
    lbDb->clear();
    copyIntoSettings();
    uGlobal::WriteProgramSettings();
    uGlobal::ReadProgramSettings();
    const uGlobal::ProgramSettings& s = uGlobal::Settings();
    edtSettingsDataServer->setText(s.Server);
    cbSettingsDataProtocol->setCurrentIndex(std::max(0, cbSettingsDataProtocol->findText(s.Protocol)));
    edtSettingsDataDatabasePath1->setText(s.DatabasePath1);
    edtSettingsDataDatabasePath2->setText(s.DatabasePath2);
    listDataFolder();
    UpdateOpenChoice();
    rbNewClick();
    // Clearing the list dropped the selection, so the last used database is looked up again.
    SelectLastDatabase();
}

QString TDatabaseForm::Databasename() const
{
    if (rbNew->isChecked())
        return edDb->text();
    // Being current is not enough: Qt can make an item current without selecting it when the list
    // takes the focus, and such an item was not picked by the user.
    return lbDb->currentItem() && lbDb->currentItem()->isSelected() ? lbDb->currentItem()->text() : QString();
}

bool TDatabaseForm::isNew() const { return rbNew->isChecked(); }

QString TDatabaseForm::copySource() const
{
    if (!rbNew->isChecked() || !chkCopy->isChecked() || !lbDb->currentItem() || !lbDb->currentItem()->isSelected())
        return QString();
    return lbDb->currentItem()->text();
}

void TDatabaseForm::btnOkClick()
{
    // The settings are kept whatever the choice below says.
    copyIntoSettings();
    uGlobal::WriteProgramSettings();
    if (rbNew->isChecked()) {
        // The trimmed name goes back into the field because Databasename returns the field's text
        // to the caller after the dialog closes.
        edDb->setText(edDb->text().trimmed());
        QStringList existing;
        for (int i = 0; i < lbDb->count(); ++i)
            existing << lbDb->item(i)->text();
        // An empty answer means the name is accepted; otherwise the text is the reason shown, and
        // the dialog stays open.
        const QString refusal = Data::ValidateNewDatabaseName(edDb->text(), existing);
        if (!refusal.isEmpty()) {
            inform(refusal);
            return;
        }
        accept();
        return;
    }
    if (Databasename().isEmpty()) {
        inform(QStringLiteral("Du skal først vælge hvilken database du ønsker at åbne."));
        return;
    }
    accept();
}

void TDatabaseForm::btnDeleteClick()
{
    const QString name = Databasename();
    // The rbOpen test matters because Databasename returns the typed name while rbNew is chosen,
    // and that must not be taken as a database to delete.
    if (lbDb->count() == 0 || name.isEmpty() || !rbOpen->isChecked()) {
        inform(QStringLiteral("Du skal først vælge en database som du ønsker at slette."));
        return;
    }
    if (MessageDialog(QStringLiteral("Ønsker du at slette \"") + name + QStringLiteral("\" databasen ?"),
                      Dialogs::mtConfirmation) != Dialogs::mrYes)
        return;
    // The folder goes before the list entry, so an exception here leaves the entry standing.
    Data::DeleteDatabaseFolder(uGlobal::Folders().DataFolder, name);
    // Deleting a QListWidgetItem also takes it out of its list.
    delete lbDb->currentItem();
    // Qt may make a neighbour current after the removal; clearing it keeps the next Slet or Ok
    // from acting on a database nobody picked.
    lbDb->setCurrentRow(-1);
    UpdateOpenChoice();
}

void TDatabaseForm::openAddress(const QString& address)
{
    // StrictMode makes a malformed address invalid instead of having Qt repair it. An address that
    // isOpenableAddress turns down is dropped without a message.
    const QUrl url(address, QUrl::StrictMode);
    if (isOpenableAddress(url))
        QDesktopServices::openUrl(url);
}

bool TDatabaseForm::eventFilter(QObject* watched, QEvent* event)
{
    const auto underline = [](QLabel* label, bool on) {
        QFont f = label->font();
        f.setUnderline(on);
        label->setFont(f);
    };
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const bool on = event->type() == QEvent::Enter;
        // Three labels share the maker's link, so hovering over Label4 or Label1 underlines lbGX
        // rather than the label under the mouse.
        if (watched == lbForening)
            underline(lbForening, on);
        else if (watched == Label4 || watched == Label1 || watched == lbGX)
            underline(lbGX, on);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lbForening)
            openAddress(uGlobal::Settings().AssociationWebAddress);
        else if (watched == Label4 || watched == Label1 || watched == lbGX)
            openAddress(uGlobal::Settings().MakerWebAddress);
    }
    // The events are only observed here; the base class decides whether they go on to the label.
    return QDialog::eventFilter(watched, event);
}
