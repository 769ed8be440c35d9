/*
 * Checks what a key press does to the fight screen: the timers it arms, the hero's step, the
 * fireball, the pips and the buttons. Each test gets a fresh screen and virtual clock from the
 * fixture, sets positions and visibility by hand, presses keys and compares the state. Apart from
 * the fireball test, which also runs on for 500 ms, the tests never run the clock themselves, so
 * they see timers armed and not what their passes do later. Tables that run during a match disarm
 * the other timers before each press, because an armed timer would otherwise carry over into the
 * next row.
 */
#include "fight_fixture.h"

#include "toolkit/keys.h"
#include "toolkit/testing/input.h"

#include <set>
#include <string>
#include <vector>

namespace {

namespace key = toolkit::key;
namespace shift = toolkit::shift;
using toolkit::ImageBox;
using toolkit::Twips;
using toolkit::testing::hasFocus;

using Keys = FightTest;

// Both rows of ten, so that a test can check that a key cost neither side a pip. Callers ask the
// same of every pip, so the order does not matter to them.
std::vector<ImageBox*> allPips(const fight::testing::FightView& f)
{
    return {&f.opponentPips[0], &f.opponentPips[1], &f.opponentPips[2], &f.opponentPips[3],
            &f.opponentPips[4], &f.opponentPips[5], &f.opponentPips[6], &f.opponentPips[7],
            &f.opponentPips[8], &f.opponentPips[9], &f.heroPips[9],     &f.heroPips[8],
            &f.heroPips[7],     &f.heroPips[6],     &f.heroPips[5],     &f.heroPips[4],
            &f.heroPips[3],     &f.heroPips[2],     &f.heroPips[1],     &f.heroPips[0]};
}

TEST_F(Keys, duringAMatchEachKeyArmsItsTimersStepsTheHeroAndHidesTheFireball)
{
    startMatchQuietly();
    // The arena has the focus, so a key the fight leaves alone reaches no button.
    ASSERT_TRUE(hasFocus(fight.arena));
    // What one key must do. The arms leave out the match's own timer, which is added when the row
    // is checked, and step is the change in the hero's left edge, negative to the left.
    struct Row {
        const char* name;
        std::int16_t key;
        std::int16_t shiftState;
        std::set<std::string> arms;
        bool hidesFireball;
        Twips step;
    };
    // Each fight key here arms one timer of the hero's and one of the opponent's, and Space alone
    // among them leaves the fireball showing. The B rows show that Shift, Ctrl and Alt make no
    // difference. N is absent because it arms nothing; the fireball test below covers it.
    const std::vector<Row> rows{
        {"space", key::Space, shift::None, {"hero punch", "opponent kick"}, false, 0},
        {"left", key::Left, shift::None, {"hero step", "opponent walk"}, true, -35},
        {"up", key::Up, shift::None, {"hero jump", "opponent kick"}, true, 0},
        {"right", key::Right, shift::None, {"hero step", "opponent walk"}, true, 35},
        {"down", key::Down, shift::None, {"hero duck", "opponent punch"}, true, 0},
        {"B", key::B, shift::None, {"hero block", "opponent punch"}, true, 0},
        {"Shift+B", key::B, shift::Shift, {"hero block", "opponent punch"}, true, 0},
        {"Ctrl+B", key::B, shift::Ctrl, {"hero block", "opponent punch"}, true, 0},
        {"Alt+B", key::B, shift::Alt, {"hero block", "opponent punch"}, true, 0},
        {"Shift+Ctrl+B",
         key::B,
         shift::Shift | shift::Ctrl,
         {"hero block", "opponent punch"},
         true,
         0},
        {"V", key::V, shift::None, {"hero kick", "opponent punch"}, true, 0},
        // Keys without a row.
        {"Enter", key::Return, shift::None, {}, false, 0},
        {"Escape", key::Escape, shift::None, {}, false, 0},
        {"A", key::A, shift::None, {}, false, 0},
        {"Z", key::Z, shift::None, {}, false, 0},
        {"1", '1', shift::None, {}, false, 0},
        {"F2", key::F2, shift::None, {}, false, 0},
        {"Delete", key::Delete, shift::None, {}, false, 0},
        {"Shift alone", key::Shift, shift::None, {}, false, 0},
        {"Ctrl alone", key::Control, shift::None, {}, false, 0},
        {"Caps Lock", 20, shift::None, {}, false, 0},
    };
    for (const Row& row : rows) {
        // Every row starts from the same state. The fireball is shown so that hiding it can be
        // noticed, and 3000 leaves the hero room both ways: left takes him to 2965, right to 3035,
        // well short of the 5010 limit of his starting picture.
        disarmAllButTheMatch();
        fight.fireball.show();
        hero().setLeft(3000);
        opponent().setLeft(1000);

        press(row.key, row.shiftState);

        std::set<std::string> expected = row.arms;
        expected.insert("match");
        // The sets must be equal, so a timer armed in excess fails the row just as a missing one
        // does.
        EXPECT_EQ(armedTimers(), expected) << row.name;
        EXPECT_EQ(fight.fireball.isVisible(), !row.hidesFireball) << row.name;
        EXPECT_EQ(hero().left(), 3000 + row.step) << row.name;
        EXPECT_EQ(opponent().left(), 1000) << row.name;
        EXPECT_EQ(fight.hitsOnOpponent, 0) << row.name;
        EXPECT_TRUE(fight.restartButton.isVisible()) << row.name;
        EXPECT_FALSE(fight.continueButton.isVisible()) << row.name;
        for (const ImageBox* pip : allPips(fight)) {
            EXPECT_TRUE(pip->isVisible()) << row.name;
        }
    }
}

TEST_F(Keys, withTheHeroBannerUpAnyKeyShowsContinueInsteadOfStartAndRestart)
{
    // The hero has won: the match is over and his banner is up.
    fight.heroWinsBanner.show();
    // Fight keys, other keys and a modifier alone. The '7' is spelled as an int16_t because the
    // loop's list needs a single element type.
    for (std::int16_t code : {key::A, key::Return, key::Shift, key::B, std::int16_t{'7'},
                              key::Space, key::Left, key::N, key::F2}) {
        // Put back before each key, so that each has to swap the buttons itself and cannot pass on
        // what the key before it did.
        fight.startButton.show();
        fight.restartButton.show();
        fight.continueButton.hide();
        press(code);
        EXPECT_TRUE(fight.continueButton.isVisible()) << code;
        EXPECT_FALSE(fight.startButton.isVisible()) << code;
        EXPECT_FALSE(fight.restartButton.isVisible()) << code;
        // No match was started here, so not even the match's timer may be armed. The hero stays at
        // 4920, his starting place, although Space and Left are among the keys.
        EXPECT_TRUE(armedTimers().empty()) << code;
        EXPECT_EQ(hero().left(), 4920) << code;
        EXPECT_EQ(fight.hitsOnOpponent, 0) << code;
    }
}

// The key that acknowledges a win does only that, wherever the focus is: it never goes on to
// press the button that takes the focus when Restart goes away. The next Enter does.
TEST_F(Keys, theKeyThatAcknowledgesAWinPressesNoButton)
{
    for (const char* focus : {"arena", "Restart"}) {
        // Enter and Space could press a focused button and Tab could move the focus on, so these
        // are the keys most likely to do more than acknowledge.
        for (std::int16_t code : {key::Return, key::Space, key::A, key::Tab}) {
            // The hero has just won: the match is over, his banner is up, Restart is offered.
            fight.heroWinsBanner.show();
            fight.startButton.hide();
            fight.restartButton.show();
            fight.continueButton.hide();
            // The cast gives both branches of the conditional a common type, since the arena and
            // the button are different kinds of control.
            toolkit::testing::focus(std::string(focus) == "arena"
                                        ? static_cast<const toolkit::Control&>(fight.arena)
                                        : fight.restartButton);
            press(code);
            EXPECT_TRUE(fight.continueButton.isVisible()) << focus << " " << code;
            EXPECT_FALSE(fight.restartButton.isVisible()) << focus << " " << code;
            // Pressing Continue would show the closing screen, so the fight screen still being the
            // visible one proves that it was not pressed.
            EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"fight"})
                << focus << " " << code;
            EXPECT_FALSE(fight.matchRunningFlag.isEnabled()) << focus << " " << code;
        }
    }
    // With the focus taken over by Continue, Enter presses it.
    ASSERT_TRUE(hasFocus(fight.continueButton));
    press(key::Return);
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"closing"});
}

TEST_F(Keys, whileNoMatchRunsNoKeyChangesAnything)
{
    // All eight fight keys, with Enter and A as keys the fight has no use for.
    const std::vector<std::int16_t> keys{key::Space, key::Left, key::Up, key::Right,  key::Down,
                                         key::B,     key::N,    key::V,  key::Return, key::A};
    // Before the first START, and after START and Restart.
    for (bool restarted : {false, true}) {
        // START arms the match and the opponent's walk, so the empty set of timers expected below
        // also shows that Restart disarmed both.
        if (restarted) {
            click(fight.startButton);
            click(fight.restartButton);
        }
        fight.fireball.show();  // so that a key that hides it would show
        // Read after the clicks, since Restart puts the hero back at his starting place.
        const Twips heroLeft = hero().left();
        for (std::int16_t code : keys) {
            press(code);
        }
        EXPECT_TRUE(armedTimers().empty()) << restarted;
        EXPECT_EQ(hero().left(), heroLeft) << restarted;
        EXPECT_EQ(hero().top(), 1800) << restarted;
        EXPECT_TRUE(fight.fireball.isVisible()) << restarted;
        // A strike by N would have moved the fireball to 900 right of the opponent, which is 1020
        // while he stands at his starting 120.
        EXPECT_EQ(fight.fireball.left(), 3480) << restarted;
        EXPECT_EQ(fight.hitsOnOpponent, 0) << restarted;
        EXPECT_TRUE(fight.startButton.isVisible()) << restarted;
        EXPECT_FALSE(fight.continueButton.isVisible()) << restarted;
        for (const ImageBox* pip : allPips(fight)) {
            EXPECT_TRUE(pip->isVisible()) << restarted;
        }
    }
}

TEST_F(Keys, theLeftArrowTestsBeforeItStepsAndAlwaysArmsTheWalk)
{
    startMatchQuietly();
    struct Row {
        // Where the hero starts, and where he is after one press and after a second.
        Twips from, afterOne, afterTwo;
    };
    // A step of 35 is taken whenever the left edge is above 0, and the result is not clamped. From
    // 100 he goes to 65 and 30; from 35 to 0, where he stays; from 20 to -15, where he stays too.
    for (const Row& row :
         {Row{100, 65, 30}, Row{35, 0, 0}, Row{20, -15, -15}, Row{0, 0, 0}, Row{-10, -10, -10}}) {
        hero().setLeft(row.from);
        for (Twips expected : {row.afterOne, row.afterTwo}) {
            // Reset before each press, not just each row, so that a press that moves nobody must
            // still arm both timers and hide the fireball.
            disarmAllButTheMatch();
            fight.fireball.show();
            press(key::Left);
            EXPECT_EQ(hero().left(), expected) << row.from;
            EXPECT_EQ(armedTimers(), (std::set<std::string>{"match", "hero step", "opponent walk"}))
                << row.from;
            EXPECT_FALSE(fight.fireball.isVisible()) << row.from;
        }
    }
}

TEST_F(Keys, theRightArrowStopsAtTheArenaEdgeLessTheHerosCurrentWidth)
{
    startMatchQuietly();
    ASSERT_EQ(fight.arena.scaleWidth(), 5835);
    // The limit follows the frame the hero shows: 5010 for the picture he starts with, 1995 for
    // his idle frame, once the pictures are drawn. The rows are relative to it either way.
    for (const toolkit::Picture& frame : {fight.heroFrames.standing, fight.heroFrames.idle}) {
        hero().setPicture(frame);
        // The arena's 5835 less the frame's width: a frame 825 wide gives 5010, one 3840 wide
        // gives 1995.
        const Twips limit = fight.arena.scaleWidth() - hero().width();
        struct Row {
            Twips from;
            bool steps;
        };
        // The test comes before the step, so a step can end up to 35 beyond the limit.
        for (const Row& row : {Row{limit - 1, true}, Row{limit, false}, Row{limit + 34, false}}) {
            // From limit - 1 the hero steps to limit + 34, and the third row starts him there to
            // show that he goes no further.
            disarmAllButTheMatch();
            fight.fireball.show();
            hero().setLeft(row.from);
            press(key::Right);
            EXPECT_EQ(hero().left(), row.steps ? row.from + 35 : row.from)
                << limit << " " << row.from;
            // At the limit the key still arms the hero's step, but it neither arms the opponent's
            // walk nor hides the fireball, unlike the left arrow at its edge.
            const std::set<std::string> armed =
                row.steps ? std::set<std::string>{"match", "hero step", "opponent walk"}
                          : std::set<std::string>{"match", "hero step"};
            EXPECT_EQ(armedTimers(), armed) << limit << " " << row.from;
            EXPECT_EQ(fight.fireball.isVisible(), !row.steps) << limit << " " << row.from;
        }
    }
}

TEST_F(Keys, theFireballStrikesAtTheOpponentAndTakesFivePipsButNeverEndsTheMatch)
{
    auto& f = fight;
    startMatchQuietly();
    // The first five pips in the order hits take them. The second strike raises the count from 5
    // to 10 but hides no others, so the same two lists hold after both.
    const std::vector<const ImageBox*> taken{&f.opponentPips[0], &f.opponentPips[1],
                                             &f.opponentPips[2], &f.opponentPips[3],
                                             &f.opponentPips[4]};
    const std::vector<const ImageBox*> kept{&f.opponentPips[5], &f.opponentPips[6],
                                            &f.opponentPips[7], &f.opponentPips[8],
                                            &f.opponentPips[9]};
    struct Strike {
        Twips opponentLeft;
        std::int16_t hitsAfter;
    };
    // The fireball lands 900 right of the opponent's left edge: 1234 gives 2134, and -400, beyond
    // the arena's left edge, gives 500.
    for (const Strike& strike : {Strike{1234, 5}, Strike{-400, 10}}) {
        opponent().setLeft(strike.opponentLeft);
        press(key::N);
        EXPECT_TRUE(f.fireball.isVisible());
        EXPECT_EQ(f.fireball.left(), strike.opponentLeft + 900);
        EXPECT_EQ(f.fireball.top(), 1680);
        EXPECT_EQ(f.hitsOnOpponent, strike.hitsAfter);
        for (const ImageBox* pip : taken) {
            EXPECT_FALSE(pip->isVisible());
        }
        for (const ImageBox* pip : kept) {
            EXPECT_TRUE(pip->isVisible());
        }
        EXPECT_EQ(armedTimers(), std::set<std::string>{"match"});
    }
    // Ten hits by strikes alone, and the match goes on: only a hit pass decides it.
    runFor(500ms);
    EXPECT_TRUE(f.matchRunningFlag.isEnabled());
    EXPECT_FALSE(f.heroWinsBanner.isVisible());
    EXPECT_FALSE(f.heroPerfect.isVisible());
    EXPECT_TRUE(f.restartButton.isVisible());
    EXPECT_TRUE(f.fireball.isVisible());
}

TEST_F(Keys, fightKeysAreUsedUpAndNeverPressAFocusedButton)
{
    click(fight.startButton);
    fight.opponentWalkTimer.setEnabled(false);
    // Tabs until Restart has the focus, without relying on the tab order. Six tries at most, so
    // that a button that is never reached fails the check below instead of looping forever.
    for (int tabs = 0; tabs < 6 && !hasFocus(fight.restartButton); ++tabs) {
        press(key::Tab);
    }
    ASSERT_TRUE(hasFocus(fight.restartButton));
    for (std::int16_t code :
         {key::Space, key::Left, key::Up, key::Right, key::Down, key::B, key::N, key::V}) {
        // Restart would stop the match and bring START back, so a match still running after each
        // key shows that the focused button was not pressed.
        press(code);
        EXPECT_TRUE(fight.matchRunningFlag.isEnabled()) << code;
        EXPECT_TRUE(fight.restartButton.isVisible()) << code;
        EXPECT_TRUE(hasFocus(fight.restartButton)) << code;
    }
    EXPECT_EQ(fight.hitsOnOpponent, 5) << "the strike counted and nothing reset it";
    // Enter is no fight key: it goes on to the focused button, which restarts the match.
    press(key::Return);
    EXPECT_FALSE(fight.matchRunningFlag.isEnabled());
    EXPECT_TRUE(fight.startButton.isVisible());
    EXPECT_EQ(fight.hitsOnOpponent, 0);
}

}  // namespace
