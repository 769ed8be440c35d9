#pragma once

#include "app/controls.h"
#include "toolkit/controls.h"
#include "toolkit/panel.h"

#include <array>
#include <cstddef>
#include <optional>

namespace toolkit {
class SettingsFile;
}

namespace app {

namespace testing {
class ControlsWindowView;
}

// The Controls window: each of the fight's actions with its keys. The player clicks Change (or
// Add) beside an action and presses the key; a key that something else already uses is refused
// with a message in the window. Defaults gives every action the rules' own key back. Each change
// goes to the settings file at once. The tests read what it shows through
// app::testing::ControlsWindowView.
class ControlsWindow {
public:
    ControlsWindow(Controls& controls, toolkit::SettingsFile& file);

    void open();

private:
    friend class testing::ControlsWindowView;

    struct Row {
        Row(toolkit::Panel& window, int place, ControlsWindow& owner);
        toolkit::Label caption;
        toolkit::Label keys;
        toolkit::CommandButton change;
        toolkit::CommandButton add;
    };

    void listenFor(std::size_t action, bool adding);
    void keyPressed(toolkit::Shortcut key);
    void restoreDefaults();
    void showKeys();

    Controls& controls_;
    toolkit::SettingsFile& file_;
    std::optional<std::size_t> listeningFor_;
    bool adding_ = false;

    toolkit::Panel window_;
    toolkit::Label heading_;
    std::array<std::optional<Row>, kActions.size()> rows_;
    toolkit::Label message_;
    toolkit::CommandButton defaults_;
};

}  // namespace app
