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
    // another, without the notes it prints each time a window asks for something it has no
    // use for, or that a headless session has no runtime directory.
    static void useQuietOffscreenPlatform();

    // Why no window can be opened here, in one line, or nothing when one can.
    static std::optional<std::string> displayProblem();

private:
    struct Application;
    std::unique_ptr<Application> application_;
};

}  // namespace toolkit
