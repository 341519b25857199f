#include "prizes/frmPokal.h"

#include "common/Errors.h"
#include "data/dmMainDb.h"
#include "entries/EntryUi.h"
#include "entries/LookupCombo.h"
#include "widgets/DatasetTableView.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <iterator>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Entries::LookupCombo;
using Gobelinox::Widgets::NavigatorBar;

namespace {
const QString kRaceUQ = QStringLiteral("RaceUQ");
const QString kVariantUQ = QStringLiteral("VariantUQ");
const QString kUniquekey = QStringLiteral("Uniquekey");

struct GridColumn
{
    const char* field;
    int characters; // room for this many average characters
};
// The grid's columns in their order.
constexpr GridColumn kColumns[] = {{"Sortering", 9}, {"PokalNavn", 34}, {"Katalognumre", 20}, {"Vinder", 36},
                                   {"RaceUQ", 24},   {"VariantUQ", 24}, {"Koen", 7},          {"Point", 9}};

QStringList columnFields()
{
    QStringList fields;
    for (const GridColumn& c : kColumns)
        fields << QString::fromLatin1(c.field);
    return fields;
}
} // namespace

// Cell editors of the trophy grid: the breed and variant columns choose from their look-up lists, the others are
// typed. Whatever editor opens, the row is put into edit first, so that the variant list already follows the
// row's breed when it is filled.
class PokalDelegate : public QStyledItemDelegate
{
public:
    explicit PokalDelegate(TPokalForm* form) : QStyledItemDelegate(form), m_form(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!Gui::runGuarded([this] { m_form->startEdit(); }))
            return nullptr;
        if (m_form->isVariantColumn(index.column())) {
            if (m_form->m_variantReadOnly)
                return nullptr;
            auto* combo = new LookupCombo(m_form->m_variants, kVariantUQ, QStringLiteral("Variant"),
                                          QStringLiteral("Sortering"), parent);
            combo->setObjectName(QStringLiteral("edVariantLookup"));
            return combo;
        }
        if (m_form->isLookupColumn(index.column())) {
            auto* combo = new LookupCombo(m_form->m_breeds, kUniquekey, QStringLiteral("Race"),
                                          QStringLiteral("Sortering"), parent);
            combo->setObjectName(QStringLiteral("edRaceLookup"));
            return combo;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<LookupCombo*>(editor))
            combo->selectKey(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<LookupCombo*>(editor)) {
            const QString key = combo->currentKey();
            m_accepted = model->setData(index, key.isEmpty() ? QVariant() : QVariant(key), Qt::EditRole);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_accepted = model->setData(index, line->text(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
            m_accepted = true;
        }
    }

    // Whether the last value handed to the row was taken; a refused one has already shown its message.
    bool accepted() const { return m_accepted; }

private:
    TPokalForm* m_form;
    mutable bool m_accepted = true;
};

TPokalForm::TPokalForm(TdmMain& dm, QWidget* parent) : WorkWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("PokalForm"));
    setWindowTitle(QStringLiteral("Pokaler"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    // The window's own look-up copies, so that choosing in them moves no cursor another window relies on.
    m_breeds = new Dataset(QStringLiteral("cdsRacePokal"), this);
    m_breeds->cloneCursor(&dm.cdsRacer);
    m_breeds->open();
    m_breeds->setOrder({QStringLiteral("GruppeUQ"), QStringLiteral("Sortering"), QStringLiteral("Race")});
    m_variants = new Dataset(QStringLiteral("cdsVariantPokal"), this);
    m_variants->cloneCursor(&dm.cdsVariant);
    m_variants->open();
    m_variants->setOrder({kVariantUQ});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Pokal indtastning")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 9);
    outer->addLayout(body, 1);

    auto* top = new QHBoxLayout;
    navTop = new NavigatorBar(this);
    navTop->setObjectName(QStringLiteral("navTop"));
    navTop->setVisibleButtons({NavigatorBar::First, NavigatorBar::Prior, NavigatorBar::Next, NavigatorBar::Last,
                               NavigatorBar::Insert, NavigatorBar::Delete, NavigatorBar::Post, NavigatorBar::Cancel});
    btnSlet = Entries::makeGridButton(this, "btnSlet", QStringLiteral("Slet"));
    btnSlet->setToolTip(NavigatorBar::hint(NavigatorBar::Delete));
    btnOpret = Entries::makeGridButton(this, "btnOpret", QStringLiteral("&Opret post"));
    btnGem = Entries::makeGridButton(this, "btnGem", QStringLiteral("&Gem"));
    top->addWidget(navTop);
    top->addWidget(btnSlet);
    top->addStretch(1);
    top->addWidget(btnOpret);
    top->addWidget(btnGem);
    body->addLayout(top);

    buildGrid();
    body->addWidget(grdPokal, 1);

    navBottom = new NavigatorBar(this);
    navBottom->setObjectName(QStringLiteral("navBottom"));
    navBottom->setVisibleButtons({NavigatorBar::First, NavigatorBar::Prior, NavigatorBar::Next, NavigatorBar::Last,
                                  NavigatorBar::Insert, NavigatorBar::Edit, NavigatorBar::Post, NavigatorBar::Cancel});
    body->addWidget(navBottom);
    Dataset& trophies = dm.cdsPokal;
    navTop->setDataset(&trophies);
    navBottom->setDataset(&trophies);
    navTop->setView(grdPokal);
    navBottom->setView(grdPokal);

    const auto click = [this](QPushButton* b, void (TPokalForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Gui::runGuarded([this, handler] { (this->*handler)(); }); });
    };
    click(btnOpret, &TPokalForm::btnOpretClick);
    click(btnGem, &TPokalForm::btnGemClick);
    click(btnSlet, &TPokalForm::btnSletClick);
    connect(&trophies, &Dataset::stateChanged, this, &TPokalForm::dsPokalStateChange);
    connect(&trophies, &Dataset::currentChanged, this, &TPokalForm::dsPokalStateChange);
    connect(&trophies, &Dataset::modelReset, this, &TPokalForm::dsPokalStateChange);
    connect(&trophies, &Dataset::rowInserted, this, &TPokalForm::dsPokalStateChange);
    connect(&trophies, &Dataset::rowRemoved, this, &TPokalForm::dsPokalStateChange);
    // A breed chosen in the grid or filled in from the catalogue numbers.
    connect(grdPokal->datasetModel(), &QAbstractItemModel::dataChanged, this, &TPokalForm::followBreed);
    m_updater = trophies.addRecordUpdater([this] { commitOpenEditor(); });
    dsPokalStateChange();
}

TPokalForm::~TPokalForm() { m_dm.cdsPokal.removeRecordUpdater(m_updater); }

void TPokalForm::execute(TdmMain& dm, QWidget* parent)
{
    TPokalForm form(dm, parent);
    form.exec();
}

void TPokalForm::buildGrid()
{
    Dataset& trophies = m_dm.cdsPokal;
    trophies.setFieldLabel(QStringLiteral("PokalNavn"), QStringLiteral("Pokalnavn"));
    trophies.setFieldLabel(kRaceUQ, QStringLiteral("Race"));
    trophies.setFieldLabel(kVariantUQ, QStringLiteral("Variant"));
    trophies.setFieldLabel(QStringLiteral("Koen"), QStringLiteral("Køn"));

    grdPokal = new Widgets::DatasetTableView(this);
    grdPokal->setObjectName(QStringLiteral("grdPokal"));
    grdPokal->setDataset(&trophies, columnFields());
    grdPokal->datasetModel()->setLookup(kRaceUQ, {m_breeds, kUniquekey, QStringLiteral("Race")});
    grdPokal->datasetModel()->setLookup(kVariantUQ, {m_variants, kVariantUQ, QStringLiteral("Variant")});
    grdPokal->setItemDelegate(new PokalDelegate(this));
    grdPokal->setAllowAppend(true);
    grdPokal->setIncrementalSearch(true);
    grdPokal->installEventFilter(this);
    sizeColumns();
}

void TPokalForm::sizeColumns()
{
    // Sized by what the columns hold rather than by the rows there are, which may be none yet.
    const QFontMetrics metrics = grdPokal->fontMetrics();
    QHeaderView* header = grdPokal->horizontalHeader();
    const QFontMetrics captionMetrics = header->fontMetrics();
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        const QString caption = grdPokal->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The caption with room for the header's margins and a sort mark.
        const int forCaption = captionMetrics.horizontalAdvance(caption) + 2 * captionMetrics.averageCharWidth() + 16;
        const int forText = metrics.averageCharWidth() * kColumns[c].characters + 12;
        header->resizeSection(c, std::max(forCaption, forText));
    }
    header->setStretchLastSection(false);
}

void TPokalForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // A window manager may keep a dialog from being maximised; the full size gives the columns room anyway.
        if (const QScreen* where = screen())
            resize(where->availableGeometry().size());
        showMaximized();
        grdPokal->setFocus();
    }
}

bool TPokalForm::isLookupColumn(int column) const
{
    const int field = grdPokal->datasetModel()->fieldOfColumn(column);
    return field >= 0 && (field == m_dm.cdsPokal.fieldIndex(kRaceUQ) || field == m_dm.cdsPokal.fieldIndex(kVariantUQ));
}

bool TPokalForm::isVariantColumn(int column) const
{
    const int field = grdPokal->datasetModel()->fieldOfColumn(column);
    return field >= 0 && field == m_dm.cdsPokal.fieldIndex(kVariantUQ);
}

void TPokalForm::startEdit()
{
    Dataset& trophies = m_dm.cdsPokal;
    if (trophies.editing())
        return;
    const int row = grdPokal->currentIndex().row();
    if (row >= 0 && row != trophies.recNo() && row < trophies.recordCount())
        trophies.moveTo(row);
    if (!trophies.isEmpty())
        trophies.edit();
}

void TPokalForm::dsPokalStateChange()
{
    Dataset& trophies = m_dm.cdsPokal;
    const bool editing = trophies.editing();
    btnOpret->setEnabled(!editing);
    btnGem->setEnabled(editing);
    btnSlet->setEnabled(!editing && trophies.currentRecord() != nullptr);
    // Typing into a row being edited goes into its cells; only a row at rest is searched by typing.
    grdPokal->setIncrementalSearch(!editing);
    if (!editing)
        dropOpenEditor();
    linkVariants(editing);
}

void TPokalForm::linkVariants(bool editing)
{
    if (editing == m_variantsLinked)
        return;
    m_variantsLinked = editing;
    if (editing) {
        // The master first, so that only the breed's variants are sorted.
        m_variants->setMaster(m_breeds, {kUniquekey}, {kRaceUQ});
        m_variants->setOrder({kRaceUQ, QStringLiteral("Sortering"), kVariantUQ});
        m_followedBreed = QStringLiteral("\x01"); // no key looks like this: the row's breed is followed anew
        followBreed();
    } else {
        m_variants->clearMaster();
        m_variants->setOrder({kVariantUQ});
    }
}

void TPokalForm::followBreed()
{
    Dataset& trophies = m_dm.cdsPokal;
    if (!trophies.editing())
        return;
    const QString key = trophies.field(kRaceUQ).asString();
    if (key == m_followedBreed)
        return;
    m_followedBreed = key;
    const RecordPtr breed = key.isEmpty() ? nullptr : m_breeds->lookup(kUniquekey, key);
    const int row = breed ? m_breeds->rowOf(breed) : -1;
    m_variantReadOnly = row < 0;
    if (row >= 0)
        m_breeds->moveTo(row);
}

QWidget* TPokalForm::openEditor() const
{
    // The grid keeps no persistent editors: a widget on the current cell is the editor the user is typing in.
    return grdPokal->indexWidget(grdPokal->currentIndex());
}

void TPokalForm::commitOpenEditor()
{
    QWidget* editor = openEditor();
    if (!editor)
        return;
    const QModelIndex index = grdPokal->currentIndex();
    auto* delegate = static_cast<PokalDelegate*>(grdPokal->itemDelegate());
    delegate->setModelData(editor, grdPokal->model(), index);
    // A refused value stays in its editor for the user to put right, and the row is not posted without it.
    if (!delegate->accepted())
        throw SilentAbort();
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TPokalForm::dropOpenEditor()
{
    if (QWidget* editor = openEditor())
        emit grdPokal->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TPokalForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdPokal && event->type() == QEvent::KeyPress && !openEditor()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const QModelIndex index = grdPokal->currentIndex();
        if (plain && key->key() == Qt::Key_Delete && index.isValid()) {
            // Delete empties a look-up cell; the variant's only while the row's breed is a known one. In a typed
            // cell it starts no edit of its own: Ctrl+Delete, not Delete, is the grid's way to remove a row.
            if (!isLookupColumn(index.column()))
                return true;
            Gui::runGuarded([&] {
                startEdit();
                if (!m_dm.cdsPokal.editing() || (isVariantColumn(index.column()) && m_variantReadOnly))
                    return;
                grdPokal->model()->setData(index, QVariant(), Qt::EditRole);
            });
            return true;
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

void TPokalForm::btnOpretClick()
{
    Dataset& trophies = m_dm.cdsPokal;
    trophies.post();
    trophies.append();
    grdPokal->setFocus();
    const int nameColumn = grdPokal->datasetModel()->columnOfField(QStringLiteral("PokalNavn"));
    grdPokal->setCurrentIndex(grdPokal->model()->index(grdPokal->model()->rowCount() - 1, nameColumn));
}

void TPokalForm::btnGemClick() { m_dm.cdsPokal.post(); }

void TPokalForm::btnSletClick()
{
    Dataset& trophies = m_dm.cdsPokal;
    if (trophies.state() == DatasetState::Browse && trophies.currentRecord())
        trophies.deleteRecord();
}

QList<Dataset*> TPokalForm::editedDatasets() const { return {&m_dm.cdsPokal}; }
