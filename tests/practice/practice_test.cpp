// Practice in virtual time: the keys that pause, step and slow the game's clock, pausing when the
// fight loses the focus, the panel, and the trick that wins a match played the way the README
// teaches it.

#include "practice/practice.h"
#include "app/devices.h"
#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "practice/testing/panel_view.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/testing/controller.h"
#include "toolkit/testing/input.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace key = toolkit::key;
namespace shift = toolkit::shift;
namespace input = toolkit::testing;

// The fight screen with practice attached, in virtual time. What a player does while the clock
// is paused happens on the wall, which moves on while game time stands still.
class Practice : public ::testing::Test {
protected:
    explicit Practice(practice::Settings settings = {})
        : practice(program, clock, settings), fight(createFight())
    {
        input::activate(fight);
    }

    // Runs the actions one after another on the wall, the first `apart` from now, each later one
    // `apart` after the one before.
    void onTheWall(std::vector<std::function<void()>> actions, Nanoseconds apart = 50ms)
    {
        Nanoseconds delay{0};
        for (auto& action : actions) {
            auto& timer = wallTimers_.emplace_back();
            delay += apart;
            timer = std::make_unique<toolkit::Timer>(
                program.pump(), std::chrono::duration_cast<std::chrono::milliseconds>(delay),
                [&timer, action = std::move(action)] {
                    timer->setEnabled(false);
                    action();
                },
                toolkit::TimeBase::Wall);
            timer->setEnabled(true);
        }
    }
    void pressAt(Nanoseconds when, std::int16_t keyCode)
    {
        program.pump().at(when, [this, keyCode] { press(keyCode); });
    }
    void press(std::int16_t keyCode, std::int16_t shiftState = shift::None)
    {
        input::press(fight, keyCode, shiftState);
    }
    void runFor(Nanoseconds length) { program.pump().runFor(length); }

    toolkit::VirtualClock clock;
    toolkit::Program program{clock, [] {}};
    practice::Practice practice;
    fight::testing::FightView fight;

private:
    fight::FightScreen& createFight()
    {
        app::defineScreens(program, &practice);
        return dynamic_cast<fight::FightScreen&>(program.screens().show("fight"));
    }

    Nanoseconds wallDelay_{0};
    std::deque<std::unique_ptr<toolkit::Timer>> wallTimers_;  // a deque: each stays where it is
};

// Korvax is still stepping in at 8.9 s after START: the moment the README's recipes punch.
constexpr Nanoseconds kPunchAt = 8900ms;

// The README's recipe with pause and steps, key by key: pause just before the punch, punch, two
// frames (the punch lands and the hurt frames begin), Restart, thirty single milliseconds, START,
// and play on. The practice keys are keys like any other to the rules: after the win, P brings up
// Continue as any key does (and pauses the clock as well).
TEST_F(Practice, theTrickPlayedWithPauseAndStepsWins)
{
    std::vector<std::function<void()>> steps{
        [this] { press(key::Space); },
        [this] { press(key::S); },
        [this] { press(key::S); },
        [this] { input::click(fight.restartButton); },
    };
    for (int millisecond = 0; millisecond < 30; ++millisecond) {
        steps.emplace_back([this] { press(key::S, shift::Shift); });
    }
    steps.emplace_back([this] { input::click(fight.startButton); });
    steps.emplace_back([this] { press(key::P); });
    input::click(fight.startButton);
    program.pump().at(kPunchAt, [&] {
        press(key::P);
        onTheWall(steps);
    });
    runFor(kPunchAt + 2s);
    EXPECT_TRUE(fight.heroWinsBanner.isVisible()) << "hits on Korvax " << fight.hitsOnOpponent;
    EXPECT_EQ(fight.hitsOnOpponent, 10);
    EXPECT_FALSE(clock.isPaused());
    press(key::P);
    EXPECT_TRUE(fight.continueButton.isVisible());
    EXPECT_TRUE(clock.isPaused());
}

TEST_F(Practice, aStepWhilePausedPlaysAFrameOrAMillisecond)
{
    struct Row {
        const char* name;
        std::int16_t shiftState;
        Nanoseconds played;
    };
    for (const Row& row :
         std::vector<Row>{{"S", shift::None, 100ms}, {"Shift+S", shift::Shift, 1ms}}) {
        press(key::P);
        const Nanoseconds pausedAt = clock.allowed();
        onTheWall({[&] { press(key::S, row.shiftState); }});
        onTheWall({[&] {
            EXPECT_EQ(clock.allowed(), pausedAt + row.played) << row.name;
            press(key::P);
        }});
        runFor(row.played + 10ms);
        EXPECT_FALSE(clock.isPaused()) << row.name;
    }
}

TEST_F(Practice, minusAndPlusHalveAndDoubleTheSpeedBetweenASixteenthAndFull)
{
    const std::vector<std::pair<std::vector<std::int16_t>, int>> rows{
        {{key::Minus}, 2},
        {{key::Minus, key::Minus, key::Minus}, 8},
        {{key::Minus, key::Minus, key::Minus, key::Minus, key::Minus, key::Minus}, 16},
        {{key::Plus}, 1},
        {{key::Minus, key::Minus, key::Plus}, 2},
    };
    for (const auto& [keys, slowdown] : rows) {
        clock.setSlowdown(1);
        for (const std::int16_t keyCode : keys) {
            press(keyCode);
        }
        EXPECT_EQ(clock.slowdown(), slowdown) << keys.size() << " keys";
    }
}

// R goes back only while the fight is paused: a second, with Shift a frame; it means nothing
// while the fight runs, while a rewound game catches up, nor on a story screen.
TEST_F(Practice, rewindKeysGoBackASecondOrAFrameOnlyWhileTheFightIsPaused)
{
    std::vector<std::chrono::milliseconds> asked;
    practice.rewindThrough([&asked](std::chrono::milliseconds back) { asked.push_back(back); });
    press(key::R);
    press(key::P);
    press(key::R);
    press(key::R, shift::Shift);
    toolkit::Screen& title = program.screens().show("title");
    input::activate(title);
    input::press(title, key::R);
    input::activate(fight);
    clock.catchUpTo(clock.now() + 1s);
    press(key::R);
    EXPECT_EQ(asked, (std::vector<std::chrono::milliseconds>{1000ms, 100ms}));
}

// The story screens have nothing that runs on the clock.
TEST_F(Practice, practiceKeysDoNothingOnTheStoryScreens)
{
    toolkit::Screen& title = program.screens().show("title");
    input::activate(title);
    for (const std::int16_t keyCode : {key::P, key::Pause, key::Minus, key::F3}) {
        input::press(title, keyCode);
    }
    EXPECT_FALSE(clock.isPaused());
    EXPECT_EQ(clock.slowdown(), 1);
    EXPECT_FALSE(practice.panel().isVisible());
}

// Another window taking the focus pauses a match, and giving it back does not resume it.
TEST_F(Practice, losingTheFocusDuringAMatchPauses)
{
    struct Row {
        const char* name;
        bool matchRunning;
        bool paused;
    };
    for (const Row& row : std::vector<Row>{{"during a match", true, true},
                                           {"with no match running", false, false}}) {
        clock.resume();
        if (row.matchRunning) {
            fight.startMatch();
        } else {
            fight.restartMatch();
        }
        input::activate(program.screens().show("title"));
        EXPECT_EQ(clock.isPaused(), row.paused) << row.name;
        program.screens().find("title")->hide();
        input::activate(fight);
        EXPECT_EQ(clock.isPaused(), row.paused) << row.name << ", the focus back";
    }
}

class PracticeWithoutAutoPause : public Practice {
protected:
    PracticeWithoutAutoPause() : Practice({.autoPause = false}) {}
};

TEST_F(PracticeWithoutAutoPause, losingTheFocusLeavesTheClockRunning)
{
    fight.startMatch();
    input::activate(program.screens().show("title"));
    EXPECT_FALSE(clock.isPaused());
}

class PracticeWithThePanel : public Practice {
protected:
    PracticeWithThePanel() : Practice({.panelOpen = true}) {}
};

// One punch that lands counts many hits in its hurt frames: the panel shows the count, and the
// inputs timed from the moment the blow landed.
TEST_F(PracticeWithThePanel, showsTheCountOfALandedPunchAndTheInputsAroundIt)
{
    const practice::testing::PanelView panel(practice.panel());
    ASSERT_TRUE(practice.panel().isVisible());
    input::click(fight.startButton);
    pressAt(kPunchAt, key::Space);
    runFor(kPunchAt + 1s);
    ASSERT_GT(fight.hitsOnOpponent, 10);
    EXPECT_EQ(panel.hitsLine(), "Hits on Korvax " + std::to_string(fight.hitsOnOpponent)
                                    + ", on Tamo " + std::to_string(fight.hitsOnHero));
    EXPECT_EQ(panel.inputsLines(), "START  -8945\nSpace  -45\n") << "the hit landed 45 ms on";
    std::array<char, 32> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%lld.%03lld",
                  static_cast<long long>(clock.now() / 1s),
                  static_cast<long long>(clock.now() % 1s / 1ms));
    const std::string sinceStart = std::string(seconds.data()) + " s since START";
    EXPECT_EQ(panel.clockLine(), sinceStart + ", full speed");
    press(key::P);
    EXPECT_EQ(panel.clockLine(), sinceStart + ", paused at full speed");
    EXPECT_EQ(panel.armedLine(), "Armed: opponent walk, match");
    press(key::F3);
    EXPECT_FALSE(practice.panel().isVisible());
}

// The controller's Guide button pauses and resumes the fight as the Pause key does.
TEST_F(Practice, theControllersGuideButtonPauses)
{
    input::VirtualController pad;
    toolkit::Gamepad gamepad(program, app::kControllerKeys);
    runFor(300ms);  // the game looks for a controller four times a second
    bool paused = false;
    onTheWall({[&] { pad.press(input::VirtualController::Button::Guide); },
               [&] {
                   paused = clock.isPaused();
                   clock.resume();
               }});
    runFor(200ms);
    EXPECT_TRUE(paused);
}

// The game offers its Controls window before there is a fight, and so before there is a panel.
TEST(PracticePanel, itsControlsButtonOpensWhatTheGameOffered)
{
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    practice::Practice practice(program, clock, {.panelOpen = true});
    int opened = 0;
    practice.offerControls([&opened] { ++opened; });
    app::defineScreens(program, &practice);
    input::activate(program.screens().show("fight"));
    ASSERT_TRUE(practice.panel().isVisible());
    input::click(practice::testing::PanelView(practice.panel()).controlsButton());
    EXPECT_EQ(opened, 1);
}

}  // namespace
