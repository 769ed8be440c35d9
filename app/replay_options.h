#pragma once

#include <optional>
#include <string>

namespace toolkit {
class CommandLine;
}

namespace app {

struct Options;

// What the player asked of replays on the command line.
struct ReplayOptions {
    // Every run is recorded unless --no-record says otherwise.
    bool record = true;
    // --replay FILE, or the installed replay of the winning trick for --demo: played in the
    // game's windows while the player watches.
    std::optional<std::string> watch;
    // --verify FILE: played with no window, as fast as the machine allows.
    std::optional<std::string> verify;
};

// Teaches the command line --no-record, --replay, --verify and --demo.
void offerReplayOptions(toolkit::CommandLine& commandLine, Options& options);

}  // namespace app
