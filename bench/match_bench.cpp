// A whole match on the game's real clock under a storm of held keys: the CPU the game uses, how
// often its thread wakes and what each wake is for, how late it wakes for what is due, how long
// keys wait to be read, and its peak memory.
//
// The game runs as it does for a player: the fight screen on the offscreen platform, START,
// then Program::run(), the game's top level, in which the timers' ticks play every pass.
// Another thread holds keys down as a player mashing the keyboard would: a key, held for 0.3 to
// 2.5 s with the keyboard's auto-repeat sending a release and a press every 30 ms, let go, a
// short gap, the next key, drawn from the arrows, space, B, V and N. Whenever a match ends,
// Restart and START begin the next one, so the load never lets up.
//
// Four cases, each in a process of its own so that each has its own peak memory:
//   sleeping  the game's own clock: each pump sleeps until input or the wall time at which
//             something falls due (a tick, the end of a frame, a controller's read);
//   eighth    the same at 1/8 of full speed, as a player practising slows it;
//   paused    the match paused right after START, no keys: its clock stands still;
//   spinning  the same clock as sleeping, except that the pump never sleeps: a busy loop, the
//             baseline.
//
// Wakes, ticks and inputs per second come from the pump's own counts: a wake is a wait for the
// wall, ticks the ticks it delivered, inputs the player's input events (a press or release);
// CPU per wake is the case's CPU divided by its wakes.
// What the wakes alone cost on this machine: a loop with nothing else to do, sleeping in ppoll on
// a timerfd as an event loop does, woken as often as the sleeping case woke. The game cannot wake
// less often without delivering a tick or reading a key late, so this is its floor.
// How late the game wakes: each sleep for a wall time, from that time to the wake (the clock
// the game runs on notes it). A witness thread sleeps to its own 100 ms marks with plain
// clock_nanosleep meanwhile: its lateness is what the machine gives any sleeper at that moment.
//
// Usage: match_bench [seconds per case, default 30]

#include "app/flow.h"
#include "bench/bench_common.h"
#include "bench/key_feed.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/qt/native.h"
#include "toolkit/window_system.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kRepeatSeconds = 0.030;

// A moment on the monotonic clock, in seconds, as the system's calls take it.
timespec timespecOf(double when)
{
    timespec moment{};
    moment.tv_sec = static_cast<time_t>(when);
    moment.tv_nsec = static_cast<long>((when - static_cast<double>(moment.tv_sec)) * 1e9);
    return moment;
}

void sleepUntil(double when)
{
    const timespec until = timespecOf(when);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {}
}

// Holds keys down, one after another, until stopped.
class KeyStorm {
public:
    explicit KeyStorm(bench::KeyFeed& feed) : feed_(feed) {}
    ~KeyStorm() { stop(); }
    KeyStorm(const KeyStorm&) = delete;
    KeyStorm& operator=(const KeyStorm&) = delete;

    void start()
    {
        thread_ = std::thread([this] { play(); });
    }
    void stop()
    {
        stop_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    [[nodiscard]] double cpuSeconds()
    {
        return thread_.joinable() ? bench::threadCpuSeconds(thread_) : 0;
    }

private:
    void play()
    {
        constexpr std::array kKeys{Qt::Key_Left,  Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                   Qt::Key_Space, Qt::Key_B,     Qt::Key_V,  Qt::Key_N};
        std::mt19937 random(20240611);
        std::uniform_int_distribution<std::size_t> anyKey(0, kKeys.size() - 1);
        std::uniform_real_distribution<double> hold(0.3, 2.5);
        std::uniform_real_distribution<double> gap(0.02, 0.25);
        double at = bench::monotonicSeconds();
        while (!stop_.load()) {
            const int key = kKeys.at(anyKey(random));
            const double letGo = at + hold(random);
            feed_.send(key, true);
            while (!stop_.load() && at + kRepeatSeconds < letGo) {
                at += kRepeatSeconds;
                sleepUntil(at);
                feed_.send(key, false, true);
                feed_.send(key, true, true);
            }
            at = letGo;
            sleepUntil(at);
            feed_.send(key, false);
            at += gap(random);
            sleepUntil(at);
        }
    }

    bench::KeyFeed& feed_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The CPU share of a loop that only wakes, evenly, `wakesPerSecond` times a second for `seconds`:
// each time the timer is set to the next wake, ppoll sleeps until it fires and the expiry is read.
// Nothing if the system gives no timer.
std::optional<double> shareOfWakingOnly(double wakesPerSecond, double seconds)
{
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer < 0) {
        return std::nullopt;
    }
    const double start = bench::monotonicSeconds();
    const double cpuAtStart = bench::processCpuSeconds();
    for (double at = start + 1 / wakesPerSecond; at < start + seconds; at += 1 / wakesPerSecond) {
        itimerspec due{};
        due.it_value = timespecOf(at);
        timerfd_settime(timer, TFD_TIMER_ABSTIME, &due, nullptr);
        pollfd wait{.fd = timer, .events = POLLIN, .revents = 0};
        ppoll(&wait, 1, nullptr, nullptr);
        std::uint64_t expiries = 0;
        [[maybe_unused]] const auto read = ::read(timer, &expiries, sizeof expiries);
    }
    const double share =
        (bench::processCpuSeconds() - cpuAtStart) / (bench::monotonicSeconds() - start);
    close(timer);
    return share;
}

using Figures = std::map<std::string, double>;

// One case, in this process: its figures go to standard output on a line of their own.
[[noreturn]] void runCase(const std::string& name, double seconds, int argc, char** argv)
{
    bench::useOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    std::unique_ptr<toolkit::Clock> clock;
    bench::TimingClock* timing = nullptr;
    if (name == "spinning") {
        clock = std::make_unique<bench::SpinningClock>();
    } else {
        auto timingClock = std::make_unique<bench::TimingClock>();
        timing = timingClock.get();
        clock = std::move(timingClock);
    }
    constexpr int kEighth = 8;
    if (name == "eighth") {
        clock->setSlowdown(kEighth);
    }
    const bool paused = name == "paused";
    toolkit::Program program(*clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
    }

    toolkit::Screen::Window& window = fight.screen.window();
    bench::KeyFeed feed(window.windowHandle());
    std::vector<double> keyReadMs;
    keyReadMs.reserve(1 << 16);
    feed.setOnDeliver([&keyReadMs](const bench::KeyFeed::Key& key, double readAt) {
        keyReadMs.push_back((readAt - key.sentAt) * 1000.0);
    });
    bench::RepaintCounter repaints(&window);
    KeyStorm storm(feed);
    std::unique_ptr<bench::SleepWitness> witness;
    long matches = 0;
    QTimer restarter;
    QObject::connect(&restarter, &QTimer::timeout, [&] {
        if (!fight.matchRunningFlag.isEnabled()) {
            fight.restartMatch();  // Restart
            fight.startMatch();    // START
            ++matches;
        }
    });

    struct Start {
        double wall = 0;
        double cpu = 0;
        long sleeps = 0;
        long repaints = 0;
        toolkit::EventPump::Counts counts;
    } start;
    const auto finish = [&] {
        const double wall = bench::monotonicSeconds() - start.wall;
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        const double helpersCpu = storm.cpuSeconds() + witness->cpuSeconds();
        const double cpu = bench::processCpuSeconds() - start.cpu - helpersCpu;
        witness->finish();
        const toolkit::EventPump::Counts& counts = program.pump().counts();
        const bench::Summary late =
            bench::summarise(timing != nullptr ? timing->lateMs() : std::vector<double>{});
        const bench::Summary keyRead = bench::summarise(keyReadMs);
        const bench::Summary os = bench::summarise(witness->lateMs());
        std::printf(
            "figures %s wall=%.3f cpu=%.4f wakes=%ld ticks=%ld inputs=%ld late_p50=%.4f "
            "late_p99=%.4f late_max=%.4f keys=%zu key_p50=%.4f key_p99=%.4f key_max=%.4f "
            "repaints=%ld sleeps=%ld matches=%ld rss=%.2f os_p50=%.4f os_p99=%.4f os_max=%.4f\n",
            name.c_str(), wall, cpu, counts.wakes - start.counts.wakes,
            counts.ticks - start.counts.ticks, counts.inputs - start.counts.inputs, late.median,
            late.p99, late.max, keyRead.count, keyRead.median, keyRead.p99, keyRead.max,
            repaints.count() - start.repaints, usage.ru_nvcsw - start.sleeps, matches,
            bench::peakResidentMegabytes(), os.median, os.p99, os.max);
        std::fflush(stdout);
        // Straight out, as the game itself ends: the passes under way must not resume.
        std::_Exit(EXIT_SUCCESS);
    };

    QTimer::singleShot(0, [&] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        start.sleeps = usage.ru_nvcsw;
        start.repaints = repaints.count();
        start.wall = bench::monotonicSeconds();
        start.cpu = bench::processCpuSeconds();
        start.counts = program.pump().counts();
        witness = std::make_unique<bench::SleepWitness>();
        if (timing != nullptr) {
            timing->setRecording(true);
        }
        fight.startMatch();  // START
        ++matches;
        if (paused) {
            clock->pause();
        } else {
            storm.start();
            restarter.start(200);
        }
        QTimer::singleShot(static_cast<int>(seconds * 1000.0), finish);
    });
    program.run();
    std::_Exit(EXIT_FAILURE);
}

// Runs one case in a child process and reads its figures back.
bool runChild(const char* self, const std::string& name, double seconds, Figures& figures)
{
    std::ostringstream command;
    command << '"' << self << "\" --case " << name << ' ' << seconds;
    FILE* child = popen(command.str().c_str(), "r");
    if (child == nullptr) {
        return false;
    }
    std::array<char, 4096> line{};
    bool found = false;
    while (std::fgets(line.data(), static_cast<int>(line.size()), child) != nullptr) {
        std::istringstream words(line.data());
        std::string word;
        words >> word;
        if (word != "figures") {
            std::fputs(line.data(), stdout);
            continue;
        }
        words >> word;  // the case's name
        while (words >> word) {
            const auto equals = word.find('=');
            figures[word.substr(0, equals)] = std::stod(word.substr(equals + 1));
        }
        found = true;
    }
    return pclose(child) == 0 && found;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--case") == 0) {
        runCase(argv[2], std::atof(argv[3]), argc, argv);
    }
    double seconds = 30.0;
    if (argc > 1) {
        seconds = std::atof(argv[1]);
        if (!(seconds > 0)) {
            std::fprintf(stderr, "usage: %s [seconds per case, default 30]\n", argv[0]);
            return 2;
        }
    }
    std::printf(
        "match under a key storm: %.1f s per case, held keys auto-repeating every %.0f ms, "
        "platform offscreen, timer slack %d us\n\n",
        seconds, kRepeatSeconds * 1000.0, prctl(PR_GET_TIMERSLACK) / 1000);
    std::printf("%-9s %8s %7s %7s %7s %8s %7s %7s %7s %7s %7s %7s %6s %6s\n", "case", "cpu/wall",
                "wakes", "ticks", "inputs", "cpu per", "wake", "wake", "wake", "key", "key",
                "paints", "match", "RSS");
    std::printf("%-9s %8s %7s %7s %7s %8s %7s %7s %7s %7s %7s %7s %6s %6s\n", "", "of 1 core", "/s",
                "/s", "/s", "wake us", "late p50", "p99 ms", "max ms", "p50 ms", "p99 ms", "/s",
                "es", "MB");
    std::fflush(stdout);

    const std::vector<const char*> cases{"sleeping", "eighth", "paused", "spinning"};
    std::map<std::string, Figures> results;
    for (const char* name : cases) {
        Figures f;
        if (!runChild(argv[0], name, seconds, f)) {
            std::fprintf(stderr, "the %s case failed\n", name);
            return 1;
        }
        const double wall = f["wall"];
        // Once the wakes are as few as the rules and the input allow, what each costs is the
        // figure left to bring down.
        const double cpuPerWakeUs = f["wakes"] > 0 ? f["cpu"] / f["wakes"] * 1e6 : 0.0;
        std::printf(
            "%-9s %7.2f%% %7.1f %7.1f %7.1f %8.1f %7.3f %7.3f %7.3f %7.3f %7.3f %7.1f %6.0f "
            "%6.1f\n",
            name, f["cpu"] / wall * 100.0, f["wakes"] / wall, f["ticks"] / wall, f["inputs"] / wall,
            cpuPerWakeUs, f["late_p50"], f["late_p99"], f["late_max"], f["key_p50"], f["key_p99"],
            f["repaints"] / wall, f["matches"], f["rss"]);
        std::fflush(stdout);
        results[name] = f;
    }
    std::printf("\nplain sleeper alongside (os sleep to 100 ms marks, no event loop):\n");
    for (const char* name : cases) {
        Figures& f = results[name];
        std::printf("  during %-9s late p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", name, f["os_p50"],
                    f["os_p99"], f["os_max"]);
    }
    Figures& sleeping = results["sleeping"];
    const auto share = [](Figures& f) { return f["cpu"] / f["wall"]; };
    std::printf(
        "\nCPU spinning / sleeping: %.0fx; at 1/8 / full speed: %.2f; paused / full "
        "speed: %.3f\n",
        share(results["spinning"]) / share(sleeping), share(results["eighth"]) / share(sleeping),
        share(results["paused"]) / share(sleeping));
    std::printf("wake lateness p99, sleeping less the plain sleeper's: %.3f ms\n",
                sleeping["late_p99"] - sleeping["os_p99"]);
    const double wakesPerSecond = sleeping["wakes"] / sleeping["wall"];
    const std::optional<double> waking = shareOfWakingOnly(wakesPerSecond, seconds);
    if (!waking) {
        std::perror("a timer for the loop that only wakes");
        return 1;
    }
    const double wakingOnly = *waking;
    std::printf(
        "a loop that only wakes, %.1f times a second (the sleeping case's wakes): %.2f%% of one "
        "core, %.1f us a wake; sleeping / that loop: %.2fx, %.1f us a wake beyond it\n",
        wakesPerSecond, wakingOnly * 100.0, wakingOnly / wakesPerSecond * 1e6,
        share(sleeping) / wakingOnly, (share(sleeping) - wakingOnly) / wakesPerSecond * 1e6);
    return 0;
}
