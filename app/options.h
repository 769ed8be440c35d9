#pragma once

#include "app/replay_options.h"
#include "practice/practice.h"

#include <optional>

namespace app {

// What the player asked for on the command line.
struct Options {
    // Every screen shown this many times larger, on top of the desktop's own scale.
    int zoom = 1;
    // No sound at all: the sound device is never opened.
    bool mute = false;
    // The speed of the game's clock, pausing on a lost focus, the practice panel.
    practice::Settings practice;
    // Recording this run, or playing a replay instead.
    ReplayOptions replays;
    // Set when the game is to end at once with this status: after --help or --version, or
    // after a mistake already reported.
    std::optional<int> exitStatus;
};

inline constexpr int kLargestZoom = 4;

// Reads the game's command line. Needs no display: nothing of the window system exists yet.
Options readCommandLine(int argc, const char* const* argv);

}  // namespace app
