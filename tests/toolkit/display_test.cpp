/*
 * Checks the decisions made before a window opens: which Qt platform to start and how far to scale
 * the screens. The platform tests go from the list of candidates for an environment, through the
 * plugin an entry names and the desktop it serves, to the final choice with its reasons for
 * refusal. The scale tests cover the requested factor first and then the ratio each screen ends up
 * with, both against the same limits. They are mostly tables of cases; the Wayland test also needs
 * a live socket.
 */
#include "toolkit/qt/display.h"
#include "silent_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using toolkit::detail::chooseReachablePlatform;
using toolkit::detail::Desktop;
using toolkit::detail::desktopOf;
using toolkit::detail::platformsQtTries;
using toolkit::detail::pluginOf;
using toolkit::detail::screenRatioProblem;
using toolkit::detail::screenScale;
using toolkit::detail::SessionEnvironment;
using Platforms = std::vector<std::string>;

// Stands for a variable that is not set, which differs from an empty one, and in the scale tables
// for a refused factor or for no problem.
constexpr std::nullopt_t kUnset = std::nullopt;

// Each case as Qt 6.4 itself chose on a desktop with both an X server and a Wayland compositor.
TEST(PlatformChoice, followsQtsOwnOrder)
{
    struct Case {
        const char* what;
        // The values are, in order, QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY and the session
        // type.
        SessionEnvironment environment;
        Platforms expected;
    };
    // An explicit list is split at semicolons: ";;xcb:dpi=96;" has three empty entries and one
    // that is kept, with its arguments. A lone ";" leaves nothing and does not fall back to X,
    // whereas an empty string counts as no choice at all.
    const Case cases[] = {
        {"X session", {kUnset, ":0", kUnset, "x11"}, {"xcb"}},
        {"nothing set: X as the last resort", {}, {"xcb"}},
        {"Wayland session without X", {kUnset, kUnset, "wayland-1", "wayland"}, {"wayland", "xcb"}},
        {"Wayland with Xwayland beside it",
         {kUnset, ":0", "wayland-1", kUnset},
         {"wayland", "xcb"}},
        {"session type alone", {kUnset, ":0", kUnset, "wayland"}, {"wayland", "xcb"}},
        {"an empty WAYLAND_DISPLAY is still set", {kUnset, ":0", "", kUnset}, {"wayland", "xcb"}},
        {"WAYLAND_DISPLAY outweighs the session type",
         {kUnset, ":0", "w", "x11"},
         {"wayland", "xcb"}},
        {"an empty QT_QPA_PLATFORM is no choice",
         {"", ":0", "wayland-1", kUnset},
         {"wayland", "xcb"}},
        {"an explicit platform, as written", {"XCB", kUnset, "wayland-1", kUnset}, {"XCB"}},
        {"an explicit list, in order", {"wayland;xcb", ":0", kUnset, kUnset}, {"wayland", "xcb"}},
        {"empty entries are skipped", {";;xcb:dpi=96;", kUnset, kUnset, kUnset}, {"xcb:dpi=96"}},
        {"a list of nothing", {";", ":0", kUnset, kUnset}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platformsQtTries(c.environment), c.expected) << c.what;
    }
}

// The list above keeps an entry as written, "XCB" included; this brings it to the form in which
// the table below names plugins.
TEST(PlatformChoice, anEntryNamesItsPluginInLowerCaseWithoutArguments)
{
    EXPECT_EQ(pluginOf("XCB"), "xcb");
    EXPECT_EQ(pluginOf("Wayland-EGL"), "wayland-egl");
    EXPECT_EQ(pluginOf("xcb:dpi=96"), "xcb");
}

// The game opens its windows on a desktop, X or Wayland, and on no other platform of Qt's: not
// on a framebuffer, a VNC server open to the network, or no screen at all.
TEST(PlatformChoice, onlyXAndWaylandAreDesktops)
{
    // A prefix is not enough to match: "wayland-egl" is a desktop, "wayland-brcm" is not.
    const std::pair<const char*, Desktop> cases[] = {
        {"xcb", Desktop::x},
        {"wayland", Desktop::wayland},
        {"wayland-egl", Desktop::wayland},
        {"offscreen", Desktop::none},
        {"minimal", Desktop::none},
        {"minimalegl", Desktop::none},
        {"linuxfb", Desktop::none},
        {"eglfs", Desktop::none},
        {"vkkhrdisplay", Desktop::none},
        {"vnc", Desktop::none},
        {"wayland-brcm", Desktop::none},
        {"", Desktop::none},
    };
    for (const auto& [plugin, desktop] : cases) {
        EXPECT_EQ(desktopOf(plugin), desktop) << plugin;
    }
}

TEST(PlatformChoice, anotherPlatformIsRefusedNamingTheDesktopsTheGameServes)
{
    SessionEnvironment environment{.platform = "vnc;offscreen"};
    // Each refused entry adds its own sentence, joined by "; " in the order of the list, and an
    // empty platform means that none was chosen.
    const toolkit::DisplayChoice choice = chooseReachablePlatform(environment);
    EXPECT_TRUE(choice.platform.empty());
    EXPECT_EQ(choice.problem,
              "the game opens its windows on X (xcb) and Wayland (wayland, wayland-egl) only, not "
              "on 'vnc'; the game opens its windows on X (xcb) and Wayland (wayland, "
              "wayland-egl) only, not on 'offscreen'");
}

// Qt is sent to a Wayland display only where a compositor takes connections on its socket;
// elsewhere X is next, where Qt would go next.
TEST(PlatformChoice, waylandIsChosenOnlyWhereACompositorTakesConnections)
{
    // The process id keeps test programs that run at the same time off each other's socket.
    const std::filesystem::path socket = std::filesystem::temp_directory_path()
                                         / ("skylantern-display-test-" + std::to_string(getpid()));
    const std::string name = socket.string();
    SessionEnvironment environment{.waylandDisplay = name};

    // Nothing listens at the path yet and DISPLAY is unset, so both candidates fail and the
    // problem gives both reasons.
    toolkit::DisplayChoice choice = chooseReachablePlatform(environment);
    EXPECT_EQ(choice.problem,
              "cannot connect to the Wayland display " + name + "; DISPLAY is not set");

    // The test starts no X server: a DISPLAY that is set has to be enough for xcb to be chosen.
    environment.display = ":0";
    choice = chooseReachablePlatform(environment);
    EXPECT_EQ(choice.platform, "xcb");
    EXPECT_EQ(choice.display, "the X display :0");

    // DISPLAY stays set, so the result shows that a reachable compositor comes before X. The
    // server has to live until the choice is made.
    const testing_display::SilentServer compositor(name);
    ASSERT_TRUE(compositor.isListening());
    choice = chooseReachablePlatform(environment);
    EXPECT_EQ(choice.platform, "wayland");
    EXPECT_EQ(choice.display, "the Wayland display " + name);
    EXPECT_EQ(choice.problem, std::nullopt);
    // Closing a Unix socket leaves its file in the folder, so it is removed by name.
    std::filesystem::remove(socket);
}

// A scale factor is taken when every screen, whose longest side is 486 pixels, fits the largest
// window side of 8192 device pixels and has at least one device pixel for each pixel of its
// layout, counting the zoom.
TEST(ScreenScale, takesTheFactorsAtWhichEveryScreenFitsAndRefusesTheRest)
{
    // The upper limit is 8192 / 486, about 16.856: 16.85 passes, while 16.86 would need 8194
    // device pixels.
    constexpr int kLongestSide = 486;
    struct Case {
        // Unset and empty both count as 1, so an empty factor at zoom 3 gives a scale of 3.
        std::optional<std::string> desktopFactor;
        int zoom;
        std::optional<double> scale;  // none: refused
    };
    // The limits apply to the factor times the zoom: 0.5 at zoom 2 is exactly 1 and passes, 0.49
    // gives 0.98 and does not; 4.22 at zoom 4 gives 16.88, too much. 1e308 at zoom 4 overflows to
    // infinity. A nan compares false with both limits, so a check for "too small or too large"
    // would let it through. Spaces around a number are accepted, letters after it are not.
    const Case cases[] = {
        {kUnset, 1, 1},
        {"", 1, 1},
        {"", 3, 3},
        {"1", 1, 1},
        {"1.5", 2, 3},
        {" 2 ", 1, 2},
        {"16.85", 1, 16.85},
        {"16.86", 1, kUnset},
        {"0.5", 2, 1},
        {"0.49", 2, kUnset},
        {"4.2", 4, 16.8},
        {"4.22", 4, kUnset},
        {"0.9", 1, kUnset},
        {"8000", 1, kUnset},
        {"8192", 1, kUnset},
        {"8193", 1, kUnset},
        {"20000", 1, kUnset},
        {"1e9", 1, kUnset},
        {"1e308", 1, kUnset},
        {"1e308", 4, kUnset},
        {"1e-9", 1, kUnset},
        {"1e-9", 4, kUnset},
        {"0.0005", 1, kUnset},
        {"0", 1, kUnset},
        {"-2", 1, kUnset},
        {"nan", 1, kUnset},
        {"inf", 1, kUnset},
        {"-inf", 4, kUnset},
        {"abc", 1, kUnset},
        {"2x", 1, kUnset},
    };
    for (const Case& c : cases) {
        const auto what = c.desktopFactor.value_or("unset") + " at zoom " + std::to_string(c.zoom);
        const toolkit::detail::ScreenScale scale =
            screenScale(c.desktopFactor, c.zoom, kLongestSide);
        EXPECT_EQ(scale.problem.has_value(), !c.scale.has_value()) << what;
        // The factor is compared only when the case expects one and none was refused; the line
        // above already reports a mismatch.
        if (c.scale && !scale.problem) {
            EXPECT_DOUBLE_EQ(scale.factor, *c.scale) << what;
        }
    }
}

// The limits are divided by the zoom and rounded inwards to hundredths, so that the numbers
// printed are themselves accepted. At zoom 3, 1 / 3 becomes 0.34 and 16.856 / 3 = 5.618 becomes
// 5.61. At zoom 1 the message leaves the zoom out.
TEST(ScreenScale, aRefusalNamesTheFactorsThatWouldFit)
{
    EXPECT_EQ(screenScale("8000", 1, 486).problem,
              "QT_SCALE_FACTOR must be a number from 1 to 16.85, not '8000'");
    EXPECT_EQ(screenScale("1e308", 4, 486).problem,
              "QT_SCALE_FACTOR must be a number from 0.25 to 4.21 at zoom 4, not '1e308'");
    EXPECT_EQ(screenScale("0.3", 3, 486).problem,
              "QT_SCALE_FACTOR must be a number from 0.34 to 5.61 at zoom 3, not '0.3'");
    // The escape byte is written out as four visible characters; the rest of the text stays as it
    // was.
    EXPECT_EQ(screenScale("\x1b[2J", 1, 486).problem,
              "QT_SCALE_FACTOR must be a number from 1 to 16.85, not '\\x1b[2J'");
}

// The started window system scales each screen by what QT_SCALE_FACTOR and the zoom ask, and by
// what the screen adds (QT_SCREEN_SCALE_FACTORS, the desktop's DPI, Qt's rounding of it): the
// device pixel ratio of every screen must keep the screens within the largest window side and at
// one device pixel or more for each pixel of their layout.
TEST(ScreenScale, everyScreensOwnRatioMustFitAsTheFactorDoes)
{
    using Screens = std::vector<toolkit::detail::ScreenRatio>;
    constexpr int kLongestSide = 486;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // These ratios already include the zoom, so the message divides it out again: 4000 at zoom
        // 4 is reported as 1000, and 0.9 at zoom 2 as 0.45 against a range of 0.5 to 8.42. A ratio
        // of 1 at zoom 2 passes, since the limits apply to the ratio itself.
        Screens screens;
        int zoom;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {{{"HDMI-1", 1}}, 1, kUnset},
        {{{"HDMI-1", 4}}, 4, kUnset},
        {{{"HDMI-1", 16.85}}, 1, kUnset},
        {{{"HDMI-1", 1}}, 2, kUnset},
        {{{"eDP-1", 2}, {"HDMI-1", 3}}, 1, kUnset},
        {{{"HDMI-1", 4000}},
         4,
         "the scale of the screen 'HDMI-1' must be from 0.25 to 4.21 at zoom 4, not 1000 "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
        {{{"eDP-1", 2}, {"HDMI-1", 20.8333333}},
         1,
         "the scale of the screen 'HDMI-1' must be from 1 to 16.85, not 20.8333 "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
        {{{"HDMI-1", 16.86}},
         1,
         "the scale of the screen 'HDMI-1' must be from 1 to 16.85, not 16.86 "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
        {{{"HDMI-1", 0.5}},
         1,
         "the scale of the screen 'HDMI-1' must be from 1 to 16.85, not 0.5 "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
        {{{"HDMI-1", 0.9}},
         2,
         "the scale of the screen 'HDMI-1' must be from 0.5 to 8.42 at zoom 2, not 0.45 "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
        {{{"HDMI-1", inf}},
         1,
         "the scale of the screen 'HDMI-1' must be from 1 to 16.85, not inf "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
        {{{"HDMI-1", nan}},
         1,
         "the scale of the screen 'HDMI-1' must be from 1 to 16.85, not nan "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
        {{{"\x1b]0;owned\x07", 40}},
         1,
         "the scale of the screen '\\x1b]0;owned\\x07' must be from 1 to 16.85, not 40 "
         "(QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)"},
    };
    for (const Case& c : cases) {
        // The last screen labels a failure: in each refused case it is the one out of range. The
        // list must not be empty here.
        EXPECT_EQ(screenRatioProblem(c.screens, c.zoom, kLongestSide), c.problem)
            << c.screens.back().name << " at " << c.screens.back().devicePixelRatio;
    }
}

}  // namespace
