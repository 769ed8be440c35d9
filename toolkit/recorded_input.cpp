#include "toolkit/recorded_input.h"

#include "toolkit/qt/keymap.h"
#include "toolkit/qt/native.h"
#include "toolkit/screen.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

#include <optional>

namespace toolkit::recorded {

namespace {

void sendKey(Screen& screen, QEvent::Type type, std::int16_t keyCode, std::int16_t shiftState,
             bool repeated)
{
    detail::GameKeyEvent key(type, detail::qtKey(keyCode), detail::modifiers(shiftState), QString(),
                             repeated);
    QCoreApplication::sendEvent(screen.window().windowHandle(), &key);
}

// Where the named control's middle lies in the window.
std::optional<QPoint> middleOf(Screen& screen, const std::string& control)
{
    Screen::Window& window = screen.window();
    const auto* widget = window.findChild<QWidget*>(QString::fromStdString(control));
    if (widget == nullptr) {
        return std::nullopt;
    }
    return widget->mapTo(&window, widget->rect().center());
}

void sendMouse(Screen& screen, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QWindow* window = screen.window().windowHandle();
    QMouseEvent mouse(type, at, window->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &mouse);
}

}  // namespace

void pressKey(Screen& screen, std::int16_t keyCode, std::int16_t shiftState, bool repeated)
{
    sendKey(screen, QEvent::KeyPress, keyCode, shiftState, repeated);
}

void releaseKey(Screen& screen, std::int16_t keyCode, std::int16_t shiftState, bool repeated)
{
    sendKey(screen, QEvent::KeyRelease, keyCode, shiftState, repeated);
}

bool pressMouse(Screen& screen, const std::string& control)
{
    const std::optional<QPoint> middle = middleOf(screen, control);
    if (middle) {
        sendMouse(screen, QEvent::MouseButtonPress, *middle);
    }
    return middle.has_value();
}

// Over no control: just outside the window's top-left corner.
bool releaseMouse(Screen& screen, const std::string& control)
{
    const std::optional<QPoint> at = control.empty() ? QPoint(-1, -1) : middleOf(screen, control);
    if (at) {
        sendMouse(screen, QEvent::MouseButtonRelease, *at);
    }
    return at.has_value();
}

bool choose(Screen& screen, const std::string& menu, const std::string& item)
{
    const auto* bar = qobject_cast<const QMenuBar*>(screen.window().menuWidget());
    for (const QAction* menuAction : bar != nullptr ? bar->actions() : QList<QAction*>()) {
        if (menuAction->text().toStdString() != menu || menuAction->menu() == nullptr) {
            continue;
        }
        for (QAction* action : menuAction->menu()->actions()) {
            if (action->text().toStdString() == item) {
                action->trigger();
                return true;
            }
        }
    }
    return false;
}

void close(Screen& screen) { screen.window().close(); }

}  // namespace toolkit::recorded
