// Records the regression replays in tests/replays/ by playing the game in virtual time with the
// recorder on, as a run of the real game records itself: the winning trick, an opponent win, a
// long random game at machine speed, and the walk from the title to Quit with a controller
// alone. Each run checks that it played what it is named for, so that a change of the rules
// that breaks the script fails here instead of recording another game.
//
//   record_regression_replays FOLDER

#include "fuzzer.h"

#include "app/devices.h"
#include "app/flow.h"
#include "app/recorder.h"
#include "app/recordings.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/recorded_input.h"
#include "toolkit/testing/controller.h"
#include "toolkit/window_system.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace key = toolkit::key;
namespace recorded = toolkit::recorded;
using Button = toolkit::testing::VirtualController::Button;

// How long a scripted key stays down, and a controller's button: longer than the 16 ms between
// two reads of the controller.
constexpr auto kKeyHeld = 60ms;
constexpr auto kButtonHeld = 30ms;
// The game looks for a controller every 0.25 s.
constexpr auto kTimeToFindAController = 300ms;
// Between two steps through the story screens: quick, and still easy to follow in the demo.
constexpr auto kStoryStep = 400ms;

void require(bool condition, const std::string& what)
{
    if (!condition) {
        throw std::runtime_error(what);
    }
}

// A run of the whole game from its start, recorded to a file, with input scripted at moments
// of game time through the path the player's own takes.
class RecordedRun {
public:
    explicit RecordedRun(const std::filesystem::path& file)
        : file_(file), recorder_(&file_, file.string())
    {
        recorder_.listenTo(program_);
        app::defineScreens(program_);
        app::start(program_);
    }

    toolkit::Program& program() { return program_; }
    [[nodiscard]] bool ended() const { return ended_; }

    // A click: the button goes down and comes up in the same millisecond.
    void clickAt(Nanoseconds when, const std::string& screen, const std::string& control)
    {
        at(when, [this, screen, control] {
            toolkit::Screen& shown = screenNamed(screen);
            require(recorded::pressMouse(shown, control) && recorded::releaseMouse(shown, control),
                    screen + " has no " + control);
        });
    }
    void keyAt(Nanoseconds when, const std::string& screen, std::int16_t keyCode)
    {
        at(when,
           [this, screen, keyCode] { recorded::pressKey(screenNamed(screen), keyCode, 0, false); });
        at(when + kKeyHeld, [this, screen, keyCode] {
            recorded::releaseKey(screenNamed(screen), keyCode, 0, false);
        });
    }
    void at(Nanoseconds when, std::function<void()> input)
    {
        program_.pump().at(when, std::move(input));
    }
    // Clicks its way through the story screens to the fight, one step every kStoryStep.
    Nanoseconds walkToTheFight()
    {
        Nanoseconds when = kStoryStep;
        for (const auto& [screen, control] : {std::pair{"title", "Enter"},
                                              {"selection", "Tamo"},
                                              {"briefing", "Yes"},
                                              {"challenge", "Fight"}}) {
            clickAt(when, screen, control);
            when += kStoryStep;
        }
        return when;
    }
    void runUntil(Nanoseconds until) { program_.pump().runUntil(until); }
    fight::testing::FightView fight()
    {
        return fight::testing::FightView(dynamic_cast<fight::FightScreen&>(screenNamed("fight")));
    }

private:
    toolkit::Screen& screenNamed(const std::string& name)
    {
        toolkit::Screen* screen = program_.screens().find(name);
        require(screen != nullptr, "no screen " + name);
        return *screen;
    }

    toolkit::VirtualClock clock_;
    bool ended_ = false;
    toolkit::Program program_{clock_, [this] { ended_ = true; }};
    app::ReplayFile file_;
    app::Recorder recorder_;
};

// Restart and START inside the hit of the hero's punch, so that exactly ten hits count; then a
// key, which brings up Continue, Continue, and Quit on the closing screen.
void recordTheWinningTrick(const std::filesystem::path& file)
{
    RecordedRun run(file);
    const Nanoseconds start = run.walkToTheFight();
    run.clickAt(start, "fight", "START");
    run.keyAt(start + 8900ms, "fight", key::Space);
    run.clickAt(start + 9125ms, "fight", "Restart");
    run.clickAt(start + 9130ms, "fight", "START");
    run.keyAt(start + 10s, "fight", key::Z);  // any key brings up Continue after a win
    run.runUntil(start + 10500ms);
    require(run.fight().heroWinsBanner.isVisible(), "the trick did not win");
    run.clickAt(start + 10500ms, "fight", "Continue");
    run.clickAt(start + 11500ms, "closing", "Quit");
    run.runUntil(start + 12s);
    require(run.ended(), "Quit did not end the game");
}

// The hero only blocks, and the opponent wins; the player closes the window.
void recordAnOpponentWin(const std::filesystem::path& file)
{
    RecordedRun run(file);
    const Nanoseconds start = run.walkToTheFight();
    run.clickAt(start, "fight", "START");
    for (const Nanoseconds at : {10000ms, 10500ms, 11000ms}) {
        run.keyAt(start + at, "fight", key::B);
    }
    run.runUntil(start + 14s);
    require(run.fight().opponentWinsBanner.isVisible(), "the opponent did not win");
    run.at(start + 14s, [&run] { recorded::close(*run.program().screens().find("fight")); });
    run.runUntil(start + 14s + 1ms);
    require(run.ended(), "closing the window did not end the game");
}

// The random player at machine speed, Restart and START hammered among its keys.
void recordALongRandomGame(const std::filesystem::path& file)
{
    constexpr std::uint32_t kSeed = 7;
    constexpr long kEvents = 10000;
    reliability::FuzzPlayer player(
        {.seed = kSeed, .endings = false, .machineSpeed = true, .inputInsidePumps = true});
    app::ReplayFile out(file);
    app::Recorder recorder(&out, file.string());
    recorder.listenTo(player.program());
    player.play(kEvents);
    require(player.outcome().failure.empty(), player.outcome().failure);
    require(player.outcome().reachedFight && player.outcome().matchesStarted > 1,
            "the random game did not fight");
}

// From the title through a hero win to Quit with the controller alone: Back moves the focus,
// Start presses the focused button, South punches.
void recordTheWalkByController(const std::filesystem::path& file)
{
    RecordedRun run(file);
    toolkit::testing::VirtualController pad;
    const toolkit::Gamepad gamepad(run.program(), app::kControllerKeys);
    Nanoseconds now = kTimeToFindAController;
    const auto tapAt = [&run, &pad](Nanoseconds when, Button button) {
        run.at(when, [&pad, button] { pad.press(button); });
        run.at(when + kButtonHeld, [&pad, button] { pad.release(button); });
    };
    const auto tap = [&](Button button) {
        tapAt(now, button);
        now += kStoryStep;
    };
    for (int screen = 0; screen < 4; ++screen) {
        tap(Button::Back);
        tap(Button::Start);
    }
    tap(Button::Back);
    tap(Button::Start);  // START
    const Nanoseconds started = now - kStoryStep;
    tap(Button::Back);
    tap(Button::Back);  // to Restart
    tapAt(started + 8900ms, Button::South);
    tapAt(started + 9005ms, Button::Start);
    tapAt(started + 9055ms, Button::Back);
    tapAt(started + 9132ms, Button::Start);
    now = started + 10s;
    for (const Button button : {Button::Back, Button::Back, Button::Back, Button::Start}) {
        tap(button);  // round to Continue, and press it
    }
    tap(Button::Start);  // Quit
    run.runUntil(started + 9500ms);
    require(run.fight().heroWinsBanner.isVisible(), "the controller's trick did not win");
    run.runUntil(now);
    require(run.ended(), "the controller did not reach Quit");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_regression_replays FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    const toolkit::WindowSystem windowSystem(argc, argv);
    try {
        recordTheWinningTrick(folder / "winning-trick.replay");
        recordAnOpponentWin(folder / "opponent-wins.replay");
        recordALongRandomGame(folder / "random-machine-speed.replay");
        recordTheWalkByController(folder / "controller-walk.replay");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "record_regression_replays: %s\n", failure.what());
        return 1;
    }
    return 0;
}
