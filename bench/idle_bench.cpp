// What SDL's sound and game controllers cost the game while nobody plays: the CPU of the title
// screen sitting on the real event loop, side by side in one run,
//   no SDL         the game without sound or controllers (muted, no gamepad): the baseline;
//   sound          with the sound device open (SDL's dummy driver unless the run names another)
//                  and nothing playing: SDL's audio thread asks the mix for a buffer every 11.6 ms;
//   looking        with the gamepad, no controller plugged in: it looks for one 4 times a second;
//   connected      with a controller plugged in and untouched: once it has rested 5 s the gamepad
//                  reads it 8 times a second (every 16 ms while in use);
//   sound+looking  the game as it starts on a desktop without a controller: both.
// The controller is SDL's virtual one, read through the same code as a real one. Each case runs
// in rounds of 30 s, the cases taking turns, and the figure of each is its median round.
//
// Usage: idle_bench [seconds per round, default 30] [rounds, default 3]

#include "app/devices.h"
#include "app/flow.h"
#include "assets/sounds.h"
#include "bench/bench_common.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/sound.h"
#include "toolkit/testing/controller.h"
#include "toolkit/window_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Time for the title screen to show, for the sound device to open and for the gamepad to find
// its controller and see it rest, before measuring.
constexpr int kSettleMilliseconds = 6000;

struct Case {
    const char* name;
    bool sound;
    bool gamepad;
    bool controller;
    std::vector<double> percents;  // one a round
};

// Runs the game's top level for a while, as the game does between inputs.
void runEventLoopFor(toolkit::Program& program, int milliseconds)
{
    program.pump().runFor(std::chrono::milliseconds(milliseconds));
}

// The share of one core the game used in one round.
double cpuPercent(const Case& which, int seconds)
{
    std::unique_ptr<toolkit::testing::VirtualController> controller;
    if (which.controller) {
        controller = std::make_unique<toolkit::testing::VirtualController>();
    }
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock, [] {});
    toolkit::EffectPlayer sound(sounds::kAll, !which.sound);
    app::playSoundsThrough(program, sound);
    std::unique_ptr<toolkit::Gamepad> gamepad;
    if (which.gamepad) {
        gamepad = std::make_unique<toolkit::Gamepad>(program, app::kControllerKeys);
    }
    app::defineScreens(program);
    app::start(program);
    runEventLoopFor(program, kSettleMilliseconds);
    const double cpuBefore = bench::processCpuSeconds();
    const double wallBefore = bench::monotonicSeconds();
    runEventLoopFor(program, seconds * 1000);
    return 100.0 * (bench::processCpuSeconds() - cpuBefore)
           / (bench::monotonicSeconds() - wallBefore);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (seconds <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds per round, default 30] [rounds, default 3]\n",
                     argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bench::useOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    std::vector<Case> cases{
        {.name = "no SDL", .sound = false, .gamepad = false, .controller = false},
        {.name = "sound", .sound = true, .gamepad = false, .controller = false},
        {.name = "looking", .sound = false, .gamepad = true, .controller = false},
        {.name = "connected", .sound = false, .gamepad = true, .controller = true},
        {.name = "sound+looking", .sound = true, .gamepad = true, .controller = false},
    };
    for (int round = 0; round < rounds; ++round) {
        for (Case& c : cases) {
            c.percents.push_back(cpuPercent(c, seconds));
        }
    }
    std::printf(
        "idle title screen, %d rounds of %d s, a figure is the median round; CPU as %% of "
        "one core; SDL audio driver %s\n\n",
        rounds, seconds, std::getenv("SDL_AUDIODRIVER"));
    std::printf("%-14s %8s %8s %8s %8s %10s\n", "case", "median", "min", "max", "no SDL",
                "- no SDL");
    const double baseline = median(cases.front().percents);
    for (const Case& c : cases) {
        std::printf("%-14s %8.3f %8.3f %8.3f %8.3f %+10.3f\n", c.name, median(c.percents),
                    *std::min_element(c.percents.begin(), c.percents.end()),
                    *std::max_element(c.percents.begin(), c.percents.end()), baseline,
                    median(c.percents) - baseline);
    }
    return 0;
}
