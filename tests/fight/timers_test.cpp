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
        const auto begun = now();
        fight::frameWait(program.pump());
        EXPECT_EQ(now() - begun, 100ms) << start / 1ms;
    }
}

TEST_F(TimerBank, aPassShowsEachFrameForATenthOfASecond)
{
    startMatchQuietly();
    fight.X.setEnabled(true);  // the walk animation: Image2 .. Image5, then the idle frame
    struct Sample {
        toolkit::Nanoseconds at;
        const ImageBox& shows;
    };
    const std::vector<Sample> samples{
        {22ms, fight.Image5},  {23ms, fight.Image2},  {122ms, fight.Image2}, {123ms, fight.Image3},
        {223ms, fight.Image4}, {323ms, fight.Image5}, {422ms, fight.Image5}, {423ms, fight.Image1}};
    for (const Sample& sample : samples) {
        observeAt(sample.at,
                  [&] { EXPECT_EQ(hero().picture(), sample.shows.picture()) << sample.at / 1ms; });
    }
    runFor(500ms);
    EXPECT_FALSE(fight.X.isEnabled());
    EXPECT_EQ(fight.XBusy.value(), 0);
}

TEST_F(TimerBank, aPassStartedInsideAWaitEndsBeforeTheOuterPassShowsItsNextFrame)
{
    startMatchQuietly();
    const float startTop = hero().top();
    const float startLeft = hero().left();
    fight.Y.setEnabled(true);                                        // jump: first tick at 0.022
    program.pump().at(50ms, [&] { fight.Space.setEnabled(true); });  // punch: tick at 0.072
    observeAt(250ms, [&] {
        EXPECT_EQ(hero().picture(), fight.Image8.picture()) << "the punch plays inside the jump";
        EXPECT_EQ(hero().top(), startTop - 400);
        EXPECT_EQ(hero().left(), startLeft - 250);
    });
    observeAt(273ms, [&] {
        EXPECT_EQ(hero().picture(), fight.Image6.picture()) << "the jump goes on after the punch";
        EXPECT_EQ(hero().left(), startLeft) << "the punch has moved the hero back";
        EXPECT_FALSE(fight.Space.isEnabled());
    });
    observeAt(472ms, [&] { EXPECT_TRUE(fight.Y.isEnabled()) << "the jump's last wait"; });
    observeAt(473ms, [&] { EXPECT_FALSE(fight.Y.isEnabled()) << "the jump has ended"; });
    runFor(600ms);
    EXPECT_EQ(hero().top(), startTop);
    EXPECT_EQ(hero().picture(), fight.Image1.picture());
}

TEST_F(TimerBank, aWalkKeepingWaitRearmsWalkAfterEveryPumpWhateverDisarmedIt)
{
    // No match runs, and the opponent stands where a movement pass neither approaches nor backs
    // off, so nothing nests in the kick but what the test does.
    hero().setLeft(1000);
    opponent().setLeft(500);
    fight.kick22.setEnabled(true);  // tick at 0.022; plain wait to 0.122, walk-keeping to 0.222
    observeAt(100ms, [&] { EXPECT_FALSE(fight.walk.isEnabled()) << "the plain wait"; });
    observeAt(124ms, [&] { EXPECT_TRUE(fight.walk.isEnabled()) << "the walk-keeping wait"; });
    // Disarmed inside the walk-keeping wait, as the end of a nested hit pass does:
    program.pump().at(150ms, [&] { fight.walk.setEnabled(false); });
    observeAt(150ms, [&] { EXPECT_FALSE(fight.walk.isEnabled()); });
    observeAt(151ms, [&] { EXPECT_TRUE(fight.walk.isEnabled()) << "re-armed after the pump"; });
    runFor(300ms);
    EXPECT_FALSE(fight.kick22.isEnabled());
    EXPECT_TRUE(fight.walk.isEnabled()) << "no match runs, yet the opponent walks on";
}

TEST_F(TimerBank, matchGatedHandlersBeforeStartLeaveTheirFlagFreeAndTheirTimerArmed)
{
    auto& f = fight;
    struct Gated {
        const char* name;
        Timer& timer;
        const fight::BusyFlag& flag;
    };
    const std::vector<Gated> gated{{"X", f.X, f.XBusy},          {"Y", f.Y, f.YBusy},
                                   {"Duck", f.Duck, f.DuckBusy}, {"Space", f.Space, f.SpaceBusy},
                                   {"Kick", f.Kick, f.KickBusy}, {"Block", f.Block, f.BlockBusy},
                                   {"Hit1", f.Hit1, f.Hit1Busy}, {"hitt", f.hitt, f.hittBusy}};
    for (const Gated& g : gated) {
        g.timer.setEnabled(true);
    }
    const auto heroLeft = hero().left();
    runFor(500ms);
    for (const Gated& g : gated) {
        EXPECT_TRUE(g.timer.isEnabled()) << g.name;
        EXPECT_EQ(g.flag.value(), 0) << g.name;
    }
    EXPECT_EQ(f.OpponentHits, 0);
    EXPECT_EQ(f.HeroHits, 0);
    EXPECT_EQ(hero().left(), heroLeft);
    EXPECT_EQ(hero().picture(), f.Image5.picture());
}

TEST_F(TimerBank, anyNonZeroBusyFlagKeepsItsHandlerOut)
{
    auto& f = fight;
    startMatchQuietly();
    struct Guarded {
        const char* name;
        Timer& timer;
        fight::BusyFlag& flag;
    };
    const std::vector<Guarded> guarded{{"X", f.X, f.XBusy},
                                       {"Y", f.Y, f.YBusy},
                                       {"Duck", f.Duck, f.DuckBusy},
                                       {"Space", f.Space, f.SpaceBusy},
                                       {"Kick", f.Kick, f.KickBusy},
                                       {"Block", f.Block, f.BlockBusy},
                                       {"walk", f.walk, f.walkBusy},
                                       {"compunch", f.compunch, f.compunchBusy},
                                       {"kick22", f.kick22, f.kick22Busy}};
    for (const Guarded& g : guarded) {
        g.flag.setValue(1);
        g.timer.setEnabled(true);
    }
    const auto heroTop = hero().top();
    const auto opponentLeft = opponent().left();
    runFor(500ms);
    for (const Guarded& g : guarded) {
        EXPECT_TRUE(g.timer.isEnabled()) << g.name;
        EXPECT_EQ(g.flag.value(), 1) << g.name;
    }
    EXPECT_EQ(hero().top(), heroTop);
    EXPECT_EQ(opponent().left(), opponentLeft);
    EXPECT_FALSE(f.hitt.isEnabled());
    EXPECT_FALSE(f.Hit1.isEnabled());
}

TEST_F(TimerBank, aSecondPressDuringAPassPlaysNoSecondPass)
{
    click(fight.Command1);
    fight.walk.setEnabled(false);
    press(toolkit::key::B);
    runFor(100ms);
    press(toolkit::key::B);
    runFor(150ms);
    EXPECT_FALSE(fight.Block.isEnabled()) << "one pass of 0.2 s, then disarmed";
    EXPECT_EQ(hero().picture(), fight.Image1.picture());
}

}  // namespace
