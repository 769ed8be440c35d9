#pragma once

// The fight screen alone, in virtual time: arrange positions and counters, schedule keys and
// clicks at virtual times, run, and look at the state.

#include "app/flow.h"
#include "beside_this_program.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

class FightTest : public ::testing::Test {
protected:
    FightTest() { toolkit::testing::activate(screen); }

    toolkit::ImageBox& hero() { return fight.hero; }
    toolkit::ImageBox& opponent() { return fight.opponent; }

    // Virtual time since the fight screen was created.
    [[nodiscard]] toolkit::Nanoseconds now() const { return clock.now(); }
    void runFor(toolkit::Nanoseconds length) { program.pump().runFor(length); }
    void runUntil(toolkit::Nanoseconds when) { program.pump().runUntil(when); }

    void press(std::int16_t keyCode, std::int16_t shiftState = 0)
    {
        toolkit::testing::press(screen, keyCode, shiftState);
    }
    void click(const toolkit::Control& button) { toolkit::testing::click(button); }
    // The same, at a virtual time, from inside whatever pump is running then.
    void pressAt(toolkit::Nanoseconds when, std::int16_t keyCode)
    {
        program.pump().at(when, [this, keyCode] { press(keyCode); });
    }
    void clickAt(toolkit::Nanoseconds when, const toolkit::Control& button)
    {
        program.pump().at(when, [this, &button] { click(button); });
    }

    // Looks at the state at a virtual time, from inside whatever pass is running then. Runs
    // after the inputs scheduled for the same time. A look the test never lets the run reach
    // fails the test at its end: it would have checked nothing.
    template <typename Check>
    void observeAt(toolkit::Nanoseconds when, Check check)
    {
        const auto pending = pendingLooks_.insert(when);
        program.pump().at(when, [this, pending, check] {
            pendingLooks_.erase(pending);
            check();
        });
    }
    void TearDown() override
    {
        for (const toolkit::Nanoseconds when : pendingLooks_) {
            ADD_FAILURE() << "the look scheduled at " << when / 1ms << " ms never ran";
        }
    }

    // Keeps a picture of a screen among the test run's artifacts.
    static void keepScreenshot(toolkit::Screen& screen, const std::string& name)
    {
        const std::filesystem::path artifacts =
            skylantern::testing::besideThisProgram(SKYLANTERN_ARTIFACTS_DIR);
        std::filesystem::create_directories(artifacts);
        toolkit::testing::Grab(screen).save((artifacts / name).string());
    }

    // START, with the opponent's walk that it arms disarmed again, so a test can arm exactly
    // what it wants and still have the match running.
    void startMatchQuietly()
    {
        fight.startMatch();
        fight.opponentWalkTimer.setEnabled(false);
    }

    [[nodiscard]] std::set<std::string> armedTimers()
    {
        std::set<std::string> armed;
        for (const auto& banked : fight.timerBank()) {
            if (banked.timer.isEnabled()) {
                armed.insert(banked.name);
            }
        }
        return armed;
    }
    // Disarms every timer but the match's, so that the next row of a table starts from rest.
    void disarmAllButTheMatch()
    {
        for (const auto& banked : fight.timerBank()) {
            if (&banked.timer != &fight.matchRunningFlag) {
                banked.timer.setEnabled(false);
            }
        }
    }

    toolkit::VirtualClock clock;
    toolkit::Program program{clock, [] {}};
    fight::FightScreen& screen{createFight()};
    fight::testing::FightView fight{screen};

private:
    std::multiset<toolkit::Nanoseconds> pendingLooks_;

    fight::FightScreen& createFight()
    {
        app::defineScreens(program);
        return dynamic_cast<fight::FightScreen&>(program.screens().show("fight"));
    }
};
