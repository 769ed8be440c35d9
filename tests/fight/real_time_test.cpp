// The game on the real monotonic clock, through the window system's own event loop: between
// handlers the loop's waker delivers the ticks, and frame waits sleep until something is due.
// Every other test runs in virtual time; this one shows the real path moves at all, with
// bounds loose enough for a loaded machine.

#include "app/flow.h"
#include "fight/screen.h"
#include "fight/timers.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(RealTime, aFrameWaitLastsATenthOfASecondOfRealTime)
{
    toolkit::MonotonicClock clock;
    toolkit::EventPump pump(clock);
    const auto start = std::chrono::steady_clock::now();
    fight::frameWait(pump);
    const auto lasted = std::chrono::steady_clock::now() - start;
    EXPECT_GE(lasted, 100ms);
    EXPECT_LT(lasted, 2s);
}

TEST(RealTime, afterStartTheOpponentWalksUpOnTheRealClock)
{
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock, [] { QCoreApplication::quit(); });
    app::defineScreens(program);
    auto& fight = dynamic_cast<fight::FightScreen&>(program.screens().show("fight"));
    toolkit::testing::activate(fight);
    toolkit::testing::click(fight.startButton);
    toolkit::Twips opponentAfter = 0;
    QTimer::singleShot(2500ms, [&] {
        opponentAfter = fight.opponent.left();
        program.end();
    });
    EXPECT_EQ(program.run(), 0);
    // An approach is four steps of 45 twips, 0.4 s: about six of them in 2.5 s.
    EXPECT_GE(opponentAfter, 120 + 2 * 180) << "the opponent walked";
    EXPECT_LE(opponentAfter, 120 + 7 * 180) << "no faster than the frames allow";
}

}  // namespace
