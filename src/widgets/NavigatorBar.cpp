/*
 * Drives a dataset from a row of tool buttons. A click goes through run(), which first takes over
 * the text of an open cell editor, then acts on the dataset or its grid under runGuarded() and
 * finally refreshes the buttons. The dataset's signals lead to updateButtons() as well, so the
 * buttons also follow changes made elsewhere. Dataset and grid are held by QPointer and not owned;
 * a destroyed one reads as null.
 */
#include "widgets/NavigatorBar.h"

#include "widgets/DatasetTableView.h"
#include "widgets/ErrorGuard.h"

#include <QHBoxLayout>
#include <QToolButton>

using namespace Gobelinox::Data;

namespace Gobelinox::Widgets {
namespace {
// Both arrays are indexed by Button, so their order and length must follow the enum: Insert is 4
// and finds "btnInsert" and "+".
const char* const kNames[] = {"btnFirst",  "btnPrior", "btnNext", "btnLast",   "btnInsert",
                              "btnDelete", "btnEdit",  "btnPost", "btnCancel", "btnRefresh"};
const char* const kGlyphs[] = {"|◀", "◀", "▶", "▶|", "+", "−", "✎", "✔", "✖", "↻"};
} // namespace

QString NavigatorBar::hint(Button which)
{
    switch (which) {
    case First: return QStringLiteral("Første post");
    case Prior: return QStringLiteral("Forrige post");
    case Next: return QStringLiteral("Næste post");
    case Last: return QStringLiteral("Sidste post");
    case Insert: return QStringLiteral("Opret post");
    case Delete: return QStringLiteral("Slet post");
    case Edit: return QStringLiteral("Rediger post");
    case Post: return QStringLiteral("Gem post");
    case Cancel: return QStringLiteral("Fortryd redigering");
    case Refresh: return QStringLiteral("Opdater data");
    case ButtonCount: break;
    }
    return QString();
}

NavigatorBar::NavigatorBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(kNames[i]));
        b->setText(QString::fromUtf8(kGlyphs[i]));
        b->setToolTip(hint(Button(i)));
        b->setAutoRaise(false);
        b->setMinimumSize(28, 24);
        b->setFocusPolicy(Qt::NoFocus); // the grid keeps the keyboard
        connect(b, &QToolButton::clicked, this, [this, i] { run(Button(i)); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    layout->addStretch(1);
    // Stays hidden until setVisibleButtons() asks for it.
    m_buttons[Refresh]->hide();
    updateButtons();
}

void NavigatorBar::setDataset(Dataset* dataset)
{
    // The old dataset is cut off first, or its signals would go on triggering updates here. A null
    // dataset is allowed and leaves the buttons disabled.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::stateChanged, this, &NavigatorBar::updateButtons);
        connect(dataset, &Dataset::currentChanged, this, &NavigatorBar::updateButtons);
        connect(dataset, &Dataset::modelReset, this, &NavigatorBar::updateButtons);
        connect(dataset, &Dataset::rowInserted, this, &NavigatorBar::updateButtons);
        connect(dataset, &Dataset::rowRemoved, this, &NavigatorBar::updateButtons);
    }
    updateButtons();
}

void NavigatorBar::setView(DatasetTableView* view)
{
    m_view = view;
    // The grid's dataset is taken over only if it has one by now; a grid filled later needs a
    // setDataset() call here too.
    if (view && view->dataset() && view->dataset() != m_dataset)
        setDataset(view->dataset());
}

void NavigatorBar::setVisibleButtons(const QList<Button>& buttons)
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(Button(i)));
}

void NavigatorBar::setRefreshHandler(std::function<void()> handler) { m_refresh = std::move(handler); }

void NavigatorBar::updateButtons()
{
    Dataset* ds = m_dataset;
    const bool active = ds && ds->active();
    const bool editing = active && ds->editing();
    const bool any = active && !ds->isEmpty();
    // Rows count from 0: with three records and the cursor on row 0, last is 2, so First and Prior
    // are off while Next and Last are on. While a row is being edited, only Post and Cancel are
    // enabled.
    const int row = active ? ds->recNo() : -1;
    const int last = active ? ds->recordCount() - 1 : -1;
    m_buttons[First]->setEnabled(any && !editing && row > 0);
    m_buttons[Prior]->setEnabled(any && !editing && row > 0);
    m_buttons[Next]->setEnabled(any && !editing && row < last);
    m_buttons[Last]->setEnabled(any && !editing && row < last);
    m_buttons[Insert]->setEnabled(active && !editing);
    m_buttons[Delete]->setEnabled(any && !editing);
    m_buttons[Edit]->setEnabled(any && !editing);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(active && !editing && bool(m_refresh));
}

void NavigatorBar::run(Button which)
{
    Dataset* ds = m_dataset;
    if (!ds)
        return;
    // A grid showing another dataset is ignored; the buttons then act on the dataset alone.
    DatasetTableView* view = m_view && m_view->dataset() == ds ? m_view.data() : nullptr;
    Gui::runGuarded([&] {
        // The buttons take no focus, so a cell being typed in is still open: its text belongs to the row
        // before anything else happens to it, unless the edit is being thrown away.
        if (view && which != Cancel)
            view->commitOpenEditor();
        // Reached only when the open cell's text was accepted: a refused value throws SilentAbort,
        // and the command is dropped.
        switch (which) {
        case First: ds->first(); break;
        case Prior: ds->prior(); break;
        case Next: ds->next(); break;
        case Last: ds->last(); break;
        case Insert: view ? view->appendRow() : ds->append(); break;
        case Delete: ds->deleteRecord(); break;
        case Edit:
            ds->edit();
            if (view)
                view->focusCurrentRow();
            break;
        case Post:
            ds->post();
            if (view)
                view->setFocus();
            break;
        case Cancel:
            // The editor goes first, so that it does not outlive the edit with text that no longer
            // belongs to the row.
            if (view)
                view->dropOpenEditor();
            ds->cancel();
            if (view)
                view->setFocus();
            break;
        case Refresh:
            if (m_refresh)
                m_refresh();
            break;
        case ButtonCount: break;
        }
    });
    // Done after a failed action too, since runGuarded() has caught the exception.
    updateButtons();
}

} // namespace Gobelinox::Widgets
