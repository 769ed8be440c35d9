#pragma once

#include "fight/events.h"

namespace app {

// The sound effect the player hears for each event of the fight, or nullptr for an event that
// has none of its own.
[[nodiscard]] const char* soundOf(fight::Event event);

}  // namespace app
