#include "app/devices.h"
#include "app/flow.h"
#include "beside_this_program.h"
#include "controller_timing.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/testing/controller.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Button = toolkit::testing::VirtualController::Button;
using toolkit::testing::hasFocus;

// The whole game from its title screen, in virtual time, with a controller and no keyboard or
// mouse, and the end of the program recorded.
class ControllerAlone : public ::testing::Test {
protected:
    ControllerAlone()
    {
        app::defineScreens(program);
        app::start(program);
        program.pump().runFor(kTimeToFindAController);
    }

    void tapAt(toolkit::Nanoseconds when, Button button)
    {
        program.pump().at(when, [this, button] { pad.press(button); });
        program.pump().at(when + kHold, [this, button] { pad.release(button); });
    }
    void tap(Button button)
    {
        tapAt(now(), button);
        program.pump().runFor(2 * kHold);
    }
    [[nodiscard]] toolkit::Nanoseconds now() const { return clock.now(); }
    [[nodiscard]] std::vector<std::string> shown() { return program.screens().visible(); }
    fight::testing::FightView fight()
    {
        return fight::testing::FightView(
            dynamic_cast<fight::FightScreen&>(*program.screens().find("fight")));
    }

    toolkit::VirtualClock clock;
    bool ended = false;
    toolkit::Program program{clock, [this] { ended = true; }};
    toolkit::testing::VirtualController pad;
    toolkit::Gamepad gamepad{program, app::kControllerKeys};
};

TEST_F(ControllerAlone, walksFromTheTitleScreenThroughAHeroWinToTheClosingScreen)
{
    // Each story screen opens with the focus on its picture: Back moves it to the button that
    // leads on, Start presses it.
    for (const char* next : {"selection", "briefing", "challenge", "fight"}) {
        tap(Button::Back);
        tap(Button::Start);
        ASSERT_EQ(shown(), std::vector<std::string>{next});
    }
    const fight::testing::FightView f = fight();
    tap(Button::Back);
    ASSERT_TRUE(hasFocus(f.startButton));
    tap(Button::Start);
    ASSERT_TRUE(f.matchRunningFlag.isEnabled()) << "START pressed";
    const toolkit::Nanoseconds started = now();

    // START has gone, and its focus with it; two Backs reach Restart.
    tap(Button::Back);
    tap(Button::Back);
    ASSERT_TRUE(hasFocus(f.restartButton));

    // The opponent walks up to the still hero, and a punch 8.9 s into the match lands: its hit
    // pass starts 8.955 s in and counts a hit every 22 ms for 0.4 s, 19 in all. Start presses
    // Restart inside it, which puts the count back to 0 and moves the focus round to the
    // arena; Back brings it to START, and Start presses START between the pass's ninth and
    // tenth count, so that its last ten counts make exactly ten.
    tapAt(started + 8900ms, Button::South);
    tapAt(started + 9005ms, Button::Start);
    tapAt(started + 9055ms, Button::Back);
    tapAt(started + 9132ms, Button::Start);
    program.pump().runUntil(started + 10s);
    ASSERT_TRUE(f.heroWinsBanner.isVisible()) << "Tamo wins";
    EXPECT_EQ(f.hitsOnOpponent, 10);
    EXPECT_FALSE(f.opponentPips[9].isVisible()) << "the pip for 10";
    EXPECT_FALSE(f.matchRunningFlag.isEnabled());
    const std::filesystem::path artifacts =
        skylantern::testing::besideThisProgram(SKYLANTERN_ARTIFACTS_DIR);
    std::filesystem::create_directories(artifacts);
    toolkit::testing::Grab(f).save((artifacts / "fight-hero-wins-with-a-controller.png").string());

    // The next button, whatever it is, offers Continue. The focus went on from START to the
    // opponent's pips when START went; Back moves it on through the hero's pips to Continue.
    tap(Button::Back);
    EXPECT_TRUE(f.continueButton.isVisible());
    EXPECT_FALSE(f.restartButton.isVisible());
    EXPECT_TRUE(hasFocus(f.opponentPipPanel));
    tap(Button::Back);
    tap(Button::Back);
    ASSERT_TRUE(hasFocus(f.continueButton));
    tap(Button::Start);
    ASSERT_EQ(shown(), std::vector<std::string>{"closing"});

    // The closing screen opens with the focus on Quit.
    EXPECT_FALSE(ended);
    tap(Button::Start);
    EXPECT_TRUE(ended);
}

}  // namespace
