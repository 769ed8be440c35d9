// Kept apart from the rest of the toolkit: Xlib's headers define names (KeyPress, None, ...)
// that Qt's own use.

#include "toolkit/gamepad.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <X11/XKBlib.h>

namespace toolkit {

namespace {
// Where the desktop does not tell: a common delay, and Qt's own rate.
constexpr std::chrono::milliseconds kCommonDelay(500);
constexpr int kCommonRepeatsPerSecond = 30;
}  // namespace

KeyRepeat desktopKeyRepeat()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    unsigned delay = 0;
    unsigned interval = 0;
    if (x11 != nullptr && x11->display() != nullptr
        && XkbGetAutoRepeatRate(x11->display(), XkbUseCoreKbd, &delay, &interval) == True
        && delay > 0 && interval > 0) {
        return {std::chrono::milliseconds(delay), std::chrono::milliseconds(interval)};
    }
    const int perSecond = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return {kCommonDelay, std::chrono::milliseconds(std::chrono::seconds(1))
                              / (perSecond > 0 ? perSecond : kCommonRepeatsPerSecond)};
}

}  // namespace toolkit
