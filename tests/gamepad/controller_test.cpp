#include "toolkit/testing/controller.h"
#include "app/buttons.h"
#include "app/devices.h"
#include "controller_timing.h"
#include "fight_fixture.h"
#include "toolkit/gamepad.h"
#include "toolkit/keys.h"
#include "toolkit/settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace key = toolkit::key;
using Button = toolkit::testing::VirtualController::Button;
using toolkit::testing::KeyLog;
using toolkit::testing::VirtualController;

// Shorter than a desktop's, so that a run of repeats is short too.
constexpr toolkit::KeyRepeat kRepeat{.delay = 300ms, .interval = 40ms};
// Longer than the 125 ms between two reads of a controller at rest.
constexpr auto kLongerThanARestingRead = 150ms;

// A key as the log shows it, without its time.
struct Stroke {
    std::int16_t keyCode;
    bool down;
    bool operator==(const Stroke&) const = default;
};

std::vector<Stroke> strokes(const KeyLog& log)
{
    std::vector<Stroke> result;
    for (const KeyLog::Key& key : log.keys()) {
        result.push_back({key.keyCode, key.down});
    }
    return result;
}

// The fight screen with the game's controller mapping and one controller plugged in before the
// game first looks.
class Controller : public FightTest {
protected:
    Controller() { runFor(kTimeToFindAController); }

    // Presses and releases a button, from inside whatever pass is playing then.
    void tap(VirtualController& controller, Button button)
    {
        program.pump().at(now(), [&controller, button] { controller.press(button); });
        program.pump().at(now() + kHold, [&controller, button] { controller.release(button); });
        runFor(2 * kHold);
    }

    VirtualController pad;
    toolkit::Gamepad gamepad{program, app::kControllerKeys, kRepeat};
    KeyLog log{fight, program.pump()};
};

TEST_F(Controller, everyButtonAndTheStickPressTheirKeyOnTheFightScreen)
{
    struct Row {
        const char* name;
        std::optional<Button> button;  // or else the stick, tilted so far
        double across, down;
        std::optional<std::int16_t> keyCode;  // pressed and released, or none
    };
    const std::vector<Row> rows{
        {"south punches", Button::South, 0, 0, key::Space},
        {"east kicks", Button::East, 0, 0, key::V},
        {"west blocks", Button::West, 0, 0, key::B},
        {"north throws the fireball", Button::North, 0, 0, key::N},
        {"start presses the focused button", Button::Start, 0, 0, key::Return},
        {"back moves the focus", Button::Back, 0, 0, key::Tab},
        {"D-pad up", Button::Up, 0, 0, key::Up},
        {"D-pad down", Button::Down, 0, 0, key::Down},
        {"D-pad left", Button::Left, 0, 0, key::Left},
        {"D-pad right", Button::Right, 0, 0, key::Right},
        {"stick up", std::nullopt, 0, -1, key::Up},
        {"stick down", std::nullopt, 0, 1, key::Down},
        {"stick left", std::nullopt, -1, 0, key::Left},
        {"stick half way right", std::nullopt, 0.5, 0, key::Right},
        {"stick less than half way up and right", std::nullopt, 0.45, -0.45, std::nullopt},
    };
    ASSERT_TRUE(pad.isOpenInTheGame()) << "the game has found the controller";
    for (const Row& row : rows) {
        log.clear();
        if (row.button) {
            pad.press(*row.button);
        } else {
            pad.tiltStick(row.across, row.down);
        }
        runFor(kHold);
        if (row.button) {
            pad.release(*row.button);
        } else {
            pad.tiltStick(0, 0);
        }
        runFor(kHold);
        const std::vector<Stroke> expected =
            row.keyCode ? std::vector<Stroke>{{*row.keyCode, true}, {*row.keyCode, false}}
                        : std::vector<Stroke>{};
        EXPECT_EQ(strokes(log), expected) << row.name;
    }
}

// Left alone, the controller is read only a few times a second, which must not lose a press; its
// first touch brings the reads back to every frame. SDL's virtual controller, unlike a real one,
// queues nothing between two reads, so the first touch here outlasts a resting read.
TEST_F(Controller, aControllerLeftAloneStillAnswersItsFirstTouch)
{
    runFor(10s);
    pad.press(Button::East);
    runFor(kLongerThanARestingRead);
    pad.release(Button::East);
    runFor(kHold);
    EXPECT_EQ(strokes(log), (std::vector<Stroke>{{key::V, true}, {key::V, false}}));
    log.clear();
    tap(pad, Button::East);
    EXPECT_EQ(strokes(log), (std::vector<Stroke>{{key::V, true}, {key::V, false}}));
}

TEST_F(Controller, theFightAnswersTheControllerAsItAnswersTheKeyboard)
{
    tap(pad, Button::Back);
    EXPECT_TRUE(toolkit::testing::hasFocus(fight.startButton)) << "Back moved the focus to START";
    tap(pad, Button::Start);
    EXPECT_TRUE(fight.matchRunningFlag.isEnabled()) << "Start pressed START";

    const toolkit::Twips start = hero().left();
    tap(pad, Button::Left);
    runFor(1s);
    EXPECT_EQ(hero().left(), start - 35) << "one step left";
    tap(pad, Button::North);
    EXPECT_TRUE(fight.fireball.isVisible());
    EXPECT_EQ(fight.hitsOnOpponent, 5) << "the fireball took five pips";
}

// Guide pauses the fight (SDL holds back the release of a quick Guide press for a quarter of a
// second of real time, so only the press is looked at). A controller without a Guide button
// pauses with Back and Start together; Start alone still presses the focused button, and each
// release lets go of the key its press held.
TEST_F(Controller, guideOrBackAndStartTogetherPause)
{
    pad.press(Button::Back);
    runFor(kHold);
    tap(pad, Button::Start);
    pad.release(Button::Back);
    runFor(kHold);
    tap(pad, Button::Start);
    EXPECT_EQ(strokes(log), (std::vector<Stroke>{{key::Tab, true},
                                                 {key::Pause, true},
                                                 {key::Pause, false},
                                                 {key::Tab, false},
                                                 {key::Return, true},
                                                 {key::Return, false}}));
    log.clear();
    tap(pad, Button::Guide);
    ASSERT_FALSE(log.keys().empty());
    EXPECT_EQ(strokes(log).front(), (Stroke{key::Pause, true}));
}

TEST_F(Controller, aHeldDirectionRepeatsAtTheKeyRepeatDelayAndRate)
{
    pad.press(Button::Right);
    runFor(500ms);
    pad.release(Button::Right);
    runFor(kHold);

    // Down, then from 0.3 s on a repeat every 0.04 s, each an up and a down marked repeated,
    // until the release. The controller is read every 16 ms, so the release is seen up to that
    // much earlier or later than half a second after the press.
    const std::vector<KeyLog::Key>& keys = log.keys();
    ASSERT_GE(keys.size(), 2U);
    const toolkit::Nanoseconds pressedAt = keys.front().time;
    const toolkit::Nanoseconds releasedAt = keys.back().time;
    EXPECT_LE(std::chrono::abs(releasedAt - pressedAt - 500ms), 16ms);
    std::vector<KeyLog::Key> expected{{pressedAt, key::Right, true, false}};
    for (auto repeatAt = pressedAt + 300ms; repeatAt < releasedAt; repeatAt += 40ms) {
        expected.push_back({repeatAt, key::Right, false, true});
        expected.push_back({repeatAt, key::Right, true, true});
    }
    expected.push_back({releasedAt, key::Right, false, false});
    EXPECT_EQ(keys, expected);
}

TEST_F(Controller, onlyTheArrowPressedLastRepeatsAndButtonsNeverStopIt)
{
    pad.press(Button::Left);
    runFor(100ms);
    pad.tiltStick(0, 1);  // down
    runFor(100ms);
    tap(pad, Button::South);
    runFor(500ms);
    log.clear();
    runFor(200ms);
    EXPECT_EQ(strokes(log), (std::vector<Stroke>{{key::Down, false},
                                                 {key::Down, true},
                                                 {key::Down, false},
                                                 {key::Down, true},
                                                 {key::Down, false},
                                                 {key::Down, true},
                                                 {key::Down, false},
                                                 {key::Down, true},
                                                 {key::Down, false},
                                                 {key::Down, true}}));
}

TEST_F(Controller, unpluggingMidHoldLetsGoOfEveryKeyAndEndsTheRepeats)
{
    pad.press(Button::South);
    pad.tiltStick(-1, 0);
    runFor(500ms);
    pad.unplug();
    runFor(kTimeToFindAController);
    const auto sorted = [](std::vector<Stroke> s) {
        std::sort(s.begin(), s.end(),
                  [](const Stroke& a, const Stroke& b) { return a.keyCode < b.keyCode; });
        return s;
    };
    const std::vector<Stroke> all = strokes(log);
    ASSERT_GE(all.size(), 2U);
    EXPECT_EQ(sorted({all.end() - 2, all.end()}),
              (std::vector<Stroke>{{key::Space, false}, {key::Left, false}}));
    const std::size_t count = log.keys().size();
    runFor(1s);
    EXPECT_EQ(log.keys().size(), count) << "no repeat after the controller has gone";
}

TEST_F(Controller, theFirstControllerPlaysAndTheNextTakesOverOnlyOnceItIsGone)
{
    runFor(1s);
    VirtualController second;  // plugged in while the game runs
    runFor(kTimeToFindAController);

    tap(second, Button::South);
    EXPECT_TRUE(log.keys().empty()) << "the second does not play while the first is in";
    tap(pad, Button::East);
    EXPECT_EQ(strokes(log), (std::vector<Stroke>{{key::V, true}, {key::V, false}}));

    log.clear();
    pad.unplug();
    runFor(kTimeToFindAController);
    tap(second, Button::South);
    EXPECT_EQ(strokes(log), (std::vector<Stroke>{{key::Space, true}, {key::Space, false}}));
}

TEST_F(Controller, aControllerPluggedInAfterTheLastOneWentIsPickedUp)
{
    pad.unplug();
    runFor(1s);
    VirtualController late;
    runFor(kTimeToFindAController);
    tap(late, Button::West);
    EXPECT_EQ(strokes(log), (std::vector<Stroke>{{key::B, true}, {key::B, false}}));
}

// The buttons the settings file gives the fight's actions, and the lines it costs where it asks
// for what cannot be: a button that is not an action's to take, or one another action holds.
class ButtonsOfThePlayersOwn : public FightTest {
protected:
    static toolkit::ControllerKeys keysFrom(const std::string& text,
                                            std::vector<std::string>& lines)
    {
        const auto path = std::filesystem::temp_directory_path()
                          / ("skylantern-buttons-" + std::to_string(getpid()) + ".conf");
        std::ofstream(path) << text;
        const toolkit::SettingsFile file(path.string());
        const toolkit::ControllerKeys keys = app::readButtons(file, lines);
        std::filesystem::remove(path);
        return keys;
    }

    std::vector<std::string> lines;
    VirtualController pad;
    toolkit::Gamepad gamepad{program,
                             keysFrom("[buttons]\npunch=x\nblock=a\nfireball=rightshoulder\n"
                                      "kick=start\njump=b\n",
                                      lines),
                             kRepeat};
    KeyLog log{fight, program.pump()};
};

TEST_F(ButtonsOfThePlayersOwn, aChosenButtonPressesItsActionsKeyAndAButtonLeftBehindNone)
{
    runFor(kTimeToFindAController);
    ASSERT_TRUE(pad.isOpenInTheGame());
    struct Row {
        Button button;
        std::vector<Stroke> strokes;
    };
    const Row rows[] = {
        {Button::West, {{key::Space, true}, {key::Space, false}}},
        {Button::South, {{key::B, true}, {key::B, false}}},
        {Button::North, {}},
        {Button::East, {{key::V, true}, {key::V, false}}},
        {Button::Up, {{key::Up, true}, {key::Up, false}}},
        {Button::Start, {{key::Return, true}, {key::Return, false}}},
    };
    for (const Row& row : rows) {
        log.clear();
        pad.press(row.button);
        runFor(kHold);
        pad.release(row.button);
        runFor(kHold);
        EXPECT_EQ(strokes(log), row.strokes) << static_cast<int>(row.button);
    }
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("buttons/kick: 'start' is no button"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("buttons/jump: b is already Kick's button"), std::string::npos)
        << lines[1];
}

}  // namespace
