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

std::vector<ImageBox*> allPips(fight::fight1& f)
{
    return {&f.Image26, &f.Image25, &f.Image24, &f.Image23, &f.Image22, &f.Image21, &f.Image20,
            &f.Image19, &f.Image18, &f.Image17, &f.Image36, &f.Image35, &f.Image34, &f.Image33,
            &f.Image32, &f.Image31, &f.Image30, &f.Image29, &f.Image28, &f.Image27};
}

TEST_F(Keys, duringAMatchEachKeyArmsItsTimersStepsTheHeroAndHidesTheFireball)
{
    startMatchQuietly();
    // The arena has the focus, so a key the fight leaves alone reaches no button.
    ASSERT_TRUE(hasFocus(fight.Picture1));
    struct Row {
        const char* name;
        std::int16_t key;
        std::int16_t shiftState;
        std::set<std::string> arms;
        bool hidesFireball;
        Twips step;
    };
    const std::vector<Row> rows{
        {"space", key::Space, shift::None, {"Space", "kick22"}, false, 0},
        {"left", key::Left, shift::None, {"X", "walk"}, true, -35},
        {"up", key::Up, shift::None, {"Y", "kick22"}, true, 0},
        {"right", key::Right, shift::None, {"X", "walk"}, true, 35},
        {"down", key::Down, shift::None, {"Duck", "compunch"}, true, 0},
        {"B", key::B, shift::None, {"Block", "compunch"}, true, 0},
        {"Shift+B", key::B, shift::Shift, {"Block", "compunch"}, true, 0},
        {"Ctrl+B", key::B, shift::Ctrl, {"Block", "compunch"}, true, 0},
        {"Alt+B", key::B, shift::Alt, {"Block", "compunch"}, true, 0},
        {"Shift+Ctrl+B", key::B, shift::Shift | shift::Ctrl, {"Block", "compunch"}, true, 0},
        {"V", key::V, shift::None, {"Kick", "compunch"}, true, 0},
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
        disarmAllButGame();
        fight.fireball.show();
        hero().setLeft(3000);
        opponent().setLeft(1000);

        press(row.key, row.shiftState);

        std::set<std::string> expected = row.arms;
        expected.insert("Game");
        EXPECT_EQ(armedTimers(), expected) << row.name;
        EXPECT_EQ(fight.fireball.isVisible(), !row.hidesFireball) << row.name;
        EXPECT_EQ(hero().left(), 3000 + row.step) << row.name;
        EXPECT_EQ(opponent().left(), 1000) << row.name;
        EXPECT_EQ(fight.OpponentHits, 0) << row.name;
        EXPECT_TRUE(fight.Command2.isVisible()) << row.name;
        EXPECT_FALSE(fight.Command3.isVisible()) << row.name;
        for (const ImageBox* pip : allPips(fight)) {
            EXPECT_TRUE(pip->isVisible()) << row.name;
        }
    }
}

TEST_F(Keys, withTheHeroBannerUpAnyKeyShowsContinueInsteadOfStartAndRestart)
{
    // The hero has won: the match is over and his banner is up.
    fight.Label1.show();
    for (std::int16_t code : {key::A, key::Return, key::Shift, key::B, std::int16_t{'7'},
                              key::Space, key::Left, key::N, key::F2}) {
        fight.Command1.show();
        fight.Command2.show();
        fight.Command3.hide();
        press(code);
        EXPECT_TRUE(fight.Command3.isVisible()) << code;
        EXPECT_FALSE(fight.Command1.isVisible()) << code;
        EXPECT_FALSE(fight.Command2.isVisible()) << code;
        EXPECT_TRUE(armedTimers().empty()) << code;
        EXPECT_EQ(hero().left(), 4920) << code;
        EXPECT_EQ(fight.OpponentHits, 0) << code;
    }
}

// The key that acknowledges a win does only that, wherever the focus is: it never goes on to
// press the button that takes the focus when Restart goes away. The next Enter does.
TEST_F(Keys, theKeyThatAcknowledgesAWinPressesNoButton)
{
    for (const char* focus : {"arena", "Restart"}) {
        for (std::int16_t code : {key::Return, key::Space, key::A, key::Tab}) {
            // The hero has just won: the match is over, his banner is up, Restart is offered.
            fight.Label1.show();
            fight.Command1.hide();
            fight.Command2.show();
            fight.Command3.hide();
            toolkit::testing::focus(std::string(focus) == "arena"
                                        ? static_cast<const toolkit::Control&>(fight.Picture1)
                                        : fight.Command2);
            press(code);
            EXPECT_TRUE(fight.Command3.isVisible()) << focus << " " << code;
            EXPECT_FALSE(fight.Command2.isVisible()) << focus << " " << code;
            EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"fight1"})
                << focus << " " << code;
            EXPECT_FALSE(fight.Game.isEnabled()) << focus << " " << code;
        }
    }
    // With the focus taken over by Continue, Enter presses it.
    ASSERT_TRUE(hasFocus(fight.Command3));
    press(key::Return);
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"tobe"});
}

TEST_F(Keys, whileNoMatchRunsNoKeyChangesAnything)
{
    const std::vector<std::int16_t> keys{key::Space, key::Left, key::Up, key::Right,  key::Down,
                                         key::B,     key::N,    key::V,  key::Return, key::A};
    // Before the first START, and after START and Restart.
    for (bool restarted : {false, true}) {
        if (restarted) {
            click(fight.Command1);
            click(fight.Command2);
        }
        fight.fireball.show();  // so that a key that hides it would show
        const Twips heroLeft = hero().left();
        for (std::int16_t code : keys) {
            press(code);
        }
        EXPECT_TRUE(armedTimers().empty()) << restarted;
        EXPECT_EQ(hero().left(), heroLeft) << restarted;
        EXPECT_EQ(hero().top(), 1800) << restarted;
        EXPECT_TRUE(fight.fireball.isVisible()) << restarted;
        EXPECT_EQ(fight.fireball.left(), 3480) << restarted;
        EXPECT_EQ(fight.OpponentHits, 0) << restarted;
        EXPECT_TRUE(fight.Command1.isVisible()) << restarted;
        EXPECT_FALSE(fight.Command3.isVisible()) << restarted;
        for (const ImageBox* pip : allPips(fight)) {
            EXPECT_TRUE(pip->isVisible()) << restarted;
        }
    }
}

TEST_F(Keys, theLeftArrowTestsBeforeItStepsAndAlwaysArmsTheWalk)
{
    startMatchQuietly();
    struct Row {
        Twips from, afterOne, afterTwo;
    };
    for (const Row& row :
         {Row{100, 65, 30}, Row{35, 0, 0}, Row{20, -15, -15}, Row{0, 0, 0}, Row{-10, -10, -10}}) {
        hero().setLeft(row.from);
        for (Twips expected : {row.afterOne, row.afterTwo}) {
            disarmAllButGame();
            fight.fireball.show();
            press(key::Left);
            EXPECT_EQ(hero().left(), expected) << row.from;
            EXPECT_EQ(armedTimers(), (std::set<std::string>{"Game", "X", "walk"})) << row.from;
            EXPECT_FALSE(fight.fireball.isVisible()) << row.from;
        }
    }
}

TEST_F(Keys, theRightArrowStopsAtTheArenaEdgeLessTheHerosCurrentWidth)
{
    startMatchQuietly();
    ASSERT_EQ(fight.Picture1.scaleWidth(), 5835);
    // The limit follows the frame the hero shows: 5010 for the picture he starts with, 1995 for
    // his idle frame, once the pictures are drawn. The rows are relative to it either way.
    for (const ImageBox* frame : {&fight.Image5, &fight.Image1}) {
        hero().setPicture(frame->picture());
        const Twips limit = fight.Picture1.scaleWidth() - hero().width();
        struct Row {
            Twips from;
            bool steps;
        };
        // The test comes before the step, so a step can end up to 35 beyond the limit.
        for (const Row& row : {Row{limit - 1, true}, Row{limit, false}, Row{limit + 34, false}}) {
            disarmAllButGame();
            fight.fireball.show();
            hero().setLeft(row.from);
            press(key::Right);
            EXPECT_EQ(hero().left(), row.steps ? row.from + 35 : row.from)
                << limit << " " << row.from;
            const std::set<std::string> armed = row.steps
                                                    ? std::set<std::string>{"Game", "X", "walk"}
                                                    : std::set<std::string>{"Game", "X"};
            EXPECT_EQ(armedTimers(), armed) << limit << " " << row.from;
            EXPECT_EQ(fight.fireball.isVisible(), !row.steps) << limit << " " << row.from;
        }
    }
}

TEST_F(Keys, theFireballStrikesAtTheOpponentAndTakesFivePipsButNeverEndsTheMatch)
{
    auto& f = fight;
    startMatchQuietly();
    const std::vector<const ImageBox*> taken{&f.Image26, &f.Image25, &f.Image24, &f.Image23,
                                             &f.Image22};
    const std::vector<const ImageBox*> kept{&f.Image21, &f.Image20, &f.Image19, &f.Image18,
                                            &f.Image17};
    struct Strike {
        Twips opponentLeft;
        std::int16_t hitsAfter;
    };
    for (const Strike& strike : {Strike{1234, 5}, Strike{-400, 10}}) {
        opponent().setLeft(strike.opponentLeft);
        press(key::N);
        EXPECT_TRUE(f.fireball.isVisible());
        EXPECT_EQ(f.fireball.left(), strike.opponentLeft + 900);
        EXPECT_EQ(f.fireball.top(), 1680);
        EXPECT_EQ(f.OpponentHits, strike.hitsAfter);
        for (const ImageBox* pip : taken) {
            EXPECT_FALSE(pip->isVisible());
        }
        for (const ImageBox* pip : kept) {
            EXPECT_TRUE(pip->isVisible());
        }
        EXPECT_EQ(armedTimers(), std::set<std::string>{"Game"});
    }
    // Ten hits by strikes alone, and the match goes on: only a hit pass decides it.
    runFor(500ms);
    EXPECT_TRUE(f.Game.isEnabled());
    EXPECT_FALSE(f.Label1.isVisible());
    EXPECT_FALSE(f.Label4.isVisible());
    EXPECT_TRUE(f.Command2.isVisible());
    EXPECT_TRUE(f.fireball.isVisible());
}

TEST_F(Keys, fightKeysAreUsedUpAndNeverPressAFocusedButton)
{
    click(fight.Command1);
    fight.walk.setEnabled(false);
    for (int tabs = 0; tabs < 6 && !hasFocus(fight.Command2); ++tabs) {
        press(key::Tab);
    }
    ASSERT_TRUE(hasFocus(fight.Command2));
    for (std::int16_t code :
         {key::Space, key::Left, key::Up, key::Right, key::Down, key::B, key::N, key::V}) {
        press(code);
        EXPECT_TRUE(fight.Game.isEnabled()) << code;
        EXPECT_TRUE(fight.Command2.isVisible()) << code;
        EXPECT_TRUE(hasFocus(fight.Command2)) << code;
    }
    EXPECT_EQ(fight.OpponentHits, 5) << "the strike counted and nothing reset it";
    // Enter is no fight key: it goes on to the focused button, which restarts the match.
    press(key::Return);
    EXPECT_FALSE(fight.Game.isEnabled());
    EXPECT_TRUE(fight.Command1.isVisible());
    EXPECT_EQ(fight.OpponentHits, 0);
}

}  // namespace
