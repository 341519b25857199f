// The controls of the animal window and their order; the behaviour is in frmDyr.cpp.
#include "entries/frmDyr.h"

#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "entries/LookupCombo.h"
#include "widgets/DataBinder.h"
#include "widgets/NavigatorBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Entries::LookupCombo;

// Creates the widgets, binds them to their fields and lays down the Tab order. The constructor
// calls it once, after m_dyr is set and before connectControls, which needs every widget to exist.
// Boxes that depend on the class, the breed or the variant are left unbound here and are filled by
// showLookups and applyEnables.
void TDyrForm::buildControls()
{
    TdmMain& dm = *dmMain;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    lbKatalognrTitle = new QLabel(this);
    lbKatalognrTitle->setObjectName(QStringLiteral("lbKatalognrTitle"));
    QFont big = lbKatalognrTitle->font();
    // The catalogue number is scaled from the window's own font: 10 points become 18.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    lbKatalognrTitle->setFont(big);
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Dyr"), lbKatalognrTitle));

    navigator = new Widgets::NavigatorBar(this);
    navigator->setDataset(m_dyr);
    // Only the buttons for moving are shown. Adding, editing and saving go through the window's
    // own buttons, whose handlers also apply the class rules, reread the row or set the focus.
    navigator->setVisibleButtons({Widgets::NavigatorBar::First, Widgets::NavigatorBar::Prior,
                                  Widgets::NavigatorBar::Next, Widgets::NavigatorBar::Last});
    auto* navRow = new QHBoxLayout;
    navRow->setContentsMargins(12, 4, 12, 0);
    navRow->addWidget(navigator);
    outer->addLayout(navRow);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(12, 4, 12, 0);
    columns->setSpacing(24);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    outer->addLayout(columns);

    m_binder = new Widgets::DataBinder(m_dyr, this);
    m_ownerBinder = new Widgets::DataBinder(&dm.cdsUdstiller, this);
    // The exhibitor is only displayed here, so the controls bound to it must not put that row into
    // edit.
    m_ownerBinder->setAutoEdit(false);

    const auto named = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    // Makes a named edit field and binds it to a field of the animal. With an empty field name it
    // would stay unbound, and other code would have to fill it.
    const auto line = [&](const char* name, const QString& field) {
        auto* e = new QLineEdit(this);
        named(e, name);
        if (!field.isEmpty())
            m_binder->bind(e, field);
        return e;
    };
    const auto check = [&](const char* name, const QString& text, const QString& field) {
        auto* c = new QCheckBox(text, this);
        named(c, name);
        if (!field.isEmpty())
            m_binder->bind(c, field);
        return c;
    };
    // Puts two widgets on one form row. The layout makes them children of the new holder, and the
    // second takes the spare width unless stretchB is 0, as for variant and colour.
    const auto pair = [this](QWidget* a, QWidget* b, int stretchB = 1) {
        auto* w = new QWidget(this);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a);
        l->addWidget(b, stretchB);
        return w;
    };

    // Left column: who, what and which class.
    edUdstiller = new QLineEdit(this);
    named(edUdstiller, "edUdstiller");
    edUdstiller->setFocusPolicy(Qt::NoFocus);
    m_ownerBinder->bind(edUdstiller, QStringLiteral("Udstiller"));
    left->addRow(QStringLiteral("Avlers navn :"), edUdstiller);
    chkUdstillerUngdom = new QCheckBox(this);
    named(chkUdstillerUngdom, "chkUdstillerUngdom");
    chkUdstillerUngdom->setFocusPolicy(Qt::NoFocus);
    m_ownerBinder->bind(chkUdstillerUngdom, QStringLiteral("Ungdomsmedlem"));
    left->addRow(QStringLiteral("Ungdomsmedlem :"), chkUdstillerUngdom);
    chkErklaering1 = new QCheckBox(QStringLiteral("erklærling 1"), this);
    chkErklaering2 = new QCheckBox(QStringLiteral("erklærling 2"), this);
    // These two have no binding; showLookups ticks them from the row. Being disabled, they cannot
    // suggest that a click would change the declaration.
    for (QCheckBox* c : {chkErklaering1, chkErklaering2}) {
        c->setEnabled(false);
        c->setFocusPolicy(Qt::NoFocus);
    }
    left->addRow(QStringLiteral("Online erklæringer :"), pair(chkErklaering1, chkErklaering2));
    // Left unbound because showLookups fills it and compares the new number with the one shown
    // before.
    edRegnr = new QLineEdit(this);
    named(edRegnr, "edRegnr");
    edRegnr->setReadOnly(true);
    edRegnr->setFocusPolicy(Qt::NoFocus);
    left->addRow(QStringLiteral("Online registreringsnr. :"), edRegnr);

    // The key is the breed's Uniquekey, which is what the handler in connectControls writes to
    // RaceUQ.
    edRace = new LookupCombo(&dm.cdsRaceSrch, QStringLiteral("Uniquekey"), QStringLiteral("Race"),
                             QStringLiteral("Sortering"), this);
    named(edRace, "edRace");
    left->addRow(QStringLiteral("Vælg race :"), edRace);
    // The animal's Variant field receives the key from VariantUQ, not the text of the column that
    // is called Variant in this list.
    edVariant = new LookupCombo(&dm.cdsVarSrch, QStringLiteral("VariantUQ"), QStringLiteral("Variant"),
                                QStringLiteral("Sortering"), this);
    named(edVariant, "edVariant");
    edFarve = new QComboBox(this);
    named(edFarve, "edFarve");
    // A starting list for no variant; showLookups replaces it as soon as a row with a variant is
    // shown.
    edFarve->addItems(Entries::colourEntries(QString()));
    left->addRow(QStringLiteral("Vælg variant :"), pair(edVariant, edFarve, 0));

    edKlasse = new QComboBox(this);
    named(edKlasse, "edKlasse");
    // Classes can be typed as well as picked, so the row may get a text that is not in the list;
    // edKlasseChange trims it and looks up its rules.
    edKlasse->setEditable(true);
    edKlasse->setInsertPolicy(QComboBox::NoInsert); // Enter saves the animal; it adds no class to the list
    // The open classes are read once, when the window is built; a change to the show's classes
    // appears the next time it is opened.
    edKlasse->addItems(Entries::openClasses(dm.cdsSkue));
    edKlasse->setMinimumContentsLength(3);
    // Not bound, because edAndreklasser is bound to the same field; showLookups decides when this
    // box may show the value.
    edProdukt = new QComboBox(this);
    named(edProdukt, "edProdukt");
    edProdukt->addItems(Entries::productTypes());
    left->addRow(QStringLiteral("Klasse (A-Q) :"), pair(edKlasse, edProdukt));

    edKatalognr = line("edKatalognr", QStringLiteral("Katalognr"));
    left->addRow(QStringLiteral("Katalognr :"), edKatalognr);
    edSortering = line("edSortering", QStringLiteral("Sortering"));
    edSortering->setFocusPolicy(Qt::ClickFocus); // the registration order is not typed in passing
    left->addRow(QStringLiteral("Rækkefølge af anmeldelse :"), edSortering);
    // Starts without entries: the choices come from the class rules and are put in by
    // applyEnables.
    edKoen = new QComboBox(this);
    named(edKoen, "edKoen");
    left->addRow(QStringLiteral("Køn (1,0=han, 0,1=hun) :"), edKoen);
    edFoeddato = line("edFoeddato", QStringLiteral("Foeddato"));
    // Only a hint about the format; the placeholder neither checks nor converts what is typed.
    edFoeddato->setPlaceholderText(QStringLiteral("dd-mm-åååå"));
    left->addRow(QStringLiteral("Fødsels-dato for dyr :"), edFoeddato);
    edVenstreoere = line("edVenstreoere", QStringLiteral("Venstreoere"));
    left->addRow(QStringLiteral("Venstre øre (3-6/20 cifre) :"), edVenstreoere);
    edHojreoere = line("edHojreoere", QStringLiteral("Hojreoere"));
    left->addRow(QStringLiteral("Højre øre :"), edHojreoere);
    edVaegt = line("edVaegt", QStringLiteral("Vaegt"));
    left->addRow(QStringLiteral("Vægt :"), edVaegt);
    auto* flags = new QWidget(this);
    auto* flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    chkUngdyr = check("chkUngdyr", QStringLiteral("Ungdyr"), QStringLiteral("Ungdyr"));
    chkOpkoebt = check("chkOpkoebt", QStringLiteral("Opkøbt dyr"), QStringLiteral("Opkoebt"));
    chkRegistreres = check("chkRegistreres", QStringLiteral("Reg."), QStringLiteral("Registreres"));
    flagRow->addWidget(chkUngdyr);
    flagRow->addWidget(chkOpkoebt);
    flagRow->addWidget(chkRegistreres);
    flagRow->addStretch(1);
    left->addRow(QString(), flags);
    edFarRegnr = line("edFarRegnr", QStringLiteral("FarRegnr"));
    left->addRow(QStringLiteral("Fars registreringsnummer :"), edFarRegnr);
    edMorRegnr = line("edMorRegnr", QStringLiteral("MorRegnr"));
    left->addRow(QStringLiteral("Mors registreringsnummer :"), edMorRegnr);

    // Right column: sale, remarks, other classes and the litter of class D.
    edSalg = check("edSalg", QStringLiteral("Til salg"), QStringLiteral("Tilsalg"));
    edSalgspris = line("edSalgspris", QStringLiteral("Salgspris"));
    chkSolgt = check("chkSolgt", QStringLiteral("Solgt"), QStringLiteral("Opkoebt"));
    auto* sale = new QWidget(this);
    auto* saleRow = new QHBoxLayout(sale);
    saleRow->setContentsMargins(0, 0, 0, 0);
    saleRow->addWidget(edSalg);
    saleRow->addWidget(edSalgspris, 1);
    saleRow->addWidget(chkSolgt);
    right->addRow(QStringLiteral("Til salg (angiv pris) :"), sale);
    edBem = line("edBem", QStringLiteral("Bem"));
    right->addRow(QStringLiteral("Bemærkning :"), edBem);
    edKaninNavn = line("edKaninNavn", QStringLiteral("KaninNavn"));
    right->addRow(QStringLiteral("Kaninnavn :"), edKaninNavn);
    // AK also decides whether edAndreklasser is visible, see applyEnables.
    edAndre = check("edAndre", QStringLiteral("Andre"), QStringLiteral("AK"));
    edAndreklasser = line("edAndreklasser", QStringLiteral("Andreklasser"));
    right->addRow(QStringLiteral("Andre klasser :"), pair(edAndre, edAndreklasser));
    edStamdyr = check("edStamdyr", QStringLiteral("Stamdyr"), QStringLiteral("Stamdyr"));
    right->addRow(QStringLiteral("Stamdyr :"), edStamdyr);
    edGrpnr = line("edGrpnr", QStringLiteral("Grpnr"));
    right->addRow(QStringLiteral("Gruppe nr. :"), edGrpnr);
    chkIkkeMoedt = check("chkIkkeMoedt", QStringLiteral("Ikke mødt"), QStringLiteral("IkkeMoedt"));
    right->addRow(QStringLiteral("Er registreret som ikke mødt :"), chkIkkeMoedt);
    // A tick stands for not entitled, and it is the tick that opens the remark beside it.
    edPraemieberettiget =
        check("edPraemieberettiget", QStringLiteral("Ikke præmie"), QStringLiteral("IkkePraemieberettiget"));
    edPraemieBem = line("edPraemieBem", QStringLiteral("IkkePraemieberettigetBem"));
    right->addRow(QStringLiteral("Ikke præmieberettiget :"), pair(edPraemieberettiget, edPraemieBem));
    edUngerFoeddato = line("edUngerFoeddato", QStringLiteral("UngerFoeddato"));
    right->addRow(QStringLiteral("Fødsels-dato for unger :"), edUngerFoeddato);
    edUngerFarve = new QComboBox(this);
    named(edUngerFarve, "edUngerFarve");
    {
        Dataset& list = dm.cdsVarlist;
        // The column is looked up once before the loop. The box offers the variants of cdsVarlist,
        // whatever breed or variant the animal itself has; an empty list leaves it without
        // choices.
        const int name = list.fieldIndex(QStringLiteral("Variant"));
        for (int row = 0; row < list.recordCount(); ++row)
            edUngerFarve->addItem(list.value(row, name).toString());
    }
    // The one combo box here that goes through the binder, since its list does not change with the
    // class or the breed.
    m_binder->bind(edUngerFarve, QStringLiteral("UngerFarve"));
    right->addRow(QStringLiteral("Vælg farve for unger :"), edUngerFarve);
    edUngerOerenumre = line("edUngerOerenumre", QStringLiteral("UngerOerenumre"));
    right->addRow(QStringLiteral("Ungdyrsgruppe venstre ørenumre :"), edUngerOerenumre);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 10, 12, 0);
    // Takes the pointer member by reference, so that the new button ends up in btnRediger and the
    // others and not in a local copy.
    const auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        named(b, name);
        // In a dialog a push button takes over Enter when it has the focus. Turning this off
        // leaves Enter to the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btnRediger, "btnRediger", QStringLiteral("&Rediger"));
    button(btnNy, "btnNy", QStringLiteral("&Ny"));
    button(btnGem, "btnGem", QStringLiteral("&Gem"));
    buttons->addStretch(1);
    button(btnLuk, "btnLuk", QStringLiteral("&Luk"));
    // Enter saves and moves on: typing a list of animals needs no mouse.
    btnGem->setDefault(true);
    outer->addLayout(buttons);

    // Tab runs down the left column and then the right one, skipping displays and the registration order.
    const QList<QWidget*> order = {edRace,           edVariant,       edFarve,
                                   edKlasse,         edProdukt,       edKatalognr,
                                   edKoen,           edFoeddato,      edVenstreoere,
                                   edHojreoere,      edVaegt,         chkUngdyr,
                                   chkOpkoebt,       chkRegistreres,  edFarRegnr,
                                   edMorRegnr,       edSalg,          edSalgspris,
                                   chkSolgt,         edBem,           edKaninNavn,
                                   edAndre,          edAndreklasser,  edStamdyr,
                                   edGrpnr,          chkIkkeMoedt,    edPraemieberettiget,
                                   edPraemieBem,     edUngerFoeddato, edUngerFarve,
                                   edUngerOerenumre, btnGem,          btnNy,
                                   btnRediger,       btnLuk};
    // Links each widget to its neighbour: 35 widgets give 34 links, and testing i + 1 keeps
    // order[i + 1] inside the list. A control added to the window also needs a place in the list,
    // or Tab will not reach it where the eye expects it.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}
