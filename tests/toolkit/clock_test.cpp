#include "toolkit/clock.h"
#include "toolkit/pump.h"
#include "toolkit/timer.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::EventPump;
using toolkit::MonotonicClock;
using toolkit::Nanoseconds;
using toolkit::TimeBase;
using toolkit::Timer;
using toolkit::VirtualClock;

// Runs `action` once, when the wall comes to `wallTime`: how a player's hand acts on the clock
// while its game time stands still.
class OnTheWall {
public:
    OnTheWall(EventPump& pump, Nanoseconds wallTime, std::function<void()> action)
        : timer_(
            pump,
            std::chrono::ceil<std::chrono::milliseconds>(wallTime - pump.timeOf(TimeBase::Wall)),
            [this, action = std::move(action)] {
                timer_.setEnabled(false);
                action();
            },
            TimeBase::Wall)
    {
        timer_.setEnabled(true);
    }

private:
    Timer timer_;
};

TEST(GameClock, followsTheWallAtEachSpeed)
{
    for (const int slowdown : {1, 2, 4, 8, 16}) {
        VirtualClock clock;
        EventPump pump(clock);
        clock.setSlowdown(slowdown);
        pump.runFor(1s);
        EXPECT_EQ(clock.now(), 1s) << "1/" << slowdown;
        EXPECT_EQ(clock.wallNow(), slowdown * 1s) << "1/" << slowdown;
    }
}

// A timer's interval and a frame wait stretch on the wall alike: 22 ms of game time is 176 ms
// of the wall at 1/8.
TEST(GameClock, slowMotionStretchesEveryTimerAlike)
{
    VirtualClock clock;
    EventPump pump(clock);
    clock.setSlowdown(8);
    std::vector<Nanoseconds> gameTicks;
    std::vector<Nanoseconds> wallTicks;
    Timer action(pump, 22ms, [&] {
        gameTicks.push_back(clock.now());
        wallTicks.push_back(clock.wallNow());
    });
    action.setEnabled(true);
    pump.runFor(50ms);
    EXPECT_EQ(gameTicks, (std::vector<Nanoseconds>{22ms, 44ms}));
    EXPECT_EQ(wallTicks, (std::vector<Nanoseconds>{176ms, 352ms}));
}

TEST(GameClock, standsStillWhilePausedAndGoesOnFromWhereItStopped)
{
    VirtualClock clock;
    EventPump pump(clock);
    int ticks = 0;
    Timer action(pump, 10ms, [&] { ++ticks; });
    action.setEnabled(true);
    pump.runFor(35ms);
    clock.pause();
    Nanoseconds resumedAtGameTime{0};
    const OnTheWall resume(pump, 535ms, [&] {
        resumedAtGameTime = clock.now();
        clock.resume();
    });
    pump.runFor(15ms);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(resumedAtGameTime, 35ms) << "no game time passed while paused";
    EXPECT_EQ(clock.wallNow(), 550ms) << "half a second of wall paused";
}

TEST(GameClock, aStepWhilePausedRunsExactlyThatMuchGameTime)
{
    struct Row {
        const char* name;
        Nanoseconds step;
    };
    for (const Row& row : std::vector<Row>{{"a frame", 100ms}, {"a millisecond", 1ms}}) {
        VirtualClock clock;
        EventPump pump(clock);
        int milliseconds = 0;
        Timer everyMillisecond(pump, 1ms, [&] { ++milliseconds; });
        everyMillisecond.setEnabled(true);
        pump.runFor(12ms);
        clock.pause();
        int playedInStep = 0;
        const OnTheWall step(pump, 100ms, [&] {
            milliseconds = 0;
            clock.stepBy(row.step);
        });
        const OnTheWall look(pump, 900ms, [&] {
            playedInStep = milliseconds;
            EXPECT_EQ(clock.allowed(), 12ms + row.step) << row.name;
            clock.resume();
        });
        pump.runFor(row.step + 1ms);
        EXPECT_EQ(playedInStep, row.step / 1ms) << row.name;
    }
}

// Changes of pace lose no time: a long run at 1/8, 1/2 and 1/16 with hundreds of speed changes
// and pauses at odd nanoseconds of the wall ends on the millisecond an exact sum gives.
TEST(GameClock, changesOfPaceLoseNoTime)
{
    VirtualClock clock;
    clock.setSlowdown(8);
    constexpr std::array<int, 3> kSlowdowns{8, 2, 16};
    // Game time in sixteenths of a nanosecond, exact for every slowdown used.
    std::int64_t expectedSixteenths = 0;
    Nanoseconds wall{0};
    for (int i = 1; i <= 900; ++i) {
        const Nanoseconds stretch = 7ms + Nanoseconds(i % 13);
        wall += stretch;
        clock.waitForWall(wall);
        if (!clock.isPaused()) {
            expectedSixteenths += stretch.count() * (16 / clock.slowdown());
        }
        if (i % 3 == 0) {
            clock.pause();
        } else {
            clock.resume();
            clock.setSlowdown(kSlowdowns.at(static_cast<std::size_t>(i) % kSlowdowns.size()));
        }
    }
    const std::int64_t expectedMilliseconds = expectedSixteenths / 16 / 1'000'000;
    EXPECT_EQ(clock.allowed() / 1ms, expectedMilliseconds);
    EXPECT_LE(std::abs(clock.allowed().count() * 16 - expectedSixteenths), 16 * 900)
        << "within a nanosecond a change";
}

// The real clock sleeps through every wait once the one before it has woken: what woke that one
// is spent, so a wait for a later moment, or for nothing but the window system, does not end at
// once again and again, which would be a busy loop.
TEST(RealClock, sleepsThroughEachWaitAfterAWake)
{
    constexpr Nanoseconds kNothing = Nanoseconds::max();
    constexpr auto kWait = 40ms;
    // A wait that something other than its moment ends may end early; a few such ends at most.
    constexpr int kMostEnds = 5;
    for (const bool forAMoment : {true, false}) {
        MonotonicClock clock;
        clock.waitForWall(clock.wallNow() + 1ms);
        const Nanoseconds end = clock.wallNow() + kWait;
        bool ended = false;
        QTimer::singleShot(kWait, [&ended] { ended = true; });
        int ends = 0;
        while (!ended && clock.wallNow() < end) {
            clock.waitForWall(forAMoment ? end : kNothing);
            ++ends;
        }
        EXPECT_LE(ends, kMostEnds) << (forAMoment ? "for a moment" : "for nothing");
    }
}

// A wait for a moment already past ends at once, whether the clock's timer is still set for that
// moment, which has expired, or for another. (A wait that never ended would hang the test.)
TEST(RealClock, aWaitForAMomentAlreadyPastEndsAtOnce)
{
    MonotonicClock clock;
    const Nanoseconds moment = clock.wallNow() + 1ms;
    while (clock.wallNow() < moment) {
        clock.waitForWall(moment);
    }
    clock.waitForWall(moment);
    clock.waitForWall(moment - 1ms);
    EXPECT_GE(clock.wallNow(), moment);
}

}  // namespace
