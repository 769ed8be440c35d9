/*
 * Plays recorded input back by sending made-up key and mouse events to a screen's native window
 * and by triggering menu actions directly. A shared counter is raised for as long as such an input
 * is being delivered. The gate's filter, installed on the whole application, reads that counter
 * first: it lets everything pass while it is above zero, and otherwise drops the player's clicks,
 * wheel turns, shortcuts and the keys its callback refuses.
 */
#include "toolkit/recorded_input.h"

#include "toolkit/program.h"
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

#include <utility>

#include <optional>

namespace toolkit::recorded {

namespace {

// How many recorded inputs are being delivered now, one inside another.
int recordedInputsUnderWay = 0;

}  // namespace

bool isPlayingBack() { return recordedInputsUnderWay > 0; }

namespace {

// Sends an event of recorded input, which the player's input gate lets through.
void sendRecorded(QObject* receiver, QEvent* event)
{
    // A counter and not a flag, since a handler may deliver another recorded input before
    // sendEvent returns: it goes 0, 1, 2, 1, 0, and the outer input still counts as recorded after
    // the inner one ends.
    ++recordedInputsUnderWay;
    QCoreApplication::sendEvent(receiver, event);
    --recordedInputsUnderWay;
}

void sendKey(Screen& screen, QEvent::Type type, std::int16_t keyCode, std::int16_t shiftState,
             bool repeated)
{
    // The event's type tells the window that the code is already the game's own, so the player's
    // key translation is not applied to it a second time.
    detail::GameKeyEvent key(type, detail::qtKey(keyCode), detail::modifiers(shiftState), QString(),
                             repeated);
    // The key goes to the native window and not to a widget, because the window's event filter
    // there runs the listeners and the key preview before the focused control gets it.
    sendRecorded(screen.window().windowHandle(), &key);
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
    // Qt reports the buttons held after the event: the left one on a press, none on a release.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QWindow* window = screen.window().windowHandle();
    QMouseEvent mouse(type, at, window->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    sendRecorded(window, &mouse);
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
    // No child lies at (-1, -1), so listeners hear an empty name, and a button pressed earlier is
    // let go outside itself and does not click. An empty name therefore makes this return true.
    const std::optional<QPoint> at = control.empty() ? QPoint(-1, -1) : middleOf(screen, control);
    if (at) {
        sendMouse(screen, QEvent::MouseButtonRelease, *at);
    }
    return at.has_value();
}

bool choose(Screen& screen, const std::string& menu, const std::string& item)
{
    // menuWidget() gives null for a window without a menu bar, where menuBar() would create one;
    // the loop then runs over an empty list.
    const auto* bar = qobject_cast<const QMenuBar*>(screen.window().menuWidget());
    for (const QAction* menuAction : bar != nullptr ? bar->actions() : QList<QAction*>()) {
        if (menuAction->text().toStdString() != menu || menuAction->menu() == nullptr) {
            continue;
        }
        for (QAction* action : menuAction->menu()->actions()) {
            if (action->text().toStdString() == item) {
                // trigger() sends no event through sendRecorded(), so the counter is raised here
                // by hand for isPlayingBack() to hold while the item's handler runs.
                ++recordedInputsUnderWay;
                action->trigger();
                --recordedInputsUnderWay;
                return true;
            }
        }
    }
    return false;
}

// Leads to the window's closeEvent, which tells the listeners and ends the program. The counter
// stays as it is; the gate lets close events pass in any case.
void close(Screen& screen) { screen.window().close(); }

// Sees every event the application delivers before its receiver does.
class PlayerInputGate::Filter final : public QObject {
public:
    Filter(Program& program, KeyFilter stillHeard)
        : program_(program), stillHeard_(std::move(stillHeard))
    {
        // The application object must exist before the filter is made and until it is gone.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Filter() override { QCoreApplication::instance()->removeEventFilter(this); }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (recordedInputsUnderWay > 0) {
            return false;
        }
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return !keyStillHeard(watched, *static_cast<QKeyEvent*>(event));
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            default:
                return false;
        }
    }

private:
    // A key comes to a screen's window first, then to the control with the focus: the gate
    // decides at the window, and what it let in goes on.
    [[nodiscard]] bool keyStillHeard(QObject* watched, const QKeyEvent& key) const
    {
        // Only native windows are judged here. Asking again at the widget would find no screen
        // whose window it is, and would drop a key already let in.
        if (!watched->isWindowType()) {
            return true;
        }
        for (const std::string& name : program_.screens().visible()) {
            const Screen* screen = program_.screens().find(name);
            if (screen->window().windowHandle() == watched) {
                // The callback gets the code of the key as pressed, before the window translates
                // it to the game's own, and 0 for a key without a code.
                return stillHeard_(*screen, detail::virtualKeyCode(key.key()));
            }
        }
        // A key for a window that belongs to no visible screen is dropped.
        return false;
    }

    Program& program_;
    KeyFilter stillHeard_;
};

PlayerInputGate::PlayerInputGate(Program& program, KeyFilter stillHeard)
    : filter_(std::make_unique<Filter>(program, std::move(stillHeard)))
{
}

// Defined here, where Filter is a complete type, as the unique_ptr needs in order to delete it;
// that deletion takes the filter off the application.
PlayerInputGate::~PlayerInputGate() = default;

}  // namespace toolkit::recorded
