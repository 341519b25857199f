/*
 * Edits the show, its club and its judges on tabs, over the datasets in dmMain. Two DataBinders
 * tie the input fields to the show and club rows, while the judges are edited in a grid with a
 * navigator. The constructor creates the binders first, since the functions that build the tabs
 * bind their fields through them. The logo and the list of open classes are filled when their tabs
 * are chosen. Whatever may change the show's herd-book id ends in applySyncLook, so that button
 * and label match the row.
 */
#include "show/frmUdstil.h"

#include "common/Dialogs.h"
#include "common/RecordID.h"
#include "common/uGlobal.h"
#include "data/FieldNames.h"
#include "data/dataset/EditScope.h"
#include "data/dmMainDb.h"
#include "data/dmMainSchema.h"
#include "exchange/ShowUpload.h"
#include "show/ShowDefaults.h"
#include "widgets/DataBinder.h"
#include "widgets/DatasetTableView.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"
#include "widgets/OpenAddress.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Gobelinox;
using Gobelinox::Data::Dataset;
using Gobelinox::Data::EditScope;
namespace Col = Gobelinox::Data::Col;
using Gobelinox::Widgets::DataBinder;

namespace {
// Unlike the list behind openClassesText this one has S, which gets a row in the grid but no line
// in the catalogue text.
const QStringList kGridClasses = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M", "Q", "S"};

// The width is that many digits plus 16 pixels for frame and margins: 6 characters at 8 pixels
// each give 64.
QLineEdit* narrowEdit(QWidget* parent, int chars)
{
    auto* e = new QLineEdit(parent);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 16);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Gives the host name without scheme or path, for use in the questions that AdministratorFunctions
// asks.
QString herdBookHost() { return QUrl(uGlobal::Settings().HerdBookApiBaseUrl).host(); }
} // namespace

// The data module must exist before the window is made: the binders take the addresses of its
// datasets, and applySyncLook reads the show row while the title is being built.
TUdstilForm::TUdstilForm(QWidget* parent) : WorkWindow(parent)
{
    setWindowTitle(QStringLiteral("Skues oplysninger"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setEscapeCloses(true);
    m_show = new DataBinder(&dmMain->cdsSkue, this);
    m_club = new DataBinder(&dmMain->cdsForening, this);

    auto* layout = new QVBoxLayout(this);
    // Title panel with the synchronisation step, and the thin strip that hides the administrator functions.
    auto* title = new QWidget(this);
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, QColor(0x1d, 0x4e, 0x2b));
    pal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(pal);
    auto* titleLayout = new QHBoxLayout(title);
    auto* captions = new QVBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Vizav Skue"), title);
    QFont big = caption->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    caption->setFont(big);
    captions->addWidget(caption);
    captions->addWidget(new QLabel(QStringLiteral("Skues oplysninger"), title));
    titleLayout->addLayout(captions);
    titleLayout->addStretch(1);
    lbSyncOrder = new QLabel(title);
    lbSyncOrder->setObjectName(QStringLiteral("lbSyncOrder"));
    btnSynchronize = new QPushButton(title);
    btnSynchronize->setObjectName(QStringLiteral("btnSynchronize"));
    titleLayout->addWidget(lbSyncOrder);
    titleLayout->addWidget(btnSynchronize);
    // Comes after both the label and the button exist, since it sets the text and visibility of
    // both.
    applySyncLook();
    connect(btnSynchronize, &QPushButton::clicked, this, &TUdstilForm::btnSynchronizeClick);
    layout->addWidget(title);
    PanelTopImage1 = new QWidget(this);
    PanelTopImage1->setObjectName(QStringLiteral("PanelTopImage1"));
    PanelTopImage1->setFixedHeight(6);
    PanelTopImage1->setAutoFillBackground(true);
    QPalette strip = PanelTopImage1->palette();
    strip.setColor(QPalette::Window, QColor(0xb8, 0x32, 0x2e));
    PanelTopImage1->setPalette(strip);
    // A plain widget has no double-click signal, so eventFilter watches the strip for one.
    PanelTopImage1->installEventFilter(this);
    layout->addWidget(PanelTopImage1);

    pcMain = new QTabWidget(this);
    tsSkue = buildShowTab();
    tsDommere = buildJudgesTab();
    tsKatalog = buildCatalogueTab();
    tsForening = buildClubTab();
    tsSync = buildSyncTab();
    pcMain->addTab(tsSkue, QStringLiteral("&Skue"));
    pcMain->addTab(tsDommere, QStringLiteral("&Dommere"));
    pcMain->addTab(tsKatalog, QStringLiteral("&Katalog oplysninger"));
    pcMain->addTab(tsForening, QStringLiteral("&Forenings oplysninger"));
    pcMain->addTab(tsSync, QStringLiteral("Synkronisering information"));
    pcMain->setCurrentWidget(tsSkue);
    // Connected after the tabs are in place: adding the first tab already changes the current one,
    // which would call pcMainChange while the window is still being built.
    connect(pcMain, &QTabWidget::currentChanged, this, &TUdstilForm::pcMainChange);
    layout->addWidget(pcMain, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Luk"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(1100, 760);
}

TUdstilForm::~TUdstilForm() = default;

QWidget* TUdstilForm::buildShowTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* form = new QFormLayout;
    // With no width the field takes the room the form gives it. With one it comes from narrowEdit,
    // whose right alignment suits numbers and is set back to left for dates, times and post codes.
    const auto edit = [&](const char* field, int chars = 0) {
        auto* e = chars ? narrowEdit(page, chars) : new QLineEdit(page);
        if (chars)
            e->setAlignment(Qt::AlignLeft);
        m_show->bind(e, QString::fromLatin1(field));
        return e;
    };
    auto* name = new QPlainTextEdit(page);
    name->setObjectName(QStringLiteral("mmNavnPaaSkue"));
    // A show's name and the front-page texts hold no tab stops: Tab goes on to the next field.
    name->setTabChangesFocus(true);
    name->setMaximumHeight(60);
    m_show->bind(name, QStringLiteral("NavnPaaSkue"));
    form->addRow(QStringLiteral("Navn på skue :"), name);
    form->addRow(QStringLiteral("Sted for skue :"), edit("Skue"));
    form->addRow(QStringLiteral("Skues adresse :"), edit("Adresse"));
    auto* town = new QHBoxLayout;
    town->addWidget(edit("Postnr", 6));
    town->addWidget(edit("By"), 1);
    form->addRow(QStringLiteral("Skues postnr. og by :"), town);
    // The fixed width keeps words such as "til" close between their two fields instead of letting
    // them share the spare room.
    const auto fixedLabel = [page](const QString& text) {
        auto* label = new QLabel(text, page);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        return label;
    };
    auto* period = new QHBoxLayout;
    period->addWidget(edit("FraDato", 11));
    period->addWidget(fixedLabel(QStringLiteral("til")));
    period->addWidget(edit("TilDato", 11));
    period->addStretch(1);
    form->addRow(QStringLiteral("Periode - fra til dato :"), period);
    auto* delivery = new QHBoxLayout;
    delivery->addWidget(edit("AflevDato", 11));
    delivery->addWidget(fixedLabel(QStringLiteral("fra klokken")));
    delivery->addWidget(edit("AflevFraKl", 6));
    delivery->addWidget(fixedLabel(QStringLiteral("til klokken")));
    delivery->addWidget(edit("AflevTilKl", 6));
    delivery->addStretch(1);
    form->addRow(QStringLiteral("Dato for aflevering af dyr :"), delivery);
    form->addRow(QStringLiteral("Synlig på stambog fra dato : "), edit("WebSynlig", 11));
    form->addRow(QStringLiteral("Ansvarlig person : "), edit("WebAnsvarlig"));
    form->addRow(QStringLiteral("Ansvarlig e-mail : "), edit("WebAnsvarligEmail"));
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch(1);
    layout->addLayout(left, 1);
    layout->addSpacing(24);

    // The class grid: one row per class.
    auto* classes = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Rækkefølge :"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Min.point :"), page), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Min.UA :"), page), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Stadepenge :"), page), 0, 4);
    // Row 0 holds the headings.
    int row = 1;
    for (const QString& k : kGridClasses) {
        ClassRow r;
        r.open = new QCheckBox(QStringLiteral("klasse ") + k, page);
        m_show->bind(r.open, QStringLiteral("Klasse") + k);
        grid->addWidget(r.open, row, 0);
        // Class S takes part with its check box and its fee; it has neither priority nor minimum
        // points.
        if (k != QLatin1String("S")) {
            r.prio = new QComboBox(page);
            // The empty first entry stands for no priority. The numbers 1 to 12 give one place to
            // each of the twelve classes whose priority box stays visible, which is the list
            // without S and I.
            r.prio->addItem(QString());
            for (int p = 1; p <= 12; ++p)
                r.prio->addItem(QString::number(p));
            m_show->bind(r.prio, QStringLiteral("Prio") + k);
            r.min = narrowEdit(page, 6);
            m_show->bind(r.min, QStringLiteral("Min") + k);
            r.minUA = narrowEdit(page, 6);
            m_show->bind(r.minUA, QStringLiteral("Min") + k + QStringLiteral("UA"));
            grid->addWidget(r.prio, row, 1);
            grid->addWidget(r.min, row, 2);
            grid->addWidget(r.minUA, row, 3);
            // Class I is judged without a points card: no priority and no minimum.
            if (k == QLatin1String("I")) {
                r.prio->hide();
                r.min->hide();
                r.minUA->hide();
            }
        }
        r.fee = narrowEdit(page, 8);
        // The fee field of class A has no letter: A binds to Stadepenge, B to StadepengeB.
        // storeClassStandard follows the same rule when it reads them.
        m_show->bind(r.fee, k == QLatin1String("A") ? QStringLiteral("Stadepenge") : QStringLiteral("Stadepenge") + k);
        grid->addWidget(r.fee, row, 4);
        classRows.insert(k, r);
        ++row;
    }
    classes->addLayout(grid);
    btnStdUdstil = new QPushButton(QStringLiteral("&Anvend standard"), page);
    btnStdUdstil->setToolTip(QStringLiteral("Gem klasserne som standard for nye skuer"));
    connect(btnStdUdstil, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnStdUdstilClick(); }); });
    classes->addWidget(btnStdUdstil, 0, Qt::AlignLeft);
    classes->addStretch(1);
    layout->addLayout(classes);
    return page;
}

// Navigator and grid work on the same dataset, and the navigator is also told of the grid, so its
// buttons act on the rows seen there. Judges are edited here without a DataBinder.
QWidget* TUdstilForm::buildJudgesTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    navDommere = new Widgets::NavigatorBar(page);
    navDommere->setDataset(&dmMain->cdsDommere);
    navDommere->setVisibleButtons(
        {Widgets::NavigatorBar::First, Widgets::NavigatorBar::Prior, Widgets::NavigatorBar::Next,
         Widgets::NavigatorBar::Last, Widgets::NavigatorBar::Insert, Widgets::NavigatorBar::Delete,
         Widgets::NavigatorBar::Edit, Widgets::NavigatorBar::Post, Widgets::NavigatorBar::Cancel});
    layout->addWidget(navDommere);
    grdDommere = new Widgets::DatasetTableView(page);
    grdDommere->setDataset(&dmMain->cdsDommere, {QStringLiteral("Navn"), QStringLiteral("Tilbaerer")});
    grdDommere->setColumnWidth(0, 320);
    grdDommere->setColumnWidth(1, 320);
    navDommere->setView(grdDommere);
    layout->addWidget(grdDommere, 1);
    return page;
}

QWidget* TUdstilForm::buildCatalogueTab()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    cbSortering = new QComboBox(page);
    // The entries come from catalogueOrders, and the chosen one is kept in the show's Sortering
    // field, which storeCatalogueStandard copies to the defaults.
    cbSortering->addItems(Show::catalogueOrders());
    m_show->bind(cbSortering, QStringLiteral("Sortering"));
    form->addRow(QStringLiteral("Sortering af avlere (efternavn) :"), cbSortering);
    auto* texts = new QHBoxLayout;
    mmForside1 = new QPlainTextEdit(page);
    mmForside2 = new QPlainTextEdit(page);
    m_show->bind(mmForside1, QStringLiteral("Forside1"));
    m_show->bind(mmForside2, QStringLiteral("Forside2"));
    mmForside1->setTabChangesFocus(true);
    mmForside2->setTabChangesFocus(true);
    texts->addWidget(mmForside1);
    texts->addWidget(mmForside2);
    form->addRow(QStringLiteral("Oplysninger til forside i katalog :"), texts);
    mmKlasser = new QPlainTextEdit(page);
    // This box is not bound to a field: pcMainChange writes its text whenever the tab is chosen,
    // so anything typed here would be overwritten.
    mmKlasser->setReadOnly(true);
    mmKlasser->setTabChangesFocus(true);
    // Each line is a class letter, a tab and a description. A tab stop three wide letters in lines
    // the descriptions up, whichever letter stands before them.
    mmKlasser->setTabStopDistance(mmKlasser->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3);
    form->addRow(QStringLiteral("Åbne klasser :"), mmKlasser);
    btnStdKatalog = new QPushButton(QStringLiteral("&Anvend standard"), page);
    btnStdKatalog->setToolTip(QStringLiteral("Gem katalogteksterne som standard for nye skuer"));
    connect(btnStdKatalog, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnStdKatalogClick(); }); });
    form->addRow(QString(), btnStdKatalog);
    return page;
}

QWidget* TUdstilForm::buildClubTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* form = new QFormLayout;
    const auto edit = [&](const char* field) {
        auto* e = new QLineEdit(page);
        m_club->bind(e, QString::fromLatin1(field));
        return e;
    };
    form->addRow(QStringLiteral("Forening :"), edit("Forening"));
    form->addRow(QStringLiteral("Adresse :"), edit("Adresse"));
    auto* town = new QHBoxLayout;
    auto* postnr = edit("Postnr");
    // A maximum, not a fixed width: the post code may shrink with the window but leaves the spare
    // room to the town.
    postnr->setMaximumWidth(postnr->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6 + 16);
    town->addWidget(postnr);
    town->addWidget(edit("By"), 1);
    form->addRow(QStringLiteral("Postnr. og by :"), town);
    form->addRow(QStringLiteral("Telefon :"), edit("Telefon"));
    edtEmail = edit("eMail");
    // Lets a double click on the address open it; eventFilter handles this field and the home page
    // alike.
    edtEmail->installEventFilter(this);
    form->addRow(QStringLiteral("E-mail :"), edtEmail);
    edtHjemmeside = edit("Hjemmeside");
    edtHjemmeside->installEventFilter(this);
    form->addRow(QStringLiteral("Hjemmeside :"), edtHjemmeside);
    auto* logo = new QHBoxLayout;
    // The preview hangs on textEdited, which Qt sends for typing but not for setText, so a value
    // put in by the program does not load a picture through it. Such a value is shown by LoadLogo
    // or btnLoadClick.
    edtLogo = edit("Logo");
    // A typed path shows its picture at once, as a chosen one does.
    connect(edtLogo, &QLineEdit::textEdited, this, [this] { showLogo(edtLogo->text()); });
    logo->addWidget(edtLogo, 1);
    btnLoad = new QPushButton(QStringLiteral("..."), page);
    connect(btnLoad, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnLoadClick(); }); });
    logo->addWidget(btnLoad);
    form->addRow(QStringLiteral("Forenings logo (billede) :"), logo);
    btnStdForening = new QPushButton(QStringLiteral("&Anvend standard"), page);
    btnStdForening->setToolTip(QStringLiteral("Gem foreningens oplysninger som standard for nye skuer"));
    connect(btnStdForening, &QPushButton::clicked, this,
            [this] { Gui::runGuarded([this] { btnStdForeningClick(); }); });
    form->addRow(QString(), btnStdForening);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch(1);
    layout->addLayout(left, 1);
    imgLogo = new QLabel(page);
    // showLogo scales pictures to the size of this label, so the size has to be fixed; otherwise a
    // large picture could make the label grow.
    imgLogo->setFixedSize(240, 240);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(imgLogo, 0, Qt::AlignTop);
    return page;
}

QWidget* TUdstilForm::buildSyncTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The same ten lines stand on the synchronisation tab of the prize window, so a change of
    // wording belongs in both places.
    for (const char* line :
         {"Synkronisering tilmeldinger og stambog:", "1. Vælg Deltager-oplysninger, synkroniser - henter tilmeldinger",
          "2. Vælg Skues-oplysninger, synkroniser - opretter skue på stambog",
          "3. Vælg Deltager-oplysninger, synkroniser - overfører anmeldelser til stambog",
          "4. Vælg Deltager-oplysninger, synkroniser - henter anmeldelser fra stambog",
          "5. Vælg Præmie beregning, synkroniser - overfører point til stambog",
          "Herefter skal der tildeles katalognumre", "Der er også mulighed for at udsende e-mails",
          "Når oplysninger hentes lukkes der i stambog for yderligere anmeldelser til denne skue",
          "Sker der ændringer i præmie beregning, kan point overføres på ny"})
        layout->addWidget(new QLabel(QString::fromUtf8(line), page));
    layout->addStretch(1);
    return page;
}

// Maximises the window at every showing and then takes up a waiting request to synchronise. The
// click is posted to the event loop, so that the upload starts after the showing is done and not
// in the middle of it.
void TUdstilForm::showEvent(QShowEvent* event)
{
    WorkWindow::showEvent(event);
    setWindowState(windowState() | Qt::WindowMaximized);
    if (doSynchronize) {
        // Cleared even if the button is hidden, so a request that cannot be met is dropped and
        // does not come back at a later showing.
        doSynchronize = false;
        // Whether the button is shown in the window: the window itself may not count as shown yet.
        if (btnSynchronize->isVisibleTo(this))
            QTimer::singleShot(0, btnSynchronize, &QPushButton::click);
    }
}

void TUdstilForm::pcMainChange()
{
    // The picture is read at the first visit to the club tab, which spares the disk access when
    // that tab is never opened.
    if (pcMain->currentWidget() == tsForening && !m_logoLoaded)
        LoadLogo();
    // Written afresh at each visit, because the class check boxes on the first tab may have
    // changed since the last one.
    if (pcMain->currentWidget() == tsKatalog)
        mmKlasser->setPlainText(Show::openClassesText(*dmMain).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TUdstilForm::LoadLogo()
{
    // Set before the attempt, so a missing or unreadable picture is tried once and not again at
    // every change of tab.
    m_logoLoaded = true;
    showLogo(dmMain->cdsForening.field(Col::Forening::Logo).asString());
}

// Returns true when the picture is shown and also when the path is blank, since having no logo is
// no error. False means a path was given but gave no picture, and the frame then says why.
bool TUdstilForm::showLogo(const QString& path)
{
    QPixmap picture;
    // A missing file or a folder is not tried at all, which leaves the picture null and leads to
    // the message below.
    if (!path.trimmed().isEmpty() && QFileInfo(path).isFile())
        picture.load(path);
    if (!picture.isNull()) {
        // Keeps the proportions within the square: a picture of 480 by 240 is drawn at 240 by 120.
        imgLogo->setPixmap(picture.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return true;
    }
    // An empty frame would look like a logo still loading; say why there is none.
    imgLogo->clear();
    // Tells a file that exists but cannot be read as a picture from one that is not there. A blank
    // path leaves the frame empty.
    if (!path.trimmed().isEmpty())
        imgLogo->setText(QFileInfo(path).isFile() ? QStringLiteral("Billedet kan ikke vises.")
                                                  : QStringLiteral("Billedet findes ikke."));
    return path.trimmed().isEmpty();
}

// Goes through the known endings and keeps those that Qt's installed image plugins can read. If
// jpg and png alone were readable, the result would be "Graphic files (*.jpg *.png)".
QString TUdstilForm::logoFileFilter()
{
    // Only what this program can draw is offered; a logo it cannot show would be missing from every printout.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList patterns;
    for (const char* format : {"jpg", "jpeg", "png", "bmp", "gif", "wmf", "emf"}) {
        if (readable.contains(QByteArray(format)))
            patterns << QStringLiteral("*.") + QLatin1String(format);
    }
    return QStringLiteral("Graphic files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// The show row is posted before its fields are read, so what becomes the standard is also what the
// show itself has stored.
void TUdstilForm::btnStdUdstilClick()
{
    dmMain->cdsSkue.post();
    Show::storeClassStandard(*dmMain, *dmMain->Settings);
}

void TUdstilForm::btnStdKatalogClick()
{
    dmMain->cdsSkue.post();
    Show::storeCatalogueStandard(*dmMain, *dmMain->Settings);
}

void TUdstilForm::btnStdForeningClick()
{
    // Here it is the club row that is posted, since storeClubStandard reads that dataset and not
    // the show.
    dmMain->cdsForening.post();
    Show::storeClubStandard(*dmMain, *dmMain->Settings);
}

void TUdstilForm::btnLoadClick()
{
    Dataset& club = dmMain->cdsForening;
    // The row has to be in edit state before the path can be set further down. A club table
    // without rows gets its first one here.
    if (!club.editing())
        club.isEmpty() ? club.append() : club.edit();
    const QString chosen = Gui::chooseOpenFile(this, QStringLiteral("Vælg Logo billede"), logoFileFilter(),
                                               club.field(Col::Forening::Logo).asString());
    if (chosen.isEmpty())
        return;
    // The path is stored before the picture is tried, so a file that cannot be shown brings a
    // warning but stays chosen.
    club.field(Col::Forening::Logo).setValue(chosen);
    // Keeps pcMainChange from loading the logo again over the one just chosen.
    m_logoLoaded = true;
    if (!showLogo(chosen))
        Dialogs::MessageDialog(
            QStringLiteral("Billedet \"%1\" kan ikke indlæses.").arg(QDir::toNativeSeparators(chosen)),
            Dialogs::mtWarning);
}

// What is offered depends on the herd-book id. Without one the show gets a new unique key; with
// one the id is cleared and the key stays. Used twice on a linked show, it therefore first removes
// the link and then gives a new key.
void TUdstilForm::AdministratorFunctions()
{
    QString code;
    if (!Gui::InputQuery(this, QStringLiteral("Angiv venligst"), QStringLiteral("Kodeord:"), &code, true))
        return;
    if (code.compare(uGlobal::Settings().AdministratorCode, Qt::CaseInsensitive) != 0)
        return;
    Dataset& show = dmMain->cdsSkue;
    if (show.field(Col::Skue::StambogID).isNull()) {
        if (Dialogs::MessageDialog(
                QStringLiteral("Ønsker du at generere ny unik nøgle (der benyttes som reference til til ") +
                    herdBookHost() + QStringLiteral(") ?"),
                Dialogs::mtConfirmation) != Dialogs::mrYes)
            return;
        // Opened after the question is answered, so a refusal leaves the row untouched and not in
        // edit state.
        EditScope row(show);
        show.field(Col::Uniquekey).setValue(StrUtils::NewRecordID(QStringLiteral("SBS")));
        row.post();
    } else {
        if (Dialogs::MessageDialog(QStringLiteral("Ønsker du at nulstille stambogs id (link til ") + herdBookHost() +
                                       QStringLiteral(") ?"),
                                   Dialogs::mtConfirmation) != Dialogs::mrYes)
            return;
        EditScope row(show);
        // Clears to null and not to an empty text, because null is what applySyncLook and the test
        // above take as not linked.
        show.field(Col::Skue::StambogID).clear();
        row.post();
    }
    // Both branches meet here with their row posted; every refusal has returned earlier, so
    // nothing is committed without a confirmed change.
    dmMain->CommitTransactions();
    applySyncLook();
}

// Works out caption, order text and visibility from whether a user name is set, whether the show
// has a herd-book id, and the host. It has to run again after each of these may have changed, as
// nothing here watches them.
void TUdstilForm::applySyncLook()
{
    // The test for an empty dataset comes first, so the id is read from an existing row.
    const bool hasId = !dmMain->cdsSkue.isEmpty() && !dmMain->cdsSkue.field(Col::Skue::StambogID).isNull();
    const Exchange::SyncButtonLook look = Exchange::syncButtonLook(
        Exchange::SyncWindow::Show, !uGlobal::Settings().Username.isEmpty(), hasId, Exchange::herdBookHost());
    btnSynchronize->setText(look.caption);
    lbSyncOrder->setText(look.order);
    btnSynchronize->setVisible(look.visible);
    lbSyncOrder->setVisible(look.visible);
}

// The guard holds syncBusy until the function returns. A second press while the upload lets events
// through finds it taken and leaves at once.
void TUdstilForm::btnSynchronizeClick()
{
    const Exchange::BusyGuard busy(syncBusy);
    if (!busy.held())
        return;
    Gui::runGuarded([] { Exchange::synchronizeShow(*dmMain); });
    // A show just created reads as one to update from now on.
    if (dmMain)
        applySyncLook();
}

// Handles double clicks on three widgets: the red strip, the e-mail and the home page. Returning
// true ends the event there, so a double click in the two fields opens the address instead of
// selecting a word. All other events go to the base class.
bool TUdstilForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == PanelTopImage1) {
            Gui::runGuarded([this] { AdministratorFunctions(); });
            return true;
        }
        if (watched == edtEmail) {
            Gui::openWebAddress(edtEmail->text());
            return true;
        }
        if (watched == edtHjemmeside) {
            Gui::openWebAddress(edtHjemmeside->text());
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

// Names the datasets that the tabs change, judges included although no binder covers them. A tab
// that edits another dataset needs to add it here; the prize window, which edits none, returns an
// empty list.
QList<Dataset*> TUdstilForm::editedDatasets() const
{
    return {&dmMain->cdsSkue, &dmMain->cdsForening, &dmMain->cdsDommere};
}
