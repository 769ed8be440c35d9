#include "app/flow.h"
#include "fight/screen.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"
#include "toolkit/window_system.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

using namespace toolkit;
namespace input = toolkit::testing;

constexpr int kScale = 2;

TEST(DoubleScaleScreen, picturesAreDrawnWithoutSmoothingAndControlsKeepTheirPlaces)
{
    VirtualClock clock;
    Program program(clock, [] {});
    app::defineScreens(program);
    auto& fight = dynamic_cast<fight::FightScreen&>(program.screens().show("fight"));
    program.pump().runFor(10ms);

    EXPECT_EQ(input::clientSize(fight), (input::Size{393, 250})) << "in logical pixels";
    const input::Grab grab(fight);
    ASSERT_EQ(grab.width(), 393 * kScale);

    // The hero stands at (328, 120) in the arena, inside its 2-pixel border.
    const QImage hero(QStringLiteral(":/assets/fight/hero_stand.bmp"));
    const int left = (2 + 328) * kScale;
    const int top = (2 + 120) * kScale;
    int mismatches = 0;
    for (int y = 0; y < hero.height(); ++y) {
        for (int x = 0; x < hero.width(); ++x) {
            const QColor c = hero.pixelColor(x, y);
            const input::Rgb expected{c.red(), c.green(), c.blue()};
            for (int dy = 0; dy < kScale; ++dy) {
                for (int dx = 0; dx < kScale; ++dx) {
                    const auto seen = grab.pixel(left + x * kScale + dx, top + y * kScale + dy);
                    mismatches += seen == expected ? 0 : 1;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "every picture pixel is a sharp 2 x 2 block";
}

}  // namespace

int main(int argc, char** argv)
{
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    setenv("QT_SCALE_FACTOR", "2", 1);
    toolkit::WindowSystem windowSystem(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
