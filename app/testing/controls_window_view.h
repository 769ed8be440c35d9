#pragma once

// What the tests see of the Controls window beyond what the game needs of it: the window, each
// action's keys and buttons, and the message under them, so that a test plays the window as the
// player does and reads what it shows.

#include "app/controls_window.h"

#include <cstddef>
#include <string>

namespace app::testing {

class ControlsWindowView {
public:
    explicit ControlsWindowView(const ControlsWindow& controls) : controls_(controls) {}

    [[nodiscard]] const toolkit::Panel& window() const { return controls_.window_; }
    // An action's keys as the window shows them, and the message under them.
    [[nodiscard]] std::string keysShown(std::size_t action) const
    {
        return controls_.rows_.at(action)->keys.caption();
    }
    [[nodiscard]] std::string message() const { return controls_.message_.caption(); }
    [[nodiscard]] const toolkit::CommandButton& changeButton(std::size_t action) const
    {
        return controls_.rows_.at(action)->change;
    }
    [[nodiscard]] const toolkit::CommandButton& addButton(std::size_t action) const
    {
        return controls_.rows_.at(action)->add;
    }
    [[nodiscard]] const toolkit::CommandButton& defaultsButton() const
    {
        return controls_.defaults_;
    }

private:
    const ControlsWindow& controls_;
};

}  // namespace app::testing
