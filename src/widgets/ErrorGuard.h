#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace Gobelinox::Gui {

// Runs one user action. An exception that escapes it ends the action and is shown in the error box;
// a silent abort ends it without a box. Returns false when the action did not finish.
bool runGuarded(const std::function<void()>& action);

// The hourglass for as long as the guard lives.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Disables a control for as long as the guard lives; the control may be destroyed meanwhile.
class DisabledWhile
{
public:
    explicit DisabledWhile(QWidget* widget);
    ~DisabledWhile();
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_wasEnabled = false;
};

// No repainting of a widget for as long as the guard lives (a long run that fills a grid).
class UpdatesFrozen
{
public:
    explicit UpdatesFrozen(QWidget* widget) : m_widget(widget)
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesFrozen()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }
    UpdatesFrozen(const UpdatesFrozen&) = delete;
    UpdatesFrozen& operator=(const UpdatesFrozen&) = delete;

private:
    QPointer<QWidget> m_widget;
};

} // namespace Gobelinox::Gui
