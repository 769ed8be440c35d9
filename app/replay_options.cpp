#include "app/replay_options.h"

#include "app/options.h"
#include "toolkit/command_line.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace {

// The demo plays a match at a quarter of full speed.
constexpr int kDemoSlowdown = 4;

// The replay of the winning trick installed with the game, found from where the executable is,
// as the build placed it: beside the game's other installed data, or in the build tree.
std::string installedDemoReplay()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (executable.parent_path() / SKYLANTERN_DEMO_REPLAY).lexically_normal().string();
}

}  // namespace

void offerReplayOptions(toolkit::CommandLine& commandLine, Options& options)
{
    commandLine.addSwitch("no-record", "Do not record this run as a replay.",
                          [&options] { options.replays.record = false; });
    commandLine.addValue("replay", "FILE",
                         "Play the replay FILE in the game's windows; only pause, speed, step "
                         "and closing the window answer the keys.",
                         [&options](const std::string& file) -> std::optional<std::string> {
                             options.replays.watch = file;
                             return std::nullopt;
                         });
    commandLine.addValue("verify", "FILE",
                         "Play the replay FILE with no window, as fast as possible, and say "
                         "whether the game goes the way it went (status 0) or not (1).",
                         [&options](const std::string& file) -> std::optional<std::string> {
                             options.replays.verify = file;
                             return std::nullopt;
                         });
    commandLine.addSwitch("demo", "Watch how to win: a replay of the trick at 1/4 speed.",
                          [&options] {
                              options.replays.watch = installedDemoReplay();
                              options.practice.slowdown = kDemoSlowdown;
                              options.practice.panelOpen = true;
                          });
    // Each plays one replay in place of the game, so a run takes only one of them.
    commandLine.makeExclusive({"replay", "verify", "demo"});
}

}  // namespace app
