#pragma once

// The command line of bench/fuzz_run, read as the game reads its own: each option checked, a
// mistake one line on stderr and status 2.

#include <cstdint>
#include <optional>

namespace reliability {

struct FuzzRunOptions {
    double seconds = 60;  // how long to play, on the wall, unless `events` is given
    long events = 0;      // how many events to play, or 0 to play for `seconds` instead
    std::uint64_t firstSeed = 1;
    long eventsPerSeed = 20000;
    bool machineSpeed = false;
    // The status to end with at once: 0 after --help or --version, 2 after a mistake.
    std::optional<int> exitStatus;
};

[[nodiscard]] FuzzRunOptions readFuzzRunCommandLine(int argc, const char* const* argv);

}  // namespace reliability
