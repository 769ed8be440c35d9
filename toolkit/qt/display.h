#pragma once

// How the toolkit picks the window system Qt will open its windows on. Only toolkit sources and
// their tests include this header.

#include <optional>
#include <string>
#include <vector>

namespace toolkit::detail {

// The variables of the environment that decide where Qt opens its windows.
struct SessionEnvironment {
    std::optional<std::string> platform;        // QT_QPA_PLATFORM
    std::optional<std::string> display;         // DISPLAY
    std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
    std::optional<std::string> sessionType;     // XDG_SESSION_TYPE

    static SessionEnvironment current();
};

// The platforms Qt 6 tries, in its order, each as Qt reads it ("xcb", "wayland", "offscreen",
// possibly with ":arguments"): an explicit QT_QPA_PLATFORM list as given, an empty one being
// no choice at all; else Wayland first in a Wayland session, then X.
[[nodiscard]] std::vector<std::string> platformsQtTries(const SessionEnvironment& environment);

// The platform plugin an entry of that list asks for: its name, in lower case, without arguments.
[[nodiscard]] std::string pluginOf(const std::string& entry);

// Picks the first platform of Qt's list whose plugin is installed and whose display answers, and
// makes it Qt's choice. Returns why none can open a window, in one line, or nothing.
[[nodiscard]] std::optional<std::string> chooseReachablePlatform();

}  // namespace toolkit::detail
