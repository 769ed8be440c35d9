/*
 * Drives the fight's timers in virtual time and checks when their passes show each frame, how a
 * pass begun inside another's wait nests, and what keeps a pass from playing. A test arms timers,
 * directly or by a key press, and then runs the pump. Looks at the middle of a pass are scheduled
 * beforehand, because the run that follows goes straight through those moments. What a pass does
 * depends on state the tests set up first: whether a match runs, and the value in the timer's busy
 * flag.
 */
#include "fight_fixture.h"

#include "fight/timers.h"
#include "toolkit/keys.h"

#include <string>
#include <vector>

namespace {

using toolkit::ImageBox;
using toolkit::Timer;

using TimerBank = FightTest;

TEST_F(TimerBank, aFrameWaitEndsAtItsFirstTestAtOrAfterATenthOfASecond)
{
    for (toolkit::Nanoseconds start : {0ms, 1ms, 123457ms}) {
        runUntil(start);
        // Measured from now() and not from start: the first wait alone carries the clock to 100
        // ms, past the second start of 1 ms.
        const auto begun = now();
        fight::frameWait(program.pump());
        EXPECT_EQ(now() - begun, 100ms) << start / 1ms;
    }
}

TEST_F(TimerBank, aPassShowsEachFrameForATenthOfASecond)
{
    startMatchQuietly();
    fight.heroStepTimer.setEnabled(true);  // his step: four frames, then the idle frame
    const fight::HeroFrames& frames = fight.heroFrames;
    struct Sample {
        toolkit::Nanoseconds at;
        const toolkit::Picture& shows;
    };
    // The first tick is due 22 ms after arming, and a change is seen a millisecond after it is
    // due, so the samples straddle the changes: step[0] still shows at 122 ms, step[1] at 123 ms.
    // Four waits of 100 ms bring the idle frame at 422 ms, seen at 423 ms.
    const std::vector<Sample> samples{{22ms, frames.standing}, {23ms, frames.step[0]},
                                      {122ms, frames.step[0]}, {123ms, frames.step[1]},
                                      {223ms, frames.step[2]}, {323ms, frames.step[3]},
                                      {422ms, frames.step[3]}, {423ms, frames.idle}};
    for (const Sample& sample : samples) {
        observeAt(sample.at, [&] { EXPECT_EQ(hero().picture(), sample.shows) << sample.at / 1ms; });
    }
    runFor(500ms);
    EXPECT_FALSE(fight.heroStepTimer.isEnabled());
    // The flag must be back at 0, since any other value would keep the next pass out.
    EXPECT_EQ(fight.heroStepBusy.value(), 0);
}

TEST_F(TimerBank, aPassStartedInsideAWaitEndsBeforeTheOuterPassShowsItsNextFrame)
{
    startMatchQuietly();
    const float startTop = hero().top();
    const float startLeft = hero().left();
    fight.heroJumpTimer.setEnabled(true);  // jump: first tick at 0.022
    program.pump().at(50ms,
                      [&] { fight.heroPunchTimer.setEnabled(true); });  // punch: tick at 0.072
    observeAt(250ms, [&] {
        EXPECT_EQ(hero().picture(), fight.heroFrames.punch[0]) << "the punch plays inside the jump";
        EXPECT_EQ(hero().top(), startTop - 400);
        EXPECT_EQ(hero().left(), startLeft - 250);
    });
    // The jump's wait was due to end at 122 ms, but its handler cannot go on until the punch
    // nested in it returns at 272 ms. The jump then has 200 ms left, which puts its end at 472 ms,
    // seen at 473 ms.
    observeAt(273ms, [&] {
        EXPECT_EQ(hero().picture(), fight.heroFrames.jump[0]) << "the jump goes on after the punch";
        EXPECT_EQ(hero().left(), startLeft) << "the punch has moved the hero back";
        EXPECT_FALSE(fight.heroPunchTimer.isEnabled());
    });
    observeAt(472ms,
              [&] { EXPECT_TRUE(fight.heroJumpTimer.isEnabled()) << "the jump's last wait"; });
    observeAt(473ms,
              [&] { EXPECT_FALSE(fight.heroJumpTimer.isEnabled()) << "the jump has ended"; });
    runFor(600ms);
    EXPECT_EQ(hero().top(), startTop);
    EXPECT_EQ(hero().picture(), fight.heroFrames.idle);
}

TEST_F(TimerBank, aWalkKeepingWaitRearmsWalkAfterEveryPumpWhateverDisarmedIt)
{
    // No match runs, and the opponent stands where a movement pass neither approaches nor backs
    // off, so nothing nests in the kick but what the test does.
    hero().setLeft(1000);
    opponent().setLeft(500);
    fight.opponentKickTimer.setEnabled(
        true);  // tick at 0.022; plain wait to 0.122, walk-keeping to 0.222
    observeAt(100ms,
              [&] { EXPECT_FALSE(fight.opponentWalkTimer.isEnabled()) << "the plain wait"; });
    observeAt(124ms,
              [&] { EXPECT_TRUE(fight.opponentWalkTimer.isEnabled()) << "the walk-keeping wait"; });
    // Disarmed inside the walk-keeping wait, as the end of a nested hit pass does:
    program.pump().at(150ms, [&] { fight.opponentWalkTimer.setEnabled(false); });
    observeAt(150ms, [&] { EXPECT_FALSE(fight.opponentWalkTimer.isEnabled()); });
    observeAt(151ms, [&] {
        EXPECT_TRUE(fight.opponentWalkTimer.isEnabled()) << "re-armed after the pump";
    });
    runFor(300ms);
    EXPECT_FALSE(fight.opponentKickTimer.isEnabled());
    EXPECT_TRUE(fight.opponentWalkTimer.isEnabled()) << "no match runs, yet the opponent walks on";
}

// Only the opponent's three passes play while no match runs.
bool playsWithoutAMatch(const fight::testing::FightView::BankedTimer& banked)
{
    // Tested as a prefix, so a hit timer, whose name begins with "hit", counts as needing a match
    // whichever fighter it concerns.
    return std::string(banked.name).starts_with("opponent");
}

TEST_F(TimerBank, matchGatedHandlersBeforeStartLeaveTheirFlagFreeAndTheirTimerArmed)
{
    auto& f = fight;
    for (const auto& banked : f.timerBank()) {
        if (banked.busy != nullptr && !playsWithoutAMatch(banked)) {
            banked.timer.setEnabled(true);
        }
    }
    const auto heroLeft = hero().left();
    runFor(500ms);
    for (const auto& banked : f.timerBank()) {
        if (banked.busy != nullptr && !playsWithoutAMatch(banked)) {
            // Without a match the handler leaves before it takes its flag or disarms its timer, so
            // the timer is still armed after its ticks.
            EXPECT_TRUE(banked.timer.isEnabled()) << banked.name;
            EXPECT_EQ(banked.busy->value(), 0) << banked.name;
        }
    }
    // The hit timers were armed too, so zero here means that the match is checked before a hit is
    // counted.
    EXPECT_EQ(f.hitsOnOpponent, 0);
    EXPECT_EQ(f.hitsOnHero, 0);
    EXPECT_EQ(hero().left(), heroLeft);
    EXPECT_EQ(hero().picture(), f.heroFrames.standing);
}

// The hits count before their busy gate, so they are left out: every other pass, seeing any
// value but 0 in its flag, stays out.
TEST_F(TimerBank, anyNonZeroBusyFlagKeepsItsHandlerOut)
{
    auto& f = fight;
    startMatchQuietly();
    const auto guarded = [](const fight::testing::FightView::BankedTimer& banked) {
        return banked.busy != nullptr && !std::string(banked.name).starts_with("hit");
    };
    for (const auto& banked : f.timerBank()) {
        if (guarded(banked)) {
            // Set directly, with no pass behind it that would free it again, so the flag holds for
            // the whole run.
            fight::testing::FightView::setBusyValue(*banked.busy, 1);
            banked.timer.setEnabled(true);
        }
    }
    const auto heroTop = hero().top();
    const auto opponentLeft = opponent().left();
    runFor(500ms);
    for (const auto& banked : f.timerBank()) {
        if (guarded(banked)) {
            EXPECT_TRUE(banked.timer.isEnabled()) << banked.name;
            EXPECT_EQ(banked.busy->value(), 1) << banked.name;
        }
    }
    EXPECT_EQ(hero().top(), heroTop);
    EXPECT_EQ(opponent().left(), opponentLeft);
    // The hit timers were never armed here; had a blow got past its flag and landed, one of them
    // would be.
    EXPECT_FALSE(f.hitOnHeroTimer.isEnabled());
    EXPECT_FALSE(f.hitOnOpponentTimer.isEnabled());
}

TEST_F(TimerBank, aSecondPressDuringAPassPlaysNoSecondPass)
{
    click(fight.startButton);
    fight.opponentWalkTimer.setEnabled(false);
    press(toolkit::key::B);
    runFor(100ms);
    press(toolkit::key::B);
    // The first pass plays from about 22 ms to 222 ms, and the second press falls inside it at 100
    // ms. A second pass following the first would still be playing at 250 ms, with its timer
    // armed.
    runFor(150ms);
    EXPECT_FALSE(fight.heroBlockTimer.isEnabled()) << "one pass of 0.2 s, then disarmed";
    EXPECT_EQ(hero().picture(), fight.heroFrames.idle);
}

}  // namespace
