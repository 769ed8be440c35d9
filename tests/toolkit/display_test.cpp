#include "toolkit/qt/display.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using toolkit::detail::platformsQtTries;
using toolkit::detail::pluginOf;
using toolkit::detail::SessionEnvironment;
using Platforms = std::vector<std::string>;

constexpr std::nullopt_t kUnset = std::nullopt;

// Each case as Qt 6.4 itself chose on a desktop with both an X server and a Wayland compositor.
TEST(PlatformChoice, followsQtsOwnOrder)
{
    struct Case {
        const char* what;
        SessionEnvironment environment;
        Platforms expected;
    };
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

TEST(PlatformChoice, anEntryNamesItsPluginInLowerCaseWithoutArguments)
{
    EXPECT_EQ(pluginOf("XCB"), "xcb");
    EXPECT_EQ(pluginOf("Wayland-EGL"), "wayland-egl");
    EXPECT_EQ(pluginOf("xcb:dpi=96"), "xcb");
}

}  // namespace
