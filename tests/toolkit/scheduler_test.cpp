#include "toolkit/clock.h"
#include "toolkit/pump.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using toolkit::EventPump;
using toolkit::Timer;
using toolkit::VirtualClock;

struct Trace {
    EventPump& pump;
    std::vector<std::string> lines;
    void note(const std::string& what)
    {
        lines.push_back(std::to_string(std::lround(pump.now() * 1000)) + " " + what);
    }
};

// Pumps for `seconds` inside a handler, as a frame wait does.
void waitInside(EventPump& pump, double seconds)
{
    const double start = pump.now();
    while (pump.now() - start < seconds - 1e-9) {
        pump.pump(start + seconds);
    }
}

TEST(Scheduler, aHandlerThatPumpsIsReenteredByItsOwnTimersTicks)
{
    VirtualClock clock;
    EventPump pump(clock);
    Trace trace{pump, {}};
    bool busy = false;
    Timer timer(pump, 22, [&] {
        trace.note(busy ? "re-entered" : "pass");
        if (busy) {
            return;
        }
        busy = true;
        waitInside(pump, 0.1);
        busy = false;
        trace.note("pass ends");
    });
    timer.setEnabled(true);
    pump.runFor(0.13);
    timer.setEnabled(false);
    const std::vector<std::string> expected{"22 pass",       "44 re-entered",  "66 re-entered",
                                            "88 re-entered", "110 re-entered", "122 pass ends"};
    EXPECT_EQ(trace.lines, expected);
}

TEST(Scheduler, aPassStartedInsideAWaitEndsFirst)
{
    VirtualClock clock;
    EventPump pump(clock);
    Trace trace{pump, {}};
    Timer inner(pump, 10, [&] {
        trace.note("inner starts");
        inner.setEnabled(false);
        waitInside(pump, 0.05);
        trace.note("inner ends");
    });
    Timer outer(pump, 20, [&] {
        trace.note("outer starts");
        outer.setEnabled(false);
        inner.setEnabled(true);
        waitInside(pump, 0.03);
        trace.note("outer ends");
    });
    outer.setEnabled(true);
    pump.runFor(0.2);
    const std::vector<std::string> expected{"20 outer starts", "30 inner starts", "80 inner ends",
                                            "80 outer ends"};
    EXPECT_EQ(trace.lines, expected);
    EXPECT_EQ(pump.deepest(), 3);
}

TEST(Scheduler, ticksThatFellDueBetweenPumpsAreDeliveredOnce)
{
    VirtualClock clock(50'000);  // every pump lets 50 ms pass
    EventPump pump(clock);
    int ticks = 0;
    Timer timer(pump, 10, [&] { ++ticks; });
    timer.setEnabled(true);
    pump.runFor(0.2);
    EXPECT_EQ(ticks, 4);
}

TEST(Scheduler, armingAndDisarmingFollowTheirRules)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, bool>> setsAtMilliseconds;  // (time, armed)
        std::vector<int> expectedTicks;
    };
    const std::vector<Case> cases{
        {"armed ticks once per interval", {{0, true}}, {22, 44, 66}},
        {"arming an armed timer keeps its schedule", {{0, true}, {10, true}}, {22, 44, 66}},
        {"arming a disarmed timer starts a full interval",
         {{0, true}, {30, false}, {35, true}},
         {22, 57}},
        {"disarming drops a tick that was about to fall due", {{0, true}, {21, false}}, {}},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        EventPump pump(clock);
        std::vector<int> ticks;
        Timer timer(pump, 22,
                    [&] { ticks.push_back(static_cast<int>(std::lround(pump.now() * 1000))); });
        for (const auto& [when, armed] : c.setsAtMilliseconds) {
            pump.runUntil(when / 1000.0);
            timer.setEnabled(armed);
        }
        pump.runUntil(0.07);
        EXPECT_EQ(ticks, c.expectedTicks) << c.what;
    }
}

TEST(Scheduler, dueTicksRunEarliestFirstThenInCreationOrder)
{
    VirtualClock clock(30'000);
    EventPump pump(clock);
    std::string order;
    Timer first(pump, 20, [&] { order += "first "; });
    Timer second(pump, 10, [&] { order += "second "; });
    Timer third(pump, 20, [&] { order += "third "; });
    first.setEnabled(true);
    third.setEnabled(true);
    second.setEnabled(true);
    pump.pump(0);
    EXPECT_EQ(order, "second first third ");
}

TEST(Scheduler, theSameRunInVirtualTimeGivesTheSameTraceTwice)
{
    const auto run = [] {
        VirtualClock clock;
        EventPump pump(clock);
        Trace trace{pump, {}};
        bool busy = false;
        Timer slow(pump, 19, [&] {
            if (busy) {
                return;
            }
            busy = true;
            trace.note("slow");
            waitInside(pump, 0.1);
            busy = false;
        });
        Timer quick(pump, 22, [&] {
            trace.note("quick");
            waitInside(pump, 0.01);
        });
        slow.setEnabled(true);
        quick.setEnabled(true);
        pump.at(0.05, [&] { trace.note("input"); });
        pump.runFor(0.5);
        return trace.lines;
    };
    const auto once = run();
    EXPECT_GT(once.size(), 20U);
    EXPECT_EQ(once, run());
}

TEST(Scheduler, scriptedInputRunsAtTheFirstPumpAtOrAfterItsTime)
{
    VirtualClock clock;
    EventPump pump(clock);
    double ranAt = -1;
    pump.at(0.0105, [&] { ranAt = pump.now(); });
    pump.runFor(0.05);
    EXPECT_DOUBLE_EQ(ranAt, 0.011);
}

}  // namespace
