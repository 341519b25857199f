/*
 * Catches what a user action throws, and ties the cursor and a control's enabled state to the
 * lifetime of a guard object.
 */
#include "widgets/ErrorGuard.h"

#include "common/Dialogs.h"
#include "common/Errors.h"

#include <QGuiApplication>

namespace Gobelinox::Gui {

bool runGuarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const SilentAbort&) {
        return false; // whoever aborted has told the user already
    } catch (const std::exception& e) {
        Dialogs::MessageDialog(exceptionText(e), Dialogs::mtError);
        return false;
    }
}

// Qt stacks override cursors, so guards may be nested as long as each restores its own.
WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

DisabledWhile::DisabledWhile(QWidget* widget) : m_widget(widget)
{
    if (m_widget) {
        // Remembered so that a control already disabled stays disabled afterwards.
        m_wasEnabled = m_widget->isEnabled();
        m_widget->setEnabled(false);
    }
}

DisabledWhile::~DisabledWhile()
{
    if (m_widget)
        m_widget->setEnabled(m_wasEnabled);
}

} // namespace Gobelinox::Gui
