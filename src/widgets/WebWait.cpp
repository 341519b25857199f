#include "widgets/WebWait.h"

#include "exchange/WebClient.h"
#include "widgets/ErrorGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace Gobelinox::Gui {
namespace {

// Sits in front of every object of the program for the length of one wait; only the wait box itself takes input.
class InputDropper : public QObject
{
public:
    explicit InputDropper(QWidget* allowed) : m_allowed(allowed)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputDropper(const InputDropper&) = delete;
    InputDropper& operator=(const InputDropper&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_allowed && event->type() != QEvent::Close) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if ((widget && (widget == m_allowed || m_allowed->isAncestorOf(widget))) ||
                (m_allowed->windowHandle() && watched == m_allowed->windowHandle()))
                return QObject::eventFilter(watched, event);
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NativeGesture:
        case QEvent::Gesture: return true;
        case QEvent::Close:
            // The window whose action is waiting must be there when the answer arrives. A top-level window's
            // closing comes through the window system even when the program asks for it, so the two look alike;
            // the program closes nothing of its own while it waits.
            event->ignore();
            return true;
        default: return QObject::eventFilter(watched, event);
        }
    }

private:
    QPointer<QWidget> m_allowed;
};

// "Vent venligst" with "Annuller", shown once a transfer has taken a moment, so that a quick one does not flash it.
class WaitBox : public QWidget
{
public:
    WaitBox() : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("webWaitBox"));
        setWindowTitle(QStringLiteral("Vent venligst"));
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(this);
        m_label = new QLabel(QStringLiteral("Venter på svar fra serveren …"), this);
        layout->addWidget(m_label);
        m_cancel = new QPushButton(QStringLiteral("Annuller"), this);
        m_cancel->setObjectName(QStringLiteral("btnAnnuller"));
        layout->addWidget(m_cancel, 0, Qt::AlignRight);
        QObject::connect(m_cancel, &QPushButton::clicked, this, [this] {
            Web::cancelTransfer();
            m_cancel->setEnabled(false);
            m_label->setText(QStringLiteral("Annullerer …"));
        });
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { show(); });
        m_timer.start(kShowAfterMs);
    }

    static constexpr int kShowAfterMs = 500;

private:
    QLabel* m_label;
    QPushButton* m_cancel;
    QTimer m_timer;
};

} // namespace

void webWait(QEventLoop& loop)
{
    WaitBox box;
    const InputDropper dropper(&box);
    const WaitCursor cursor;
    loop.exec(QEventLoop::AllEvents);
}

void installWebWait() { Web::setWaitSeam(&webWait); }

} // namespace Gobelinox::Gui
