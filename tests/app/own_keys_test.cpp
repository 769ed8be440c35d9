// The player's own keys: a match played with them looks, every millisecond, as the same match
// played with the rules' keys; a key that something else uses is refused.

#include "observe.h"

#include "app/controls.h"
#include "app/controls_window.h"
#include "app/flow.h"
#include "app/testing/controls_window_view.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/settings_file.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace key = toolkit::key;
namespace shift = toolkit::shift;
namespace input = toolkit::testing;
namespace fs = std::filesystem;

using Presses = std::vector<std::pair<Nanoseconds, std::int16_t>>;

// A match from START, keys pressed at moments of game time on the fight screen, read with the
// player's `controls`; everything observable, every millisecond, as one digest.
std::uint64_t digestOfMatch(const app::Controls& controls, const Presses& presses,
                            Nanoseconds length)
{
    // The clock is virtual, so seconds of play need not take seconds of real time and two runs can
    // be compared exactly.
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    // The screens receive a pointer into controls, which therefore has to outlive the program.
    app::defineScreens(program, nullptr, &controls.translation());
    const fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    input::activate(fight);
    // The observer is in place before START is clicked, so the digest also covers the beginning of
    // the match.
    const reliability::EveryMillisecond observer(program);
    input::click(fight.startButton);
    for (const auto& [at, code] : presses) {
        // Presses are only queued here and carried out by runUntil() below. The code is captured
        // by value because the loop variable is gone by then; fight is still alive.
        program.pump().at(at, [&fight, code] { input::press(fight, code); });
    }
    program.pump().runUntil(length);
    return observer.digest();
}

// The same moments, each press of `from` made a press of `to`.
Presses replaced(Presses presses, std::int16_t from, std::int16_t to)
{
    // The parameter is a copy, so callers can derive several variants from one list.
    for (auto& press : presses) {
        if (press.second == from) {
            press.second = to;
        }
    }
    return presses;
}

// A key no action, menu or practice uses.
constexpr std::int16_t kIdleKey = key::Z;

TEST(OwnKeys, eachActionOnAKeyOfThePlayersPlaysAsItsOwnKeyAndItsOwnKeyNoLonger)
{
    const app::Controls defaults;
    // These follow the order of kActions. Should an action be added, its entry here would be 0, a
    // key that setKey() refuses, and the assertion below would stop the test.
    const std::array<std::int16_t, app::kActions.size()> chosenKeys{'A', 'D', 'W', 'X',
                                                                    'J', 'K', 'L', 'H'};
    for (std::size_t action = 0; action < app::kActions.size(); ++action) {
        const std::int16_t own = app::kActions.at(action).gameKey;
        const std::int16_t chosen = chosenKeys.at(action);
        // Fresh controls for each action keep one action's chosen key from affecting the next.
        app::Controls controls;
        // setKey() answers with a refusal, so an empty answer means the key was taken.
        ASSERT_FALSE(controls.setKey(action, {chosen, shift::None}));
        const Presses presses{{600ms, own}, {1100ms, own}, {1700ms, own}, {2400ms, own}};
        const std::uint64_t withItsOwnKey = digestOfMatch(defaults, presses, 3s);
        EXPECT_EQ(digestOfMatch(controls, replaced(presses, own, chosen), 3s), withItsOwnKey)
            << app::kActions.at(action).caption;
        // The old key is compared with an idle key rather than with no presses, so that both
        // matches receive the same number of presses at the same moments.
        EXPECT_EQ(digestOfMatch(controls, presses, 3s),
                  digestOfMatch(defaults, replaced(presses, own, kIdleKey), 3s))
            << app::kActions.at(action).caption << ": its own key still acts";
        // Guards the two checks above: if the presses left no trace in the digest, equal digests
        // would prove nothing.
        EXPECT_NE(digestOfMatch(defaults, replaced(presses, own, kIdleKey), 3s), withItsOwnKey)
            << app::kActions.at(action).caption << ": the presses change nothing to compare";
    }
}

// Every key of the fight in turn, as the recorded games play them, with keys traded between two
// actions and a second key for another: the same game, millisecond by millisecond.
TEST(OwnKeys, aWholeMatchWithTradedKeysAndTwoKeysForOneActionIsTheSameGame)
{
    const std::vector<std::int16_t> keys{key::Left, key::Space, key::Up, key::Right, key::Down,
                                         key::B,    key::V,     key::N,  key::Left};
    Presses presses;
    Nanoseconds at = 500ms;
    for (int round = 0; round < 6; ++round) {
        for (const std::int16_t code : keys) {
            presses.emplace_back(at, code);
            // The gap grows from 37 ms in the first round to 92 ms in the sixth, so actions
            // overlap differently each time. The 54th and last press falls at 3891 ms, well within
            // the 10 s played.
            at += 37ms + round * 11ms;
        }
    }
    const std::uint64_t withTheRulesKeys = digestOfMatch(app::Controls(), presses, 10s);

    app::Controls controls;
    constexpr std::size_t kStepLeft = 0;
    constexpr std::size_t kPunch = 4;
    constexpr std::size_t kKick = 5;
    // Lists stand in action order, and an empty one leaves the action on the rules' key. Punch and
    // Kick trade keys in a single call because, one at a time, V would be refused to Punch as
    // already Kick's.
    const auto refusals = controls.chooseAll({{
        {{{'A', shift::None}, {key::Left, shift::None}}},
        {},
        {},
        {},
        {{{key::V, shift::None}}},
        {{{key::Space, shift::None}}},
        {},
        {},
    }});
    // The streamed text is evaluated only when the assertion fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(refusals.empty()) << refusals.front().reason;
    ASSERT_EQ(controls.keysOf(kStepLeft), (app::Controls::Keys{'A', key::Left}));
    ASSERT_EQ(controls.keysOf(kPunch), (app::Controls::Keys{key::V}));
    ASSERT_EQ(controls.keysOf(kKick), (app::Controls::Keys{key::Space}));

    Presses traded =
        replaced(replaced(replaced(presses, key::Space, -1), key::V, key::Space), -1, key::V);
    EXPECT_EQ(digestOfMatch(controls, traded, 10s), withTheRulesKeys) << "traded keys";
    // The run above steps left with Left and this one with A, so between them both keys of that
    // action are tried.
    EXPECT_EQ(digestOfMatch(controls, replaced(traded, key::Left, 'A'), 10s), withTheRulesKeys)
        << "the second key for step left";
}

TEST(OwnKeys, aKeyThatSomethingElseUsesIsRefusedAndChangesNothing)
{
    struct Case {
        toolkit::Shortcut key;
        const char* said;
    };
    // Each text is only a part of the expected refusal. F2, Del and Ctrl+B are the shortcuts that
    // the title and briefing screens give their menus, so a change there must be matched here.
    const Case cases[] = {
        {{key::V, shift::None}, "V is already Kick's key"},
        {{key::F2, shift::None}, "F2 is the title's menu shortcut"},
        {{key::Delete, shift::None}, "Del is the menus' Exit shortcut"},
        {{key::B, shift::Ctrl}, "Ctrl+B is the briefing's menu shortcut"},
        {{key::P, shift::None}, "P pauses practice"},
        {{key::F3, shift::None}, "F3 opens the practice panel"},
        {{key::PageUp, shift::None}, "PgUp turns the sound up"},
        {{key::Tab, shift::None}, "Tab moves the focus"},
        {{'J', shift::Alt}, "Shift, Ctrl and Alt go with no action"},
        {{0, shift::None}, "cannot tell that key"},
    };
    constexpr std::size_t kPunch = 4;
    for (const Case& c : cases) {
        app::Controls controls;
        const auto refused = controls.setKey(kPunch, c.key);
        ASSERT_TRUE(refused) << c.said;
        EXPECT_NE(refused->find(c.said), std::string::npos) << *refused;
        // value_or("") makes a missing refusal and a wordless one look alike, so this single check
        // requires a refusal with a reason.
        EXPECT_FALSE(controls.addKey(kPunch, c.key).value_or("").empty()) << c.said;
        // An empty translation means that the rules' keys still hold after both attempts.
        EXPECT_TRUE(controls.translation().empty()) << c.said;
    }
}

// The Controls window as the player meets it: Change, a key that is taken, a free key, Add,
// Escape, Defaults; each change in the settings file at once.
TEST(OwnKeys, theControlsWindowTakesAFreeKeyRefusesATakenOneAndSavesEachChange)
{
    // The process id keeps test runs going on at the same time out of each other's folder. The
    // folder is not created here: the first save has to do that.
    const fs::path folder =
        fs::temp_directory_path() / ("skylantern-controls-" + std::to_string(getpid()));
    const fs::path path = folder / "skylantern.conf";
    // Opens the file afresh at each call, so it sees what is on disk at that moment; a missing
    // file reads as an empty string.
    const auto saved = [&path] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    constexpr std::size_t kPunch = 4;
    toolkit::SettingsFile file(path.string());
    app::Controls controls;
    app::ControlsWindow controlsWindow(controls, file);
    const app::testing::ControlsWindowView window(controlsWindow);
    controlsWindow.open();
    EXPECT_EQ(window.keysShown(kPunch), "Space");

    input::click(window.changeButton(kPunch));
    input::press(window.window(), key::F2);
    EXPECT_EQ(window.message(), "Not taken: F2 is the title's menu shortcut. Press another key.");
    // No second click on Change is needed, because a refused key leaves the window listening.
    input::press(window.window(), key::V);
    EXPECT_EQ(window.message(), "Not taken: V is already Kick's key. Press another key.");
    EXPECT_FALSE(fs::exists(path)) << "nothing changed, nothing written";
    input::press(window.window(), 'J');
    EXPECT_EQ(window.keysShown(kPunch), "J");
    // The line break in the searched text matters: without it, "punch=J, Space" would match as
    // well.
    EXPECT_NE(saved().find("punch=J\n"), std::string::npos) << saved();

    input::click(window.addButton(kPunch));
    // Space is free again since Change replaced it with J, so Punch can take it back as a second
    // key.
    input::press(window.window(), key::Space);
    EXPECT_EQ(window.keysShown(kPunch), "J, Space");
    EXPECT_NE(saved().find("punch=J, Space\n"), std::string::npos) << saved();

    input::click(window.changeButton(kPunch));
    input::press(window.window(), key::Escape);
    // K is a free key, so it would have been taken had the window still been listening.
    input::press(window.window(), 'K');
    EXPECT_EQ(window.keysShown(kPunch), "J, Space") << "Escape stops listening";

    input::click(window.defaultsButton());
    EXPECT_EQ(window.keysShown(kPunch), "Space");
    EXPECT_TRUE(controls.translation().empty());
    // Defaults writes the rules' key out by name instead of dropping the line.
    EXPECT_NE(saved().find("punch=Space\n"), std::string::npos) << saved();
    fs::remove_all(folder);
}

}  // namespace
