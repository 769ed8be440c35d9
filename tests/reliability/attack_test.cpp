// Passes nested as deep as play can drive them: the pump's nesting limit holds for hours of
// the worst input a person can give, and the match goes on at the limit.

#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace key = toolkit::key;
namespace input = toolkit::testing;

long fromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? value : fallback;
}

// Left held down with a fast auto-repeat while Restart and START are clicked in turn: each
// Restart puts the opponent back at 120 and START sets it walking, and walk ticks that come
// during a back-off start passes inside passes. Without a limit the nesting grows for as long
// as the attack lasts, until the stack runs out; the passes never all end while it lasts, so
// the test looks at the game from inside them.
TEST(NestingUnderAttack, theMatchGoesOnAtTheLimitForHoursOfPlay)
{
    const auto length = std::chrono::minutes(
        fromEnvironment("SKYLANTERN_ATTACK_MINUTES", SKYLANTERN_ATTACK_DEFAULT_MINUTES));
    constexpr Nanoseconds kRepeat = 3ms;
    constexpr Nanoseconds kRestartEvery = 700ms;
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView f{dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    input::activate(f);
    toolkit::EventPump& pump = program.pump();
    long starts = 0;
    long opponentMoves = 0;  // between one START and the next
    std::function<void()> holdLeft = [&] {
        input::press(f, key::Left);
        if (pump.now() < length) {
            pump.at(pump.now() + kRepeat, holdLeft);
        }
    };
    toolkit::Twips opponentAtStart = 0;
    std::function<void()> restartAndStart = [&] {
        opponentMoves += f.opponent.left() != opponentAtStart ? 1 : 0;
        if (f.restartButton.isVisible()) {
            input::click(f.restartButton);
        }
        input::click(f.startButton);
        ++starts;
        opponentAtStart = f.opponent.left();
        if (pump.now() < length) {
            pump.at(pump.now() + kRestartEvery, restartAndStart);
        }
    };
    pump.at(1ms, restartAndStart);
    pump.at(2ms, holdLeft);
    pump.runUntil(length + 1min);
    std::cout << "after " << length / 1min << " min of attack: " << starts
              << " starts, the opponent moved after " << opponentMoves
              << " of them; deepest nesting " << pump.deepest() << " (limit " << pump.nestingLimit()
              << ")\n";
    EXPECT_EQ(pump.deepest(), pump.nestingLimit()) << "the attack reaches the limit";
    EXPECT_GE(starts, length / kRestartEvery) << "the clicks came on time at the limit";
    EXPECT_GT(opponentMoves, starts * 9 / 10) << "the opponent walked after nearly every START";
    EXPECT_EQ(pump.depth(), 0) << "once the attack stops, every pass ends";
}

}  // namespace
