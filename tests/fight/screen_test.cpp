/*
 * Pins down the fight screen's layout, frame sizes, starting state and the effect of its Start,
 * Restart and Continue buttons. Expected values are written out as literals: positions and control
 * sizes in twips, picture and client sizes in pixels, at 15 twips to the pixel. The button tests
 * set state directly on the controls, timers and counters, click, and then check both what changed
 * and what had to stay.
 */
#include "fight_fixture.h"

#include <string>
#include <vector>

namespace {

using toolkit::Control;
using toolkit::ImageBox;
using toolkit::Twips;

// Expected geometry of one control, in twips relative to whatever contains it. The control is held
// by reference, so the screen must outlive the table; the name only labels failures.
struct Placement {
    const char* name;
    const Control& control;
    Twips left, top, width, height;
    bool visible;
};

// Uses EXPECT throughout, so one misplaced control does not hide the others and a single run
// reports every mismatch by name.
void expectPlacements(const std::vector<Placement>& placements)
{
    for (const Placement& p : placements) {
        EXPECT_EQ(p.control.left(), p.left) << p.name;
        EXPECT_EQ(p.control.top(), p.top) << p.name;
        EXPECT_EQ(p.control.width(), p.width) << p.name;
        EXPECT_EQ(p.control.height(), p.height) << p.name;
        EXPECT_EQ(p.control.isVisible(), p.visible) << p.name;
    }
}

using FightScreen = FightTest;

TEST_F(FightScreen, controlsStandWhereTheLayoutPutsThemAtCreation)
{
    auto& f = fight;
    expectPlacements({
        {"Restart", f.restartButton, 2280, 3360, 1455, 375, false},
        {"START", f.startButton, 2280, 3360, 1455, 375, true},
        {"arena", f.arena, 0, 0, 5895, 3015, true},
        {"Continue", f.continueButton, 2160, 2400, 1575, 495, false},
        {"hero pips", f.heroPipPanel, 4440, 120, 1290, 300, true},
        {"opponent pips", f.opponentPipPanel, 120, 120, 1290, 300, true},
        {"fireball", f.fireball, 3480, 1680, 555, 345, false},
        {"opponent Perfect", f.opponentPerfect, 120, 720, 1095, 255, false},
        {"hero Perfect", f.heroPerfect, 4680, 720, 735, 255, false},
        {"opponent wins", f.opponentWinsBanner, 1440, 720, 3015, 735, false},
        {"hero wins", f.heroWinsBanner, 1560, 1200, 2775, 615, false},
        {"hero", f.hero, 4920, 1800, 825, 1095, true},
        {"opponent", f.opponent, 120, 1920, 990, 1020, true},
    });
    // Both lists run from left to right on the screen. The opponent's pips are numbered from the
    // right, so index 9 stands at 0 and index 0 at 1080; the hero's are numbered from the left.
    const std::vector<const ImageBox*> opponentPips{
        &f.opponentPips[9], &f.opponentPips[8], &f.opponentPips[7], &f.opponentPips[6],
        &f.opponentPips[5], &f.opponentPips[4], &f.opponentPips[3], &f.opponentPips[2],
        &f.opponentPips[1], &f.opponentPips[0]};
    const std::vector<const ImageBox*> heroPips{
        &f.heroPips[0], &f.heroPips[1], &f.heroPips[2], &f.heroPips[3], &f.heroPips[4],
        &f.heroPips[5], &f.heroPips[6], &f.heroPips[7], &f.heroPips[8], &f.heroPips[9]};
    for (std::size_t place = 0; place < 10; ++place) {
        for (const ImageBox* pip : {opponentPips[place], heroPips[place]}) {
            // A step of 120 with a width of 135 makes neighbours overlap by 15 twips, one pixel.
            // The last pip ends at 1080 + 135 = 1215, inside the panel's 1230.
            EXPECT_EQ(pip->left(), static_cast<Twips>(120 * place)) << place;
            EXPECT_EQ(pip->top(), 0) << place;
            EXPECT_EQ(pip->width(), 135) << place;
            EXPECT_EQ(pip->height(), 225) << place;
            EXPECT_TRUE(pip->isVisible()) << place;
        }
    }
    // The inner width is the outer width less a 30-twip border on each side: 5895 - 60 = 5835, and
    // for the pip panel 1290 - 60 = 1230.
    EXPECT_EQ(f.arena.scaleWidth(), 5835);
    EXPECT_EQ(f.opponentPipPanel.scaleWidth(), 1230);
    EXPECT_EQ(screen.caption(), "Sky Lantern");
    // The client area is as wide as the arena, 5895 / 15 = 393 pixels. The Start button ends at
    // 3360 + 375 = 3735 twips, or 249 pixels, just within the height of 250.
    EXPECT_EQ(toolkit::testing::clientSize(fight), (toolkit::testing::Size{393, 250}));
    EXPECT_TRUE(toolkit::testing::hasMinimiseBox(fight));
    EXPECT_FALSE(toolkit::testing::hasMaximiseBox(fight));
}

// Every pass's frames in order, each of its own size in pixels; showing one gives a fighter
// its size in twips and keeps the fighter's top-left corner where it was.
TEST_F(FightScreen, everyPassShowsItsFramesAtTheirOwnSizes)
{
    struct Size {
        int width, height;
    };
    struct Sequence {
        const char* name;
        fight::FrameSequence frames;
        std::vector<Size> sizes;
    };
    const fight::HeroFrames& h = fight.heroFrames;
    const fight::OpponentFrames& o = fight.opponentFrames;
    // In twips this canvas is 3840 by 3360, far larger than the standing frame's 825 by 1095, so
    // switching to it changes the hero's bounds a great deal.
    const Size idleCanvas{256, 224};
    const std::vector<Sequence> sequences{
        {"hero step", h.step, {idleCanvas, idleCanvas, idleCanvas, {55, 73}}},
        {"hero jump", h.jump, {{47, 85}, {47, 85}, {47, 85}}},
        {"hero duck", h.duck, {{78, 69}, {78, 69}, {78, 69}, {78, 69}}},
        {"hero punch", h.punch, {{78, 74}, {78, 74}}},
        {"hero kick", h.kick, {{77, 89}, {77, 89}}},
        {"hero block", h.block, {{60, 79}, {60, 79}}},
        {"hero hurt", h.hurt, {{66, 73}, {66, 73}, {66, 73}, {66, 73}}},
        {"hero idle", {h.idle}, {idleCanvas}},
        {"opponent walk", o.walk, {{66, 68}, {57, 69}, {66, 68}, {57, 69}}},
        {"opponent punch", o.punch, {{93, 64}, {93, 64}}},
        {"opponent kick", o.kick, {{86, 68}, {86, 68}}},
        {"opponent hurt", o.hurt, {{62, 65}, {62, 65}, {62, 65}, {62, 65}}},
        {"opponent idle", {o.idle}, {{66, 68}}},
        {"fireball", {fight.fireball.picture()}, {{37, 23}}},
    };
    for (const Sequence& sequence : sequences) {
        // This must be an ASSERT: the loop indexes sizes by frame number and would read past the
        // end if a sequence had more frames than listed.
        ASSERT_EQ(sequence.frames.size(), sequence.sizes.size()) << sequence.name;
        for (std::size_t i = 0; i < sequence.frames.size(); ++i) {
            // The hero's control shows every picture, even the opponent's and the fireball,
            // because the size comes from the picture alone. Nothing is reset between frames, so
            // any drift of the corner would show up in the checks below.
            hero().setPicture(sequence.frames[i]);
            EXPECT_EQ(hero().width(), static_cast<Twips>(sequence.sizes[i].width * 15))
                << sequence.name << " " << i;
            EXPECT_EQ(hero().height(), static_cast<Twips>(sequence.sizes[i].height * 15))
                << sequence.name << " " << i;
            EXPECT_EQ(hero().left(), 4920) << sequence.name << " " << i;
            EXPECT_EQ(hero().top(), 1800) << sequence.name << " " << i;
        }
    }
    // The walk has only two distinct pictures, taken in turn: idle, stride, idle, stride.
    EXPECT_EQ(o.walk[0], o.idle);
    EXPECT_EQ(o.walk[2], o.idle);
    EXPECT_EQ(o.walk[3], o.walk[1]);
    // The step ends on the standing picture, which brings the hero back from the idle canvas to
    // its normal size.
    EXPECT_EQ(h.step[3], h.standing);
}

TEST_F(FightScreen, eachFighterStartsWithItsOwnPicture)
{
    EXPECT_EQ(fight.hero.picture(), fight.heroFrames.standing);
    EXPECT_EQ(fight.opponent.picture(), fight.opponentFrames.idle);
}

TEST_F(FightScreen, startsReadyWithCountersSetAndEveryTimerDisarmed)
{
    auto& f = fight;
    EXPECT_EQ(f.hitsOnOpponent, 0);
    EXPECT_EQ(f.hitsOnHero, 0);
    EXPECT_EQ(f.heroStep, 35);
    for (const auto& banked : f.timerBank()) {
        EXPECT_FALSE(banked.timer.isEnabled()) << banked.name;
        // The walk timer is recognised by address, so the bank has to refer to the screen's own
        // timers; copies would never match and 22 ms would be expected of all of them.
        const auto interval = &banked.timer == &f.opponentWalkTimer ? 19ms : 22ms;
        EXPECT_EQ(banked.timer.interval(), interval) << banked.name;
        // A bank entry may have no busy flag, which is a null pointer here. Where there is one, 0
        // means it is free.
        if (banked.busy != nullptr) {
            EXPECT_EQ(banked.busy->value(), 0) << banked.name;
        }
    }
}

TEST_F(FightScreen, startArmsTheMatchAndSwapsStartForRestart)
{
    click(fight.startButton);
    EXPECT_TRUE(fight.matchRunningFlag.isEnabled());
    EXPECT_TRUE(fight.opponentWalkTimer.isEnabled());
    EXPECT_FALSE(fight.startButton.isVisible());
    EXPECT_TRUE(fight.restartButton.isVisible());
    EXPECT_FALSE(fight.continueButton.isVisible());
}

TEST_F(FightScreen, restartResetsTheMatchAndNothingElse)
{
    auto& f = fight;
    click(f.startButton);
    // A match in some state: fighters moved and posed, hits counted, labels and a fireball
    // shown, action timers armed, a busy flag taken, Continue shown.
    hero().setLeft(1234);
    hero().setTop(1400);
    hero().setPicture(f.heroFrames.idle);
    opponent().setLeft(2222);
    opponent().setTop(1700);
    f.hitsOnOpponent = 7;
    f.hitsOnHero = 3;
    for (ImageBox* hidden :
         {&f.opponentPips[0], &f.opponentPips[6], &f.heroPips[0], &f.heroPips[9]}) {
        hidden->hide();
    }
    for (Control* shown :
         std::vector<Control*>{&f.fireball, &f.heroWinsBanner, &f.opponentWinsBanner,
                               &f.heroPerfect, &f.opponentPerfect, &f.continueButton}) {
        shown->show();
    }
    for (toolkit::Timer* armed : {&f.heroPunchTimer, &f.hitOnOpponentTimer, &f.hitOnHeroTimer,
                                  &f.opponentPunchTimer, &f.opponentKickTimer}) {
        armed->setEnabled(true);
    }
    // Taking the flag turns its value from 0 to -1, which is checked again after the restart.
    f.heroPunchBusy.take();

    click(f.restartButton);

    EXPECT_FALSE(f.matchRunningFlag.isEnabled());
    EXPECT_FALSE(f.opponentWalkTimer.isEnabled());
    EXPECT_EQ(opponent().left(), 120);
    // Restart puts the hero at 4800, not at the 4920 where the layout creates it. The opponent
    // does return to its creation place, 120.
    EXPECT_EQ(hero().left(), 4800);
    EXPECT_FALSE(f.restartButton.isVisible());
    EXPECT_TRUE(f.startButton.isVisible());
    EXPECT_EQ(f.hitsOnOpponent, 0);
    EXPECT_EQ(f.hitsOnHero, 0);
    for (const ImageBox* pip :
         {&f.opponentPips[0], &f.opponentPips[6], &f.heroPips[0], &f.heroPips[9]}) {
        EXPECT_TRUE(pip->isVisible());
    }
    for (const Control* hidden :
         std::vector<const Control*>{&f.fireball, &f.heroWinsBanner, &f.opponentWinsBanner,
                                     &f.heroPerfect, &f.opponentPerfect}) {
        EXPECT_FALSE(hidden->isVisible());
    }
    // Untouched:
    EXPECT_EQ(hero().top(), 1400);
    EXPECT_EQ(opponent().top(), 1700);
    EXPECT_EQ(hero().picture(), f.heroFrames.idle);
    // The width still matches the idle canvas, 256 * 15 = 3840, since restart moves the hero
    // without changing its picture.
    EXPECT_EQ(hero().width(), 3840);
    for (const toolkit::Timer* armed : {&f.heroPunchTimer, &f.hitOnOpponentTimer, &f.hitOnHeroTimer,
                                        &f.opponentPunchTimer, &f.opponentKickTimer}) {
        // Restart disarms the walk timer and the match flag, but these five action timers stay
        // armed across it.
        EXPECT_TRUE(armed->isEnabled());
    }
    EXPECT_EQ(f.heroPunchBusy.value(), -1);
    EXPECT_TRUE(f.continueButton.isVisible());
}

TEST_F(FightScreen, continueLeadsToTheClosingScreenAndTheFightStaysAsItWas)
{
    // Continue is hidden when the screen is created, so the test shows it by hand instead of
    // playing a match to its end.
    fight.continueButton.show();
    hero().setLeft(3000);
    click(fight.continueButton);
    // Comparing the whole list also proves that the fight screen is no longer visible. Its
    // controls can still be read, and the hero keeps the position set before the click.
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"closing"});
    EXPECT_EQ(hero().left(), 3000);
}

}  // namespace
