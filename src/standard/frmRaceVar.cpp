/*
 * Builds the window in which the local breed standard is edited, and lets the user fetch the herd
 * book's copy and bring the local rows in line with it. The editable grids work directly on the
 * datasets of TdmMain; a change of the current group or breed goes through groupChanged and
 * breedChanged, which hide and relabel the scheme columns. A fetch fills five datasets in a fixed
 * order, links them master to detail and then reveals the tab that holds the button for the local
 * update. That button hands the same five datasets to StandardSync, whose progress comes back
 * through WaitFormAdapter. Fetch and update each hold a busy flag, because both let events be
 * processed while they work.
 */
#include "standard/frmRaceVar.h"

#include "common/Dialogs.h"
#include "common/uGlobal.h"
#include "data/dmMainDb.h"
#include "data/dmMainSchema.h"
#include "entries/EntryUi.h"
#include "exchange/HerdBook.h"
#include "exchange/WebClient.h"
#include "standard/StandardSync.h"
#include "standard/frmVlgVar.h"
#include "widgets/DatasetTableView.h"
#include "widgets/ErrorGuard.h"
#include "widgets/NavigatorBar.h"
#include "widgets/frmWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

using namespace Gobelinox;
using namespace Gobelinox::Data;
using Gobelinox::Widgets::DatasetTableView;
using Gobelinox::Widgets::NavigatorBar;

namespace {
const QString kOnlineUQ = QStringLiteral("OnlineUQ");
const QString kOnlineCaption = QStringLiteral("Online nøgle");
// Both the field's name and the caption breedChanged falls back to for breeds other than the two
// Chinchillas.
const QString kSchatdaek = QStringLiteral("Schatdaek");
// A record key as wide as they come: digits, capitals and the prefix.
const QString kKeySample = QStringLiteral("0EE2B4705B8665HVXZZZ");

// The categories a class-Q group does not judge: every scheme column from Vaegt to Kondition.
QStringList ordinaryCategories() { return Schema::kSchemeCategories.mid(0, 23); }

// Field names of the scheme table. The first six get captions of their own in a class-Q group; G
// and H keep theirs.
QStringList letters() { return {"A", "B", "C", "D", "E", "F", "G", "H"}; }

// A header whose chosen sections write their caption upwards, so that a column of two-digit maxima needs no
// more room than its numbers while "Kroptegnfarve" stays readable.
class UprightHeader : public QHeaderView
{
public:
    explicit UprightHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    void setUpright(const QSet<int>& sections)
    {
        // Holds logical column numbers. The header's height depends on this set through sizeHint,
        // so a change needs a new geometry as well as a repaint.
        m_upright = sections;
        updateGeometry();
        viewport()->update();
    }
    bool isUpright(int section) const { return m_upright.contains(section); }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        const QFontMetrics metrics(font());
        int longest = 0;
        for (int section : m_upright) {
            // Hidden sections do not count, so the header can become lower when the ordinary
            // categories are hidden. The test against count() skips numbers left from a time with
            // more columns.
            if (section < count() && !isSectionHidden(section))
                longest = std::max(longest, metrics.horizontalAdvance(captionOf(section)));
        }
        // The longest upright caption decides unless the usual height is greater. With a caption
        // of 90 pixels and an average character of 7, the height is 90 + 14 + 8 = 112.
        size.setHeight(std::max(size.height(), longest + 2 * metrics.averageCharWidth() + 8));
        return size;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!m_upright.contains(logicalIndex)) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // The section's frame as the style draws it, then the caption turned a quarter to the left.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        // The style would otherwise write the caption across the section as well, under the turned
        // one.
        option.text.clear();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        const QFontMetrics metrics(font());
        painter->save();
        // The style leaves a clip of its own behind; the caption belongs to the whole section.
        painter->setClipRect(rect, Qt::ReplaceClip);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setFont(font());
        // Sets the baseline so that the turned text stands in the middle of the section. With a
        // width of 30, ascent 12 and descent 4 it lies (30 + 8) / 2 = 19 pixels from the left; the
        // text then covers 7 to 23 and leaves 7 on either side. It starts 6 pixels above the lower
        // edge.
        painter->translate(rect.left() + (rect.width() + metrics.ascent() - metrics.descent()) / 2, rect.bottom() - 6);
        painter->rotate(-90);
        painter->drawText(QPoint(0, 0), captionOf(logicalIndex));
        painter->restore();
    }

private:
    QString captionOf(int section) const
    {
        // Read from the model each time, so that captions changed by groupChanged and breedChanged
        // are measured and drawn as they are now. Without a model the caption is empty.
        return model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    }

    QSet<int> m_upright;
};

// Each column wide enough for its caption and for the sample text of its field.
void sizeByText(DatasetTableView* grid, const QList<QPair<QString, QString>>& samples)
{
    const QFontMetrics cells = grid->fontMetrics();
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics captions = header->fontMetrics();
    for (const auto& [field, sample] : samples) {
        // A field the grid does not show gives a negative column and is passed over, so callers
        // may list fields that an older schema lacks.
        const int c = grid->datasetModel()->columnOfField(field);
        if (c < 0)
            continue;
        const QString caption = grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        header->resizeSection(c,
                              std::max(captions.horizontalAdvance(caption) + 24, cells.horizontalAdvance(sample) + 16));
    }
}

// Only the fields the dataset has, in the order asked for: F, G and H came with a later schema.
QStringList existing(const Dataset& ds, const QStringList& fields)
{
    QStringList present;
    for (const QString& f : fields)
        if (ds.fieldIndex(f) >= 0)
            present << f;
    return present;
}
} // namespace

TRaceVariantForm::TRaceVariantForm(TdmMain& dm, QWidget* parent) : WorkWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("RaceVariantForm"));
    setWindowTitle(QStringLiteral("Racer og Varianter"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    QStringList scheme = {"Sortering", "Tegnet", "Farvet", "Hvid", "Bem"};
    scheme << Schema::kSchemeCategories.mid(0, 23) << letters() << kOnlineUQ;
    // The order here is the order of the grid's columns; sizeColumns uses the position in this
    // list as the column number.
    m_schemeFields = existing(dm.cdsRacePoint, scheme);
    // Keeps the labels that breedChanged and groupChanged overwrite, Schatdaek and A to F, for the
    // destructor to put back. G and H are never relabelled and are left out.
    for (const QString& f : existing(dm.cdsRacePoint, QStringList{kSchatdaek} + letters().mid(0, 6)))
        m_schemeLabels.insert(f, dm.cdsRacePoint.fieldDef(dm.cdsRacePoint.fieldIndex(f)).label);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    btnSynchronize = new QPushButton(QStringLiteral("&Synkroniser"), this);
    btnSynchronize->setObjectName(QStringLiteral("btnSynchronize"));
    // Without a herd-book user there is nobody to fetch as; the local standard is edited as always.
    btnSynchronize->setVisible(!uGlobal::Settings().Username.isEmpty());
    outer->addWidget(Entries::makeTitlePanel(this, QStringLiteral("Racer og varianter"), btnSynchronize));

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    outer->addWidget(pcMain, 1);

    // Groups and breeds side by side, the breed's schemes below across the whole width.
    tsRacer = new QWidget(pcMain);
    tsRacer->setObjectName(QStringLiteral("tsRacer"));
    auto* racerLayout = new QVBoxLayout(tsRacer);
    auto* split = new QSplitter(Qt::Vertical, tsRacer);
    auto* topRow = new QWidget(split);
    auto* topLayout = new QHBoxLayout(topRow);
    topLayout->setContentsMargins(0, 0, 0, 0);

    const auto box = [](QWidget* parent, const char* name, const QString& title) {
        auto* b = new QGroupBox(title, parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QGroupBox* groups = box(topRow, "gbGruppe", QStringLiteral("Race Grupper"));
    auto* groupsLayout = new QVBoxLayout(groups);
    grdGruppe = makeGrid("grdGruppe", dm.cdsGruppe, {"Sortering", "Gruppe", "KlasseQ", kOnlineUQ});
    navGruppe = makeNavigator("navGruppe", dm.cdsGruppe);
    navGruppe->setView(grdGruppe);
    groupsLayout->addWidget(navGruppe);
    groupsLayout->addWidget(grdGruppe, 1);

    QGroupBox* breeds = box(topRow, "gbRacer", QStringLiteral("Racer"));
    auto* breedsLayout = new QVBoxLayout(breeds);
    grdRacer = makeGrid("grdRacer", dm.cdsRacer, {"Sortering", "Race", kOnlineUQ});
    navRacer = makeNavigator("navRacer", dm.cdsRacer);
    navRacer->setView(grdRacer);
    btnVlgVariant = Entries::makeGridButton(breeds, "btnVlgVariant", QStringLiteral("&Vis varianter til race"));
    auto* breedTools = new QHBoxLayout;
    breedTools->addWidget(navRacer);
    breedTools->addStretch(1);
    breedTools->addWidget(btnVlgVariant);
    breedsLayout->addLayout(breedTools);
    breedsLayout->addWidget(grdRacer, 1);
    topLayout->addWidget(groups, 1);
    topLayout->addWidget(breeds, 1);

    QGroupBox* schemes = box(split, "gbRacePoint", QStringLiteral("Race Point"));
    auto* schemesLayout = new QVBoxLayout(schemes);
    grdRacePoint = new DatasetTableView(schemes);
    // sizeColumns casts this header to UprightHeader without a check, so the grid must keep a
    // header of this type. That is also why the grid is set up here and not by makeGrid.
    grdRacePoint->setHorizontalHeader(new UprightHeader(grdRacePoint));
    grdRacePoint->setObjectName(QStringLiteral("grdRacePoint"));
    grdRacePoint->setDataset(&dm.cdsRacePoint, m_schemeFields);
    grdRacePoint->horizontalHeader()->setStretchLastSection(false);
    navRacePoint = makeNavigator("navRacePoint", dm.cdsRacePoint);
    navRacePoint->setView(grdRacePoint);
    schemesLayout->addWidget(navRacePoint);
    schemesLayout->addWidget(grdRacePoint, 1);
    split->addWidget(topRow);
    split->addWidget(schemes);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    racerLayout->addWidget(split);
    pcMain->addTab(tsRacer, QStringLiteral("&Racer"));

    tsVarianter = new QWidget(pcMain);
    tsVarianter->setObjectName(QStringLiteral("tsVarianter"));
    auto* variantsLayout = new QVBoxLayout(tsVarianter);
    QGroupBox* variants = box(tsVarianter, "gbVarlist", QStringLiteral("Varianter"));
    auto* listLayout = new QVBoxLayout(variants);
    grdVarlist = makeGrid("grdVarlist", dm.cdsVarlist, {"Sortering", "Variant", "Tegnet", "Farvet", "Hvid", kOnlineUQ});
    navVarlist = makeNavigator("navVarlist", dm.cdsVarlist);
    navVarlist->setView(grdVarlist);
    listLayout->addWidget(navVarlist);
    listLayout->addWidget(grdVarlist, 1);
    variantsLayout->addWidget(variants);
    pcMain->addTab(tsVarianter, QStringLiteral("&Alle Varianter"));

    // The herd book's copy is shown here once a fetch has succeeded.
    makeStambogTab();
    pcMain->addTab(tsStambog, QStringLiteral("stambog data"));
    pcMain->setTabVisible(pcMain->indexOf(tsStambog), false);
    pcMain->setCurrentWidget(tsRacer);

    connect(btnVlgVariant, &QPushButton::clicked, this, [this] { Gui::runGuarded([this] { btnVlgVariantClick(); }); });
    connect(btnSynchronize, &QPushButton::clicked, this,
            [this] { Gui::runGuarded([this] { btnSynchronizeClick(); }); });
    connect(btnSynchronizeLocalDb, &QPushButton::clicked, this,
            [this] { Gui::runGuarded([this] { btnSynchronizeLocalDbClick(); }); });

    // Captions follow the current group and breed, also after their rows were read again.
    Dataset& groupsDs = dm.cdsGruppe;
    for (auto signal : {&Dataset::modelReset, &Dataset::stateChanged})
        connect(&groupsDs, signal, this, &TRaceVariantForm::groupChanged);
    connect(&groupsDs, &Dataset::currentChanged, this, &TRaceVariantForm::groupChanged);
    connect(&groupsDs, &Dataset::rowChanged, this, &TRaceVariantForm::groupChanged);
    // Covers changes made in the grid itself, such as a new tick in KlasseQ, where the current row
    // stays the same.
    connect(grdGruppe->datasetModel(), &QAbstractItemModel::dataChanged, this, &TRaceVariantForm::groupChanged);
    Dataset& breedsDs = dm.cdsRacer;
    for (auto signal : {&Dataset::modelReset, &Dataset::stateChanged})
        connect(&breedsDs, signal, this, &TRaceVariantForm::breedChanged);
    connect(&breedsDs, &Dataset::currentChanged, this, &TRaceVariantForm::breedChanged);
    connect(&breedsDs, &Dataset::rowChanged, this, &TRaceVariantForm::breedChanged);
    connect(grdRacer->datasetModel(), &QAbstractItemModel::dataChanged, this, &TRaceVariantForm::breedChanged);
    // A run that reads the standard again rebuilds the grids' columns; hidden columns and upright captions with
    // them.
    connect(&dm.cdsRacePoint, &Dataset::modelReset, this, [this] {
        // The order matters: the first three set captions and hide columns, and sizeColumns then
        // measures the captions it finds.
        markReadOnly();
        groupChanged();
        breedChanged();
        sizeColumns();
    });
    for (Dataset* ds : {&dm.cdsGruppe, &dm.cdsRacer, &dm.cdsVarlist})
        connect(ds, &Dataset::modelReset, this, &TRaceVariantForm::markReadOnly);

    // The datasets may have been open before the connections above were made, so the first round
    // is run by hand, in the same order as after a reset.
    markReadOnly();
    groupChanged();
    breedChanged();
    sizeColumns();
}

TRaceVariantForm::~TRaceVariantForm()
{
    // The fetched grids go before the datasets they show.
    delete tsStambog;
    // Qt would delete this tab in the QWidget destructor, which runs only after the form's own
    // members have been destroyed. The deletion above therefore has to be explicit.
    tsStambog = nullptr;
    Dataset& ds = m_dm.cdsRacePoint;
    // The relabelled dataset belongs to TdmMain and is used again after this window. Without this
    // step, closing on a class-Q group would leave "Temperament" as the label of A, and the next
    // window would store that as the label to restore.
    for (auto it = m_schemeLabels.cbegin(); it != m_schemeLabels.cend(); ++it)
        ds.setFieldLabel(it.key(), it.value());
}

void TRaceVariantForm::execute(TdmMain& dm, QWidget* parent, bool synchronize)
{
    TRaceVariantForm form(dm, parent);
    // Has to be set before exec(), because the first showEvent reads it. The form lives on the
    // stack and is gone when exec() returns.
    form.doSynchronize = synchronize;
    form.exec();
}

DatasetTableView* TRaceVariantForm::makeGrid(const char* name, Dataset& dataset, const QStringList& fields)
{
    auto* grid = new DatasetTableView(this);
    grid->setObjectName(QLatin1String(name));
    // Columns the dataset lacks are dropped, so the same call works for a table with fewer fields.
    grid->setDataset(&dataset, existing(dataset, fields));
    grid->setIncrementalSearch(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

NavigatorBar* TRaceVariantForm::makeNavigator(const char* name, Dataset& dataset)
{
    auto* nav = new NavigatorBar(this);
    nav->setObjectName(QLatin1String(name));
    nav->setVisibleButtons({NavigatorBar::First, NavigatorBar::Prior, NavigatorBar::Next, NavigatorBar::Last,
                            NavigatorBar::Insert, NavigatorBar::Delete, NavigatorBar::Edit, NavigatorBar::Post,
                            NavigatorBar::Cancel, NavigatorBar::Refresh});
    nav->setDataset(&dataset);
    // The handler outlives this call. It refers to the dataset passed in and not to the parameter,
    // so the dataset must last as long as the navigator.
    nav->setRefreshHandler([this, &dataset] {
        // An open edit is posted first, since reading the rows again would otherwise meet a
        // half-entered record. Only when nothing is left unwritten are the rows read again.
        if (dataset.editing())
            dataset.post();
        // Rows that could not be written stay as they are, so that they can be put right.
        if (!m_dm.holdsUnwrittenWork(dataset))
            m_dm.refresh(dataset);
    });
    return nav;
}

void TRaceVariantForm::markReadOnly()
{
    // The herd-book link is set by the synchronisation only, never typed.
    for (Dataset* ds : {&m_dm.cdsGruppe, &m_dm.cdsRacer, &m_dm.cdsRacePoint, &m_dm.cdsVarlist}) {
        // Goes through all four datasets whichever of them was reset. The flag and the caption sit
        // on the field definitions, so they are set again after each reset; a table without the
        // field is skipped.
        const int field = ds->fieldIndex(kOnlineUQ);
        if (field < 0)
            continue;
        ds->fieldDef(field).readOnly = true;
        ds->setFieldLabel(kOnlineUQ, kOnlineCaption);
    }
}

int TRaceVariantForm::schemeColumn(const QString& field) const
{
    // Negative when the grid has no such column; callers test for this before they use the number.
    return grdRacePoint->datasetModel()->columnOfField(field);
}

void TRaceVariantForm::groupChanged()
{
    Dataset& groups = m_dm.cdsGruppe;
    // Without an open dataset or a current group the ordinary layout is used, so the columns do
    // not stay hidden when the last class-Q group disappears.
    const bool classQ =
        groups.active() && groups.currentRecord() && groups.field(QStringLiteral("KlasseQ")).asBoolean();
    for (const QString& f : ordinaryCategories()) {
        const int c = schemeColumn(f);
        if (c >= 0)
            grdRacePoint->setColumnHidden(c, classQ);
    }
    static const QStringList qCaptions = {"Temperament", "Kropsform", "Foderstand", "Pleje", "Pels", "Præsentation"};
    const QStringList letter = letters();
    Dataset& schemes = m_dm.cdsRacePoint;
    // The captions pair with the letters by position: in a class-Q group A reads "Temperament" and
    // F reads "Præsentation", and in other groups they read A and F again. A letter the table
    // lacks is skipped, so the six captions must stay in this order.
    for (int i = 0; i < qCaptions.size(); ++i) {
        if (schemes.fieldIndex(letter[i]) >= 0)
            schemes.setFieldLabel(letter[i], classQ ? qCaptions[i] : letter[i]);
    }
    auto* model = grdRacePoint->datasetModel();
    // The labels were changed on the dataset, so the header has to be told to read them again.
    // With no columns the last section would be -1, hence the test.
    if (model->columnCount() > 0)
        emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
}

void TRaceVariantForm::breedChanged()
{
    Dataset& breeds = m_dm.cdsRacer;
    Dataset& schemes = m_dm.cdsRacePoint;
    if (schemes.fieldIndex(kSchatdaek) < 0)
        return;
    const QString race =
        breeds.active() && breeds.currentRecord() ? breeds.field(QStringLiteral("Race")).asString() : QString();
    // The match is on the exact name of the breed. A renamed breed, or no current breed at all,
    // gets the ordinary caption.
    const bool chinchilla = race == QLatin1String("Stor Chinchilla") || race == QLatin1String("Lille Chinchilla");
    schemes.setFieldLabel(kSchatdaek, chinchilla ? QStringLiteral("Dækfarve/Schat") : kSchatdaek);
    const int c = schemeColumn(kSchatdaek);
    if (c >= 0) {
        emit grdRacePoint->datasetModel()->headerDataChanged(Qt::Horizontal, c, c);
        // The upright captions decide the header's height, and "Dækfarve/Schat" is longer than the
        // caption it replaces, so the height has to be worked out again.
        grdRacePoint->horizontalHeader()->updateGeometry();
    }
}

void TRaceVariantForm::sizeColumns()
{
    // Sized by what the columns can hold rather than by the rows of the moment: the breed grid shows another
    // group's breeds a moment later, and a name must not be cut then.
    const QString name(30, QLatin1Char('n'));
    sizeByText(grdGruppe, {{"Sortering", "000"}, {"Gruppe", name}, {"KlasseQ", ""}, {kOnlineUQ, kKeySample}});
    sizeByText(grdRacer, {{"Sortering", "000"}, {"Race", name}, {kOnlineUQ, kKeySample}});
    sizeByText(grdVarlist, {{"Sortering", "000"},
                            {"Variant", name},
                            {"Tegnet", ""},
                            {"Farvet", ""},
                            {"Hvid", ""},
                            {kOnlineUQ, kKeySample}});

    // Scheme maxima have at most three digits and flags are a tick: those columns are as wide as that, with
    // their captions written upwards; the others fit their captions and contents as usual.
    auto* header = static_cast<UprightHeader*>(grdRacePoint->horizontalHeader());
    const QFontMetrics metrics = grdRacePoint->fontMetrics();
    const QFontMetrics captionMetrics = header->fontMetrics();
    // Room for three digits, but never less than a turned line of text needs. With "000" 21 pixels
    // wide and a caption height of 16, the choice is between 35 and 26, which gives 35.
    const int narrow = std::max(metrics.horizontalAdvance(QStringLiteral("000")) + 14, captionMetrics.height() + 10);
    const int flag = std::max(narrow, grdRacePoint->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 14);
    QSet<int> upright;
    const QStringList flags = {"Tegnet", "Farvet", "Hvid"};
    // The sort position is a small number too; upright, it leaves the room to the remark and the key.
    const QStringList numbers = QStringList{QStringLiteral("Sortering")} + ordinaryCategories() + letters();
    // Takes the position in m_schemeFields as the column number, which holds because the grid was
    // given exactly this list. A column added to the grid by another way would shift the widths.
    for (int c = 0; c < m_schemeFields.size(); ++c) {
        const QString& f = m_schemeFields[c];
        if (flags.contains(f)) {
            upright.insert(c);
            header->resizeSection(c, flag);
        } else if (numbers.contains(f)) {
            upright.insert(c);
            header->resizeSection(c, narrow);
        } else {
            const QString caption = grdRacePoint->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // A remark may use all of its 20 characters, and a key is wider than average letters.
            const int content = f == QLatin1String("Bem") ? metrics.horizontalAdvance(QString(20, QLatin1Char('n')))
                                : f == kOnlineUQ          ? metrics.horizontalAdvance(kKeySample)
                                                          : metrics.averageCharWidth() * 4;
            header->resizeSection(c, std::max(captionMetrics.horizontalAdvance(caption) + 24, content + 16));
        }
    }
    // Handed over in one piece after all widths are set, so the header works out its height once
    // for the whole set.
    header->setUpright(upright);
}

void TRaceVariantForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once in its life; the sizing and the automatic fetch below
    // belong to the first time only.
    if (m_shown)
        return;
    m_shown = true;
    if (const QScreen* where = screen())
        resize(where->availableGeometry().size());
    showMaximized();
    grdGruppe->setFocus();
    // The exchange's first step fetches at once, when there is a fetch to start: as a posted click, so that the
    // window is up and painted before the transfer begins.
    if (doSynchronize) {
        QTimer::singleShot(0, this, [this] {
            // Checked when the posted call runs and not when it is posted. The button is hidden
            // when no herd-book user is set, and then no fetch starts.
            if (btnSynchronize->isVisible() && btnSynchronize->isEnabled())
                btnSynchronize->click();
        });
    }
}

void TRaceVariantForm::btnVlgVariantClick()
{
    Dataset& breeds = m_dm.cdsRacer;
    // An open edit of the breed is stored before the variant window opens on it. The test for a
    // current breed comes afterwards, as it must hold for the state after the post; without a
    // breed nothing opens.
    if (breeds.editing())
        breeds.post();
    if (!breeds.currentRecord())
        return;
    TVlgVariantForm::execute(m_dm, this);
    m_dm.CommitTransactions();
}

QList<Dataset*> TRaceVariantForm::editedDatasets() const
{
    // The details first: a breed's scheme is posted before a move of the breed or group could post it.
    return {&m_dm.cdsRacePoint, &m_dm.cdsRacer, &m_dm.cdsGruppe, &m_dm.cdsVarlist};
}

// ------------------------------------------------------------------------------------------- the herd book

namespace {

// The run's progress in the "Vent venligst" window. The window repaints at most 25 times a second: painting it
// for every row would cost the run more than the rows.
class WaitFormAdapter : public Standard::WaitFormProgress
{
public:
    explicit WaitFormAdapter(QWidget* parent) : m_parent(parent) {}

    void show() override
    {
        m_cursor.emplace();
        m_form = std::make_unique<TWaitForm>(m_parent);
        m_form->show();
        // Paints the first values at once and starts the clock, so the 40 milliseconds count from
        // here.
        flush();
    }
    void setGroup(const QString& text) override { change(m_group, text); }
    void setRace(const QString& text) override { change(m_race, text); }
    void setVariant(const QString& text) override { change(m_variant, text); }
    void setPercent(int percent) override
    {
        if (percent == m_percent)
            return;
        m_percent = percent;
        throttled();
    }
    void processMessages() override
    {
        // Bypasses the time limit, so the newest values are on the window before events are
        // handled. User input is held back by Qt and delivered later, so a click cannot start
        // another action in the middle of a run.
        flush();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void close() override
    {
        m_form.reset();
        m_cursor.reset();
    }

private:
    void change(QString& value, const QString& text)
    {
        if (value == text)
            return;
        value = text;
        throttled();
    }
    void throttled()
    {
        // A change that comes too soon is only stored. With changes at 0, 10 and 45 milliseconds
        // the first and third are painted, and the third shows whatever the second had set. The
        // last change of a burst may therefore wait for the next one or for processMessages().
        if (!m_clock.isValid() || m_clock.elapsed() >= 40)
            flush();
    }
    void flush()
    {
        // Before show() and after close() there is no window; values set then are kept and nothing
        // is painted.
        if (!m_form)
            return;
        m_form->setValues(m_group, m_race, m_variant);
        m_form->setProgress(m_percent);
        m_clock.start();
    }

    QWidget* m_parent;
    std::unique_ptr<TWaitForm> m_form;
    std::optional<Gui::WaitCursor> m_cursor;
    QElapsedTimer m_clock;
    QString m_group, m_race, m_variant;
    int m_percent = 0;
};

DatasetTableView* readOnlyGrid(QWidget* parent, const char* name)
{
    auto* grid = new DatasetTableView(parent);
    grid->setObjectName(QLatin1String(name));
    // These rows are the source the local standard is compared with, so neither typing nor
    // appending is offered.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAllowAppend(false);
    grid->setIncrementalSearch(true);
    return grid;
}

// The fetched fields as columns, each as wide as its content, the keys out of sight.
void showFields(DatasetTableView* grid, Dataset& ds, const QStringList& hidden)
{
    // The columns come from the dataset itself, so this must run after the fetch has built its
    // fields. Any fetched field not named in hidden becomes a column.
    QStringList fields;
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const QString& name = ds.fieldDef(f).name;
        if (!hidden.contains(name))
            fields << name;
    }
    grid->setDataset(&ds, fields);
    grid->fitColumns();
}

} // namespace

void TRaceVariantForm::makeStambogTab()
{
    // The grids are made empty here and get their datasets in btnSynchronizeClick, each after its
    // own list has arrived.
    tsStambog = new QWidget(pcMain);
    tsStambog->setObjectName(QStringLiteral("tsStambog"));
    auto* layout = new QVBoxLayout(tsStambog);
    auto* split = new QSplitter(Qt::Vertical, tsStambog);
    auto* top = new QWidget(split);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    grdTempGroup = readOnlyGrid(top, "grdTempGroup");
    grdTempRaces = readOnlyGrid(top, "grdTempRaces");
    topLayout->addWidget(grdTempGroup, 1);
    topLayout->addWidget(grdTempRaces, 1);
    pcStambog = new QTabWidget(split);
    pcStambog->setObjectName(QStringLiteral("pcStambog"));
    grdTempPoints = readOnlyGrid(pcStambog, "grdTempPoints");
    grdTempVariants = readOnlyGrid(pcStambog, "grdTempVariants");
    grdTempVarList = readOnlyGrid(pcStambog, "grdTempVarList");
    pcStambog->addTab(grdTempPoints, QStringLiteral("Race-point"));
    pcStambog->addTab(grdTempVariants, QStringLiteral("Race-varianter"));
    pcStambog->addTab(grdTempVarList, QStringLiteral("Alle varianter"));
    split->addWidget(top);
    split->addWidget(pcStambog);
    layout->addWidget(split, 1);
    btnSynchronizeLocalDb = new QPushButton(QStringLiteral("&Ajourfør lokal race-variant database"), tsStambog);
    btnSynchronizeLocalDb->setObjectName(QStringLiteral("btnSynchronizeLocalDb"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSynchronizeLocalDb);
    layout->addLayout(buttons);
}

void TRaceVariantForm::btnSynchronizeClick()
{
    // Events are processed during the fetch, so this method could be entered again while the
    // datasets are being rebuilt. The rollback clears the flag on every way out, also when an
    // error is thrown.
    if (m_fetchBusy != 0)
        return;
    const QScopedValueRollback<int> busy(m_fetchBusy, 1);
    // A second attempt starts from nothing. The clone is closed before the list it was made from,
    // and details before their masters.
    for (Dataset* ds :
         {&cdsVarListLookup, &cdsTempVariants, &cdsTempPoints, &cdsTempRaces, &cdsTempGroup, &cdsTempVarList})
        ds->close();

    int result = 0;
    QString failure;
    {
        const Gui::WaitCursor hourglass;
        // Gives the window a chance to paint before the transfers hold up the event loop; clicks
        // and keys stay waiting.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const std::unique_ptr<Web::WebClient> client = Web::CreateWebClient();
        struct Fetch
        {
            // Each entry ties a call to the dataset it fills, the grid that shows it and the key
            // columns to leave out. The path is used only in the text of a failure.
            int (*call)(Web::WebClient&, Dataset&);
            Dataset* ds;
            DatasetTableView* grid;
            QStringList hidden;
            const char* path;
        };
        // The order is needed by the loop below: the variant list must be there before the race
        // variants look up names in it, groups before breeds, and breeds before points and race
        // variants.
        const Fetch fetches[] = {
            {&HerdBook::GetVariantList, &cdsTempVarList, grdTempVarList, {"uniquekey"}, "variantlist"},
            {&HerdBook::GetGroups, &cdsTempGroup, grdTempGroup, {"uniquekey"}, "group"},
            {&HerdBook::GetBreeds, &cdsTempRaces, grdTempRaces, {"uniquekey", "gruppeUQ"}, "race"},
            {&HerdBook::GetRacePoints, &cdsTempPoints, grdTempPoints, {"uniquekey", "raceUQ"}, "racepoint"},
            {&HerdBook::GetRaceVariants, &cdsTempVariants, grdTempVariants, {"uniquekey", "raceUQ"}, "variant"},
        };
        for (const Fetch& fetch : fetches) {
            {
                // The grid stays still while its dataset is built anew.
                const Gui::UpdatesFrozen frozen(fetch.grid);
                result = fetch.call(*client, *fetch.ds);
            }
            // Zero counts as a failure too. If the third call gives 0, variant list and groups
            // stay loaded, points and race variants are not fetched, the tab is not revealed and
            // the button stays enabled for another try.
            if (result <= 0) {
                failure = Web::LastWebError;
                const QString path = QString::fromLatin1(fetch.path);
                // Adds the address that was asked for, or just the path when no address can be
                // formed.
                failure += QStringLiteral("\r\n") + HerdBook::herdBookUrl(*client, path).value_or(path);
                break;
            }
            showFields(fetch.grid, *fetch.ds, fetch.hidden);
            if (fetch.ds == &cdsTempVarList) {
                // The lookup runs on a clone, so the order by key and the derived field are set
                // there and not on the dataset shown in the grid.
                cdsVarListLookup.cloneCursor(&cdsTempVarList);
                cdsVarListLookup.open();
                cdsVarListLookup.setOrder({QStringLiteral("uniquekey")});
                // The name and the position of a variant, as the race variants show it.
                Data::FieldDef shown = Data::defineField(QStringLiteral("variantVisning"), Data::FieldType::String, 60);
                const int name = cdsVarListLookup.fieldIndex(QStringLiteral("variant"));
                const int position = cdsVarListLookup.fieldIndex(QStringLiteral("sortering"));
                // The field positions are captured once and used for every row. A variant "Hvid"
                // at position 12 is shown as "Hvid  (12)". QVector's value() gives an empty value
                // for a position outside the row, so a missing field leaves its part blank.
                shown.compute = [name, position](const QVector<QVariant>& v) -> QVariant {
                    return v.value(name).toString() + QStringLiteral("  (") + v.value(position).toString() +
                           QLatin1Char(')');
                };
                cdsVarListLookup.addDerivedField(shown);
            } else if (fetch.ds == &cdsTempRaces) {
                // From here on the breed grid follows the current group. StandardSync reads the
                // rows regardless of masters, so the link narrows only what is shown.
                cdsTempRaces.setMaster(&cdsTempGroup, {QStringLiteral("uniquekey")}, {QStringLiteral("gruppeUQ")});
            } else if (fetch.ds == &cdsTempPoints || fetch.ds == &cdsTempVariants) {
                fetch.ds->setMaster(&cdsTempRaces, {QStringLiteral("uniquekey")}, {QStringLiteral("raceUQ")});
                if (fetch.ds == &cdsTempVariants) {
                    // The column still holds the key in variantUQ, but shows the variant's name
                    // and position found through the clone.
                    grdTempVariants->datasetModel()->setLookup(
                        QStringLiteral("variantUQ"),
                        {&cdsVarListLookup, QStringLiteral("uniquekey"), QStringLiteral("variantVisning")});
                    // showFields fitted the columns while this one still showed keys; the
                    // looked-up text has another width.
                    grdTempVariants->fitColumns();
                }
            }
        }
        if (result > 0) {
            // Loading leaves the cursors on the last rows; the copy is looked at from the top.
            cdsTempVarList.first();
            cdsTempGroup.first();
            pcMain->setTabVisible(pcMain->indexOf(tsStambog), true);
            pcMain->setCurrentWidget(tsStambog);
            // The fetched copy stays what it is until the window is opened again.
            btnSynchronize->setEnabled(false);
        }
    }
    // Comes after the block has ended, so the hourglass and the web client are gone before the
    // dialog waits for the user. The number shown is the result of the call that failed.
    if (result <= 0)
        Dialogs::ShowInformationMessage(QStringLiteral("Hent data fejlede. ") + QString::number(result) +
                                        QStringLiteral("\r\n") + failure);
}

void TRaceVariantForm::btnSynchronizeLocalDbClick()
{
    // The run processes events through the progress window, so this method could be reached again
    // before it has finished.
    if (m_runBusy != 0)
        return;
    const QScopedValueRollback<int> busy(m_runBusy, 1);
    WaitFormAdapter progress(this);
    // The braces fill HerdBookStandard by position. All five members have the same type, so the
    // compiler would accept two swapped lists; the order must stay variant list, groups, breeds,
    // points, variants. The run keeps a reference to progress, which is declared first and so
    // outlives it.
    Standard::StandardSync sync(m_dm, {cdsTempVarList, cdsTempGroup, cdsTempRaces, cdsTempPoints, cdsTempVariants},
                                progress, today);
    // The outcome is not used here, because the run puts its question and messages to the user
    // itself.
    sync.run();
}
