/*
 * Runs the window where an animal is found by its catalogue number and its points are typed,
 * checked and stored. Button1Click ends the previous lookup, empties the form and calls lookUp,
 * which fills the controls and leaves the animal and its card in edit. Button2Click needs both in
 * that state and posts them once the score is accepted. While a cell is typed into, m_editor,
 * m_liveRow and m_liveText, shared with the cell delegate, stand in for the grid's older text.
 * Leaving without saving keeps changed animal fields and drops the card.
 */
#include "judging/frmPoint.h"

#include "common/Dialogs.h"
#include "common/Errors.h"
#include "common/Float.h"
#include "common/Integer.h"
#include "data/FieldNames.h"
#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "entries/LookupCombo.h"
#include "judging/LookupReread.h"
#include "widgets/ErrorGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <utility>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using namespace Gobelinox::Judging;
using Gobelinox::Dialogs::ShowInformationMessage;

namespace {
constexpr int kLabelColumn = 0;
constexpr int kMaximumColumn = 1;
constexpr int kValueColumn = 2;

// Day 365 of the date system whose day 0 is 30 December 1899: older dates are taken for unset ones.
const QDate kFirstUsableDate(1900, 12, 30);

// An invalid value, one that is no date, and a date before the limit give the fallback; 30
// December 1900 itself is still accepted.
QDate usableDateOr(const QVariant& value, const QDate& otherwise)
{
    const QDate d = value.toDate();
    return value.isValid() && d.isValid() && d >= kFirstUsableDate ? d : otherwise;
}

bool isNextKey(const QKeyEvent* key)
{
    // Enter on the numeric keypad carries the keypad modifier, which must not count as a held key.
    // With Shift, Ctrl or Alt the key is not taken as a move.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab ||
           key->key() == Qt::Key_Down;
}

bool isPreviousKey(const QKeyEvent* key)
{
    // Shift+Tab arrives as Backtab with Shift still set, so the modifiers are tested for the Up
    // key only.
    return key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Up && key->modifiers() == Qt::NoModifier);
}

// Ends the edit of the looked-up animal: what a refused save copied into it is kept; a record nothing was
// copied into is only let go, so that a rule refusing an older animal as it stands never holds the window.
void leaveAnimal(Dataset& animal)
{
    if (!animal.editing())
        return;
    const RecordPtr record = animal.currentRecord();
    const int stored = int(animal.store()->fields().size());
    // The buffer can be longer than the stored fields, so only its stored part is compared with
    // the record. Equal values mean nothing was copied in and the edit is cancelled; otherwise,
    // and for a record that is not in plain edit state, it is posted. That post can be refused
    // with an exception, which the callers have to expect.
    if (record && animal.state() == DatasetState::Edit && animal.buffer().mid(0, stored) == record->values)
        animal.cancel();
    else
        animal.post();
}

} // namespace

// The value cells' editor: each keystroke reaches the window's hook, and the keys that move on go to the next
// value cell instead of the fixed columns.
class PointCellDelegate : public QStyledItemDelegate
{
public:
    explicit PointCellDelegate(TPointForm* form) : QStyledItemDelegate(form), m_form(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int row = index.row();
        TPointForm* form = m_form;
        // From here values() takes this row from m_liveText, because the cell keeps its old text
        // until the editor is committed.
        form->m_editor = editor;
        form->m_liveRow = row;
        form->m_liveText = index.data().toString();
        // textEdited reports only what the user types. The corrections setEditorText makes with
        // setText do not come back here, so there is no loop.
        QObject::connect(editor, &QLineEdit::textEdited, form,
                         [form, row](const QString& text) { form->StringGrid1SetEditText(row, text); });
        // Closed by the view itself (the cursor moved elsewhere), the editor goes without the delegate's signal.
        QObject::connect(editor, &QObject::destroyed, form, [form, editor] {
            // Views delete their editors later, so a new editor can be registered before the old
            // one is gone. The test keeps the old one from wiping the new one's state; the pointer
            // is only compared, not followed.
            if (form->m_editor == editor) {
                form->m_editor = nullptr;
                form->m_liveRow = -1;
                form->UpdateTotal(false);
            }
        });
        Q_UNUSED(option);
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int step = isNextKey(key) ? 1 : isPreviousKey(key) ? -1 : 0;
            if (step != 0) {
                // Read before closing, because the form's closeEditor handler sets m_liveRow to
                // -1.
                const int row = m_form->m_liveRow;
                // Commit comes first: it writes the text into the cell, and closing drops whatever
                // has not been committed.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // Going back from row 0 stays on row 0; going on from the last row leads to the
                // judge's total. Returning true keeps the base class from handling Tab by its own
                // rule.
                m_form->goToValueRow(std::max(0, row + step));
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TPointForm* m_form;
};

TPointForm::TPointForm(QWidget* parent) : WorkWindow(parent)
{
    setObjectName(QStringLiteral("PointForm"));
    setWindowTitle(QStringLiteral("Point indtastning"));
    // A long scheme needs room: the window can be made larger, or maximised, like the other work windows.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    // A stray Esc must never throw away a card half typed; it only leaves a cell's editor.
    setEscapeCloses(false);
    // ClearEntry and the focus call below use the widgets made here, so this has to run first.
    buildControls();
    ClearEntry();
    Edit1->setFocus();
    // The look-ups by key build their in-memory indexes on first use: built here, the first card typed is as
    // quick as the others.
    TdmMain& dm = *dmMain;
    for (Dataset* ds : {&dm.cdsDyr, &dm.cdsUdstiller, &dm.cdsRacer, &dm.cdsVarlist})
        ds->lookup(Col::Uniquekey, QVariant());
    dm.cdsPoint.lookup(QStringLiteral("Katalognr"), QVariant());
}

TPointForm::~TPointForm() = default;

void TPointForm::buildControls()
{
    TdmMain& dm = *dmMain;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Point indtastning")));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 4, 12, 4);
    outer->addLayout(body, 1);
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    body->addLayout(left, 1);
    body->addSpacing(16);
    body->addLayout(right);

    const auto label = [this](const QString& text, QWidget* buddy = nullptr) {
        auto* l = new QLabel(text, this);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    const auto value = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(160);
        return l;
    };

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(90);
    Edit1->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("Find"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Otherwise Enter in another field could press this button. The event filter makes it the
    // default button only while Edit1 has the focus.
    Button1->setAutoDefault(false);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(Edit1);
    numberRow->addWidget(Button1);
    numberRow->addStretch(1);
    left->addWidget(label(QStringLiteral("&Katalognr. :"), Edit1), 0, 0);
    left->addLayout(numberRow, 0, 1);

    lblNavn = value("lblNavn");
    lblRace = value("lblRace");
    lblFarve = value("lblFarve");
    lblKoen = value("lblKoen");
    lblVenstreoere = value("lblVenstreoere");
    lblKatalognr = value("lblKatalognr");
    lblAlder = value("lblAlder");
    int row = 1;
    for (const auto& [caption, shown] : {std::pair{QStringLiteral("Udstiller :"), lblNavn},
                                         {QStringLiteral("Race :"), lblRace},
                                         {QStringLiteral("Farve :"), lblFarve},
                                         {QStringLiteral("Køn :"), lblKoen},
                                         {QStringLiteral("Venstre øre :"), lblVenstreoere},
                                         {QStringLiteral("Katalognr :"), lblKatalognr},
                                         {QStringLiteral("Alder :"), lblAlder}}) {
        left->addWidget(label(caption), row, 0);
        left->addWidget(shown, row++, 1);
    }

    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Selecting a cell does not open an editor, so the moving keys reach the window's event filter
    // until typing starts.
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    m_delegate = new PointCellDelegate(this);
    // Set before the form connects to closeEditor: Qt calls slots in the order of connection, so
    // the view has finished with the editor when the form adds up the cells.
    StringGrid1->setItemDelegateForColumn(kValueColumn, m_delegate);
    // After the view has taken or dropped the text: the cell holds what counts from now on.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        m_editor = nullptr;
        m_liveRow = -1;
        UpdateTotal(false);
    });
    StringGrid1->installEventFilter(this);
    StringGrid1->setMinimumHeight(240);
    lblPointskala = label(QStringLiteral("&Pointskala"), StringGrid1);
    left->addWidget(lblPointskala, row++, 0, 1, 2);
    left->addWidget(StringGrid1, row++, 0, 1, 2);
    left->setRowStretch(row - 1, 1);
    // Setting the cell raises this signal once more with the value column, which ends it. Row -1,
    // reported when the rows are removed, is left alone.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        // The fixed columns are never the cursor's place.
        if (r >= 0 && c != kValueColumn)
            StringGrid1->setCurrentCell(r, kValueColumn);
    });

    lbTotalPoints = new QLabel(this);
    lbTotalPoints->setObjectName(QStringLiteral("lbTotalPoints"));
    edIalt = new QLineEdit(this);
    edIalt->setObjectName(QStringLiteral("edIalt"));
    edIalt->setMaximumWidth(70);
    edIalt->setToolTip(QStringLiteral("Dommerens sammentælling"));
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(lbTotalPoints);
    totalRow->addStretch(1);
    totalRow->addWidget(edIalt);
    left->addLayout(totalRow, row++, 0, 1, 2);

    cbxIM = new QCheckBox(QStringLiteral("Ikke &mødt"), this);
    cbxIM->setObjectName(QStringLiteral("cbxIM"));
    cbxTilsalg = new QCheckBox(QStringLiteral("&Til salg"), this);
    cbxTilsalg->setObjectName(QStringLiteral("cbxTilsalg"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Label9 = label(QStringLiteral("&Salgspris :"), Edit3);
    Label9->setObjectName(QStringLiteral("Label9"));
    edPlacering = new QLineEdit(this);
    edPlacering->setObjectName(QStringLiteral("edPlacering"));
    lblPlacering = label(QStringLiteral("&Placering :"), edPlacering);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    lblDato = label(QStringLiteral("&Dato for bedømmelsen :"), DateTimePicker1);
    wwDBLookupCombo1 =
        new Entries::LookupCombo(&dm.cdsDommere, Col::Uniquekey, QStringLiteral("Navn"), QString(), this);
    wwDBLookupCombo1->setObjectName(QStringLiteral("wwDBLookupCombo1"));
    lblDommer = label(QStringLiteral("&Dommer :"), wwDBLookupCombo1);
    // A mnemonic's shortcut event goes to the label and not to its buddy, so it is the labels that
    // are watched.
    lblDato->installEventFilter(this);
    lblDommer->installEventFilter(this);
    Button2 = new QPushButton(QStringLiteral("&Gem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    int r = 0;
    right->addWidget(cbxIM, r++, 0, 1, 2);
    right->addWidget(cbxTilsalg, r++, 0, 1, 2);
    right->addWidget(Label9, r, 0);
    right->addWidget(Edit3, r++, 1);
    right->addWidget(lblPlacering, r, 0);
    right->addWidget(edPlacering, r++, 1);
    right->addWidget(label(QStringLiteral("&Højre øre nr. :"), Edit2), r, 0);
    right->addWidget(Edit2, r++, 1);
    right->addWidget(lblDato, r, 0);
    right->addWidget(DateTimePicker1, r++, 1);
    right->addWidget(lblDommer, r, 0);
    right->addWidget(wwDBLookupCombo1, r++, 1);
    right->setRowStretch(r++, 1);
    right->addWidget(Button2, r, 1, Qt::AlignRight);

    // Each widget is chained to the one before it, so this list is the tab order from the number
    // box to the save button.
    QWidget* order[] = {Edit1,       Button1, StringGrid1,     edIalt,           cbxIM,  cbxTilsalg, Edit3,
                        edPlacering, Edit2,   DateTimePicker1, wwDBLookupCombo1, Button2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Both clicks run guarded because they can end in an exception, which must not travel through
    // Qt's event loop.
    connect(Button1, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { Button2Click(); }); });
    connect(cbxTilsalg, &QCheckBox::toggled, this, [this] { cbxTilsalgClick(); });
    // Only typing ticks the box; the price that lookUp fills in does not, so the animal's own
    // Tilsalg value stands.
    connect(Edit3, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.isEmpty() && cbxTilsalg->isEnabled())
            cbxTilsalg->setChecked(true);
    });
    resize(720, 560);
}

QList<Dataset*> TPointForm::editedDatasets() const { return {&dmMain->cdsDyrList}; }

void TPointForm::done(int result)
{
    // The animal's fields are kept; a card that was not saved is given up, so that only a card that passed
    // the checks is ever stored.
    if (dmMain && !Gui::runGuarded([] { leaveAnimal(dmMain->cdsDyrList); }))
        return;
    // This comes after the animal: if its save is refused, the window stays open and the card is
    // still in edit.
    if (dmMain && dmMain->cdsPoint.editing())
        dmMain->cdsPoint.cancel();
    WorkWindow::done(result);
}

bool TPointForm::eventFilter(QObject* watched, QEvent* event)
{
    // "&Dato for bedømmelsen :" and "&Dommer :" share Alt+D. The office types the number and the card and then
    // names the judge, so the key reaches the judge first and the date next, whichever label it is handed to.
    if ((watched == lblDato || watched == lblDommer) && event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        // The focus can be on a widget inside the combo box, such as its edit field, so
        // descendants count as the judge too.
        const QWidget* focus = QApplication::focusWidget();
        const bool onJudge = focus && (focus == wwDBLookupCombo1 || wwDBLookupCombo1->isAncestorOf(focus));
        QWidget* target = onJudge ? static_cast<QWidget*>(DateTimePicker1) : wwDBLookupCombo1;
        if (target->isEnabled())
            target->setFocus(Qt::ShortcutFocusReason);
        // Taken even when the target is disabled, so that Qt does not go on to treat the ambiguous
        // key in its own way.
        return true;
    }
    if (watched == Edit1) {
        // Enter finds only while the number box has the focus; elsewhere it moves on.
        if (event->type() == QEvent::FocusIn)
            Button1->setDefault(true);
        else if (event->type() == QEvent::FocusOut)
            Button1->setDefault(false);
    } else if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        // While a cell is being typed into, its editor has the keys; here the cursor stands on a cell.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Without a current cell this is -1, so a moving-on key goes to row 0.
        const int row = StringGrid1->currentRow();
        if (isNextKey(key)) {
            goToValueRow(row + 1);
            return true;
        }
        // On row 0 there is no value cell above, so the key is passed on to the base class.
        if (isPreviousKey(key) && row > 0) {
            goToValueRow(row - 1);
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void TPointForm::showEveryRow()
{
    // Every row of the card in sight, as far as the screen allows: a row scrolled away is a row not typed.
    int needed = 2 * StringGrid1->frameWidth();
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        needed += StringGrid1->rowHeight(r);
    const int missing = needed - StringGrid1->viewport()->height();
    // The window only grows, and not before it is on the screen.
    if (missing <= 0 || !isVisible())
        return;
    const QScreen* where = screen();
    const int room = where ? where->availableGeometry().height() - frameGeometry().height() : missing;
    // The screen limits the growth. If the rows need 362 pixels and the viewport has 240, 122 are
    // missing; with 80 pixels of room the window grows by 80 and the grid scrolls for the rest.
    if (room > 0)
        resize(width(), height() + std::min(missing, room));
}

void TPointForm::goToValueRow(int row)
{
    // Past the last row, or with no rows at all, the cursor goes to the judge's total, selected so
    // that typing replaces it.
    if (row >= StringGrid1->rowCount()) {
        edIalt->setFocus(Qt::TabFocusReason);
        edIalt->selectAll();
        return;
    }
    StringGrid1->setFocus(Qt::OtherFocusReason);
    StringGrid1->setCurrentCell(std::max(0, row), kValueColumn);
}

// ---------------------------------------------------------------------------------------------------- states

void TPointForm::ClearEntry()
{
    // Brings the form to the state of no animal. It is used at start, before each lookup, after a
    // refused number and after a save. Edit1 is left as it is, so a refused number can still be
    // corrected, and saving stays disabled until lookUp has filled the form.
    TdmMain& dm = *dmMain;
    Button2->setEnabled(false);
    // Set before the rows go, so that the editor's destroyed handler finds it is no longer the
    // current one and leaves the state alone.
    m_editor = nullptr; // removing the rows closes it
    StringGrid1->setRowCount(0);
    StringGrid1->hide();
    m_layout = ScoreLayout();
    m_liveRow = -1;
    for (QLineEdit* e : {Edit2, Edit3, edPlacering, edIalt})
        e->clear();
    for (QLabel* l : {lblNavn, lblRace, lblFarve, lblKoen, lblVenstreoere, lblKatalognr, lblAlder})
        l->clear();
    cbxTilsalg->setChecked(false);
    cbxTilsalg->setEnabled(false);
    // Starts ticked and locked. lookUp sets it from the animal's IkkeMoedt, and typing a value
    // above 0 unticks it.
    cbxIM->setChecked(true);
    cbxIM->setEnabled(false);
    Edit3->hide();
    Label9->hide();
    Edit2->setEnabled(false);
    edPlacering->setEnabled(false);
    lblPlacering->setEnabled(false);
    // Needs the empty grid and the reset layout above; the label then shows a total of 0.
    UpdateTotal(false);
    wwDBLookupCombo1->setCurrentIndex(-1);
    // FraDato of the current cdsSkue record is the date offered for a new card; lookUp replaces it
    // only when a card exists. With the dataset closed or empty the invalid value leads to today's
    // date.
    const QVariant from =
        dm.cdsSkue.active() && !dm.cdsSkue.isEmpty() ? dm.cdsSkue.field(Col::Skue::FraDato).value() : QVariant();
    DateTimePicker1->setDate(usableDateOr(from, QDate::currentDate()));
}

void TPointForm::AddScoreRow(const QString& label, const QString& maximum)
{
    // Fills the last row and then adds an empty one, so the grid must have at least one row before
    // the first call. For the four rows of a D card the count goes from 1 to 5, and lookUp takes
    // the spare one away.
    const int row = StringGrid1->rowCount() - 1;
    const auto fixed = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QPalette().brush(QPalette::Button));
        return item;
    };
    StringGrid1->setItem(row, kLabelColumn, fixed(label));
    StringGrid1->setItem(row, kMaximumColumn, fixed(maximum));
    // The item is made even though it is empty, because lookUp sets its text without testing for
    // null. The grid owns the items it is given.
    auto* value = new QTableWidgetItem(QString());
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    StringGrid1->setItem(row, kValueColumn, value);
    StringGrid1->setRowCount(row + 2);
}

QStringList TPointForm::values() const
{
    // The position in the list is the grid row, which is also the row in m_layout. The row being
    // typed into gives the live text, and a row without an item gives an empty string.
    QStringList result;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        const QTableWidgetItem* item = StringGrid1->item(r, kValueColumn);
        result << (r == m_liveRow && m_editor ? m_liveText : item ? item->text() : QString());
    }
    return result;
}

void TPointForm::UpdateTotal(bool fillBox)
{
    // RunningTotal stops at the first value that reads as 0, so the label stays at 0 until each
    // category has points.
    const double total = RunningTotal(values());
    lbTotalPoints->setText(TotalLabelText(total));
    // Only lookUp asks for this. Typing must not change the box, since it holds the judge's own
    // sum that the save compares with.
    if (fillBox)
        edIalt->setText(SysUtils::FormatDanishFloat(0, 1, total));
}

void TPointForm::StringGrid1SetEditText(int row, const QString& text)
{
    // The live text is set before the total is worked out, because values() reads it from there.
    m_liveRow = row;
    m_liveText = text;
    UpdateTotal(false);
    const double v = SysUtils::ParseDanishFloat(text);
    // Points above 0 mean the animal was there, so the mark for not having turned up is taken
    // away.
    if (cbxIM->isChecked() && v > 0)
        cbxIM->setChecked(false);
    const QTableWidgetItem* maxItem = StringGrid1->item(row, kMaximumColumn);
    // With a maximum of "20", typing "2" passes and the following "5" makes 25, which is replaced
    // by "20". A value below zero becomes "0".
    const QString maximum = maxItem ? maxItem->text() : QString();
    // Checked on every keystroke, so a value above the row's maximum never stands in the cell.
    if (v > SysUtils::ParseDanishFloat(maximum))
        setEditorText(maximum);
    else if (v < 0)
        setEditorText(QStringLiteral("0"));
}

void TPointForm::setEditorText(const QString& text)
{
    if (m_editor)
        m_editor->setText(text);
    else if (QTableWidgetItem* item = StringGrid1->item(m_liveRow, kValueColumn))
        item->setText(text);
    // setText on the editor sends no textEdited, so the live text has to be set here too, or
    // values() would go on counting the refused one.
    m_liveText = text;
    UpdateTotal(false);
}

void TPointForm::commitEditor()
{
    if (!m_editor)
        return;
    // A local copy, because the closeEditor handler sets m_editor to null. Commit comes before
    // close so that the typed text reaches the cell.
    QLineEdit* editor = m_editor;
    emit m_delegate->commitData(editor);
    emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TPointForm::cbxTilsalgClick()
{
    // lookUp calls this directly as well as through the signal: setChecked sends nothing when the
    // state does not change, and the price field must still follow it.
    Edit3->setVisible(cbxTilsalg->isChecked());
    Label9->setVisible(cbxTilsalg->isChecked());
}

// ---------------------------------------------------------------------------------------------------- lookup

void TPointForm::leaveLookup()
{
    // What the previous lookup left unsaved: the animal's fields are kept as closing keeps them, the card is
    // given up. Stored by the refresh instead, a refused card's values would land under the old total, and an
    // empty appended row would count as judged.
    TdmMain& dm = *dmMain;
    // The card is given up before the animal is posted, so no unsaved card is in edit while that
    // post runs.
    if (dm.cdsPoint.editing())
        dm.cdsPoint.cancel();
    leaveAnimal(dm.cdsDyrList);
}

void TPointForm::refuseNumber(const QString& message)
{
    // The message comes first, while the form still shows what was typed. The number stays in the
    // box, selected, so the next one can be typed straight over it.
    ShowInformationMessage(message);
    ClearEntry();
    Edit1->setFocus();
    Edit1->selectAll();
}

void TPointForm::Button1Click()
{
    // An empty number box does nothing, and a card already on the screen stays in edit.
    if (Edit1->text().isEmpty())
        return;
    // The order matters: the old records must be out of edit before lookUp rereads and moves the
    // same datasets, and the form is emptied before it is filled again.
    leaveLookup();
    ClearEntry();
    if (!lookUp(SysUtils::ParseIntLenient(Edit1->text()))) {
        if (!Edit1->hasFocus()) {
            Edit1->setFocus();
            Edit1->selectAll();
        }
    }
}

// Works in two halves. The first checks the number, the class, the breed, the variety and the
// scheme; a refusal there goes through refuseNumber and returns false with an empty form and
// neither record put in edit. The second fills the controls and opens both records for editing. A
// missing variety is only reported, and the lookup goes on.
bool TPointForm::lookUp(int katalognr)
{
    TdmMain& dm = *dmMain;
    Dataset& animals = dm.cdsDyrList;
    Dataset& points = dm.cdsPoint;
    // A catalogue number is 16 bits wide: anything else is no animal's.
    const bool possible = katalognr >= -32768 && katalognr <= 32767;
    // A number outside the range skips the rereads and, by the short circuit below, the key search
    // as well.
    if (possible) {
        rereadAnimalsNumbered(dm, katalognr);
        rereadRowsWhere(dm, points, QStringLiteral("Katalognr"), katalognr);
    }
    // findKey also moves the dataset to the animal found; the field reads below depend on that
    // position.
    if (!possible || !animals.findKey({katalognr})) {
        refuseNumber(QStringLiteral("Fejl. Katalognr. blev ikket fundet i databasen."));
        return false;
    }
    const QString klasse = animals.field(QStringLiteral("Klasse")).asString();
    if (!ClassIsJudged(klasse)) {
        refuseNumber(ClassNotJudgedText());
        return false;
    }
    const QVariant exhibitorKey = animals.field(QStringLiteral("UdstillerUQ")).value();
    rereadRowsWhere(dm, dm.cdsUdstiller, Col::Uniquekey, exhibitorKey);

    Dataset& breeds = dm.cdsRaceSrch;
    const RecordPtr breed = breeds.lookup(Col::Uniquekey, animals.field(QStringLiteral("RaceUQ")).value());
    // A breed that has no row in the view cannot be moved to, so it is refused like one that was
    // not found.
    const int breedRow = breed ? breeds.rowOf(breed) : -1;
    if (breedRow < 0) {
        refuseNumber(QStringLiteral("Fejl. Racen blev ikke fundet!"));
        return false;
    }
    breeds.moveTo(breedRow); // its variants and schemes follow as details

    const QVariant variantKey = animals.field(QStringLiteral("Variant")).value();
    bool variantOfBreed = false;
    const int variantUQ = dm.cdsVarSrch.fieldIndex(QStringLiteral("VariantUQ"));
    // Only the variants of the breed moved to are searched, so this tells whether the variant
    // belongs to the breed. The look-up in cdsVarlist further down tells whether it exists at all.
    // The two can fail separately, and each has its own message.
    for (int r = 0; r < dm.cdsVarSrch.recordCount() && !variantOfBreed; ++r)
        variantOfBreed = variantKey.isValid() && dm.cdsVarSrch.value(r, variantUQ).toString() == variantKey.toString();
    if (!variantOfBreed)
        ShowInformationMessage(QStringLiteral("Fejl2. Varianten blev ikke fundet!"));
    const RecordPtr variety = variantKey.isValid() ? dm.cdsVarlist.lookup(Col::Uniquekey, variantKey) : nullptr;
    if (!variety)
        ShowInformationMessage(QStringLiteral("Fejl3. Varianten blev ikke fundet!"));

    const QString race = breeds.field(QStringLiteral("Race")).asString();
    // Declared outside the block because the layout is built from a pointer into this list after
    // the block has ended.
    QVector<PointScheme> schemes;
    SchemeMatch match;
    if (ClassNeedsScheme(klasse)) {
        schemes = PointSchemesInView(dm.cdsRacePointSrch);
        // Only an empty list of schemes is refused. When none fits the colour, FindPointScheme
        // gives the breed's first one.
        match = FindPointScheme(schemes, variety ? ColourKindsFromRecord(dm.cdsVarlist, *variety) : ColourKinds());
        if (match.choice == SchemeChoice::None) {
            refuseNumber(NoPointSchemeText());
            return false;
        }
    }
    // D and K skip the search for a scheme, and a null pointer is accepted for them.
    const std::optional<ScoreLayout> layout =
        BuildScoreLayout({klasse, race, animals.field(QStringLiteral("Andreklasser")).asString()},
                         match.index >= 0 ? &schemes[match.index] : nullptr);
    if (!layout) {
        refuseNumber(NoPointSchemeText());
        return false;
    }

    // The animal.
    const RecordPtr exhibitor = dm.cdsUdstilSrch.lookup(Col::Uniquekey, exhibitorKey);
    if (exhibitor && exhibitorKey.isValid())
        lblNavn->setText(dm.cdsUdstilSrch.valueOf(*exhibitor, dm.cdsUdstilSrch.fieldIndex("Efternavn")).toString() +
                         QStringLiteral(", ") +
                         dm.cdsUdstilSrch.valueOf(*exhibitor, dm.cdsUdstilSrch.fieldIndex("Fornavn")).toString());
    lblRace->setText(race);
    lblFarve->setText(variety ? dm.cdsVarlist.valueOf(*variety, dm.cdsVarlist.fieldIndex("Variant")).toString()
                              : QString());
    lblKoen->setText(animals.field(QStringLiteral("Koen")).displayText());
    lblVenstreoere->setText(animals.field(QStringLiteral("Venstreoere")).displayText());
    lblKatalognr->setText(animals.field(QStringLiteral("Katalognr")).displayText());
    lblAlder->setText(animals.field(QStringLiteral("Foeddato")).displayText());
    const bool forSale = animals.field(QStringLiteral("Tilsalg")).asBoolean();
    Edit3->setText(animals.field(QStringLiteral("Salgspris")).editText());
    Edit2->setText(animals.field(QStringLiteral("Hojreoere")).asString());
    Edit2->setEnabled(true);
    cbxTilsalg->setChecked(forSale);
    cbxTilsalg->setEnabled(true);
    cbxTilsalgClick();
    cbxIM->setChecked(animals.field(QStringLiteral("IkkeMoedt")).asBoolean());
    cbxIM->setEnabled(true);
    const bool pet = klasse == QLatin1String("Q");
    // The placing can be typed for class Q only. Button2Click writes Placering only while the box
    // is enabled, so the other classes keep what they have stored.
    edPlacering->setEnabled(pet);
    lblPlacering->setEnabled(pet);
    if (pet)
        edPlacering->setText(animals.field(QStringLiteral("Placering")).displayText());

    // The score rows: the builder leaves one spare row at the end.
    m_layout = *layout;
    StringGrid1->setRowCount(1);
    for (const ScoreRow& row : m_layout.rows)
        AddScoreRow(row.label, row.maximum);
    StringGrid1->setRowCount(StringGrid1->rowCount() - 1);
    StringGrid1->show();
    Button2->setEnabled(true);

    // Also moves the card's dataset to the record that is read below and edited at the end.
    const bool hasCard = points.findKey({katalognr});
    if (hasCard) {
        // LoadScore gives one text per row of m_layout, and the grid was built from the same rows,
        // so each index has its cell.
        const QStringList stored = LoadScore(points, m_layout);
        for (int r = 0; r < stored.size(); ++r)
            StringGrid1->item(r, kValueColumn)->setText(stored[r]);
        // The price on the animal goes first; the one on the card is used only when the animal has
        // none.
        if (Edit3->text().isEmpty())
            Edit3->setText(points.field(QStringLiteral("Salgspris")).editText());
        // A stored card without a usable date gets today's. Without a card the date set by
        // ClearEntry stays.
        DateTimePicker1->setDate(usableDateOr(points.field(QStringLiteral("Dato")).value(), QDate::currentDate()));
        wwDBLookupCombo1->selectKey(points.field(QStringLiteral("Dommer")).asString());
    }

    StringGrid1->setColumnWidth(kLabelColumn, 184);
    StringGrid1->setColumnWidth(kMaximumColumn, 36);
    // Room for a value with two decimals ("12,25") and the cell's margins, in whatever font the desktop gives.
    StringGrid1->setColumnWidth(kValueColumn,
                                std::max(40, StringGrid1->fontMetrics().horizontalAdvance(QStringLiteral("12,25")) +
                                                 3 * StringGrid1->fontMetrics().averageCharWidth()));
    // Needs the rows in place and the grid shown, since it measures their heights against the
    // viewport.
    showEveryRow();
    // Fills the judge's box with the sum of the loaded values, so a stored card that is saved
    // again unchanged agrees with its own total.
    UpdateTotal(true);
    if (StringGrid1->isEnabled() && StringGrid1->isVisible() && StringGrid1->rowCount() > 0)
        goToValueRow(0);
    else
        Edit1->setFocus();

    // Editing starts last, after the checks that can refuse the number. A new card gets its
    // catalogue number here and exists only as an unsaved row until Button2Click posts it.
    animals.edit();
    if (hasCard) {
        points.edit();
    } else {
        points.append();
        points.field(QStringLiteral("Katalognr")).setValue(katalognr);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------- save

void TPointForm::Button2Click()
{
    TdmMain& dm = *dmMain;
    Dataset& animal = dm.cdsDyrList;
    Dataset& point = dm.cdsPoint;
    // The button's shortcut can come while a cell is still open, so the typed text is put into the
    // grid before the values are read.
    commitEditor();
    // Without a completed lookup there is nothing to store and the click ends quietly.
    if (!animal.editing() || !point.editing())
        return;

    // An empty box is not copied, so the stored value stays.
    if (Edit2->isEnabled() && !Edit2->text().isEmpty())
        animal.field(QStringLiteral("Hojreoere")).setValue(Edit2->text());
    animal.field(QStringLiteral("Tilsalg")).setBoolean(cbxTilsalg->isChecked());
    animal.field(QStringLiteral("IkkeMoedt")).setBoolean(cbxIM->isChecked());
    // Written as the opposite of IkkeMoedt in the same step, so the two fields cannot disagree
    // after a save.
    animal.field(QStringLiteral("Ankommet")).setBoolean(!cbxIM->isChecked());
    animal.field(QStringLiteral("Salgspris")).setText(Edit3->text());
    if (edPlacering->isEnabled()) {
        const int placing = SysUtils::ParseIntLenient(edPlacering->text());
        // Anything below 1 counts as no placing and empties the field instead of storing 0.
        if (placing < 1)
            animal.field(QStringLiteral("Placering")).clear();
        else
            animal.field(QStringLiteral("Placering")).setValue(placing);
    }

    // The animal's fields have been copied by now. If the score is refused below, they stay in the
    // open record and are kept by leaveAnimal when the user closes the window or looks up another
    // number.
    const QStringList cells = values();
    try {
        StoreScore(point, m_layout, cells);
    } catch (const Error& e) {
        // A value that is no number: the card stays as typed, both records stay in edit.
        ShowInformationMessage(e.message());
        // The message names the row by its label: the cursor goes to that cell, to be put right.
        int bad = 0;
        for (int r = 0; r < m_layout.rows.size(); ++r) {
            // The quotes belong to the search: with them "Farve" is not found in a message about
            // "Farve og tegning". If no label matches, the cursor goes to the first row.
            if (e.message().contains(QLatin1Char('"') + m_layout.rows[r].label + QLatin1Char('"'))) {
                bad = r;
                break;
            }
        }
        goToValueRow(bad);
        return;
    }
    // Checked after the values were copied into the card, which is still unposted; a later attempt
    // clears and copies them again. A category at zero makes the total 0, and such a card agrees
    // only when the judge's box reads 0 too.
    const ScoreVerdict verdict = CheckScore(cells, edIalt->text());
    // A differing sum sends the cursor to the judge's box, while the other refusals concern the
    // cells and lead back to the grid.
    if (verdict.refusal == ScoreRefusal::DiffersFromJudge) {
        ShowInformationMessage(ScoreRefusalText(verdict));
        edIalt->setFocus();
        edIalt->selectAll();
        return;
    }
    if (!verdict.accepted()) {
        ShowInformationMessage(ScoreRefusalText(verdict));
        // A verdict that names no row, such as a sum above 100, leads to the first one.
        goToValueRow(verdict.row >= 0 ? verdict.row : 0);
        return;
    }

    // The total rounded to one decimal that passed the check is stored, not the text of the label.
    point.field(QStringLiteral("Samlet")).setValue(verdict.total);
    point.field(QStringLiteral("Salgspris")).setText(Edit3->text());
    point.field(QStringLiteral("Dato")).setValue(DateTimePicker1->date());
    const QString judge = wwDBLookupCombo1->currentKey();
    // No chosen judge is stored as an invalid value rather than as an empty key.
    point.field(QStringLiteral("Dommer")).setValue(judge.isEmpty() ? QVariant() : QVariant(judge));
    // The card is posted before the animal, and the form is emptied only after both. If a post
    // throws, what was typed is still on the screen.
    point.post();
    animal.post();
    // Ready for the next animal: the number box is empty and has the focus, which also makes Find
    // the default button again.
    Edit1->clear();
    Edit1->setFocus();
    ClearEntry();
}
