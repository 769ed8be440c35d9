#include "fight_fixture.h"

#include "toolkit/keys.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace key = toolkit::key;
using toolkit::ImageBox;
using toolkit::Timer;
using toolkit::Twips;

// A timer armed at t ticks first at t + 0.022, so the first frame of its pass shows at that
// tick; an observation 1 ms later sees the pass under way.
constexpr toolkit::Nanoseconds kFirstTick = 22ms;
// A hit pass counts the tick that starts it and the 18 more that its four frame waits let
// through, one every 22 ms.
constexpr int kCountsInAHitPass = 19;

std::vector<ImageBox*> opponentPips(
    const fight::testing::FightView& f)  // in the order hits take them
{
    return {&f.opponentPips[0], &f.opponentPips[1], &f.opponentPips[2], &f.opponentPips[3],
            &f.opponentPips[4], &f.opponentPips[5], &f.opponentPips[6], &f.opponentPips[7],
            &f.opponentPips[8], &f.opponentPips[9]};
}
std::vector<ImageBox*> heroPips(const fight::testing::FightView& f)  // in the order hits take them
{
    return {&f.heroPips[0], &f.heroPips[1], &f.heroPips[2], &f.heroPips[3], &f.heroPips[4],
            &f.heroPips[5], &f.heroPips[6], &f.heroPips[7], &f.heroPips[8], &f.heroPips[9]};
}
// The pips of a row that are hidden, as 1-based places in the order hits take them.
std::vector<int> hiddenPlaces(const std::vector<ImageBox*>& pips)
{
    std::vector<int> hidden;
    for (std::size_t place = 0; place < pips.size(); ++place) {
        if (!pips[place]->isVisible()) {
            hidden.push_back(static_cast<int>(place) + 1);
        }
    }
    return hidden;
}

// ---------------------------------------------------------------- the hero's actions

using HeroActions = FightTest;

TEST_F(HeroActions, punchAndKickReachAnOpponentLessThan900LeftOfTheHero)
{
    startMatchQuietly();
    struct Row {
        const char* name;
        Timer& action;
        Twips hero, opponent;
        bool reaches;
        Twips heroDuringPass;
    };
    auto& f = fight;
    const std::vector<Row> rows{
        // The punch measures after its 250 lunge: 3000 - 250 - 900 = 1850.
        {"punch, exactly 900", f.heroPunchTimer, 3000, 1850, false, 2750},
        {"punch, 899", f.heroPunchTimer, 3000, 1851, true, 2750},
        {"punch, opponent far right", f.heroPunchTimer, 3000, 5000, true, 2750},
        // The kick measures before its move.
        {"kick, exactly 900", f.heroKickTimer, 3000, 2100, false, 4000},
        {"kick, 899", f.heroKickTimer, 3000, 2101, true, 4000},
        {"kick from 3499", f.heroKickTimer, 3499, 0, false, 4499},
        {"kick from 3500", f.heroKickTimer, 3500, 0, false, 3500},
    };
    for (const Row& row : rows) {
        disarmAllButTheMatch();
        hero().setLeft(row.hero);
        opponent().setLeft(row.opponent);
        const auto armedAt = now();
        row.action.setEnabled(true);
        observeAt(armedAt + kFirstTick + 1ms, [&] {
            EXPECT_EQ(fight.hitOnOpponentTimer.isEnabled(), row.reaches) << row.name;
            if (&row.action == &fight.heroKickTimer) {
                EXPECT_EQ(fight.opponentKickTimer.isEnabled(), row.reaches)
                    << row.name << ": the opponent's kick";
            }
            EXPECT_EQ(hero().left(), row.heroDuringPass) << row.name;
        });
        runFor(1s);
        EXPECT_FALSE(row.action.isEnabled()) << row.name;
    }
}

TEST_F(HeroActions, aJumpInsideADuckEndsWhereTheHeroStarted)
{
    startMatchQuietly();
    const Twips top = hero().top();
    fight.heroDuckTimer.setEnabled(true);  // ticks at 0.022: + 200
    program.pump().at(50ms,
                      [&] { fight.heroJumpTimer.setEnabled(true); });  // ticks at 0.072: - 400
    observeAt(71ms, [&] { EXPECT_EQ(hero().top(), top + 200); });
    observeAt(73ms, [&] { EXPECT_EQ(hero().top(), top - 200); });  // the jump plays nested
    observeAt(373ms, [&] {                                         // the jump has ended: + 400
        EXPECT_FALSE(fight.heroJumpTimer.isEnabled());
        EXPECT_TRUE(fight.heroDuckTimer.isEnabled());
        EXPECT_EQ(hero().top(), top + 200);
    });
    runFor(1s);
    EXPECT_FALSE(fight.heroDuckTimer.isEnabled());
    EXPECT_EQ(hero().top(), top);
}

// A Restart inside a punch puts the puncher at its starting place, and the punch then still
// takes back its 250.
TEST_F(HeroActions, aRestartInsideAPunchLeavesThePuncher250PastItsRestartPlace)
{
    struct Row {
        const char* name;
        Timer& punch;
        ImageBox& puncher;
        Twips expected;
    };
    auto& f = fight;
    for (const Row& row : {Row{"hero", f.heroPunchTimer, f.hero, 4800 + 250},
                           Row{"opponent", f.opponentPunchTimer, f.opponent, 120 + 250}}) {
        startMatchQuietly();
        // The opponent's punch plays as it does inside a movement pass, which holds the walk's busy
        // flag: otherwise its walk-keeping wait would start a movement pass from 120 as well.
        f.opponentWalkBusy.take();
        hero().setLeft(3000);
        opponent().setLeft(1000);  // far enough for the opponent's punch to play its frames
        const auto armedAt = now();
        row.punch.setEnabled(true);
        clickAt(armedAt + 100ms, f.restartButton);
        runFor(500ms);
        EXPECT_FALSE(row.punch.isEnabled()) << row.name;
        EXPECT_EQ(row.puncher.left(), row.expected) << row.name;
        f.opponentWalkBusy.release();
        disarmAllButTheMatch();
    }
}

// ---------------------------------------------------------------- the opponent

using Opponent = FightTest;

TEST_F(Opponent, approachesTheStillHero23TimesAndThenOnlyPunches)
{
    click(fight.startButton);
    runUntil(15s);
    EXPECT_EQ(opponent().left(), 120 + 23 * 180);  // 4260: one more step would pass 4920 - 800
    EXPECT_EQ(hero().left(), 4920);
    EXPECT_GT(fight.hitsOnHero, 0) << "from 4260 the passes arm the punch, which reaches the hero";
}

TEST_F(Opponent, oneMovementPassApproachesBacksOffOrOnlyArmsThePunch)
{
    // The hero stands at 3000 and no match runs. Walk is disarmed once the pass has begun, so
    // that one pass plays; it is looked at as it ends, 0.4 s for each move it makes. A punch
    // armed before a back-off plays inside it, close by, and disarms its timer.
    struct Row {
        const char* name;
        Twips from;
        int moves;
        Twips to;
        bool punchArmedAtTheEnd;
        Twips heroMovesTo = 0;  // during the first frame of the pass, when not 0
    };
    const std::vector<Row> rows{
        {"far", 0, 1, 180, false},
        {"approach to exactly 900", 1920, 1, 2100, false},
        {"approach to 899", 1921, 1, 2101, true},
        {"one twip beyond 800", 2199, 1, 2379, true},
        {"exactly 800", 2200, 0, 2200, true},
        {"exactly 300", 2700, 0, 2700, true},
        {"one twip within 300: back off out of reach", 2701, 1, 2701 - 780, false},
        {"right of the hero: back off, still within reach", 3500, 1, 3500 - 780, true},
        {"approach, then back off from a hero who came closer", 2199, 2, 2379 - 780, true, 2400},
    };
    for (const Row& row : rows) {
        hero().setLeft(3000);
        opponent().setLeft(row.from);
        const auto armedAt = now();
        fight.opponentWalkTimer.setEnabled(true);  // ticks at 0.019
        observeAt(armedAt + 20ms, [&] { fight.opponentWalkTimer.setEnabled(false); });
        if (row.heroMovesTo != 0) {
            observeAt(armedAt + 50ms, [&] { hero().setLeft(row.heroMovesTo); });
        }
        observeAt(armedAt + 20ms + 400ms * row.moves, [&] {
            EXPECT_EQ(opponent().left(), row.to) << row.name;
            EXPECT_EQ(fight.opponentPunchTimer.isEnabled(), row.punchArmedAtTheEnd) << row.name;
            EXPECT_EQ(fight.opponentWalkBusy.value(), 0) << row.name;
        });
        runFor(1s);
        EXPECT_EQ(opponent().left(), row.to) << row.name;
        disarmAllButTheMatch();
    }
}

TEST_F(Opponent, punchAndKickHitWithin1500AndPlayTheirFramesFromAfar)
{
    // H - O is the hero's distance. No match runs, so a hit stays armed to be seen; the walk's flag
    // is held so that the walk-keeping waits start no movement pass.
    struct Row {
        const char* name;
        Timer& attack;
        const fight::BusyFlag& flag;
        Twips distance;
        bool hits;
        bool animated;
    };
    auto& f = fight;
    const std::vector<Row> rows{
        {"punch at 1499", f.opponentPunchTimer, f.opponentPunchBusy, 1499, true, false},
        {"punch at 1500", f.opponentPunchTimer, f.opponentPunchBusy, 1500, false, false},
        {"punch at 1501", f.opponentPunchTimer, f.opponentPunchBusy, 1501, false, true},
        {"kick at 1499", f.opponentKickTimer, f.opponentKickBusy, 1499, true, true},
        {"kick at 1500", f.opponentKickTimer, f.opponentKickBusy, 1500, false, true},
        {"kick at 1999", f.opponentKickTimer, f.opponentKickBusy, 1999, false, true},
        {"kick at 2000", f.opponentKickTimer, f.opponentKickBusy, 2000, false, false},
    };
    f.opponentWalkBusy.take();
    for (const Row& row : rows) {
        const bool punch = &row.attack == &f.opponentPunchTimer;
        opponent().setLeft(1000);
        hero().setLeft(1000 + row.distance);
        const auto armedAt = now();
        row.attack.setEnabled(true);
        observeAt(armedAt + kFirstTick + 1ms, [&] {
            EXPECT_EQ(f.hitOnHeroTimer.isEnabled(), row.hits) << row.name;
            // A pass that plays its frames holds its flag through them; one that does not has
            // already ended.
            EXPECT_EQ(row.flag.isSet(), row.animated) << row.name;
            EXPECT_EQ(row.attack.isEnabled(), row.animated) << row.name;
            EXPECT_EQ(opponent().left(), punch && row.animated ? 750 : 1000) << row.name;
        });
        runFor(500ms);
        EXPECT_FALSE(row.attack.isEnabled()) << row.name;
        EXPECT_EQ(row.flag.value(), 0) << row.name;
        EXPECT_EQ(opponent().left(), 1000) << row.name;
        EXPECT_EQ(f.hitOnHeroTimer.isEnabled(), row.hits) << row.name;
        // Every kick pass arms walk at its end; a punch only when it has played its frames.
        EXPECT_EQ(f.opponentWalkTimer.isEnabled(), !punch || row.animated) << row.name;
        disarmAllButTheMatch();
    }
}

TEST_F(Opponent, aCloseRangePunchCanPunchAgain)
{
    // A punch that hits without playing its frames frees its flag and timer, so the next
    // arming punches again rather than meeting a flag nobody releases.
    opponent().setLeft(1000);
    hero().setLeft(2000);
    for (int punch = 0; punch < 3; ++punch) {
        fight.hitOnHeroTimer.setEnabled(false);
        fight.opponentPunchTimer.setEnabled(true);
        runFor(50ms);
        EXPECT_TRUE(fight.hitOnHeroTimer.isEnabled()) << punch;
        EXPECT_FALSE(fight.opponentPunchTimer.isEnabled()) << punch;
        EXPECT_EQ(fight.opponentPunchBusy.value(), 0) << punch;
    }
}

// ---------------------------------------------------------------- hits and the result

using Scoring = FightTest;

TEST_F(Scoring, everyTickDuringAHitPassCountsAndOnlyThePipForTheFinalCountGoes)
{
    struct Row {
        const char* name;
        Timer& hit;
        Twips hero, opponent;
        std::int16_t hitsOnOpponent, hitsOnHero;
        std::vector<int> opponentPipsHidden, heroPipsHidden;
    };
    auto& f = fight;
    const std::vector<Row> rows{
        // From 0 the first tick makes 1, and the pass ends far past 10: no pip, no result.
        {"hit on the opponent", f.hitOnOpponentTimer, 3000, 1000, kCountsInAHitPass, 0, {}, {}},
        // From far away the hero is hurt with four waits, and counts as many ticks.
        {"hit on the hero from afar", f.hitOnHeroTimer, 3000, 1000, 0, kCountsInAHitPass, {}, {}},
        // Close by, nothing is played and the pass counts its one tick.
        {"hit on the hero close by", f.hitOnHeroTimer, 2000, 1000, 0, 1, {}, {1}},
    };
    // The opponent's movement is held, or the walk-keeping wait of the hurt frames would start a
    // movement pass inside the hit pass and make it longer.
    f.opponentWalkBusy.take();
    for (const Row& row : rows) {
        startMatchQuietly();
        hero().setLeft(row.hero);
        opponent().setLeft(row.opponent);
        row.hit.setEnabled(true);
        runFor(1s);
        EXPECT_EQ(f.hitsOnOpponent, row.hitsOnOpponent) << row.name;
        EXPECT_EQ(f.hitsOnHero, row.hitsOnHero) << row.name;
        EXPECT_EQ(hiddenPlaces(opponentPips(f)), row.opponentPipsHidden) << row.name;
        EXPECT_EQ(hiddenPlaces(heroPips(f)), row.heroPipsHidden) << row.name;
        EXPECT_TRUE(f.matchRunningFlag.isEnabled()) << row.name;
        EXPECT_FALSE(f.heroWinsBanner.isVisible() || f.opponentWinsBanner.isVisible()) << row.name;
        EXPECT_FALSE(row.hit.isEnabled()) << row.name;
        f.restartMatch();
        disarmAllButTheMatch();
    }
}

TEST_F(Scoring, aRestartInsideAHitPassLeavesItOnlyTheTicksAfterTheNextStart)
{
    // The hit on the opponent starts its pass at 0.022 and ends it at 0.422; its last ticks come at
    // 0.396 and 0.418.
    struct Row {
        const char* name;
        bool startAgain;
        std::int16_t counted;
        std::vector<int> hidden;
    };
    for (const Row& row :
         {Row{"Restart alone", false, 0, {}}, Row{"Restart and START", true, 2, {2}}}) {
        startMatchQuietly();
        const auto t0 = now();
        fight.hitOnOpponentTimer.setEnabled(true);
        clickAt(t0 + 375ms, fight.restartButton);
        if (row.startAgain) {
            program.pump().at(t0 + 380ms, [&] { startMatchQuietly(); });
        }
        observeAt(t0 + 421ms, [&] { EXPECT_TRUE(fight.hitOnOpponentBusy.isSet()) << row.name; });
        runFor(1s);
        EXPECT_EQ(fight.hitsOnOpponent, row.counted) << row.name;
        EXPECT_EQ(hiddenPlaces(opponentPips(fight)), row.hidden) << row.name;
        EXPECT_FALSE(fight.heroWinsBanner.isVisible()) << row.name;
        EXPECT_EQ(fight.matchRunningFlag.isEnabled(), row.startAgain) << row.name;
        fight.restartMatch();
        disarmAllButTheMatch();
    }
}

TEST_F(Scoring, everyHitPassPushesTheAttackerAndLeavesWalkDisarmed)
{
    // Walk is armed and its flag held, as in the middle of a movement pass.
    struct Row {
        const char* name;
        Timer& hit;
        Twips hero, opponent;
        Twips heroAfter, opponentAfter;
    };
    auto& f = fight;
    const std::vector<Row> rows{
        // The pushes know no limits: past the arena's right edge, past its left edge.
        {"hit on the opponent", f.hitOnOpponentTimer, 5600, 1000, 6100, 1000},
        {"hit on the hero from afar", f.hitOnHeroTimer, 3000, 100, 3000, -400},
        {"hit on the hero close by", f.hitOnHeroTimer, 2000, 1000, 2000, 1000},
    };
    for (const Row& row : rows) {
        startMatchQuietly();
        f.opponentWalkBusy.take();
        f.opponentWalkTimer.setEnabled(true);
        hero().setLeft(row.hero);
        opponent().setLeft(row.opponent);
        const auto t0 = now();
        row.hit.setEnabled(true);
        if (&row.hit == &f.hitOnHeroTimer && row.opponentAfter != row.opponent) {
            // The hurt frames' last wait keeps walk armed whatever disarms it.
            program.pump().at(t0 + 350ms, [&] { f.opponentWalkTimer.setEnabled(false); });
            observeAt(t0 + 360ms,
                      [&] { EXPECT_TRUE(f.opponentWalkTimer.isEnabled()) << row.name; });
        }
        runFor(1s);
        EXPECT_EQ(hero().left(), row.heroAfter) << row.name;
        EXPECT_EQ(opponent().left(), row.opponentAfter) << row.name;
        EXPECT_FALSE(f.opponentWalkTimer.isEnabled()) << row.name;
        EXPECT_FALSE(row.hit.isEnabled()) << row.name;
        f.opponentWalkBusy.release();
        f.restartMatch();
        disarmAllButTheMatch();
    }
}

TEST_F(Scoring, theWinnerEarnsPerfectWhileItsFirstPipStands)
{
    struct Row {
        const char* name;
        bool heroWins;
        std::int16_t loserHitsBefore;  // the count that the deciding pass takes to 10
        std::int16_t winnerHits;
        bool winnerLostFirstPip;  // to a hit pass that ended with the count at 1
        bool strikeFirst;         // a fireball strike early in the match
        bool perfect;
    };
    // A hit pass on the opponent adds 19, so the hero wins from -9; a close hit on the hero adds 1.
    const std::vector<Row> rows{
        {"hero, hit but his first pass ended above 1", true, 10 - kCountsInAHitPass, 7, false,
         false, true},
        {"hero, first pip gone", true, 10 - kCountsInAHitPass, 1, true, false, false},
        {"opponent, untouched", false, 9, 0, false, false, true},
        {"opponent, hit but its first pip stands", false, 9, 12, false, false, true},
        {"opponent after a fireball strike", false, 9, 0, false, true, false},
    };
    auto& f = fight;
    for (const Row& row : rows) {
        startMatchQuietly();
        if (row.strikeFirst) {
            press(key::N);
            f.fireball.hide();
        }
        if (row.winnerLostFirstPip) {
            (row.heroWins ? f.heroPips[0] : f.opponentPips[0]).hide();
        }
        if (row.heroWins) {
            f.hitsOnOpponent = row.loserHitsBefore;
            f.hitsOnHero = row.winnerHits;
            hero().setLeft(3000);
            opponent().setLeft(1000);
            f.hitOnOpponentTimer.setEnabled(true);
        } else {
            f.hitsOnHero = row.loserHitsBefore;
            f.hitsOnOpponent = static_cast<std::int16_t>(f.hitsOnOpponent + row.winnerHits);
            hero().setLeft(2000);  // close by: one tick, one hit
            opponent().setLeft(1000);
            f.hitOnHeroTimer.setEnabled(true);
        }
        runFor(1s);
        EXPECT_EQ(row.heroWins ? f.hitsOnOpponent : f.hitsOnHero, 10) << row.name;
        EXPECT_FALSE(f.matchRunningFlag.isEnabled()) << row.name;
        EXPECT_EQ(f.heroWinsBanner.isVisible(), row.heroWins) << row.name;
        EXPECT_EQ(f.opponentWinsBanner.isVisible(), !row.heroWins) << row.name;
        EXPECT_EQ(f.heroPerfect.isVisible(), row.heroWins && row.perfect) << row.name;
        EXPECT_EQ(f.opponentPerfect.isVisible(), !row.heroWins && row.perfect) << row.name;
        f.restartMatch();
        disarmAllButTheMatch();
    }
}

TEST_F(Scoring, bothBannersWhenTheOtherSideEndsTheMatchInsideAHitPass)
{
    auto& f = fight;
    startMatchQuietly();
    hero().setLeft(2000);
    opponent().setLeft(1000);
    f.hitsOnHero = 9;
    // The hit on the opponent starts its pass at 0.022 and counts a tick every 22 ms while the
    // match runs. The hit on the hero ticks at 0.232, between the ninth and tenth further tick, and
    // ends the match.
    f.hitOnOpponentTimer.setEnabled(true);
    program.pump().at(210ms, [&] { f.hitOnHeroTimer.setEnabled(true); });
    observeAt(233ms, [&] {
        EXPECT_FALSE(f.matchRunningFlag.isEnabled());
        EXPECT_TRUE(f.opponentWinsBanner.isVisible());
        EXPECT_FALSE(f.heroWinsBanner.isVisible());
        EXPECT_TRUE(f.hitOnOpponentBusy.isSet()) << "the hit on the opponent is still playing";
        EXPECT_EQ(f.hitsOnOpponent, 10);
    });
    runFor(1s);
    EXPECT_EQ(f.hitsOnOpponent, 10) << "ticks after the end of the match count nothing";
    EXPECT_EQ(f.hitsOnHero, 10);
    for (const toolkit::Label* label :
         {&f.heroWinsBanner, &f.opponentWinsBanner, &f.heroPerfect, &f.opponentPerfect}) {
        EXPECT_TRUE(label->isVisible()) << label->caption();
    }
    EXPECT_FALSE(f.matchRunningFlag.isEnabled());
    EXPECT_TRUE(f.restartButton.isVisible());
}

// ---------------------------------------------------------------- whole matches

using Match = FightTest;

TEST_F(Match, theOpponentWinsWhileTheHeroOnlyBlocks)
{
    auto& f = fight;
    click(f.startButton);
    // The opponent walks up in 23 approaches, punches the still hero twice and stops: each hit
    // disarms its walk. Every block then arms its punch and, at its end, its walk again.
    for (toolkit::Nanoseconds at : {10000ms, 10500ms, 11000ms}) {
        pressAt(at, key::B);
    }
    observeAt(9900ms, [&] { EXPECT_EQ(f.hitsOnHero, 2); });
    runUntil(12s);

    EXPECT_EQ(f.hitsOnHero, 10);
    EXPECT_EQ(f.hitsOnOpponent, 0);
    EXPECT_EQ(hiddenPlaces(heroPips(f)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(hiddenPlaces(opponentPips(f)).empty());
    EXPECT_FALSE(f.matchRunningFlag.isEnabled());
    EXPECT_TRUE(f.opponentWinsBanner.isVisible());
    EXPECT_EQ(f.opponentWinsBanner.caption(), "Korvax WINS!");
    EXPECT_TRUE(f.opponentPerfect.isVisible());
    EXPECT_FALSE(f.heroWinsBanner.isVisible());
    EXPECT_FALSE(f.heroPerfect.isVisible());
    EXPECT_TRUE(f.restartButton.isVisible());
    EXPECT_FALSE(f.startButton.isVisible());
    EXPECT_FALSE(f.continueButton.isVisible());

    // From here only Restart leads on: keys change nothing.
    const Twips heroLeft = hero().left();
    for (std::int16_t code : {key::Space, key::Left, key::Right, key::Up, key::Down, key::B, key::N,
                              key::V, key::A, key::Return, key::Escape}) {
        press(code);
    }
    runFor(1s);
    EXPECT_EQ(hero().left(), heroLeft);
    EXPECT_EQ(f.hitsOnOpponent, 0);
    EXPECT_EQ(f.hitsOnHero, 10);
    EXPECT_FALSE(f.fireball.isVisible());
    EXPECT_TRUE(hiddenPlaces(opponentPips(f)).empty());
    for (const char* action : {"hero step", "hero jump", "hero duck", "hero punch", "hero kick",
                               "hero block", "match"}) {
        EXPECT_EQ(armedTimers().count(action), 0U) << action;
    }
    EXPECT_TRUE(f.opponentWinsBanner.isVisible());
    EXPECT_TRUE(f.restartButton.isVisible());
    EXPECT_FALSE(f.startButton.isVisible());
    EXPECT_FALSE(f.continueButton.isVisible());
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"fight"});
}

// The hero waits for the opponent and punches at 8.9; the hit on the opponent plays from 8.945
// to 9.345 and counts a tick every 22 ms, so one pass alone ends at 19. Each script starts the
// count afresh inside that pass so that it ends at exactly 10.
class HeroWins : public FightTest {
protected:
    void playAndMoveOn(toolkit::Nanoseconds checkAt, std::int16_t countThen,
                       const std::function<void()>& script)
    {
        auto& f = fight;
        click(f.startButton);
        pressAt(8900ms, key::Space);
        observeAt(checkAt, [&] {
            EXPECT_TRUE(f.hitOnOpponentBusy.isSet()) << "the hit on the opponent is playing";
            EXPECT_EQ(f.hitsOnOpponent, countThen);
        });
        script();
        runUntil(12s);

        EXPECT_EQ(f.hitsOnOpponent, 10);
        EXPECT_FALSE(f.opponentPips[9].isVisible()) << "the pip for 10";
        EXPECT_FALSE(f.matchRunningFlag.isEnabled());
        EXPECT_TRUE(f.heroWinsBanner.isVisible());
        EXPECT_EQ(f.heroWinsBanner.caption(), "Tamo WINS!");
        EXPECT_TRUE(f.heroPerfect.isVisible()) << "Restart showed his first pip again";
        EXPECT_FALSE(f.opponentWinsBanner.isVisible());
        EXPECT_TRUE(f.restartButton.isVisible());
        EXPECT_FALSE(f.startButton.isVisible());
        EXPECT_FALSE(f.continueButton.isVisible());
        keepScreenshot(fight, "fight-hero-wins.png");

        // The next key, whatever it is, offers Continue instead of Restart.
        press(key::Z);
        EXPECT_TRUE(f.continueButton.isVisible());
        EXPECT_FALSE(f.restartButton.isVisible());
        EXPECT_FALSE(f.startButton.isVisible());
        EXPECT_EQ(f.hitsOnOpponent, 10);
        press(key::Space);
        EXPECT_TRUE(f.continueButton.isVisible());
        EXPECT_FALSE(f.heroPunchTimer.isEnabled());

        click(f.continueButton);
        EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"closing"});
        keepScreenshot(*program.screens().find("closing"), "closing.png");
    }
};

TEST_F(HeroWins, withRestartAndStartLeavingTheLastTenTicksToCount)
{
    // After the eighth further tick (count 9), so that ticks nine to eighteen count.
    playAndMoveOn(9125ms, 9, [&] {
        clickAt(9125ms, fight.restartButton);
        clickAt(9130ms, fight.startButton);
    });
    EXPECT_EQ(hiddenPlaces(opponentPips(fight)), (std::vector<int>{10}));
}

TEST_F(HeroWins, withRestartStartAndTwoStrikesAfterTheLastTick)
{
    playAndMoveOn(9342ms, 19, [&] {
        clickAt(9342ms, fight.restartButton);
        clickAt(9343ms, fight.startButton);
        pressAt(9343ms, key::N);
        pressAt(9344ms, key::N);
    });
    EXPECT_EQ(hiddenPlaces(opponentPips(fight)), (std::vector<int>{1, 2, 3, 4, 5, 10}));
}

}  // namespace
