/*
 * Keeps the animal entry window and the current row of cdsDyr in step, and enforces what the
 * chosen class demands. Input reaches the row through the binder or, for the choice boxes that are
 * not bound, through setFromControl and edKlasseChange. Signals from the dataset lead back to
 * dsDyrDataChange, which applies the class rules when the whole row may differ, then fills the
 * choice boxes, then enables and disables controls. m_applying stops the writes made by the rules
 * from starting that path again, and m_loading marks the time when code, not the user, fills the
 * boxes.
 */
#include "entries/frmDyr.h"

#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "entries/LookupCombo.h"
#include "entries/RowReread.h"
#include "widgets/DataBinder.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Entries::LookupCombo;
using Gobelinox::Gui::runGuarded;

namespace {
const QString kKnownOnline = QStringLiteral("(OnlineUQ <> '')");

// Shows a text without sending the box's signals, so a refresh is not taken for a choice by the
// user. An editable box accepts any text; a fixed list ends with nothing selected when the text is
// missing, because findText then gives -1.
void selectText(QComboBox* box, const QString& text)
{
    const QSignalBlocker blocker(box);
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

void setItems(QComboBox* box, const QStringList& items)
{
    QStringList now;
    for (int i = 0; i < box->count(); ++i)
        now << box->itemText(i);
    // An unchanged list is left alone, so the many refreshes do not disturb the selection.
    if (now == items)
        return;
    const QSignalBlocker blocker(box);
    const QString keep = box->currentText();
    box->clear();
    box->addItems(items);
    // The earlier text is chosen again if the new list still has it; otherwise findText gives -1
    // and the box is left without a choice.
    box->setCurrentIndex(box->findText(keep));
}
} // namespace

TDyrForm::TDyrForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DyrForm"));
    setWindowTitle(QStringLiteral("Dyr"));
    TdmMain& dm = *dmMain;
    // Must be set before buildControls, which hands the pointer to the navigator and the binder.
    m_dyr = &dm.cdsDyr;
    // Only breeds and variants that the herd book knows can be chosen while the window lives.
    dm.cdsRaceSrch.setFilterText(kKnownOnline);
    dm.cdsVarSrch.setFilterText(kKnownOnline);
    m_filtered = true;
    tilladteKlasser.clear();
    buildControls();
    connectControls();
    refreshAll();
    dsDyrDataChange(true); // the row the window opens on gets its class rules
    edRace->setFocus();
}

TDyrForm::~TDyrForm()
{
    // The filters sit on datasets shared through dmMain and would go on hiding rows after the
    // window closes. The data module may already be gone, hence the second test.
    if (m_filtered && dmMain) {
        dmMain->cdsRaceSrch.clearFilter();
        dmMain->cdsVarSrch.clearFilter();
    }
}

void TDyrForm::connectControls()
{
    // The binder is connected first, so that these handlers see the values it has just put into the row.
    connect(m_dyr, &Dataset::currentChanged, this, [this] { dsDyrDataChange(true); });
    connect(m_dyr, &Dataset::modelReset, this, [this] { dsDyrDataChange(true); });
    // Changes in other rows are ignored. A change in the current row refreshes the controls but
    // does not apply the class rules again.
    connect(m_dyr, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_dyr->recNo())
            dsDyrDataChange(false);
    });
    connect(m_dyr, &Dataset::stateChanged, this, [this] {
        const int state = int(m_dyr->state());
        // Entering edit changes no value; every other change of state may show another row.
        const bool whole = !(state == int(DatasetState::Edit) && m_lastState == int(DatasetState::Browse));
        m_lastState = state;
        dsDyrStateChange();
        dsDyrDataChange(whole);
    });

    connect(btnNy, &QPushButton::clicked, this, [this] { runGuarded([this] { btnNyClick(); }); });
    connect(btnRediger, &QPushButton::clicked, this, [this] { runGuarded([this] { btnEditClick(); }); });
    connect(btnGem, &QPushButton::clicked, this, [this] { runGuarded([this] { btnGemClick(); }); });
    connect(btnLuk, &QPushButton::clicked, this, [this] { runGuarded([this] { btnLukClick(); }); });

    connect(edRace, &QComboBox::activated, this, [this] {
        runGuarded([this] {
            // A new breed: its variants differ, so the chosen variant goes.
            setFromControl(QStringLiteral("RaceUQ"), edRace->currentKey());
            // This runs only if setFromControl managed to start an edit; without one there is no
            // row that may be written.
            if (m_dyr->editing() && !m_dyr->field(QStringLiteral("Variant")).isNull())
                m_dyr->field(QStringLiteral("Variant")).clear();
            // setFromControl has already refreshed, but with the old variant still in the row;
            // this second refresh shows it emptied.
            refreshAll();
        });
    });
    connect(edVariant, &QComboBox::activated, this,
            [this] { runGuarded([this] { setFromControl(QStringLiteral("Variant"), edVariant->currentKey()); }); });
    connect(edFarve, &QComboBox::activated, this,
            [this] { runGuarded([this] { setFromControl(QStringLiteral("Farve"), edFarve->currentText()); }); });
    connect(edKoen, &QComboBox::activated, this,
            [this] { runGuarded([this] { setFromControl(QStringLiteral("Koen"), edKoen->currentText()); }); });
    // The product type is stored in the same field as the other classes, which is why
    // applyClassRules spares that field when the class has a product box.
    connect(edProdukt, &QComboBox::activated, this, [this] {
        runGuarded([this] { setFromControl(QStringLiteral("Andreklasser"), edProdukt->currentText()); });
    });
    // The box is editable, so this signal covers both picking from the list and typing, and the
    // handler runs for each letter typed.
    connect(edKlasse, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_loading)
            runGuarded([&] { edKlasseChange(text); });
    });
    connect(edKatalognr, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A typed number is marked as given by hand (shown in the grids; the numbering overwrites it anyway).
        if (!m_dyr->editing())
            return;
        // The number goes into the row with its mark at once: a change of the row refreshes every editor.
        try {
            m_dyr->field(QStringLiteral("Katalognr")).setText(text);
        } catch (const std::exception&) {
            return; // not a number yet; the binder reports it when the field is left
        }
        // Emptying the number takes the mark away again: typing 12 sets it to true, deleting both
        // digits sets it to false.
        runGuarded([&] { m_dyr->field(QStringLiteral("ManueltKatalognr")).setBoolean(!text.isEmpty()); });
    });
    connect(edAndre, &QCheckBox::clicked, this, [this] { runGuarded([this] { edAndreClick(); }); });
    // Shares the handler of edAndre, which looks at edAndre's tick and not at the box that was
    // clicked. A click here therefore applies the class rules again too.
    connect(edStamdyr, &QCheckBox::clicked, this, [this] { runGuarded([this] { edAndreClick(); }); });
    // applyEnables reads the flags from the row and not from the boxes, so the click must have
    // been written to the row before it runs.
    connect(edSalg, &QCheckBox::clicked, this, [this] { applyEnables(); });
    connect(edPraemieberettiget, &QCheckBox::clicked, this, [this] { applyEnables(); });
    // textEdited is sent for typing only, not for texts set by code, so a refresh does not count
    // as a change.
    connect(edAndreklasser, &QLineEdit::textEdited, this, [this] { m_andreChanged = true; });
    connect(edAndreklasser, &QLineEdit::editingFinished, this,
            [this] { runGuarded([this] { edAndreklasserExit(); }); });
    connect(edGrpnr, &QLineEdit::editingFinished, this, [this] { runGuarded([this] { edAndreklasserExit(); }); });
    // QLineEdit has no signal for gaining focus, so the start of a visit is caught in eventFilter.
    edAndreklasser->installEventFilter(this);
    edGrpnr->installEventFilter(this);

    Entries::installPageKeys(this, [this](int step, bool toEnd) { page(step, toEnd); });
}

bool TDyrForm::eventFilter(QObject* watched, QEvent* event)
{
    // Each visit starts as unchanged, because editingFinished is also sent when the user merely
    // passes through the field.
    if (event->type() == QEvent::FocusIn && (watched == edAndreklasser || watched == edGrpnr))
        m_andreChanged = false;
    // The event is passed on and not consumed; otherwise the field would not handle its own focus.
    return QDialog::eventFilter(watched, event);
}

// Makes the row writable and tells whether that worked; setFromControl and edKlasseChange give up
// when it did not. An empty dataset has no row to edit, so a new one is appended.
bool TDyrForm::beginEdit()
{
    if (!m_dyr->editing())
        m_dyr->isEmpty() ? m_dyr->append() : m_dyr->edit();
    return m_dyr->editing();
}

// Writes one choice from a box to the row. It does nothing while m_loading is set, since the boxes
// are then being filled from the row itself.
void TDyrForm::setFromControl(const QString& field, const QVariant& value)
{
    if (m_loading)
        return;
    if (!beginEdit())
        return;
    m_binder->commit(); // what was typed elsewhere must not be lost when the row announces this change
    // An empty choice is stored as null and not as an empty text.
    const bool empty = !value.isValid() || value.toString().isEmpty();
    m_dyr->field(field).setValue(empty ? QVariant() : value);
    refreshAll();
}

void TDyrForm::refreshAll()
{
    // A row being inserted announces no field changes, so the controls are refreshed by hand.
    m_binder->refresh();
    m_ownerBinder->refresh();
    dsDyrDataChange(false);
    dsDyrStateChange();
}

// Fills the controls that the binder does not handle from the current row, or blanks them when
// there is no row. The order matters: the breed decides the list of variants, and the variant's
// text decides the list of colours.
void TDyrForm::showLookups()
{
    QScopedValueRollback<bool> guard(m_loading, true);
    const bool hasRow = m_dyr->editing() || m_dyr->currentRecord();
    const auto text = [&](const char* field) {
        return hasRow ? m_dyr->field(QString::fromLatin1(field)).asString() : QString();
    };
    const QString race = text("RaceUQ");
    const bool found = edRace->selectKey(race);
    // Variants are read again only when the breed differs from the one shown last or the list is
    // empty, not at every refresh.
    if (race != m_shownRace || edVariant->count() == 0) {
        m_shownRace = race;
        if (found)
            dmMain->cdsRaceSrch.locate({QStringLiteral("Uniquekey")}, {edRace->currentKey()});
        if (found)
            edVariant->reload();
        else
            edVariant->clear();
    }
    // A row whose breed is not in the filtered list gets an empty, locked variant box.
    edVariant->setEnabled(found);
    edVariant->selectKey(text("Variant"));

    const QString variantText = edVariant->currentText();
    setItems(edFarve, Entries::colourEntries(variantText));
    edFarve->setEnabled(Entries::colourBoxEnabled(variantText));
    selectText(edFarve, text("Farve"));
    selectText(edKlasse, text("Klasse"));
    // dsDyrDataChange calls applyEnables after this method, so isEnabled still tells the state
    // from before. The class rules are tested as well so that a product box about to open already
    // shows its value.
    selectText(edProdukt, edProdukt->isEnabled() || m_rules.productBox ? text("Andreklasser") : QString());
    selectText(edKoen, text("Koen"));

    const QString katalognr = text("Katalognr");
    lbKatalognrTitle->setText(katalognr.isEmpty() ? QString() : QStringLiteral("Katalognr: ") + katalognr);
    const QString regnr = text("Regnr");
    edRegnr->setText(regnr);
    chkErklaering1->setChecked(hasRow && m_dyr->field(QStringLiteral("Erklaering1")).asBoolean());
    chkErklaering2->setChecked(hasRow && m_dyr->field(QStringLiteral("Erklaering2")).asBoolean());
    // The registration number shares the catalogue number's handler: a change while editing marks the number.
    const void* record = m_dyr->currentRecord().get();
    // The record is compared too, so that moving to another animal with another number is not
    // taken for a change to this one.
    if (m_dyr->editing() && record == m_shownRecord && regnr != m_shownRegnr)
        m_dyr->field(QStringLiteral("ManueltKatalognr")).setBoolean(!regnr.isEmpty());
    m_shownRecord = record;
    m_shownRegnr = regnr;
}

// The one way in for changes of the row. With wholeRow false the rules found earlier stay in use;
// with true they are looked up first, because both later steps read m_rules.
void TDyrForm::dsDyrDataChange(bool wholeRow)
{
    if (m_applying)
        return;
    QScopedValueRollback<bool> guard(m_applying, true);
    if (wholeRow)
        applyClassRules();
    showLookups();
    applyEnables();
}

void TDyrForm::dsDyrStateChange()
{
    const DatasetState state = m_dyr->state();
    const bool browsing = state == DatasetState::Browse;
    btnRediger->setEnabled(browsing && m_dyr->currentRecord() != nullptr);
    btnNy->setEnabled(browsing);
    // buildControls makes this the default button, so Enter saves only while the button is enabled
    // here.
    btnGem->setEnabled(!browsing);
}

// Looks up the rules of the row's class and corrects fields that break them. Each correction first
// tests the value, so browsing to an animal that already fits does not put the row into edit.
// Callers hold m_applying, since the writes are announced as changes of the row.
void TDyrForm::applyClassRules()
{
    const bool hasRow = m_dyr->editing() || m_dyr->currentRecord();
    const QString klasse = hasRow ? m_dyr->field(QStringLiteral("Klasse")).asString() : QString();
    m_rules = Entries::classRulesFor(klasse);
    tilladteKlasser = m_rules.tilladteKlasser;
    if (!hasRow)
        return;
    const auto field = [this](const char* name) { return m_dyr->field(QString::fromLatin1(name)); };
    if (m_rules.forSale && !field("Tilsalg").asBoolean()) {
        beginEdit();
        field("Tilsalg").setBoolean(true);
    }
    // With a product box the Andreklasser field holds the product type and must survive; then only
    // AK is reset. Without one, a row with AK false but some text in Andreklasser still comes in
    // here and has the text cleared.
    if (!m_rules.andreEnabled &&
        (field("AK").asBoolean() || (!m_rules.productBox && !field("Andreklasser").asString().isEmpty()))) {
        beginEdit();
        field("AK").setBoolean(false);
        if (!m_rules.productBox)
            field("Andreklasser").clear();
    }
    // As the label on the sex box says, 0,1 means female: a row with 1,0 is changed to 0,1, and
    // one that already has 0,1 is not touched.
    if (m_rules.forceFemale && field("Koen").asString() != QLatin1String("0,1")) {
        beginEdit();
        field("Koen").setValue(QStringLiteral("0,1"));
    }
    // Only a blank ear gets the text; spaces count as blank, and a number already entered is kept.
    if (m_rules.youngRightEar && field("Hojreoere").asString().trimmed().isEmpty()) {
        beginEdit();
        field("Hojreoere").setValue(QStringLiteral("Ungdyr"));
    }
    m_binder->refresh();
}

void TDyrForm::applyEnables()
{
    const bool hasRow = m_dyr->editing() || m_dyr->currentRecord();
    const auto flag = [&](const char* name) { return hasRow && m_dyr->field(QString::fromLatin1(name)).asBoolean(); };
    {
        QScopedValueRollback<bool> guard(m_loading, true);
        // The choices depend on the class, so the row's value is selected again once the list is
        // in place.
        setItems(edKoen, m_rules.sexEntries);
        selectText(edKoen, hasRow ? m_dyr->field(QStringLiteral("Koen")).asString() : QString());
    }
    const bool forSale = flag("Tilsalg");
    // The box is locked only when the class demands a sale and the row already says so; a row
    // without the flag can still be ticked by hand.
    edSalg->setEnabled(!(m_rules.forSale && forSale));
    edSalgspris->setEnabled(forSale);
    chkSolgt->setEnabled(forSale);
    edAndre->setEnabled(m_rules.andreEnabled);
    edAndreklasser->setEnabled(m_rules.andreEnabled);
    edAndreklasser->setVisible(flag("AK"));
    edProdukt->setEnabled(m_rules.productBox);
    edProdukt->setFocusPolicy(m_rules.productBox ? Qt::StrongFocus : Qt::NoFocus);
    edKoen->setEnabled(m_rules.sexEnabled);
    for (QWidget* w :
         {static_cast<QWidget*>(edFoeddato), static_cast<QWidget*>(edVenstreoere), static_cast<QWidget*>(edHojreoere)})
        w->setEnabled(m_rules.birthAndEarsEnabled);
    edStamdyr->setEnabled(m_rules.stamdyrEnabled);
    edGrpnr->setEnabled(m_rules.stamdyrEnabled);
    // The flag is a negative one: the remark opens when the animal is marked as not entitled to a
    // prize.
    edPraemieBem->setEnabled(flag("IkkePraemieberettiget"));
    // Weight is closed while a new animal is being inserted; focusSexOrWeight allows for this.
    edVaegt->setEnabled(m_dyr->state() != DatasetState::Insert);
}

void TDyrForm::edKlasseChange(const QString& text)
{
    if (!beginEdit())
        return;
    m_binder->commit();
    // A blank typed with the letter would make a class that looks right and is none.
    const QString klasse = text.trimmed();
    m_dyr->field(QStringLiteral("Klasse")).setValue(klasse.isEmpty() ? QVariant() : QVariant(klasse));
    // A change of value alone does not apply the class rules, so the three steps of
    // dsDyrDataChange(true) are run here by hand, with the guard held.
    QScopedValueRollback<bool> guard(m_applying, true);
    applyClassRules();
    showLookups();
    applyEnables();
}

// Ticking the box proposes the classes in tilladteKlasser, but only when no other classes are
// entered yet; unticking it clears them.
void TDyrForm::edAndreClick()
{
    // Must come first, so that the rules and the reading of Andreklasser below work on what is on
    // the screen.
    m_binder->commit();
    {
        QScopedValueRollback<bool> guard(m_applying, true);
        applyClassRules();
    }
    const QString others = m_dyr->editing() ? m_dyr->field(QStringLiteral("Andreklasser")).asString() : QString();
    if (edAndre->isChecked() && !tilladteKlasser.isEmpty() && others.isEmpty() && m_dyr->editing())
        m_dyr->field(QStringLiteral("Andreklasser")).setValue(tilladteKlasser);
    else if (!edAndre->isChecked() && !others.isEmpty() && m_dyr->editing())
        m_dyr->field(QStringLiteral("Andreklasser")).clear();
    refreshAll();
}

void TDyrForm::edAndreklasserExit()
{
    if (!m_andreChanged)
        return;
    m_andreChanged = false;
    m_binder->commit();
    {
        QScopedValueRollback<bool> guard(m_applying, true);
        // Brings tilladteKlasser up to date before cleanOtherClasses uses it on the typed text.
        applyClassRules();
    }
    if (!m_dyr->editing())
        return;
    Field others = m_dyr->field(QStringLiteral("Andreklasser"));
    const QString cleaned = Entries::cleanOtherClasses(others.asString(), tilladteKlasser);
    others.setValue(cleaned.isEmpty() ? QVariant() : QVariant(cleaned));
    refreshAll();
}

// Chooses the first field worth typing in. For a new animal whose class fixes the sex, both sex
// and weight are closed, so the focus goes to the birth date.
void TDyrForm::focusSexOrWeight()
{
    if (edKoen->isEnabled())
        edKoen->setFocus();
    else if (edVaegt->isEnabled())
        edVaegt->setFocus();
    else
        edFoeddato->setFocus();
}

void TDyrForm::btnNyClick()
{
    if (m_dyr->editing())
        m_dyr->post();
    // Breed, variant and class are read before append, because afterwards the fields belong to the
    // new row. Without a current row all three are null.
    const bool hasRow = m_dyr->currentRecord() != nullptr;
    const QVariant race = hasRow ? m_dyr->field(QStringLiteral("RaceUQ")).value() : QVariant();
    const QVariant variant = hasRow ? m_dyr->field(QStringLiteral("Variant")).value() : QVariant();
    const QVariant klasse = hasRow ? m_dyr->field(QStringLiteral("Klasse")).value() : QVariant();
    m_dyr->append();
    m_dyr->field(QStringLiteral("RaceUQ")).setValue(race);
    m_dyr->field(QStringLiteral("Variant")).setValue(variant);
    m_dyr->field(QStringLiteral("Klasse")).setValue(klasse);
    if (dmMain->cdsUdstiller.field(QStringLiteral("Ungdomsmedlem")).asBoolean())
        m_dyr->field(QStringLiteral("Ungdomsmedlem")).setBoolean(true);
    {
        QScopedValueRollback<bool> guard(m_applying, true);
        applyClassRules();
    }
    refreshAll();
    // With a breed to go on from, the next thing to type is the sex; an exhibitor's first animal starts with
    // the breed.
    if (race.isNull() || race.toString().isEmpty())
        edRace->setFocus();
    else
        focusSexOrWeight();
}

void TDyrForm::btnEditClick()
{
    if (m_dyr->state() == DatasetState::Browse && m_dyr->currentRecord()) {
        Entries::rereadCurrentRow(*dmMain, *m_dyr);
        // The row is tested again because the reread may leave the dataset without a current one.
        if (m_dyr->currentRecord())
            m_dyr->edit();
    }
    focusSexOrWeight();
}

void TDyrForm::btnGemClick()
{
    // If post throws, the rest is skipped and the window does not move on to the next animal.
    if (m_dyr->editing())
        m_dyr->post();
    focusSexOrWeight();
    m_dyr->next();
}

void TDyrForm::btnLukClick()
{
    // The window closes only after the post; an exception from it leaves before accept.
    if (m_dyr->editing())
        m_dyr->post();
    accept();
}

void TDyrForm::page(int step, bool toEnd)
{
    // Paging is ignored during an edit or insert, so a page key cannot leave a half-typed animal.
    if (m_dyr->state() != DatasetState::Browse)
        return;
    // Only the sign of step counts: negative goes back, anything else forward, and toEnd turns the
    // move into a jump to the first or last animal.
    if (toEnd)
        step < 0 ? m_dyr->first() : m_dyr->last();
    else
        step < 0 ? m_dyr->prior() : m_dyr->next();
}
