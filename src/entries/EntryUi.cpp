/*
 * Builds widgets the entry windows share and handles a dialog's pending row, paging by keyboard
 * and the progress of an import. WaitFormProgress holds the wait window and the wait cursor from
 * begin to end, and its step does nothing outside that span. Widgets and shortcuts are created
 * under the parent passed in, which deletes them with itself.
 */
#include "entries/EntryUi.h"

#include "common/Dialogs.h"
#include "data/dataset/Dataset.h"
#include "widgets/ErrorGuard.h"
#include "widgets/frmWait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace Gobelinox::Entries {

QWidget* makeTitlePanel(QWidget* parent, const QString& subtitle, QWidget* extra)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlTitle"));
    // Without this the panel would not paint its Window colour; the labels inherit the white text
    // from its palette.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0x1f, 0x4e, 0x79));
    pal.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(pal);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 6, 12, 6);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Vizav Skue"), panel);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto* sub = new QLabel(subtitle, panel);
    sub->setObjectName(QStringLiteral("lbSubtitle"));
    texts->addWidget(title);
    texts->addWidget(sub);
    row->addLayout(texts);
    row->addStretch(1);
    if (extra)
        row->addWidget(extra);
    return panel;
}

QPushButton* makeGridButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Buttons in a dialog are auto-default, so Enter could otherwise press this one.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void closeDialogTail(Data::Dataset& dataset)
{
    using Data::DatasetState;
    if (dataset.state() == DatasetState::Edit) {
        dataset.post();
    } else if (dataset.state() == DatasetState::Insert) {
        // Any answer but yes drops the new row.
        if (Dialogs::MessageDialog(QStringLiteral("Vil du gemme ændringer ?"), Dialogs::mtConfirmation) ==
            Dialogs::mrYes)
            dataset.post();
        else
            dataset.cancel();
    }
}

WaitFormProgress::WaitFormProgress(QWidget* parent) : m_parent(parent) {}
// Defined here because the header only forward-declares TWaitForm and WaitCursor, and unique_ptr
// needs the complete types to delete them.
WaitFormProgress::~WaitFormProgress() = default;

void WaitFormProgress::begin(const QString& first, const QString& second, const QString& third)
{
    m_form = std::make_unique<TWaitForm>(m_parent);
    m_form->setCaptions(first, second, third);
    m_form->show();
    m_cursor = std::make_unique<Gui::WaitCursor>();
    m_clock.start();
    // Differs from any real percentage, so a first step at 0 is shown even within the 40 ms.
    m_percent = -1;
}

void WaitFormProgress::step(const QString& first, const QString& second, const QString& third, int percent)
{
    // With 30,000 lines about 300 share a percentage; among those the labels change at most 25
    // times a second.
    if (!m_form || (percent == m_percent && m_clock.elapsed() < 40))
        return;
    m_clock.restart();
    m_percent = percent;
    m_form->setValues(first, second, third);
    m_form->setProgress(percent);
}

void WaitFormProgress::end()
{
    m_form.reset();
    m_cursor.reset();
}

void installPageKeys(QWidget* window, std::function<void(int step, bool toEnd)> page)
{
    const auto add = [&](QKeySequence keys, int step, bool toEnd) {
        auto* shortcut = new QShortcut(keys, window);
        // Each shortcut keeps its own copy of page, so whatever page refers to must live as long
        // as the window.
        QObject::connect(shortcut, &QShortcut::activated, window,
                         [page, step, toEnd] { Gui::runGuarded([&] { page(step, toEnd); }); });
    };
    add(QKeySequence(Qt::Key_PageUp), -1, false);
    add(QKeySequence(Qt::Key_PageDown), 1, false);
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1, true);
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1, true);
}

} // namespace Gobelinox::Entries
