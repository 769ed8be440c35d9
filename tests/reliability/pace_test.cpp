// Slow motion, pauses and frame steps act on the game's clock alone: the same inputs at the same
// moments of game time give the same game, millisecond by millisecond, at full speed, at 1/8,
// and with pauses of random length at random moments, inputs that come while paused and steps
// taken while paused among them.

#include "observe.h"

#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/testing/input.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace key = toolkit::key;
namespace input = toolkit::testing;

// What the player does at a moment of game time.
struct Action {
    enum class Kind { Key, StartOrRestart, Continue };
    Nanoseconds at;
    Kind kind;
    std::int16_t keyCode = 0;
};

constexpr std::array<std::int16_t, 12> kKeys{key::Space, key::Left, key::Up, key::Right,
                                             key::Down,  key::B,    key::N,  key::V,
                                             key::A,     key::Tab,  key::Z,  key::Return};

// A match of random keys and clicks from the fight screen on, at a person's pace (30 to 300 ms
// apart) or at a machine's (1 to 5 ms), several in one millisecond now and then.
std::vector<Action> randomPlay(std::uint32_t seed, bool machineSpeed, Nanoseconds length)
{
    std::mt19937 random(seed);
    const auto between = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Action> play{{1ms, Action::Kind::StartOrRestart}};
    Nanoseconds at = 1ms;
    while (at < length) {
        at += machineSpeed ? std::chrono::milliseconds(between(0, 5))
                           : std::chrono::milliseconds(between(30, 300));
        const int choice = between(0, 99);
        if (choice < 80) {
            play.push_back({at, Action::Kind::Key,
                            kKeys.at(static_cast<std::size_t>(between(0, kKeys.size() - 1)))});
        } else if (choice < 95) {
            play.push_back({at, Action::Kind::StartOrRestart});
        } else {
            play.push_back({at, Action::Kind::Continue});
        }
    }
    return play;
}

void perform(const fight::testing::FightView& fight, const Action& action)
{
    switch (action.kind) {
        case Action::Kind::Key:
            input::press(fight, action.keyCode);
            break;
        case Action::Kind::StartOrRestart:
            if (fight.startButton.isVisible()) {
                input::click(fight.startButton);
            } else if (fight.restartButton.isVisible()) {
                input::click(fight.restartButton);
            }
            break;
        case Action::Kind::Continue:
            if (fight.continueButton.isVisible()) {
                input::click(fight.continueButton);
            }
            break;
    }
}

// A hand on the practice controls, acting on the wall while the game's clock may stand still:
// once, in the millisecond before a chosen action, it pauses the clock a few wall milliseconds
// later, then does that millisecond's actions, sometimes steps a frame or a millisecond, and
// resumes after a while.
class PracticeHand {
public:
    PracticeHand(toolkit::Program& program, toolkit::Clock& clock,
                 const fight::testing::FightView& fight, std::uint32_t seed)
        : program_(program), clock_(clock), fight_(fight), random_(seed)
    {
    }

    // Takes the actions of the millisecond `at` over from the script, to do them while paused.
    void pauseBefore(Nanoseconds at, std::vector<Action> actions)
    {
        program_.pump().at(at - 1ms, [this, actions = std::move(actions)] {
            after(between(1, clock_.slowdown()), [this, actions] {
                clock_.pause();
                for (const Action& action : actions) {
                    perform(fight_, action);
                }
                after(between(1, 400), [this] { stepOrResume(); });
            });
        });
    }

private:
    void stepOrResume()
    {
        const int choice = between(0, 9);
        if (choice < 2) {
            clock_.stepBy(choice == 0 ? 1ms : 100ms);
            after(between(1, 400), [this] { stepOrResume(); });
        } else {
            clock_.resume();
        }
    }

    // Runs `action` once, `wallMilliseconds` from now on the wall.
    void after(int wallMilliseconds, std::function<void()> action)
    {
        auto& timer = timers_.emplace_back();
        timer = std::make_unique<toolkit::Timer>(
            program_.pump(), std::chrono::milliseconds(wallMilliseconds),
            [&timer, action = std::move(action)] {
                timer->setEnabled(false);
                action();
            },
            toolkit::TimeBase::Wall);
        timer->setEnabled(true);
    }

    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    toolkit::Program& program_;
    toolkit::Clock& clock_;
    fight::testing::FightView fight_;
    std::mt19937 random_;
    std::deque<std::unique_ptr<toolkit::Timer>> timers_;  // a deque: each stays where it is
};

// How the clock runs a game: its slowdown, and whether a hand pauses it now and then.
struct Pace {
    int slowdown;
    bool pauses;
};

// Pauses are far enough apart that a frame step in one never reaches the next.
constexpr Nanoseconds kBetweenPauses = 300ms;

std::uint64_t digestOf(const std::vector<Action>& play, Pace pace, std::uint32_t seed)
{
    toolkit::VirtualClock clock;
    clock.setSlowdown(pace.slowdown);
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    input::activate(fight);
    const reliability::EveryMillisecond observer(program);
    PracticeHand hand(program, clock, fight, seed);
    std::mt19937 random(seed);
    Nanoseconds nextPause = 500ms;
    for (auto action = play.begin(); action != play.end();) {
        auto end = action;
        while (end != play.end() && end->at == action->at) {
            ++end;
        }
        if (pace.pauses && action->at >= nextPause && random() % 4 == 0) {
            hand.pauseBefore(action->at, {action, end});
            nextPause = action->at + kBetweenPauses;
        } else {
            for (auto each = action; each != end; ++each) {
                program.pump().at(each->at, [&fight, each] { perform(fight, *each); });
            }
        }
        action = end;
    }
    program.pump().runUntil(play.back().at + 2s);
    return observer.digest();
}

struct Play {
    std::uint32_t seed;
    bool machineSpeed;
};

// How the test's listing names a play: by its fields, never by the bytes between them.
void PrintTo(const Play& play, std::ostream* out)
{
    *out << "seed " << play.seed
         << (play.machineSpeed ? " at machine speed" : " at a person's pace");
}

class AtAnyPace : public ::testing::TestWithParam<Play> {};

TEST_P(AtAnyPace, theGameIsTheSameMillisecondByMillisecond)
{
    const auto [seed, machineSpeed] = GetParam();
    const std::vector<Action> play = randomPlay(seed, machineSpeed, machineSpeed ? 4s : 12s);
    const std::uint64_t atFullSpeed = digestOf(play, {.slowdown = 1, .pauses = false}, seed);
    for (const Pace pace : {Pace{8, false}, Pace{1, true}, Pace{8, true}, Pace{16, true}}) {
        EXPECT_EQ(digestOf(play, pace, seed), atFullSpeed)
            << "at 1/" << pace.slowdown << (pace.pauses ? " with pauses" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AtAnyPace,
                         ::testing::Values(Play{1, false}, Play{2, false}, Play{3, false},
                                           Play{4, true}, Play{5, true}),
                         [](const auto& info) {
                             return (info.param.machineSpeed ? "machineSpeed" : "personsPace")
                                    + std::to_string(info.param.seed);
                         });

}  // namespace
