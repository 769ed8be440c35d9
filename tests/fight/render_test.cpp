/*
 * Checks which control is painted over which, by reading pixels from grabs of the fight screen.
 * Positions come from the controls in twips and go through inArena to become pixel boxes in the
 * grab. A grab is compared with one taken before a change, with a column of the pip bitmap, or
 * with plain black.
 */
#include "fight_fixture.h"

#include <QImage>

namespace {

using toolkit::testing::Grab;
using toolkit::testing::Rgb;

constexpr int kBorder = 2;  // the sunken border of the arena and the pip panels, in pixels

// Fifteen twips make one pixel, so a 1290-twip panel is 86 pixels wide.
int pixels(toolkit::Twips twips) { return static_cast<int>(twips / 15); }

// A control's rectangle in the fight screen's client area, in pixels.
struct Box {
    int x, y, width, height;
};
// Positions inside the arena count from within its border, hence the added kBorder. The box is the
// control's outer rectangle, so a panel's contents start another kBorder further in.
Box inArena(const toolkit::Control& control)
{
    return {kBorder + pixels(control.left()), kBorder + pixels(control.top()),
            pixels(control.width()), pixels(control.height())};
}

bool allBlack(const Grab& grab, const Box& box)
{
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (!(grab.pixel(x, y) == Rgb{0, 0, 0})) {
                return false;
            }
        }
    }
    return true;
}

using FightRendering = FightTest;

TEST_F(FightRendering, eachPipCoversTheLastColumnOfItsLeftNeighbour)
{
    const QImage pip(QStringLiteral(":/assets/fight/opponent_pip.bmp"));
    int row = 0;
    // Pips are 9 pixels wide and stand 8 apart, so column 8 of one and column 0 of the next share
    // a pixel. Only a row where those two differ shows which pip is on top.
    while (row < pip.height() && pip.pixel(0, row) == pip.pixel(8, row)) {
        ++row;
    }
    ASSERT_LT(row, pip.height()) << "the pip's left and right edges must differ to tell";
    const Rgb firstColumn{qRed(pip.pixel(0, row)), qGreen(pip.pixel(0, row)),
                          qBlue(pip.pixel(0, row))};
    const Box panel = inArena(fight.opponentPipPanel);
    const int insideX = panel.x + kBorder;
    const int insideY = panel.y + kBorder;
    const Grab grab(fight);
    for (int place = 1; place < 10; ++place) {
        EXPECT_EQ(grab.pixel(insideX + 8 * place, insideY + row), firstColumn) << place;
    }
}

TEST_F(FightRendering, bannersLieOverTheFighters)
{
    opponent().setLeft(fight.opponentWinsBanner.left() + 300);
    opponent().setTop(fight.opponentWinsBanner.top());
    const Grab before(fight);
    fight.opponentWinsBanner.show();
    const Grab after(fight);
    const Box overlap = inArena(opponent());
    const Rgb red{255, 0, 0};
    const Rgb black{0, 0, 0};
    int redOverFighter = 0;
    for (int y = overlap.y; y < overlap.y + overlap.height; ++y) {
        for (int x = overlap.x; x < overlap.x + overlap.width; ++x) {
            // Pixels already red are left out, so red counted afterwards can only have come from
            // the banner.
            const bool fighterThere = !(before.pixel(x, y) == black || before.pixel(x, y) == red);
            redOverFighter += fighterThere && after.pixel(x, y) == red ? 1 : 0;
        }
    }
    EXPECT_GT(redOverFighter, 0) << "some of the banner's red lies over the fighter's own pixels";
}

TEST_F(FightRendering, theHerosIdleCanvasHidesTheOpponentUnderIt)
{
    // The standing hero is 825 twips wide, so at 0 it ends short of the opponent at 1500. The idle
    // canvas is 3840 wide and covers it.
    hero().setLeft(0);
    opponent().setLeft(1500);
    EXPECT_FALSE(allBlack(Grab(fight), inArena(opponent()))) << "the opponent shows at first";
    hero().setPicture(fight.heroFrames.idle);
    EXPECT_TRUE(allBlack(Grab(fight), inArena(opponent())));
}

}  // namespace
