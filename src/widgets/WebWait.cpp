#include "widgets/WebWait.h"

#include "exchange/WebClient.h"
#include "widgets/ErrorGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace Gobelinox::Gui {
namespace {

// Sits in front of every object of the program for the length of one wait.
class InputDropper : public QObject
{
public:
    InputDropper() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputDropper(const InputDropper&) = delete;
    InputDropper& operator=(const InputDropper&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
};

} // namespace

void webWait(QEventLoop& loop)
{
    const InputDropper dropper;
    const WaitCursor cursor;
    loop.exec(QEventLoop::AllEvents);
}

void installWebWait() { Web::setWaitSeam(&webWait); }

} // namespace Gobelinox::Gui
