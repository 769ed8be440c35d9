#pragma once

#include "toolkit/geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace toolkit {

// Where the game's windows open, as the start-up check found it: a window system whose display
// is there, or why there is none.
struct DisplayChoice {
    // Qt's name for the window system, with any arguments it was given ("xcb", "wayland",
    // "xcb:dpi=96"); empty when there is none.
    std::string platform;
    // The display it opens the windows on, as a player reads it: "the X display :0".
    std::string display;
    // Why no window can be opened, in one line.
    std::optional<std::string> problem;
};

// How the desktop knows the game, so that its menus, docks and task bars match the running game
// to its desktop entry.
struct DesktopEntry {
    // The program's name: the class of its X windows, as the entry's StartupWMClass says.
    std::string programName;
    // The entry's file is <id>.desktop: the app id of its Wayland windows.
    std::string id;
    // The icon of every window: the asset folder that holds it, one picture for each size.
    std::string iconFolder;
};

// The connection to the desktop's window system, with the game's look: the classic grey
// button face, and the fonts "MS Sans Serif" and "MS Serif" mapped to their nearest free
// faces. Exactly one exists while any screen does.
class WindowSystem {
public:
    // Opens the windows on the display chooseDisplay() found, whatever the environment says: a
    // display that does not answer within a few seconds (a stopped server), or one that Qt
    // cannot open, ends the program then with one line and status 1. With no display chosen,
    // opens them where the environment says (the tests' offscreen platform).
    WindowSystem(int argc, char** argv, const DisplayChoice& display = {});
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Before a window system starts headless, for the tests and benchmarks that run the game
    // in their own process: the offscreen platform unless the run asks for another. The game
    // itself never opens its windows there.
    static void useQuietOffscreenPlatform();

    // Before the first window opens: names the program and its desktop entry, and gives every
    // window the entry's icon once the first screen is up.
    void identifyAs(const DesktopEntry& entry);

    // Before the window system starts: shows every screen `zoom` times larger, on top of the
    // desktop's own scale factor. Refuses a scale at which the screens would have fewer device
    // pixels than pixels of their layout, or at which a screen whose longest side is
    // `longestScreenSide` would pass the largest window side. Returns why the screens cannot be
    // shown so, in one line, or nothing.
    static std::optional<std::string> zoomBy(int zoom, Twips longestScreenSide);

    // Once the window system has started, before the first window shows: the same refusal as
    // zoomBy(), for the scale at which each screen shows the game in the end. Besides
    // QT_SCALE_FACTOR, the desktop may scale every screen by a factor of its own
    // (QT_SCREEN_SCALE_FACTORS, its DPI, Qt's rounding of it), which only the started window
    // system knows. Returns why the screens cannot show the game, in one line, or nothing.
    [[nodiscard]] std::optional<std::string> screenScaleProblem(int zoom,
                                                                Twips longestScreenSide) const;

    // Before the window system starts: picks the desktop Qt would open its windows on (Wayland
    // in a Wayland session when Qt's Wayland plugin is installed, X otherwise, or whatever
    // QT_QPA_PLATFORM lists, in its order): the first whose plugin is installed and whose
    // display is there to connect to. Only X and Wayland are desktops the game opens its
    // windows on; any other platform is refused.
    static DisplayChoice chooseDisplay();

private:
    struct Application;
    std::unique_ptr<Application> application_;
};

}  // namespace toolkit
