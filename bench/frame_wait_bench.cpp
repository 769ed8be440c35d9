// How much CPU the fight's frame wait burns, and how late it lets each frame start.
//
// Runs frame waits back to back on the real monotonic clock and the real event loop, with the
// timers a match keeps armed (the opponent's 19 ms walk and a 22 ms one) and a window that
// repaints once per frame. Two cases:
//   sleeping  the game's own wait: each pump sleeps until input, a timer tick or the frame's end;
//   spinning  the same wait on a clock that never lets the pump sleep: a busy loop, the baseline.
//
// Alongside the sleeping case, a witness thread sleeps to its own 100 ms marks with a plain
// clock_nanosleep and no event loop: its lateness is what this machine's scheduler gives any
// sleeper at that moment, so it separates the wait's own lateness from the machine's.
//
// Usage: frame_wait_bench [seconds per case, default 5]

#include "bench/bench_common.h"
#include "fight/timers.h"
#include "toolkit/clock.h"
#include "toolkit/pump.h"
#include "toolkit/timer.h"
#include "toolkit/window_system.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kFrameSeconds = 0.1;

// Stands in for the fight screen: a small window whose lantern moves one step each frame.
class Arena final : public QWidget {
public:
    Arena() { resize(320, 200); }
    void nextFrame()
    {
        ++frame_;
        update();
    }
    [[nodiscard]] long paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        ++paints_;
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xc0, 0xc0, 0xc0));
        const int x = static_cast<int>(frame_ % 280);
        painter.fillRect(x, 80, 40, 40, Qt::darkRed);
    }

private:
    long frame_ = 0;
    long paints_ = 0;
};

double secondsOf(clockid_t id)
{
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The value below which `fraction` of the sorted values lie (nearest rank).
double percentile(const std::vector<double>& sorted, double fraction)
{
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

struct Lateness {
    double medianMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
};

Lateness summarise(std::vector<double> lateMs)
{
    if (lateMs.empty()) {
        return {};
    }
    std::sort(lateMs.begin(), lateMs.end());
    return {percentile(lateMs, 0.5), percentile(lateMs, 0.99), lateMs.back()};
}

// Sleeps to every 100 ms mark on the monotonic clock with nothing else to do, and notes how
// late it wakes. Its marks sit 37 ms off the frame waits' so the two rarely wake together.
class SleepWitness {
public:
    SleepWitness()
        : thread_([this] {
              const double cpuStart = secondsOf(CLOCK_THREAD_CPUTIME_ID);
              double mark = secondsOf(CLOCK_MONOTONIC) + 0.037;
              while (!stop_.load()) {
                  mark += kFrameSeconds;
                  timespec until{};
                  until.tv_sec = static_cast<time_t>(mark);
                  until.tv_nsec =
                      static_cast<long>((mark - static_cast<double>(until.tv_sec)) * 1e9);
                  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {}
                  const double late = secondsOf(CLOCK_MONOTONIC) - mark;
                  lateMs_.push_back(late * 1000.0);
                  mark = std::max(mark, secondsOf(CLOCK_MONOTONIC) - kFrameSeconds);
              }
              cpuSeconds_ = secondsOf(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
          })
    {
    }
    ~SleepWitness() { finish(); }
    SleepWitness(const SleepWitness&) = delete;
    SleepWitness& operator=(const SleepWitness&) = delete;

    void finish()
    {
        stop_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // Only once finished.
    [[nodiscard]] const std::vector<double>& lateMs() const { return lateMs_; }
    [[nodiscard]] double cpuSeconds() const { return cpuSeconds_; }

private:
    std::atomic<bool> stop_{false};
    std::vector<double> lateMs_;
    double cpuSeconds_ = 0;
    std::thread thread_;
};

struct Result {
    std::string name;
    long waits = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double ticksPerSecond = 0;
    double paintsPerSecond = 0;
    double wakesPerSecond = 0;  // the pumping thread's voluntary context switches: its sleeps
    Lateness late;
    [[nodiscard]] double cpuPerWall() const { return cpuSeconds / wallSeconds; }
};

Result runCase(const std::string& name, toolkit::Clock& clock, Arena& arena, double seconds,
               Result* witnessed = nullptr)
{
    toolkit::EventPump pump(clock);
    long ticks = 0;
    // The opponent's walk and the other timers of a match do a little bookkeeping per tick.
    toolkit::Timer walk(pump, std::chrono::milliseconds(19), [&ticks] { ++ticks; });
    toolkit::Timer other(pump, std::chrono::milliseconds(22), [&ticks] { ++ticks; });
    walk.setEnabled(true);
    other.setEnabled(true);

    // A few frames to settle the window and the caches before measuring.
    for (int i = 0; i < 3; ++i) {
        fight::frameWait(pump);
        arena.nextFrame();
    }

    std::vector<double> lateMs;
    lateMs.reserve(static_cast<std::size_t>(seconds / kFrameSeconds) + 16);
    ticks = 0;
    std::unique_ptr<SleepWitness> witness;
    if (witnessed != nullptr) {
        witness = std::make_unique<SleepWitness>();
    }
    const long paintsBefore = arena.paints();
    rusage usageBefore{};
    getrusage(RUSAGE_THREAD, &usageBefore);
    const double cpuStart = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    const double wallStart = secondsOf(CLOCK_MONOTONIC);
    while (secondsOf(CLOCK_MONOTONIC) - wallStart < seconds) {
        const double start = bench::inSeconds(clock.now());
        fight::frameWait(pump);
        const double end = bench::inSeconds(clock.now());
        lateMs.push_back((end - start - kFrameSeconds) * 1000.0);
        arena.nextFrame();
    }
    const double wallEnd = secondsOf(CLOCK_MONOTONIC);
    const double cpuEnd = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    rusage usageAfter{};
    getrusage(RUSAGE_THREAD, &usageAfter);
    double witnessCpuSeconds = 0;
    if (witness != nullptr) {
        witness->finish();
        witnessCpuSeconds = witness->cpuSeconds();
        witnessed->name = "os sleep";
        witnessed->waits = static_cast<long>(witness->lateMs().size());
        witnessed->wallSeconds = wallEnd - wallStart;
        witnessed->cpuSeconds = witnessCpuSeconds;
        witnessed->late = summarise(witness->lateMs());
    }

    Result result;
    result.name = name;
    result.waits = static_cast<long>(lateMs.size());
    result.wallSeconds = wallEnd - wallStart;
    result.cpuSeconds = cpuEnd - cpuStart - witnessCpuSeconds;
    result.ticksPerSecond = static_cast<double>(ticks) / result.wallSeconds;
    result.paintsPerSecond =
        static_cast<double>(arena.paints() - paintsBefore) / result.wallSeconds;
    result.wakesPerSecond =
        static_cast<double>(usageAfter.ru_nvcsw - usageBefore.ru_nvcsw) / result.wallSeconds;
    result.late = summarise(std::move(lateMs));
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 5.0;
    if (argc > 1) {
        seconds = std::atof(argv[1]);
        if (!(seconds > 0)) {
            std::fprintf(stderr, "usage: %s [seconds per case, default 5]\n", argv[0]);
            return 2;
        }
    }
    bench::useOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);

    Arena arena;
    arena.show();
    QApplication::processEvents();

    std::printf(
        "frame wait: %.1f s per case, frame %.0f ms, timers 19 ms + 22 ms, "
        "platform %s, timer slack %d us\n\n",
        seconds, kFrameSeconds * 1000.0, qPrintable(QApplication::platformName()),
        prctl(PR_GET_TIMERSLACK) / 1000);
    std::printf("%-9s %6s %9s %8s %8s %8s %8s %8s %8s\n", "case", "waits", "cpu/wall", "late p50",
                "late p99", "late max", "ticks/s", "paints/s", "sleeps/s");
    std::printf("%-9s %6s %9s %8s %8s %8s\n", "", "", "of 1 core", "ms", "ms", "ms");
    std::fflush(stdout);
    const auto print = [](const Result& r, bool pumped) {
        std::printf("%-9s %6ld %8.2f%% %8.3f %8.3f %8.3f", r.name.c_str(), r.waits,
                    r.cpuPerWall() * 100.0, r.late.medianMs, r.late.p99Ms, r.late.maxMs);
        if (pumped) {
            std::printf(" %8.1f %8.1f %8.1f", r.ticksPerSecond, r.paintsPerSecond,
                        r.wakesPerSecond);
        }
        std::printf("\n");
        std::fflush(stdout);
    };

    toolkit::MonotonicClock monotonic;
    Result witnessed;
    const Result sleeping = runCase("sleeping", monotonic, arena, seconds, &witnessed);
    print(sleeping, true);
    bench::SpinningClock spinningClock;
    const Result spinning = runCase("spinning", spinningClock, arena, seconds);
    print(spinning, true);
    print(witnessed, false);

    std::printf("\nCPU spinning / sleeping: %.0fx\n",
                spinning.cpuPerWall() / sleeping.cpuPerWall());
    std::printf(
        "os sleep: plain clock_nanosleep to 100 ms marks on another thread during the "
        "sleeping case\n");
    return 0;
}
