// The whole session rewound as a player rewinds it, in virtual time: at random moments of random
// play, one rewind after another, and several asked on the windows still in view while the game
// they go back to is being built. Every replay it writes reads back whole, holds every rewind
// asked, and plays back to the game the player saw.

#include "replay_files.h"

#include "app/buttons.h"
#include "app/controls.h"
#include "app/controls_window.h"
#include "app/devices.h"
#include "app/flow.h"
#include "app/options.h"
#include "app/playback.h"
#include "app/replays.h"
#include "app/session.h"
#include "app/volume.h"
#include "assets/sounds.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/recorded_input.h"
#include "toolkit/settings_file.h"
#include "toolkit/sound.h"
#include "toolkit/testing/input.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace fs = std::filesystem;
namespace key = toolkit::key;
namespace input = toolkit::testing;
namespace recorded = toolkit::recorded;

using replays::testing::contentsOf;
using replays::testing::eventsOfKind;

// A folder of the test's own, gone with it, where the session keeps its replays.
class StateFolder {
public:
    StateFolder() { setenv("XDG_STATE_HOME", folder_.path().c_str(), 1); }
    ~StateFolder() { unsetenv("XDG_STATE_HOME"); }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;
    [[nodiscard]] const fs::path& path() const { return folder_.path(); }

private:
    replays::testing::TemporaryFolder folder_;
};

// How a player plays, as the seed picks it: how many rewinds, and how many of them come as
// several presses of the rewind key, the later ones while the first is being built.
struct Play {
    std::uint32_t seed;
    int rewinds;
    int mostPressesAtOnce;
};

// Plays the game through whichever run of the session is in view: walks the story to the fight,
// starts a match and presses fight keys at random; now and then pauses and presses the rewind
// key, at times several times at once, so that the later presses reach the windows of the run
// left while the session builds the new one; and, once its rewinds are done, closes the window.
// Told of each run as it comes into view, it plays on there: a rebuilt run stands paused, and it
// resumes it after a moment on the wall.
class RewindingPlayer final : public app::RunFollower {
public:
    // Late enough that no rewind, however many come at once, goes back before the match.
    static constexpr Nanoseconds kRewindsFrom = 30s;

    explicit RewindingPlayer(const Play& play) : play_(play), random_(play.seed) {}

    void follow(toolkit::Program& program, practice::Practice& /*practice*/) override
    {
        program_ = &program;
        resumer_.reset();
        if (!started_) {
            started_ = true;
            walkToTheFight();
            return;
        }
        resumer_ = std::make_unique<toolkit::Timer>(
            program.pump(), 5ms, [this] { resume(); }, toolkit::TimeBase::Wall);
        resumer_->setEnabled(true);
    }

    [[nodiscard]] int rewindKeysPressed() const { return rewindKeysPressed_; }

private:
    void walkToTheFight()
    {
        Nanoseconds when = 400ms;
        for (const auto& [screen, control] : {std::pair{"title", "Enter"},
                                              {"selection", "Tamo"},
                                              {"briefing", "Yes"},
                                              {"challenge", "Fight"},
                                              {"fight", "START"}}) {
            program_->pump().at(when, [this, screen, control] {
                toolkit::Screen& shown = *program_->screens().find(screen);
                EXPECT_TRUE(recorded::pressMouse(shown, control)
                            && recorded::releaseMouse(shown, control));
            });
            when += 300ms;
        }
        program_->pump().at(when, [this] { playOn(); });
    }

    [[nodiscard]] toolkit::Screen& fight() const { return *program_->screens().find("fight"); }

    void resume()
    {
        resumer_->setEnabled(false);
        input::press(fight(), key::P);
        playOn();
    }

    // The next thing the player does, a moment from now on the game's clock.
    void playOn()
    {
        const Nanoseconds when = program_->pump().now() + uniform(1, 400) * 1ms;
        if (rewindsDone_ == play_.rewinds) {
            // The last run goes with the session; nothing of the player's may wait on it.
            resumer_.reset();
            program_->pump().at(when, [this] { input::closeWindow(fight()); });
        } else if (when > kRewindsFrom && uniform(0, 9) == 0) {
            program_->pump().at(when, [this] { rewind(); });
        } else {
            program_->pump().at(when, [this] {
                constexpr std::array<std::int16_t, 8> kFightKeys{
                    key::Left, key::Right, key::Up, key::Down, key::Space, key::V, key::B, key::N};
                input::press(fight(), kFightKeys.at(static_cast<std::size_t>(uniform(0, 7))));
                playOn();
            });
        }
    }

    // Paused, the rewind key (a second, or with Shift a frame), and the rest of the presses
    // waiting for the window system: the first asks for the rewind and the game is left at
    // once; the others come while the session builds the game it goes back to.
    void rewind()
    {
        ++rewindsDone_;
        toolkit::Screen& left = fight();
        input::press(left, key::P);
        const int presses = uniform(1, play_.mostPressesAtOnce);
        for (int press = 0; press < presses; ++press) {
            const auto shift = static_cast<std::int16_t>(uniform(0, 1));
            if (press == 0) {
                input::press(left, key::R, shift);
            } else {
                input::pressLater(left, key::R, shift);
            }
        }
        rewindKeysPressed_ += presses;
    }

    int uniform(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

    Play play_;
    std::mt19937 random_;
    toolkit::Program* program_ = nullptr;
    std::unique_ptr<toolkit::Timer> resumer_;
    bool started_ = false;
    int rewindsDone_ = 0;
    int rewindKeysPressed_ = 0;
};

// The one replay the session wrote.
fs::path theReplayIn(const fs::path& state)
{
    const fs::path folder = state / "skylantern" / "replays";
    std::vector<fs::path> replays;
    std::copy(fs::directory_iterator(folder), fs::directory_iterator(),
              std::back_inserter(replays));
    EXPECT_EQ(replays.size(), 1U);
    return replays.front();
}

app::PlaybackOutcome playBack(const app::LoadedReplay& replay)
{
    toolkit::VirtualClock clock;
    toolkit::Program program(clock);
    app::defineScreens(program);
    std::optional<app::PlaybackOutcome> outcome;
    app::Playback playback(program, replay.events,
                           [&outcome](const app::PlaybackOutcome& how) { outcome = how; });
    program.setEndAction([&playback] { playback.programEnded(); });
    app::start(program);
    while (!outcome) {
        program.pump().runFor(1s);
    }
    return *outcome;
}

TEST(Rewinds, everyRewindOfASessionReachesItsReplayWhichReadsBackAndPlaysAsItWasSeen)
{
    const std::vector<Play> plays{
        {1, 3, 1}, {2, 5, 3}, {3, 4, 2}, {4, 6, 3}, {5, 2, 4}, {6, 5, 2},
    };
    for (const Play& play : plays) {
        SCOPED_TRACE("seed " + std::to_string(play.seed));
        const StateFolder state;
        toolkit::SettingsFile settings((state.path() / "skylantern.conf").string());
        app::Options options;
        toolkit::EffectPlayer sound(sounds::kAll, true);
        app::Volume volume(sound, settings, app::kLoudest);
        app::Controls controls;
        app::ControlsWindow controlsWindow(controls, settings);
        app::Replays replays(options.replays);
        RewindingPlayer player(play);
        bool ended = false;
        app::Session session({.options = options,
                              .sound = sound,
                              .keys = controls.translation(),
                              .buttons = app::kControllerKeys,
                              .volume = volume,
                              .controlsWindow = controlsWindow,
                              .replays = replays,
                              .makeClock = [] { return std::make_unique<toolkit::VirtualClock>(); },
                              .endAction = [&ended] { ended = true; },
                              .followers = {&player}});

        ::testing::internal::CaptureStderr();
        session.play();
        const std::string said = ::testing::internal::GetCapturedStderr();

        EXPECT_TRUE(ended);
        EXPECT_EQ(said, "");
        const fs::path file = theReplayIn(state.path());
        const std::string text = contentsOf(file);
        EXPECT_EQ(eventsOfKind(text, "rewound"), player.rewindKeysPressed()) << text;
        const app::LoadedReplay replay = app::loadReplay(file);
        ASSERT_FALSE(replay.problem) << *replay.problem;
        EXPECT_FALSE(replay.cut);
        const app::PlaybackOutcome outcome = playBack(replay);
        EXPECT_TRUE(outcome.verified()) << outcome.message();
    }
}

}  // namespace
