// What game controllers cost the game while nobody plays: the CPU of the title screen sitting
// on the real event loop, side by side in one run,
//   no gamepad   the game as it was before controllers;
//   looking      with the gamepad, no controller plugged in: it looks for one 4 times a second;
//   connected    with a controller plugged in and untouched: once it has rested 5 s the gamepad
//                reads it 8 times a second (every 16 ms while in use).
// The controller is SDL's virtual one, read through the same code as a real one. Each case runs
// in rounds, the cases taking turns, and the figure of each is its median round.
//
// Usage: idle_bench [seconds per round, default 10] [rounds, default 3]

#include "app/devices.h"
#include "app/flow.h"
#include "bench/bench_common.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/testing/controller.h"
#include "toolkit/window_system.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Time for the title screen to show, and for the gamepad to find its controller and see it rest,
// before measuring.
constexpr int kSettleMilliseconds = 6000;

enum class Case { NoGamepad, Looking, Connected };

// Runs the game's top level for a while, as the game does between inputs.
void runEventLoopFor(toolkit::Program& program, int milliseconds)
{
    program.pump().runFor(std::chrono::milliseconds(milliseconds));
}

// The share of one core the game used in one round.
double cpuPercent(Case which, int seconds)
{
    std::unique_ptr<toolkit::testing::VirtualController> controller;
    if (which == Case::Connected) {
        controller = std::make_unique<toolkit::testing::VirtualController>();
    }
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock, [] {});
    std::unique_ptr<toolkit::Gamepad> gamepad;
    if (which != Case::NoGamepad) {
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
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (seconds <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds per round, default 10] [rounds, default 3]\n",
                     argv[0]);
        return 2;
    }
    bench::useOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    const std::vector<std::pair<Case, const char*>> cases{{Case::NoGamepad, "no gamepad"},
                                                          {Case::Looking, "looking"},
                                                          {Case::Connected, "connected"}};
    std::map<Case, std::vector<double>> percents;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [which, name] : cases) {
            percents[which].push_back(cpuPercent(which, seconds));
        }
    }
    std::printf("idle title screen, %d rounds of %d s, CPU as %% of one core\n\n", rounds, seconds);
    std::printf("%-12s %8s %8s %8s %12s\n", "case", "median", "min", "max", "- no gamepad");
    const double baseline = median(percents[Case::NoGamepad]);
    for (const auto& [which, name] : cases) {
        const std::vector<double>& values = percents[which];
        std::printf("%-12s %8.3f %8.3f %8.3f %+12.3f\n", name, median(values),
                    *std::min_element(values.begin(), values.end()),
                    *std::max_element(values.begin(), values.end()), median(values) - baseline);
    }
    return 0;
}
