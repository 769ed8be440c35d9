#include "fight_fixture.h"

#include <string>
#include <vector>

namespace {

using toolkit::Control;
using toolkit::ImageBox;
using toolkit::Twips;

struct Placement {
    const char* name;
    const Control& control;
    Twips left, top, width, height;
    bool visible;
};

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
        {"Restart", f.Command2, 2280, 3360, 1455, 375, false},
        {"START", f.Command1, 2280, 3360, 1455, 375, true},
        {"arena", f.Picture1, 0, 0, 5895, 3015, true},
        {"Continue", f.Command3, 2160, 2400, 1575, 495, false},
        {"hero pips", f.Picture3, 4440, 120, 1290, 300, true},
        {"opponent pips", f.Picture2, 120, 120, 1290, 300, true},
        {"fireball", f.fireball, 3480, 1680, 555, 345, false},
        {"opponent Perfect", f.Label5, 120, 720, 1095, 255, false},
        {"hero Perfect", f.Label4, 4680, 720, 735, 255, false},
        {"opponent wins", f.Label2, 1440, 720, 3015, 735, false},
        {"hero wins", f.Label1, 1560, 1200, 2775, 615, false},
        {"hero", f.Player[0], 4920, 1800, 825, 1095, true},
        {"opponent", f.Player[1], 120, 1920, 990, 1020, true},
    });
    const std::vector<const ImageBox*> opponentPips{&f.Image17, &f.Image18, &f.Image19, &f.Image20,
                                                    &f.Image21, &f.Image22, &f.Image23, &f.Image24,
                                                    &f.Image25, &f.Image26};
    const std::vector<const ImageBox*> heroPips{&f.Image27, &f.Image28, &f.Image29, &f.Image30,
                                                &f.Image31, &f.Image32, &f.Image33, &f.Image34,
                                                &f.Image35, &f.Image36};
    for (std::size_t place = 0; place < 10; ++place) {
        for (const ImageBox* pip : {opponentPips[place], heroPips[place]}) {
            EXPECT_EQ(pip->left(), static_cast<Twips>(120 * place)) << place;
            EXPECT_EQ(pip->top(), 0) << place;
            EXPECT_EQ(pip->width(), 135) << place;
            EXPECT_EQ(pip->height(), 225) << place;
            EXPECT_TRUE(pip->isVisible()) << place;
        }
    }
    EXPECT_EQ(f.Picture1.scaleWidth(), 5835);
    EXPECT_EQ(f.Picture2.scaleWidth(), 1230);
    EXPECT_EQ(fight.caption(), "Sky Lantern");
    EXPECT_EQ(toolkit::testing::clientSize(fight), (toolkit::testing::Size{393, 250}));
    EXPECT_TRUE(toolkit::testing::hasMinimiseBox(fight));
    EXPECT_FALSE(toolkit::testing::hasMaximiseBox(fight));
}

TEST_F(FightScreen, everyFrameOfTheCatalogueHasItsOwnSize)
{
    struct Frame {
        const char* name;
        const ImageBox& box;
        int width, height;  // pixels
    };
    auto& f = fight;
    const std::vector<Frame> frames{
        {"Image1", f.Image1, 256, 224}, {"Image2", f.Image2, 256, 224},
        {"Image3", f.Image3, 256, 224}, {"Image4", f.Image4, 256, 224},
        {"Image5", f.Image5, 55, 73},   {"Image6", f.Image6, 47, 85},
        {"Image7", f.Image7, 78, 69},   {"Image8", f.Image8, 78, 74},
        {"Image9", f.Image9, 60, 79},   {"Image10", f.Image10, 77, 89},
        {"Image11", f.Image11, 77, 89}, {"Image44", f.Image44, 66, 73},
        {"Image45", f.Image45, 66, 73}, {"Image46", f.Image46, 66, 73},
        {"Image47", f.Image47, 66, 73}, {"Image16", f.Image16, 66, 68},
        {"Image37", f.Image37, 66, 68}, {"Image38", f.Image38, 57, 69},
        {"Image39", f.Image39, 66, 68}, {"Image40", f.Image40, 57, 69},
        {"Image41", f.Image41, 86, 68}, {"Image42", f.Image42, 86, 68},
        {"Image43", f.Image43, 93, 64}, {"Image12", f.Image12, 62, 65},
        {"Image13", f.Image13, 62, 65}, {"Image14", f.Image14, 62, 65},
        {"Image15", f.Image15, 62, 65}, {"fireball", f.fireball, 37, 23},
    };
    for (const Frame& frame : frames) {
        EXPECT_EQ(frame.box.picture().widthInPixels(), frame.width) << frame.name;
        EXPECT_EQ(frame.box.picture().heightInPixels(), frame.height) << frame.name;
        EXPECT_EQ(frame.box.width(), static_cast<Twips>(frame.width * 15)) << frame.name;
        if (&frame.box != &f.fireball) {
            EXPECT_FALSE(frame.box.isVisible()) << frame.name;
        }
    }
    EXPECT_EQ(f.Player[0].picture(), f.Image5.picture());
    EXPECT_EQ(f.Player[1].picture(), f.Image16.picture());
    EXPECT_EQ(f.Image37.picture(), f.Image16.picture());
    EXPECT_EQ(f.Image40.picture(), f.Image38.picture());
}

TEST_F(FightScreen, startsReadyWithCountersSetAndEveryTimerDisarmed)
{
    auto& f = fight;
    EXPECT_EQ(f.OpponentHits, 0);
    EXPECT_EQ(f.HeroHits, 0);
    EXPECT_EQ(f.WalkStep, 35);
    struct TimerRow {
        const char* name;
        const toolkit::Timer& timer;
        int interval;
    };
    for (const TimerRow& t : std::vector<TimerRow>{{"walk", f.walk, 19},
                                                   {"hitt", f.hitt, 22},
                                                   {"compunch", f.compunch, 22},
                                                   {"kick22", f.kick22, 22},
                                                   {"Hit1", f.Hit1, 22},
                                                   {"Kick", f.Kick, 22},
                                                   {"Block", f.Block, 22},
                                                   {"Space", f.Space, 22},
                                                   {"Duck", f.Duck, 22},
                                                   {"Y", f.Y, 22},
                                                   {"Game", f.Game, 22},
                                                   {"X", f.X, 22}}) {
        EXPECT_FALSE(t.timer.isEnabled()) << t.name;
        EXPECT_EQ(t.timer.interval(), std::chrono::milliseconds(t.interval)) << t.name;
    }
    for (const fight::BusyFlag* flag :
         {&f.walkBusy, &f.hittBusy, &f.compunchBusy, &f.kick22Busy, &f.Hit1Busy, &f.KickBusy,
          &f.BlockBusy, &f.SpaceBusy, &f.DuckBusy, &f.YBusy, &f.XBusy}) {
        EXPECT_EQ(flag->value(), 0);
    }
}

TEST_F(FightScreen, startArmsTheMatchAndSwapsStartForRestart)
{
    click(fight.Command1);
    EXPECT_TRUE(fight.Game.isEnabled());
    EXPECT_TRUE(fight.walk.isEnabled());
    EXPECT_FALSE(fight.Command1.isVisible());
    EXPECT_TRUE(fight.Command2.isVisible());
    EXPECT_FALSE(fight.Command3.isVisible());
}

TEST_F(FightScreen, restartResetsTheMatchAndNothingElse)
{
    auto& f = fight;
    click(f.Command1);
    // A match in some state: fighters moved and posed, hits counted, labels and a fireball
    // shown, action timers armed, a busy flag taken, Continue shown.
    hero().setLeft(1234);
    hero().setTop(1400);
    hero().setPicture(f.Image1.picture());
    opponent().setLeft(2222);
    opponent().setTop(1700);
    f.OpponentHits = 7;
    f.HeroHits = 3;
    for (ImageBox* hidden : {&f.Image26, &f.Image20, &f.Image27, &f.Image36}) {
        hidden->hide();
    }
    for (Control* shown : std::vector<Control*>{&f.fireball, &f.Label1, &f.Label2, &f.Label4,
                                                &f.Label5, &f.Command3}) {
        shown->show();
    }
    for (toolkit::Timer* armed : {&f.Space, &f.Hit1, &f.hitt, &f.compunch, &f.kick22}) {
        armed->setEnabled(true);
    }
    f.SpaceBusy.take();

    click(f.Command2);

    EXPECT_FALSE(f.Game.isEnabled());
    EXPECT_FALSE(f.walk.isEnabled());
    EXPECT_EQ(opponent().left(), 120);
    EXPECT_EQ(hero().left(), 4800);
    EXPECT_FALSE(f.Command2.isVisible());
    EXPECT_TRUE(f.Command1.isVisible());
    EXPECT_EQ(f.OpponentHits, 0);
    EXPECT_EQ(f.HeroHits, 0);
    for (const ImageBox* pip : {&f.Image26, &f.Image20, &f.Image27, &f.Image36}) {
        EXPECT_TRUE(pip->isVisible());
    }
    for (const Control* hidden :
         std::vector<const Control*>{&f.fireball, &f.Label1, &f.Label2, &f.Label4, &f.Label5}) {
        EXPECT_FALSE(hidden->isVisible());
    }
    // Untouched:
    EXPECT_EQ(hero().top(), 1400);
    EXPECT_EQ(opponent().top(), 1700);
    EXPECT_EQ(hero().picture(), f.Image1.picture());
    EXPECT_EQ(hero().width(), 3840);
    for (const toolkit::Timer* armed : {&f.Space, &f.Hit1, &f.hitt, &f.compunch, &f.kick22}) {
        EXPECT_TRUE(armed->isEnabled());
    }
    EXPECT_EQ(f.SpaceBusy.value(), -1);
    EXPECT_TRUE(f.Command3.isVisible());
}

TEST_F(FightScreen, continueLeadsToTheClosingScreenAndTheFightStaysAsItWas)
{
    fight.Command3.show();
    hero().setLeft(3000);
    click(fight.Command3);
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"tobe"});
    EXPECT_EQ(hero().left(), 3000);
}

}  // namespace
