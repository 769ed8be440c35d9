#pragma once

// How the toolkit picks the window system Qt will open its windows on, and the scale it shows
// the screens at. Only toolkit sources and their tests include this header.

#include "toolkit/window_system.h"

#include <optional>
#include <string>
#include <vector>

namespace toolkit::detail {

// No window grows past this many device pixels a side, whoever stretches it: at the 32767 a
// side that X allows, painting it would take gigabytes. It is more than any screen has, so
// maximising still fills the screen.
inline constexpr int kLargestWindowSide = 8192;

// The variables of the environment that decide where Qt opens its windows, read once.
struct SessionEnvironment {
    std::optional<std::string> platform;          // QT_QPA_PLATFORM
    std::optional<std::string> display;           // DISPLAY
    std::optional<std::string> waylandDisplay;    // WAYLAND_DISPLAY
    std::optional<std::string> sessionType;       // XDG_SESSION_TYPE
    std::optional<std::string> waylandSocket;     // WAYLAND_SOCKET
    std::optional<std::string> runtimeDirectory;  // XDG_RUNTIME_DIR
    std::optional<std::string> pluginFolder;      // QT_QPA_PLATFORM_PLUGIN_PATH

    static SessionEnvironment current();
};

// The platforms Qt 6 tries, in its order, each as Qt reads it ("xcb", "wayland", "offscreen",
// possibly with ":arguments"): an explicit QT_QPA_PLATFORM list as given, an empty one being
// no choice at all; else Wayland first in a Wayland session, then X.
[[nodiscard]] std::vector<std::string> platformsQtTries(const SessionEnvironment& environment);

// The platform plugin an entry of that list asks for: its name, in lower case, without arguments.
[[nodiscard]] std::string pluginOf(const std::string& entry);

// The desktops the game opens its windows on, each through Qt's platform plugins for it.
enum class Desktop { none, x, wayland };

// The desktop a platform plugin opens windows on: X for xcb, Wayland for wayland and
// wayland-egl, none for every other plugin (a framebuffer, a VNC server, no screen at all).
[[nodiscard]] Desktop desktopOf(const std::string& plugin);

// Picks the first platform of Qt's list that opens windows on X or Wayland, whose plugin is
// installed and whose display is there: DISPLAY is set for X; a compositor takes connections on
// the Wayland socket. Qt's connection, when the window system starts, is the only one made.
[[nodiscard]] DisplayChoice chooseReachablePlatform(const SessionEnvironment& environment);

// The scale factor Qt is to show the screens at: the desktop's own (`desktopFactor`, as
// QT_SCALE_FACTOR gives it; unset or empty is 1) times the zoom. Refused, in one line, when the
// screens would have fewer device pixels than pixels of their layout, or when a screen whose
// longest side is `longestSide` pixels at scale 1 would not fit the largest window side.
struct ScreenScale {
    double factor = 1;
    std::optional<std::string> problem;
};
[[nodiscard]] ScreenScale screenScale(const std::optional<std::string>& desktopFactor, int zoom,
                                      int longestSide);

// A screen as the started window system shows it: its name, and its device pixels to a pixel of
// the game's layout, every scale the desktop applies and the zoom counted.
struct ScreenRatio {
    std::string name;
    double devicePixelRatio;
};

// Why the screens cannot show the game, in one line naming the first screen that cannot, or
// nothing: by the rule of screenScale(), applied to each screen's own device pixel ratio. That
// ratio holds what QT_SCALE_FACTOR alone does not: QT_SCREEN_SCALE_FACTORS, the desktop's DPI,
// and Qt's rounding of them.
[[nodiscard]] std::optional<std::string> screenRatioProblem(const std::vector<ScreenRatio>& screens,
                                                            int zoom, int longestSide);

}  // namespace toolkit::detail
