#pragma once

#include <memory>
#include <optional>
#include <string>

namespace toolkit {

// The connection to the desktop's window system, with the game's look: the classic grey
// button face, and the fonts "MS Sans Serif" and "MS Serif" mapped to their nearest free
// faces. Exactly one exists while any screen does.
class WindowSystem {
public:
    WindowSystem(int& argc, char** argv);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Before a window system starts headless: the offscreen platform unless the run asks for
    // another.
    static void useQuietOffscreenPlatform();

    // Before the window system starts: shows every screen `zoom` times larger, on top of the
    // desktop's own scale factor. Returns why the screens cannot be scaled, in one line, or
    // nothing.
    static std::optional<std::string> zoomBy(int zoom);

    // Before the window system starts: picks the desktop Qt would open its windows on (Wayland
    // in a Wayland session when Qt's Wayland plugin is installed, X otherwise, or whatever
    // QT_QPA_PLATFORM lists, in its order) among those whose display answers, and holds Qt to
    // that choice. Returns why no window can be opened, in one line, or nothing.
    static std::optional<std::string> chooseDisplay();

private:
    struct Application;
    std::unique_ptr<Application> application_;
};

}  // namespace toolkit
