// Faults: a clock that jumps under a frame wait, the game ended while passes are nested several
// deep, and hit counters driven to their limit by long runs of ticks.

#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "fight/timers.h"
#include "screens/briefing.h"
#include "screens/challenge.h"
#include "screens/closing.h"
#include "screens/selection.h"
#include "screens/title.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/testing/input.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;

namespace key = toolkit::key;
namespace input = toolkit::testing;

// ---------------------------------------------------------------- a wall that jumps

// A virtual wall that jumps once, forward or back, on reaching a given reading, as a wall would
// after the machine slept through a stall, or with a faulty clock.
class JumpingWallClock final : public toolkit::Clock {
public:
    JumpingWallClock(Nanoseconds jumpAt, Nanoseconds jump)
        : Clock(1ms), jumpAt_(jumpAt), jump_(jump)
    {
    }
    [[nodiscard]] Nanoseconds wallNow() const override { return wall_; }
    [[nodiscard]] bool isVirtual() const override { return true; }
    bool waitForWall(Nanoseconds wallTime) override
    {
        wall_ = std::max(wall_, wallTime);
        if (!jumped_ && wall_ >= jumpAt_) {
            wall_ += jump_;
            jumped_ = true;
        }
        return false;
    }
    [[nodiscard]] bool jumped() const { return jumped_; }

private:
    Nanoseconds wall_{0};
    Nanoseconds jumpAt_;
    Nanoseconds jump_;
    bool jumped_ = false;
};

// Game time moves only a millisecond at a time, whatever the wall does: a jump forward is caught
// up millisecond by millisecond, a jump back waits for the wall to come round again, and either
// way a frame wait lasts exactly a tenth of a second of game time, its ticks on time.
TEST(WallJumps, aFrameWaitLastsATenthOfASecondOfGameTimeWhateverTheWallDoes)
{
    const std::vector<std::pair<const char*, Nanoseconds>> jumps{
        {"an hour forward", 1h}, {"just short of the frame", 60ms}, {"an hour back", -1h}};
    for (const auto& [name, jump] : jumps) {
        JumpingWallClock clock(30ms, jump);
        toolkit::EventPump pump(clock);
        std::vector<Nanoseconds> ticks;
        toolkit::Timer walk(pump, 19ms, [&] { ticks.push_back(pump.now()); });
        walk.setEnabled(true);
        fight::frameWait(pump);
        EXPECT_TRUE(clock.jumped()) << name;
        EXPECT_EQ(pump.now(), 100ms) << name;
        EXPECT_EQ(ticks, (std::vector<Nanoseconds>{19ms, 38ms, 57ms, 76ms, 95ms})) << name;
    }
}

// ---------------------------------------------------------------- the end inside nested passes

// The game from the title screen, walked to the fight with clicks, in virtual time. Without
// an end action, ending it ends the process as the game does.
class Game {
public:
    explicit Game(toolkit::Program::EndAction endAction) : program(clock, std::move(endAction))
    {
        app::defineScreens(program);
        app::start(program);
        click(screen<screens::TitleScreen>("title").enterButton);
        click(screen<screens::SelectionScreen>("selection").tamoButton);
        click(screen<screens::BriefingScreen>("briefing").yesButton);
        click(screen<screens::ChallengeScreen>("challenge").fightButton);
        input::activate(fight());
    }

    template <typename ScreenType>
    ScreenType& screen(const std::string& name)
    {
        return dynamic_cast<ScreenType&>(*program.screens().find(name));
    }
    fight::testing::FightView fight()
    {
        return fight::testing::FightView(screen<fight::FightScreen>("fight"));
    }
    screens::ClosingScreen& closing() { return screen<screens::ClosingScreen>("closing"); }

    void click(const toolkit::Control& control)
    {
        input::click(control);
        runFor(10ms);
    }
    void runFor(Nanoseconds length) { program.pump().runFor(length); }

    // START, then six of the hero's actions at once: their first ticks fall due together, so
    // each pass plays inside the one before, with the opponent's answers among them.
    void startNestingPasses()
    {
        click(fight().startButton);
        for (std::int16_t code : {key::Space, key::Up, key::Down, key::B, key::V, key::Left}) {
            input::press(fight(), code);
        }
    }
    // The same actions armed directly, for when the fight screen is no longer the one in view
    // and takes no keys, yet its match plays on.
    void armNestingPasses()
    {
        const fight::testing::FightView f = fight();
        for (toolkit::Timer* action : {&f.heroPunchTimer, &f.heroJumpTimer, &f.heroDuckTimer,
                                       &f.heroBlockTimer, &f.heroKickTimer, &f.heroStepTimer}) {
            action->setEnabled(true);
        }
    }

    // Runs `action` from inside the first pump at least `depth` deep, and notes that depth.
    void whenNested(int depth, std::function<void()> action)
    {
        toolkit::EventPump& pump = program.pump();
        pump.at(pump.now() + 1ms, [this, depth, action = std::move(action)] {
            if (program.pump().depth() >= depth) {
                depthsOfActions.push_back(program.pump().depth());
                action();
            } else {
                whenNested(depth, action);
            }
        });
    }

    toolkit::VirtualClock clock;
    toolkit::Program program;
    std::vector<int> depthsOfActions;
};

constexpr int kSeveralDeep = 6;

struct Ending {
    const char* name;
    std::function<void(Game&)> play;
};

const std::vector<Ending>& endingsInsideNestedPasses()
{
    static const std::vector<Ending> endings{
        {"Continue, then Quit, each inside nested passes",
         [](Game& game) {
             game.startNestingPasses();
             game.whenNested(kSeveralDeep, [&game] {
                 game.fight().continueButton.show();  // as the first key after a hero win does
                 input::click(game.fight().continueButton);
             });
             game.runFor(3s);
             EXPECT_EQ(game.program.screens().visible(), std::vector<std::string>{"closing"});
             // The fight, out of view, plays its match on: Quit comes inside its passes.
             game.armNestingPasses();
             game.whenNested(kSeveralDeep, [&game] { input::click(game.closing().quitButton); });
             game.runFor(3s);
         }},
        {"the fight window closed inside nested passes",
         [](Game& game) {
             game.startNestingPasses();
             game.whenNested(kSeveralDeep, [&game] { input::closeWindow(game.fight()); });
             game.runFor(3s);
         }},
        {"the closing screen's window closed inside the fight's nested passes",
         [](Game& game) {
             game.startNestingPasses();
             game.fight().continueButton.show();
             game.click(game.fight().continueButton);
             game.armNestingPasses();
             game.whenNested(kSeveralDeep, [&game] { input::closeWindow(game.closing()); });
             game.runFor(3s);
         }},
    };
    return endings;
}

TEST(EndInsideNestedPasses, closesEveryScreenAndTheNestedPassesStillUnwind)
{
    for (const Ending& ending : endingsInsideNestedPasses()) {
        int ends = 0;
        Game game([&ends] { ++ends; });
        ending.play(game);
        EXPECT_EQ(ends, 1) << ending.name;
        EXPECT_TRUE(game.program.screens().visible().empty()) << ending.name;
        ASSERT_FALSE(game.depthsOfActions.empty()) << ending.name;
        for (int depth : game.depthsOfActions) {
            EXPECT_GE(depth, kSeveralDeep) << ending.name;
        }
        // The passes the end interrupted play out and return: the game goes on pumping.
        game.runFor(5s);
        EXPECT_EQ(game.program.pump().depth(), 0) << ending.name;
        EXPECT_TRUE(game.program.screens().visible().empty()) << ending.name;
    }
}

// The real end: the process stops at once with status 0, from however deep it is.
TEST(EndInsideNestedPassesDeathTest, endsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Ending& ending : endingsInsideNestedPasses()) {
        EXPECT_EXIT(
            {
                alarm(120);  // a hang fails the test instead of stalling the run
                Game game({});
                ending.play(game);
                game.runFor(60s);
            },
            ::testing::ExitedWithCode(0), "")
            << ending.name;
    }
}

// ---------------------------------------------------------------- counters at their limit

TEST(HitCounters, longRunsOfHitTicksStopAt32767AndNeverWrap)
{
    struct Row {
        const char* name;
        std::int16_t (fight::FightScreen::*count)() const;
        // One round of hits: a hit pass whose every tick counts, or fireball strikes.
        std::function<void(const fight::testing::FightView&, toolkit::Program&)> round;
    };
    const std::vector<Row> rows{
        {"hit passes on the opponent", &fight::FightScreen::hitsOnOpponent,
         [](const fight::testing::FightView& f, toolkit::Program& program) {
             f.hero.setLeft(2000);
             f.opponent.setLeft(1000);
             f.hitOnOpponentTimer.setEnabled(true);
             program.pump().runFor(500ms);
         }},
        {"hit passes on the hero", &fight::FightScreen::hitsOnHero,
         [](const fight::testing::FightView& f, toolkit::Program& program) {
             f.hero.setLeft(4800);  // far enough for the hurt frames to play
             f.opponent.setLeft(120);
             f.hitOnHeroTimer.setEnabled(true);
             program.pump().runFor(600ms);
         }},
        {"fireball strikes", &fight::FightScreen::hitsOnOpponent,
         [](const fight::testing::FightView& f, toolkit::Program& program) {
             for (int strike = 0; strike < 20; ++strike) {
                 input::press(f, key::N);
             }
             program.pump().runFor(10ms);
         }},
    };
    for (const Row& row : rows) {
        toolkit::VirtualClock clock;
        toolkit::Program program(clock, [] {});
        app::defineScreens(program);
        fight::testing::FightView f{
            dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
        input::activate(f);
        f.startMatch();
        f.opponentWalkTimer.setEnabled(false);
        const auto counter = [&] { return (f.screen.*row.count)(); };

        std::int16_t before = counter();
        int rounds = 0;
        for (; counter() < 32767 && rounds < 10'000; ++rounds) {
            row.round(f, program);
            ASSERT_GE(counter(), before) << row.name << ", round " << rounds;
            before = counter();
        }
        EXPECT_EQ(counter(), 32767) << row.name << " after " << rounds << " rounds";
        for (int more = 0; more < 20; ++more) {
            row.round(f, program);
            ASSERT_EQ(counter(), 32767) << row.name;
        }
        EXPECT_EQ(f.hitOnOpponentBusy.value() | f.hitOnHeroBusy.value(), 0) << row.name;
        EXPECT_TRUE(f.matchRunningFlag.isEnabled())
            << row.name << ": a counter past 10 ends nothing";
        f.restartMatch();
        EXPECT_EQ(counter(), 0) << row.name;
        EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"fight"}) << row.name;
    }
}

}  // namespace
