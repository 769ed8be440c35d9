#pragma once

#include "toolkit/gamepad.h"

#include <string>
#include <vector>

namespace toolkit {
class SettingsFile;
}

namespace app {

// The controller's buttons as the settings file's [buttons] group gives the fight's actions, one
// button or more each, by the names SDL's mapping database gives them ("a", "dpleft",
// "rightshoulder"); the others as the game has them. A button chosen for an action presses the
// action's own key; a button no action holds any more presses nothing. Start, Back and Guide
// stay as they are: they move through the screens and pause. What the file gets wrong is a line
// each in `lines`, and that action keeps its own button.
[[nodiscard]] toolkit::ControllerKeys readButtons(const toolkit::SettingsFile& file,
                                                  std::vector<std::string>& lines);

}  // namespace app
