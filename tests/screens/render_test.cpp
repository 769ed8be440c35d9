/*
 * Shows the story's screens through a Program on a virtual clock, grabs what they paint and
 * compares single pixels with the artwork and the plain background. The fixture registers the
 * screens for each test, and a screen is shown and the pump run briefly before it is grabbed.
 * Positions are client pixels, so a pixel of an artwork is found by adding the offset of its box.
 * The last test instead compares two grabs of one screen, before and after a resize.
 */
#include "app/flow.h"
#include "screens/briefing.h"
#include "screens/challenge.h"
#include "screens/closing.h"
#include "screens/title.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

#include <string>

namespace {

using namespace std::chrono_literals;

using namespace toolkit;
using toolkit::testing::Grab;
using toolkit::testing::Rgb;

const Rgb kButtonFace{0xc0, 0xc0, 0xc0};

// Drops the alpha so that an artwork's pixel compares directly with one of a Grab.
Rgb colourAt(const QImage& image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    return {colour.red(), colour.green(), colour.blue()};
}

// A path that cannot be loaded gives a null image rather than an exception.
QImage asset(const char* path) { return QImage(QStringLiteral(":/assets/") + path); }

class StoryRendering : public ::testing::Test {
protected:
    StoryRendering() { app::defineScreens(program); }

    // The cast to a reference throws std::bad_cast when the name belongs to a screen of another
    // type, which fails the test. The 10 ms are virtual time for the screen to settle.
    template <typename ScreenType>
    ScreenType& show(const std::string& name)
    {
        auto& screen = dynamic_cast<ScreenType&>(program.screens().show(name));
        program.pump().runFor(10ms);
        return screen;
    }

    // Declared before the program, which takes it in its initializer, and so also destroyed after
    // it.
    VirtualClock clock;
    Program program{clock, [] {}};
};

TEST_F(StoryRendering, theTitleButtonStandsWhereTheLayoutPutsIt)
{
    show<screens::TitleScreen>("title");
    const Grab grab(program.screens().show("title"));
    // "Enter" spans 160..296 across and 368..408 down.
    EXPECT_EQ(grab.pixel(159, 388), kButtonFace);
    EXPECT_FALSE(grab.pixel(160, 388) == kButtonFace);
    EXPECT_FALSE(grab.pixel(296, 388) == kButtonFace);
    EXPECT_EQ(grab.pixel(297, 388), kButtonFace);
}

TEST_F(StoryRendering, theTitleShowsTheArtworkAroundItsLettersInWhite)
{
    show<screens::TitleScreen>("title");
    const Grab grab(program.screens().show("title"));
    const QImage artwork = asset("story/title.jpg");
    // The artwork's box has its inside at (106, 10); the title's label at (8, 8) within it.
    EXPECT_EQ(grab.pixel(106 + 8, 10 + 8), colourAt(artwork, 8, 8)) << "no label background";
    // The region starts at the label's corner, 106 + 8 = 114 and 10 + 8 = 18, and holds 225 * 41 =
    // 9225 pixels. The threshold asks for some pure white without fixing the exact shapes of the
    // letters.
    int white = 0;
    for (int y = 18; y < 18 + 41; ++y) {
        for (int x = 114; x < 114 + 225; ++x) {
            white += grab.pixel(x, y) == Rgb{255, 255, 255} ? 1 : 0;
        }
    }
    EXPECT_GT(white, 50) << "the title's letters in the 3-D highlight colour";
}

TEST_F(StoryRendering, theHerosFigureShowsTheButtonFaceThroughItsTransparentBackground)
{
    show<screens::BriefingScreen>("briefing");
    const Grab grab(program.screens().show("briefing"));
    const QImage figure = asset("story/hero_figure.gif");
    // Without a transparent corner, the grey expected at (16, 8) would say nothing about
    // transparency.
    ASSERT_EQ(figure.pixelColor(0, 0).alpha(), 0) << "the figure's corner is background";
    EXPECT_EQ(grab.pixel(16, 8), kButtonFace);
    EXPECT_FALSE(grab.pixel(16 + 53, 8 + 137) == kButtonFace) << "the figure itself shows";
}

TEST_F(StoryRendering, theBriefingTextLiesOnTopOfTheSpeakersPortrait)
{
    show<screens::BriefingScreen>("briefing");
    const Grab grab(program.screens().show("briefing"));
    const QImage portrait = asset("story/speaker.bmp");
    // The portrait spans 136..391 across, 8..231 down; the label 144..400, 144..288.
    EXPECT_EQ(grab.pixel(136 + 20, 8 + 4), colourAt(portrait, 20, 4)) << "the portrait shows";
    EXPECT_EQ(grab.pixel(136 + 4, 8 + 4), kButtonFace) << "the figure's box lies over its edge";
    // This point and the next lie inside both boxes, at (254, 138) and (8, 221) of the portrait,
    // so grey there means the label covers it.
    EXPECT_EQ(grab.pixel(390, 146), kButtonFace) << "the label's own background over it";
    EXPECT_EQ(grab.pixel(144, 229), kButtonFace);
}

TEST_F(StoryRendering, theVillainsPortraitIsClippedAtItsBoxsEdge)
{
    show<screens::ChallengeScreen>("challenge");
    const Grab grab(program.screens().show("challenge"));
    const QImage portrait = asset("story/villain_portrait.gif");
    // The box spans 8..184 across with a 2-pixel border: the inside is 10..182, so the
    // portrait's columns from 173 on are cut off.
    ASSERT_GT(portrait.width(), 173);
    // Screen column 182 is portrait column 182 - 10 = 172, the last one that fits; 185 is the
    // first column past the box.
    EXPECT_EQ(grab.pixel(182, 100), colourAt(portrait, 172, 90));
    EXPECT_EQ(grab.pixel(185, 100), kButtonFace);
}

TEST_F(StoryRendering, theClosingArtworkIsTheBackgroundAtItsNaturalSize)
{
    show<screens::ClosingScreen>("closing");
    Screen& screen = program.screens().show("closing");
    const Grab grab(screen);
    const QImage artwork = asset("story/closing.gif");
    // The artwork starts at (0, 0), so both sides use the same coordinates.
    EXPECT_EQ(grab.pixel(207, 150), colourAt(artwork, 207, 150));
    EXPECT_EQ(grab.pixel(208, 150), kButtonFace) << "the artwork is 208 pixels wide";
}

TEST_F(StoryRendering, enlargingAWindowUncoversPlainBackgroundAndMovesNothing)
{
    struct Case {
        const char* screen;
        Rgb background;
    };
    for (const Case& c : {Case{"title", kButtonFace}, Case{"selection", kButtonFace},
                          Case{"briefing", kButtonFace}, Case{"challenge", kButtonFace},
                          Case{"closing", kButtonFace}, Case{"fight", Rgb{0, 0, 0}}}) {
        Screen& screen = program.screens().show(c.screen);
        program.pump().runFor(10ms);
        const auto size = toolkit::testing::clientSize(screen);
        const Grab before(screen);
        toolkit::testing::resizeClientArea(screen, {size.width + 100, size.height + 80});
        program.pump().runFor(10ms);
        const Grab after(screen);
        ASSERT_EQ(after.width(), size.width + 100) << c.screen;
        // Differences are counted and reported once a screen, not once a pixel.
        int moved = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                moved += before.pixel(x, y) == after.pixel(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(moved, 0) << c.screen;
        // The first point is in the middle of the new corner, the second in the new strip at the
        // right, near the top.
        EXPECT_EQ(after.pixel(size.width + 50, size.height + 40), c.background) << c.screen;
        EXPECT_EQ(after.pixel(size.width + 50, 5), c.background) << c.screen;
        screen.hide();
    }
}

}  // namespace
