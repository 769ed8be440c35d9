#pragma once

#include "app/replay_options.h"
#include "practice/practice.h"

#include <optional>
#include <string>

namespace app {

// What the player asked for on the command line.
struct Options {
    // Every screen shown this many times larger, on top of the desktop's own scale.
    int zoom = 1;
    // No sound at all: the sound device is never opened.
    bool mute = false;
    // How loud the sound is, from 0 (silent) to kLoudest.
    int volume = 100;
    // The speed of the game's clock, pausing on a lost focus, the practice panel.
    practice::Settings practice;
    // The Controls window, where the player chooses the fight's keys, open from the start.
    bool controlsWindow = false;
    // Recording this run, or playing a replay instead.
    ReplayOptions replays;
    // Set when the game is to end at once with this status: after --help or --version, or
    // after a mistake already reported.
    std::optional<int> exitStatus;
};

inline constexpr int kLargestZoom = 4;
inline constexpr int kLoudest = 100;

// Reads the game's command line over `start`, the settings the player keeps. Needs no display:
// nothing of the window system exists yet.
Options readCommandLine(int argc, const char* const* argv, const Options& start = {});

// Each reads a value as the command line and the settings file give it; what is wrong with the
// text, if anything.
[[nodiscard]] std::optional<std::string> readZoom(const std::string& text, int& zoom);
[[nodiscard]] std::optional<std::string> readVolume(const std::string& text, int& volume);
[[nodiscard]] std::optional<std::string> readSpeed(const std::string& text, int& slowdown);

}  // namespace app
