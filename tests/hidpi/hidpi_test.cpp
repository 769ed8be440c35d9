#include "app/flow.h"
#include "fight/screen.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"
#include "toolkit/window_system.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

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
    auto& fight = dynamic_cast<fight::fight1&>(program.screens().show("fight1"));
    program.pump().runFor(0.01);

    EXPECT_EQ(input::clientSize(fight), (input::Size{393, 250})) << "in logical pixels";
    const input::Grab grab(fight);
    ASSERT_EQ(grab.width(), 393 * scale);

    // The hero stands at (328, 120) in the arena, inside its 2-pixel border.
    const QImage hero(QStringLiteral(":/assets/fight/hero_stand.bmp"));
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
                    mismatches += seen == expected ? 0 : 1;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "every picture pixel is a sharp " << scale << " x " << scale
                             << " block";
}

}  // namespace

int main(int argc, char** argv)
{
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    const double desktopScale = QByteArray(std::getenv("QT_SCALE_FACTOR")).toDouble();
    scale = static_cast<int>(std::lround((desktopScale > 0 ? desktopScale : 1) * kZoom));
    if (const auto problem = toolkit::WindowSystem::zoomBy(kZoom)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return EXIT_FAILURE;
    }
    toolkit::WindowSystem windowSystem(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
