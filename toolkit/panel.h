#pragma once

#include "toolkit/controls.h"
#include "toolkit/geometry.h"

#include <memory>
#include <string>

namespace toolkit {

class Screen;

// A small window of its own that shows something beside a screen, outside the game's order of
// screens: it never takes the keyboard focus from the screen it stands beside, and closing it
// from its title bar only hides it. Its controls are placed in its client area, in twips.
class Panel final : public Container {
public:
    Panel(const std::string& caption, Twips clientWidth, Twips clientHeight);
    ~Panel() override;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Shows the panel just right of the screen's window, its top level with the window's, as
    // soon as the screen shows; it follows the window and goes while the screen is hidden.
    void showBeside(const Screen& screen);
    void hide();
    [[nodiscard]] bool isVisible() const;

    struct Window;
    [[nodiscard]] Window& window() const { return *window_; }

private:
    std::unique_ptr<Window> window_;
};

}  // namespace toolkit
