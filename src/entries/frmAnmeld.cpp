/*
 * Adds a batch of like animals to cdsDyr. While the dialog lives, the breed and variant lookups
 * are filtered, and the destructor lifts the filters. Choosing a breed moves the breed dataset and
 * reloads the variants; choosing a class decides whether a product type can be given.
 * btnAnmeldClick checks the input, asks for a yes, posts the animals one by one and clears the
 * form for the next batch.
 */
#include "entries/frmAnmeld.h"

#include "common/Dialogs.h"
#include "common/Integer.h"
#include "data/dmMainDb.h"
#include "entries/DyrRules.h"
#include "entries/EntryUi.h"
#include "entries/LookupCombo.h"
#include "widgets/ErrorGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Entries::LookupCombo;
using Gobelinox::Gui::runGuarded;

namespace {
// Used on both lookup datasets, so both must have the OnlineUQ field.
const QString kKnownOnline = QStringLiteral("(OnlineUQ <> '')");
}

TAnmeldForm::TAnmeldForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AnmeldForm"));
    setWindowTitle(QStringLiteral("Anmeld"));
    TdmMain& dm = *dmMain;
    // Only breeds and variants the herd book knows, for as long as the dialog lives.
    dm.cdsRaceSrch.setFilterText(kKnownOnline);
    dm.cdsVarSrch.setFilterText(kKnownOnline);
    // Tells removeFilters that there is something to lift.
    m_filtered = true;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Anmeldelse af dyr")));
    auto* form = new QFormLayout;
    form->setContentsMargins(12, 8, 12, 0);
    outer->addLayout(form);

    edAntal = new QLineEdit(QStringLiteral("0"), this);
    edAntal->setObjectName(QStringLiteral("edAntal"));
    form->addRow(QStringLiteral("Antal dyr som skal anmeldes :"), edAntal);
    // The exhibitor's names are copied in as plain text when the dialog opens and cannot be edited
    // here.
    edEfternavn = new QLineEdit(dm.cdsUdstiller.field(QStringLiteral("Efternavn")).asString(), this);
    edEfternavn->setEnabled(false);
    form->addRow(QStringLiteral("Udstiller efternavn :"), edEfternavn);
    edFornavn = new QLineEdit(dm.cdsUdstiller.field(QStringLiteral("Fornavn")).asString(), this);
    edFornavn->setEnabled(false);
    form->addRow(QStringLiteral("Udstiller fornavn :"), edFornavn);
    edRace = new LookupCombo(&dm.cdsRaceSrch, QStringLiteral("Uniquekey"), QStringLiteral("Race"),
                             QStringLiteral("Sortering"), this);
    edRace->setObjectName(QStringLiteral("edRace"));
    // No breed is chosen beforehand. This comes before currentIndexChanged is connected, so
    // edRaceChange does not run for it.
    edRace->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Vælg race (F4):"), edRace);
    edVariant = new LookupCombo(&dm.cdsVarSrch, QStringLiteral("VariantUQ"), QStringLiteral("Variant"),
                                QStringLiteral("Sortering"), this);
    edVariant->setObjectName(QStringLiteral("edVariant"));
    // Stays empty until edRaceChange loads the variants for a chosen breed.
    edVariant->clear();
    form->addRow(QStringLiteral("Vælg variant (F4):"), edVariant);

    auto* classRow = new QHBoxLayout;
    edKlasse = new QComboBox(this);
    edKlasse->setObjectName(QStringLiteral("edKlasse"));
    edKlasse->addItems(Entries::openClasses(dm.cdsSkue));
    edKlasse->setCurrentIndex(-1);
    edProdukt = new QComboBox(this);
    edProdukt->setObjectName(QStringLiteral("edProdukt"));
    edProdukt->addItems(Entries::productTypes());
    edProdukt->setCurrentIndex(-1);
    edProdukt->setEnabled(false);
    classRow->addWidget(edKlasse);
    classRow->addWidget(edProdukt, 1);
    form->addRow(QStringLiteral("Klasse (A-S) :"), classRow);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 0);
    buttons->addStretch(1);
    btnAnmeld = new QPushButton(QStringLiteral("&Anmeld"), this);
    btnAnmeld->setObjectName(QStringLiteral("btnAnmeld"));
    btnAnmeld->setDefault(true); // Enter registers: the count, breed, variant and class are all keyboard work
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    // Otherwise this button would become the default one when it gets the focus, and Enter would
    // close the dialog instead of registering.
    btnLuk->setAutoDefault(false);
    buttons->addWidget(btnAnmeld);
    buttons->addWidget(btnLuk);
    outer->addLayout(buttons);

    connect(btnAnmeld, &QPushButton::clicked, this, [this] { runGuarded([this] { btnAnmeldClick(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    // The activated signal comes only from a choice by the user. Code that sets the class itself
    // must call edKlasseChange, as btnAnmeldClick does.
    connect(edKlasse, &QComboBox::activated, this, [this] { edKlasseChange(); });
    connect(edRace, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { edRaceChange(); }); });
    setTabOrder(edAntal, edRace);
    setTabOrder(edRace, edVariant);
    setTabOrder(edVariant, edKlasse);
    setTabOrder(edKlasse, edProdukt);
    setTabOrder(edProdukt, btnAnmeld);
    edAntal->setFocus();
    edAntal->selectAll();
}

TAnmeldForm::~TAnmeldForm() { removeFilters(); }

void TAnmeldForm::removeFilters()
{
    // Does nothing on a second call, nor when the data module is already gone.
    if (!m_filtered || !dmMain)
        return;
    m_filtered = false;
    dmMain->cdsRaceSrch.clearFilter();
    dmMain->cdsVarSrch.clearFilter();
}

void TAnmeldForm::edKlasseChange()
{
    // Only class K takes a product type. Leaving K also clears the one chosen, so it cannot linger
    // behind a disabled field.
    const bool product = edKlasse->currentText() == QLatin1String("K");
    edProdukt->setEnabled(product);
    if (!product)
        edProdukt->setCurrentIndex(-1);
}

void TAnmeldForm::edRaceChange()
{
    Dataset& breeds = dmMain->cdsRaceSrch;
    const QString key = edRace->currentKey();
    // The move to the chosen breed must come before the variant list is reloaded, so that the
    // reload finds that breed current.
    if (!key.isEmpty())
        breeds.locate({QStringLiteral("Uniquekey")}, {key});
    edVariant->reload();
    // A variant chosen earlier belonged to the previous breed and has to be picked again.
    edVariant->setCurrentIndex(-1);
}

void TAnmeldForm::btnAnmeldClick()
{
    const int count = SysUtils::ParseIntLenient(edAntal->text());
    // Accepts 1 to 30. The 0 that the field starts with is refused, and so is 31, with the same
    // message. Each check here stops at the first fault and puts the focus on its field.
    if (count < 1 || count > 30) {
        Dialogs::ShowInformationMessage(QStringLiteral("Der mangler antal dyr."));
        edAntal->setFocus();
        return;
    }
    if (edRace->currentKey().isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Der mangler valg af race."));
        edRace->setFocus();
        return;
    }
    if (edVariant->currentKey().isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Der mangler valg af variant."));
        edVariant->setFocus();
        return;
    }
    if (edKlasse->currentText().isEmpty()) {
        Dialogs::ShowInformationMessage(QStringLiteral("Der mangler valg af klasse."));
        edKlasse->setFocus();
        return;
    }
    const QString question = QStringLiteral("Anmeld ") + QString::number(count) + QStringLiteral(" dyr af racen \"") +
                             edRace->currentText() + QStringLiteral("\" og variant \"") + edVariant->currentText() +
                             QStringLiteral("\" ?");
    // Nothing has been written up to this point, so any answer but yes leaves the data and the
    // form as they were.
    if (Dialogs::MessageDialog(question, Dialogs::mtConfirmation) != Dialogs::mrYes)
        return;

    TdmMain& dm = *dmMain;
    Dataset& animals = dm.cdsDyr;
    // Read once, since every animal of the batch belongs to the same exhibitor. The animal's own
    // flag is set only when this is true; otherwise it keeps what append gave it.
    const bool youth = dm.cdsUdstiller.field(QStringLiteral("Ungdomsmedlem")).asBoolean();
    for (int i = 0; i < count; ++i) {
        animals.append();
        // An error drops the animal being filled in and ends the batch, but those already posted
        // remain. If the third of five fails, two have been posted and the closing message is not
        // shown.
        try {
            animals.field(QStringLiteral("RaceUQ")).setValue(edRace->currentKey());
            animals.field(QStringLiteral("Variant")).setValue(edVariant->currentKey());
            animals.field(QStringLiteral("Klasse")).setValue(edKlasse->currentText());
            if (youth)
                animals.field(QStringLiteral("Ungdomsmedlem")).setBoolean(true);
            const QString product = edProdukt->isEnabled() ? edProdukt->currentText() : QString();
            // Without a product the field is set to null and not to an empty text.
            animals.field(QStringLiteral("Andreklasser")).setValue(product.isEmpty() ? QVariant() : QVariant(product));
            animals.post();
        } catch (...) {
            animals.cancel();
            throw;
        }
    }
    // Variant and class are cleared, while the breed stays chosen for the next batch.
    edVariant->setCurrentIndex(-1);
    edKlasse->setCurrentIndex(-1);
    // Setting the index from code sends no activated signal, so the product field has to be
    // cleared and disabled from here.
    edKlasseChange();
    // With 0 back in the field, another Enter is stopped by the range check and does not register
    // the same batch twice.
    edAntal->setText(QStringLiteral("0"));
    edAntal->setFocus();
    edAntal->selectAll();
    Dialogs::ShowInformationMessage(QStringLiteral("Oprettet ") + QString::number(count) + QStringLiteral(" dyr."));
}
