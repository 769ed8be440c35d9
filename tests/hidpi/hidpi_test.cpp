/*
 * Checks that a screen enlarged by a whole factor shows sharp pictures and keeps its controls in
 * place. main works out how many device pixels make a logical one, stores that in scale, and sets
 * the zoom before it creates the window system and runs the tests. Each test builds its own
 * program on a virtual clock, shows one screen, lets it run for 10 ms and grabs it. Places are
 * written in logical pixels and multiplied by scale to find them in the grab, so the tests hold
 * for a desktop factor of 1 or 1.5 alike.
 */
#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"
#include "toolkit/window_system.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

using namespace toolkit;
namespace input = toolkit::testing;

// The game runs zoomed in by two, on top of the scale factor the run gives the desktop.
constexpr int kZoom = 2;
// Device pixels to a logical one: the desktop's factor times the zoom, a whole number here.
int scale = kZoom;

TEST(ZoomedScreen, picturesAreDrawnWithoutSmoothingAndControlsKeepTheirPlaces)
{
    VirtualClock clock;
    Program program(clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    program.pump().runFor(10ms);

    EXPECT_EQ(input::clientSize(fight), (input::Size{393, 250})) << "in logical pixels";
    const input::Grab grab(fight);
    // The grab is in device pixels. A width that disagrees with scale would put every place
    // computed below in the wrong spot, so the test stops here.
    ASSERT_EQ(grab.width(), 393 * scale);

    // The hero stands at (328, 120) in the arena, inside its 2-pixel border.
    const QImage hero(QStringLiteral(":/assets/fight/hero_standing.bmp"));
    // The border is added before scaling because it is zoomed too: at scale 2 the hero's corner is
    // at (660, 244).
    const int left = (2 + 328) * scale;
    const int top = (2 + 120) * scale;
    int mismatches = 0;
    for (int y = 0; y < hero.height(); ++y) {
        for (int x = 0; x < hero.width(); ++x) {
            const QColor c = hero.pixelColor(x, y);
            const input::Rgb expected{c.red(), c.green(), c.blue()};
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const auto seen = grab.pixel(left + x * scale + dx, top + y * scale + dy);
                    // At scale 2, picture pixel (1, 0) has to fill columns 662 and 663 of rows 244
                    // and 245. Smoothing would blend neighbours and be counted here.
                    mismatches += seen == expected ? 0 : 1;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "every picture pixel is a sharp " << scale << " x " << scale
                             << " block";
}

TEST(ZoomedScreen, aPictureBoxsBorderGrowsWithTheScreenAndMeetsItsPicture)
{
    VirtualClock clock;
    Program program(clock, [] {});
    app::defineScreens(program);
    Screen& challenge = program.screens().show("challenge");
    program.pump().runFor(10ms);
    const input::Grab grab(challenge);

    // The villain's box: at (8, 8), 177 x 273 logical pixels, its inside 2 pixels within.
    const int box = 8;
    const int inside = box + 2;
    const input::Rgb outerShade{0x80, 0x80, 0x80};
    const input::Rgb innerShade{0, 0, 0};
    // Each shade is one logical pixel thick: at scale 2, d of 0 and 1 is grey, 2 and 3 black.
    for (int d = 0; d < 2 * scale; ++d) {
        const input::Rgb expected = d < scale ? outerShade : innerShade;
        EXPECT_EQ(grab.pixel(box * scale + d, 100 * scale), expected) << "left border, " << d;
        EXPECT_EQ(grab.pixel(100 * scale, box * scale + d), expected) << "top border, " << d;
    }

    // The portrait's first column and first row, each pixel a block, right within the border.
    const QImage portrait(QStringLiteral(":/assets/story/villain_portrait.gif"));
    const auto portraitAt = [&portrait](int x, int y) {
        const QColor c = portrait.pixelColor(x, y);
        return input::Rgb{c.red(), c.green(), c.blue()};
    };
    // The border takes 2 pixels on either side, which leaves 173 x 269 of the portrait to compare.
    const int visibleWidth = 177 - 4;
    const int visibleHeight = 273 - 4;
    int mismatches = 0;
    // d numbers the device pixels within one block, row by row: at scale 3, d = 5 is dx 2, dy 1.
    for (int d = 0; d < scale * scale; ++d) {
        const int dx = d % scale;
        const int dy = d / scale;
        for (int y = 0; y < visibleHeight; ++y) {
            mismatches +=
                grab.pixel(inside * scale + dx, (inside + y) * scale + dy) == portraitAt(0, y) ? 0
                                                                                               : 1;
        }
        // The corner pixel belongs to both the column and the row, so a wrong one counts twice.
        for (int x = 0; x < visibleWidth; ++x) {
            mismatches +=
                grab.pixel((inside + x) * scale + dx, inside * scale + dy) == portraitAt(x, 0) ? 0
                                                                                               : 1;
        }
    }
    EXPECT_EQ(mismatches, 0) << "no ring of button face between the border and the picture";
}

}  // namespace

int main(int argc, char** argv)
{
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    // An unset or unreadable factor converts to 0, which the next line takes as 1.
    const double desktopScale = QByteArray(std::getenv("QT_SCALE_FACTOR")).toDouble();
    // A factor of 1.5 gives 3. The block comparisons need the product to be whole: 1.25 would give
    // 2.5, rounded to 3.
    scale = static_cast<int>(std::lround((desktopScale > 0 ? desktopScale : 1) * kZoom));
    if (const auto problem = toolkit::WindowSystem::zoomBy(kZoom, app::kLongestScreenSide)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return EXIT_FAILURE;
    }
    // Lives until main returns, so it outlasts every screen the tests create.
    toolkit::WindowSystem windowSystem(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
