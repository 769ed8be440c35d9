#pragma once

#include <chrono>

// How long the tests wait for the game to see a controller and a press of one of its buttons.

// The game looks for a controller every 0.25 s.
inline constexpr std::chrono::milliseconds kTimeToFindAController{300};
// Longer than the 16 ms between two reads of the playing controller, so that a press is seen.
inline constexpr std::chrono::milliseconds kHold{50};
