// The game on the real monotonic clock: the pump sleeps until something is due, and game time
// follows the wall a millisecond at a time. Every other fight test runs in virtual time; these
// show that the real clock keeps the same schedule, exactly, on however loaded a machine.

#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "fight/timers.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(RealTime, aFrameWaitLastsATenthOfASecondOfRealTime)
{
    // Game time starts with the clock and moves a whole millisecond at a time, so the wall is
    // read before the clock starts: the wait ends at its hundredth millisecond, not 100 ms after
    // whatever fraction of the first one had gone.
    const auto start = std::chrono::steady_clock::now();
    toolkit::MonotonicClock clock;
    toolkit::EventPump pump(clock);
    fight::frameWait(pump);
    const auto lasted = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(pump.now(), 100ms) << "exactly a tenth of a second of game time";
    EXPECT_GE(lasted, 100ms);
    EXPECT_LT(lasted, 2s);
}

// Four steps of 0.1 s each, then the first tick of the 19 ms walk timer after the pass: 22 ticks,
// 418 ms, whatever the machine's lateness. (A next tick timed from a late delivery on the wall
// would start each pass one tick early.)
TEST(RealTime, theOpponentsStepsRepeatEvery418MillisecondsOnTheRealClock)
{
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    toolkit::testing::activate(fight);
    toolkit::testing::click(fight.startButton);
    std::vector<toolkit::Nanoseconds> passStarts;
    toolkit::Twips lastLeft = fight.opponent.left();
    toolkit::Nanoseconds lastStep = -1s;
    toolkit::Timer watch(program.pump(), 1ms, [&] {
        if (fight.opponent.left() != lastLeft) {
            if (clock.now() - lastStep > 100ms) {
                passStarts.push_back(clock.now());
            }
            lastLeft = fight.opponent.left();
            lastStep = clock.now();
        }
    });
    watch.setEnabled(true);
    program.pump().runFor(2500ms);
    ASSERT_GE(passStarts.size(), 5U);
    for (std::size_t pass = 1; pass < passStarts.size(); ++pass) {
        EXPECT_EQ(passStarts[pass] - passStarts[pass - 1], 418ms) << "pass " << pass;
    }
}

}  // namespace
