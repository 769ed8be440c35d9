#pragma once

#include "toolkit/controls.h"
#include "toolkit/geometry.h"
#include "toolkit/keys.h"

#include <functional>
#include <memory>
#include <string>

namespace toolkit {

class Screen;

// Whether a panel takes the keyboard focus when it shows.
enum class PanelFocus { Never, Takes };

// A small window of its own that shows something beside a screen, outside the game's order of
// screens: unless made to take it, it never takes the keyboard focus from the screen it stands
// beside, and closing it from its title bar only hides it. Its controls are placed in its client
// area, in twips.
class Panel final : public Container {
public:
    Panel(const std::string& caption, Twips clientWidth, Twips clientHeight,
          PanelFocus focus = PanelFocus::Never);
    ~Panel() override;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Shows the panel just right of the screen's window, its top level with the window's, as
    // soon as the screen shows; it follows the window and goes while the screen is hidden.
    void showBeside(const Screen& screen);
    // Shows a panel that takes the focus where the desktop places it, in front, with the focus.
    void showInFront();
    void hide();
    [[nodiscard]] bool isVisible() const;
    // A panel that takes the focus hears each key pressed while it has it, held keys once.
    void setKeyHandler(std::function<void(Shortcut key)> handler);

    struct Window;
    [[nodiscard]] Window& window() const { return *window_; }

private:
    std::unique_ptr<Window> window_;
};

}  // namespace toolkit
