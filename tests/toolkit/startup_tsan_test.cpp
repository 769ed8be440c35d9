// The game's start-up path under ThreadSanitizer: the display check with its probe threads, then
// the window system on the display it chose. Each test runs in a process of its own, as the game
// does; the answering display is an X server that the test command starts.

#include "toolkit/qt/display.h"
#include "toolkit/window_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A display server that takes every connection and never answers, as a stopped one does: a
// socket that listens, with nobody reading it.
class SilentServer {
public:
    // `address` is a socket path; one that begins with '@' lies in the abstract namespace.
    explicit SilentServer(const std::string& address)
        : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0))
    {
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::memcpy(where.sun_path, address.data(), address.size());
        if (address.starts_with('@')) {
            where.sun_path[0] = '\0';
        }
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
        listening_ = bind(socket_, reinterpret_cast<sockaddr*>(&where), length) == 0
                     && listen(socket_, 4) == 0;
    }
    ~SilentServer() { close(socket_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    [[nodiscard]] bool isListening() const { return listening_; }

    // Whether anyone has connected so far.
    [[nodiscard]] bool wasCalled() const
    {
        const int caller = accept(socket_, nullptr, nullptr);
        if (caller < 0) {
            return false;
        }
        close(caller);
        return true;
    }

private:
    int socket_;
    bool listening_ = false;
};

// An X display number that nothing else uses, for a silent X server in the abstract namespace.
constexpr int kUnusedXDisplay = 4321;

TEST(StartUp, aSilentDisplayIsRefusedAfterItsTimeLimitAndNothingElseIsTried)
{
    const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("skylantern-tsan-" + std::to_string(getpid()));
    std::filesystem::create_directory(runtime);
    const std::string waylandDisplay = (runtime / "silent-wayland").string();
    const SilentServer compositor(waylandDisplay);
    const SilentServer xServer("@/tmp/.X11-unix/X" + std::to_string(kUnusedXDisplay));
    ASSERT_TRUE(compositor.isListening());
    ASSERT_TRUE(xServer.isListening());

    const toolkit::detail::SessionEnvironment environment{
        .platform = "wayland;xcb",
        .display = ":" + std::to_string(kUnusedXDisplay),
        .waylandDisplay = waylandDisplay,
        .runtimeDirectory = runtime.string(),
    };
    const auto start = std::chrono::steady_clock::now();
    const toolkit::DisplayChoice choice = toolkit::detail::chooseReachablePlatform(environment);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(choice.problem, "the Wayland display " + waylandDisplay + " does not answer");
    EXPECT_TRUE(choice.platform.empty());
    EXPECT_GE(waited, std::chrono::seconds(3)) << "refused before its time limit";
    EXPECT_TRUE(compositor.wasCalled());
    EXPECT_FALSE(xServer.wasCalled()) << "went on to X beside a blocked probe";
    std::filesystem::remove_all(runtime);
}

TEST(StartUp, theWindowSystemStartsOnTheDisplayTheCheckChose)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under an X server (xvfb-run)";
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");

    toolkit::DisplayChoice choice = toolkit::WindowSystem::chooseDisplay();
    ASSERT_EQ(choice.problem, std::nullopt);
    EXPECT_EQ(choice.platform, "xcb");
    char program[] = "startup_tsan_test";
    char* argv[] = {program, nullptr};
    const toolkit::WindowSystem windowSystem(1, argv, std::move(choice));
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
