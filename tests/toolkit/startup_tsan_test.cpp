// The game's start-up path under ThreadSanitizer: the display check, then the window system on
// the display it chose, guarded while Qt opens it. Each test runs in a process of its own, as the
// game does; the answering display is an X server that the test command starts, the others are
// sockets that take connections and never answer, or no server at all.

#include "silent_server.h"
#include "toolkit/qt/display.h"
#include "toolkit/window_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testing_display::SilentServer;

// X display numbers that nothing else uses: one for a silent X server in the abstract namespace,
// one with no server at all.
constexpr int kSilentXDisplay = 4321;
constexpr int kMissingXDisplay = 4322;

// Starts the window system on the display the environment names, as the game does.
void startWindowSystem()
{
    char program[] = "startup_tsan_test";
    char* argv[] = {program, nullptr};
    const toolkit::DisplayChoice choice = toolkit::WindowSystem::chooseDisplay();
    if (choice.problem) {
        std::fprintf(stderr, "%s\n", choice.problem->c_str());
        std::_Exit(EXIT_FAILURE);
    }
    const toolkit::WindowSystem windowSystem(1, argv, choice);
}

// One line on stderr, which says `problem`, and status 1.
std::string refusal(const std::string& problem)
{
    return "^startup_tsan_test: no display: " + problem + " \\(start the game on [^\n]*\\)\n$";
}

// A compositor that takes the connection and never answers is refused after the time limit,
// with X, which Qt would try next, never called.
TEST(StartUp, aSilentDisplayEndsTheStartAfterItsTimeLimitInOneLine)
{
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("skylantern-tsan-" + std::to_string(getpid()));
    std::filesystem::create_directory(runtime);
    const SilentServer compositor((runtime / "wayland-silent").string());
    const SilentServer xServer("@/tmp/.X11-unix/X" + std::to_string(kSilentXDisplay));
    ASSERT_TRUE(compositor.isListening());
    ASSERT_TRUE(xServer.isListening());
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wayland-silent", 1);
    setenv("DISPLAY", (":" + std::to_string(kSilentXDisplay)).c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(startWindowSystem(), testing::ExitedWithCode(EXIT_FAILURE),
                refusal("the Wayland display wayland-silent does not answer"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3))
        << "refused before its time limit";
    EXPECT_FALSE(xServer.wasCalled()) << "went on to X";
    std::filesystem::remove_all(runtime);
}

// An X display that refuses the connection: one line instead of Qt's abort.
TEST(StartUp, aDisplayThatQtCannotOpenEndsTheStartInOneLine)
{
    setenv("DISPLAY", (":" + std::to_string(kMissingXDisplay)).c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    EXPECT_EXIT(startWindowSystem(), testing::ExitedWithCode(EXIT_FAILURE),
                refusal("cannot open the X display :" + std::to_string(kMissingXDisplay)));
}

TEST(StartUp, theWindowSystemStartsOnTheDisplayTheCheckChose)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under an X server (xvfb-run)";
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");

    const toolkit::DisplayChoice choice = toolkit::WindowSystem::chooseDisplay();
    ASSERT_EQ(choice.problem, std::nullopt);
    EXPECT_EQ(choice.platform, "xcb");
    char program[] = "startup_tsan_test";
    char* argv[] = {program, nullptr};
    const toolkit::WindowSystem windowSystem(1, argv, choice);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr) << "the choice went through the environment";

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Start-up"));
    window.show();
    constexpr int kShowForMilliseconds = 300;
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < kShowForMilliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, kShowForMilliseconds);
    }
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
