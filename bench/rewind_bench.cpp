// How long a rewind takes after ten minutes of play: from the game left where it stood to the
// rebuilt game standing paused a second earlier, beside the baseline of the same input played
// from the start in plain virtual time, in the same run.
//
// The ten minutes are the reliability tests' random player's, recorded as the game records a
// player. Each run builds the game on the game's own monotonic clock caught up to the end (the
// game the player rewinds), leaves it there from inside whatever passes play then, and times
//   rewind    destroying the game left, building a fresh one and catching it up to a second
//             before the end, paused there: what the player waits for;
//   baseline  a fresh game on a virtual clock playing the same input from the start to the same
//             moment: how fast the game plays at all.
// The game is shown on the offscreen platform, as in the tests. Figures are the median and the
// range over the runs.
//
// Usage: rewind_bench [runs, default 5] [minutes of play, default 10]

#include "app/flow.h"
#include "app/live_record.h"
#include "app/recorder.h"
#include "app/rewind.h"
#include "bench/bench_common.h"
#include "fuzzer.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/window_system.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using replay::Milliseconds;

// How far the rewind goes back, as the rewind key does.
constexpr Milliseconds kSecondBack = 1s;
// What the player waits for at most.
constexpr double kBudgetMilliseconds = 150;

std::vector<replay::Event> recordPlay(std::chrono::minutes length)
{
    reliability::FuzzPlayer player({.seed = 1, .endings = false});
    app::Recorder recorder;
    recorder.listenTo(player.program());
    while (player.playingTime() < length && player.step()) {}
    return recorder.record().events();
}

// One game on the monotonic clock, as the game runs, caught up to a moment and left there.
struct Game {
    toolkit::MonotonicClock clock;
    toolkit::Program program{clock, [] {}};

    Game() { app::defineScreens(program); }

    void catchUpAndLeave(const app::LiveRecord& record, Milliseconds to)
    {
        app::catchUp(program, clock, record, to, [this] { program.leave(); });
        program.play();
    }
};

double rewindMilliseconds(const app::LiveRecord& record, Milliseconds end)
{
    auto left = std::make_unique<Game>();
    left->catchUpAndLeave(record, end);
    const double start = bench::monotonicSeconds();
    left.reset();
    Game rebuilt;
    rebuilt.catchUpAndLeave(record, app::rewindTarget(end, kSecondBack));
    return (bench::monotonicSeconds() - start) * 1000.0;
}

double baselineMilliseconds(const std::vector<replay::Event>& events, Milliseconds end)
{
    const double start = bench::monotonicSeconds();
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    app::start(program);
    app::scheduleRecordedInput(program, clock, events);
    program.pump().runUntil(app::rewindTarget(end, kSecondBack));
    return (bench::monotonicSeconds() - start) * 1000.0;
}

void print(const char* name, std::vector<double> milliseconds, double baseline)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    const double median = bench::percentile(milliseconds, 0.5);
    std::printf("%-9s %9.1f %7.1f-%-7.1f %9.2f\n", name, median, milliseconds.front(),
                milliseconds.back(), median / baseline);
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const int minutes = argc > 2 ? std::atoi(argv[2]) : 10;
    if (runs <= 0 || minutes <= 0) {
        std::fprintf(stderr, "usage: %s [runs, default 5] [minutes of play, default 10]\n",
                     argv[0]);
        return 2;
    }
    bench::useOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    const std::vector<replay::Event> events = recordPlay(std::chrono::minutes(minutes));
    const Milliseconds end = events.back().time;
    std::printf("rewind by a second after %.1f min of play (%zu events): platform %s, %d runs\n\n",
                static_cast<double>(end.count()) / 60000.0, events.size(),
                qPrintable(QApplication::platformName()), runs);
    app::LiveRecord record;
    for (const replay::Event& event : events) {
        record.append(event);
    }
    std::vector<double> rewinds;
    std::vector<double> baselines;
    for (int run = 0; run < runs; ++run) {
        rewinds.push_back(rewindMilliseconds(record, end));
        baselines.push_back(baselineMilliseconds(events, end));
    }
    std::sort(baselines.begin(), baselines.end());
    const double baseline = bench::percentile(baselines, 0.5);
    std::printf("%-9s %9s %15s %9s\n", "", "ms p50", "range", "/baseline");
    print("rewind", rewinds, baseline);
    print("baseline", baselines, baseline);
    std::printf("\nbudget    %9.0f ms for ten minutes of play\n", kBudgetMilliseconds);
    return 0;
}
