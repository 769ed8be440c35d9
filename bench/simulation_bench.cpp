// How fast the game plays in virtual time: virtual seconds of a match per wall second.
//
// In virtual time (VirtualClock) the pump never sleeps: each pump moves the clock on to the next
// millisecond in which something is due, runs the inputs scheduled for it, lets the window
// system handle its events where an input may have left some, and delivers the ticks that are
// due. The fight screen is shown on the offscreen platform, as in the tests; nobody watches it,
// so it is drawn only when asked for a picture.
//
// Matches:
//   opponent wins  START, the hero blocks at 10.0, 10.5 and 11.0 s and loses at about 11.5 s;
//                  run to 12 s;
//   random keys    START, then a key every 30 to 300 ms of virtual time, any of the arrows,
//                  space, B, V and N, and Restart and START whenever a match ends; run to 60 s.
// And where the time goes:
//   bare pump      an event pump alone, no window, no timer: the floor of a pump's cost;
//   idle screen    the fight screen shown, no match: nothing moves, nothing repaints.
//
// Each runs several times, each time with a fresh program and screens; the figures are the
// median and the range over the runs.
//
// Usage: simulation_bench [runs of each, default 5] [case...]   (all cases unless named)

#include "app/flow.h"
#include "bench/bench_common.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/qt/native.h"
#include "toolkit/window_system.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Run {
    double virtualSeconds = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long repaints = 0;
    std::string outcome;
};

// A key press and release through the window system's input path, as the tests press keys.
void press(const fight::testing::FightView& fight, int qtKey)
{
    QWindow* window = fight.screen.window().windowHandle();
    qt_handleKeyEvent(window, QEvent::KeyPress, qtKey, Qt::NoModifier);
    qt_handleKeyEvent(window, QEvent::KeyRelease, qtKey, Qt::NoModifier);
}

// The fight screen in a fresh program in virtual time; `script` schedules the inputs and
// returns the time to run to.
Run playFight(
    const std::function<double(toolkit::Program&, const fight::testing::FightView&)>& script,
    const std::function<std::string(const fight::testing::FightView&)>& outcome)
{
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    fight.screen.window().activateWindow();
    QApplication::processEvents();
    bench::RepaintCounter repaints(&fight.screen.window());
    const double until = script(program, fight);

    Run run;
    const toolkit::Nanoseconds virtualStart = clock.now();
    const double cpuStart = bench::processCpuSeconds();
    const double wallStart = bench::monotonicSeconds();
    program.pump().runUntil(bench::fromSeconds(until));
    run.wallSeconds = bench::monotonicSeconds() - wallStart;
    run.cpuSeconds = bench::processCpuSeconds() - cpuStart;
    run.virtualSeconds = bench::inSeconds(clock.now() - virtualStart);
    run.repaints = repaints.count();
    run.outcome = outcome(fight);
    return run;
}

Run opponentWins()
{
    return playFight(
        [](toolkit::Program& program, const fight::testing::FightView& fight) {
            fight.startMatch();  // START
            for (const double at : {10.0, 10.5, 11.0}) {
                program.pump().at(bench::fromSeconds(at), [&fight] { press(fight, Qt::Key_B); });
            }
            return 12.0;
        },
        [](const fight::testing::FightView& fight) {
            return "hits on the hero " + std::to_string(fight.hitsOnHero) + ", on the opponent "
                   + std::to_string(fight.hitsOnOpponent)
                   + (fight.opponentWinsBanner.isVisible() ? ", the opponent wins" : ", no winner");
        });
}

// Each key schedules the next, and each look at the match the next look, as a player reacts
// to the screen: the pump has only a few inputs scheduled at any time.
class RandomPlayer {
public:
    RandomPlayer(toolkit::Program& program, const fight::testing::FightView& fight, double until)
        : program_(program), fight_(fight), until_(bench::fromSeconds(until))
    {
        fight_.startMatch();  // START
        matches_ = 1;
        program_.pump().at(bench::fromSeconds(0.5), [this] { pressAKey(); });
        program_.pump().at(bench::fromSeconds(0.25), [this] { restartAnEndedMatch(); });
    }
    [[nodiscard]] int matches() const { return matches_; }

private:
    void pressAKey()
    {
        constexpr std::array kKeys{Qt::Key_Left,  Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                   Qt::Key_Space, Qt::Key_B,     Qt::Key_V,  Qt::Key_N};
        press(fight_, kKeys.at(anyKey_(random_)));
        const toolkit::Nanoseconds next = program_.pump().now() + bench::fromSeconds(gap_(random_));
        if (next < until_) {
            program_.pump().at(next, [this] { pressAKey(); });
        }
    }
    void restartAnEndedMatch()
    {
        if (!fight_.matchRunningFlag.isEnabled()) {
            fight_.restartMatch();  // Restart
            fight_.startMatch();    // START
            ++matches_;
        }
        const toolkit::Nanoseconds next = program_.pump().now() + bench::fromSeconds(0.25);
        if (next < until_) {
            program_.pump().at(next, [this] { restartAnEndedMatch(); });
        }
    }

    toolkit::Program& program_;
    fight::testing::FightView fight_;
    toolkit::Nanoseconds until_;
    int matches_ = 0;
    std::mt19937 random_{20240611};
    std::uniform_int_distribution<std::size_t> anyKey_{0, 7};
    std::uniform_real_distribution<double> gap_{0.030, 0.300};
};

constexpr double kRandomMatchSeconds = 60.0;

Run randomKeys()
{
    std::unique_ptr<RandomPlayer> player;
    return playFight(
        [&player](toolkit::Program& program, const fight::testing::FightView& fight) {
            player = std::make_unique<RandomPlayer>(program, fight, kRandomMatchSeconds);
            return kRandomMatchSeconds;
        },
        [&player](const fight::testing::FightView& /*fight*/) {
            return std::to_string(player->matches()) + " matches started";
        });
}

Run idleScreen()
{
    return playFight(
        [](toolkit::Program& /*program*/, const fight::testing::FightView& /*fight*/) {
            return 60.0;
        },
        [](const fight::testing::FightView& /*fight*/) { return std::string("no match"); });
}

Run barePump()
{
    toolkit::VirtualClock clock;
    toolkit::EventPump pump(clock);
    Run run;
    const double cpuStart = bench::processCpuSeconds();
    const double wallStart = bench::monotonicSeconds();
    pump.runUntil(bench::fromSeconds(60.0));
    run.wallSeconds = bench::monotonicSeconds() - wallStart;
    run.cpuSeconds = bench::processCpuSeconds() - cpuStart;
    run.virtualSeconds = bench::inSeconds(clock.now());
    run.outcome = "no window";
    return run;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return bench::percentile(values, 0.5);
}

void measure(const char* name, const std::function<Run()>& play, int runs)
{
    std::vector<double> speeds;
    std::vector<double> microsecondsPerMillisecond;
    Run last;
    for (int i = 0; i < runs; ++i) {
        last = play();
        speeds.push_back(last.virtualSeconds / last.wallSeconds);
        microsecondsPerMillisecond.push_back(last.wallSeconds / (last.virtualSeconds * 1000.0)
                                             * 1e6);
    }
    const auto [slowest, fastest] = std::minmax_element(speeds.begin(), speeds.end());
    std::printf("%-14s %7.1f %9.0f %7.0f-%-7.0f %9.2f %9.1f %8ld  %s\n", name, last.virtualSeconds,
                medianOf(speeds), *slowest, *fastest, medianOf(microsecondsPerMillisecond),
                last.cpuSeconds / last.wallSeconds * 100.0, last.repaints, last.outcome.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    if (argc > 1) {
        runs = std::atoi(argv[1]);
        if (runs <= 0) {
            std::fprintf(stderr, "usage: %s [runs of each, default 5] [case...]\n", argv[0]);
            return 2;
        }
    }
    bench::useOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    std::printf("simulation in virtual time: platform %s, %d runs of each\n\n",
                qPrintable(QApplication::platformName()), runs);
    std::printf("%-14s %7s %9s %15s %9s %9s %8s  %s\n", "case", "virtual", "virtual/", "range",
                "wall us", "cpu/wall", "repaints", "outcome (last run)");
    std::printf("%-14s %7s %9s %15s %9s %9s %8s\n", "", "s", "wall p50", "", "per ms", "%", "");
    const std::vector<std::pair<const char*, std::function<Run()>>> cases{
        {"opponent wins", opponentWins},
        {"random keys", randomKeys},
        {"bare pump", barePump},
        {"idle screen", idleScreen},
    };
    for (const auto& [name, play] : cases) {
        bool chosen = argc <= 2;
        for (int i = 2; i < argc; ++i) {
            chosen = chosen || std::string(argv[i]) == name;
        }
        if (chosen) {
            measure(name, play, runs);
        }
    }
    return 0;
}
