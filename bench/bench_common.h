#pragma once

// What the match, latency, start-up and simulation benchmarks share: clock readings, summaries
// of samples, the busy-loop clock that serves as a baseline, a sleeper that shows how late this
// machine wakes anyone, and a quiet offscreen window system.

#include "toolkit/clock.h"
#include "toolkit/window_system.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace bench {

inline double secondsOf(clockid_t id)
{
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The same clock as the game's MonotonicClock reads, from an arbitrary start.
inline double monotonicSeconds() { return secondsOf(CLOCK_MONOTONIC); }

// A time on the game's clock, or a length of time, in seconds, for the figures.
inline double inSeconds(toolkit::Nanoseconds time)
{
    return std::chrono::duration<double>(time).count();
}
inline toolkit::Nanoseconds fromSeconds(double seconds)
{
    return std::chrono::duration_cast<toolkit::Nanoseconds>(std::chrono::duration<double>(seconds));
}

inline double processCpuSeconds() { return secondsOf(CLOCK_PROCESS_CPUTIME_ID); }

// CPU seconds that another thread of this process has used so far.
inline double threadCpuSeconds(std::thread& thread)
{
    clockid_t id{};
    if (pthread_getcpuclockid(thread.native_handle(), &id) != 0) {
        return 0;
    }
    return secondsOf(id);
}

// The highest resident set size the process has had, in megabytes.
inline double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The value below which `fraction` of the sorted values lie (nearest rank).
inline double percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty()) {
        return 0;
    }
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

struct Summary {
    std::size_t count = 0;
    double median = 0;
    double p99 = 0;
    double max = 0;
};

inline Summary summarise(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {values.size(), percentile(values, 0.5), percentile(values, 0.99), values.back()};
}

// The game's clock on the monotonic wall, except that the pump never sleeps on it: waiting for
// the wall, it polls for events until the wall gets there. A frame wait on it is a busy loop,
// the baseline for the sleeping one.
class SpinningClock final : public toolkit::Clock {
public:
    SpinningClock() : Clock(std::chrono::milliseconds(1)) {}
    [[nodiscard]] toolkit::Nanoseconds wallNow() const override { return monotonic_.wallNow(); }
    [[nodiscard]] bool isVirtual() const override { return false; }
    // Polls for events until the wall gets there, or until one has come.
    bool waitForWall(toolkit::Nanoseconds wallTime) override
    {
        while (wallNow() < wallTime
               && !QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {}
        return true;
    }

private:
    toolkit::MonotonicClock monotonic_;
};

// The game's own clock on the monotonic wall, noting how late each sleep for the wall wakes
// once recording: a frame wait's end, a tick, a wall timer. It sleeps as the game's does.
class TimingClock final : public toolkit::Clock {
public:
    TimingClock() : Clock(std::chrono::milliseconds(1)) {}
    [[nodiscard]] toolkit::Nanoseconds wallNow() const override { return monotonic_.wallNow(); }
    [[nodiscard]] bool isVirtual() const override { return false; }
    bool waitForWall(toolkit::Nanoseconds wallTime) override
    {
        monotonic_.waitForWall(wallTime);
        const toolkit::Nanoseconds woke = wallNow();
        if (recording_ && wallTime != toolkit::Nanoseconds::max() && woke >= wallTime) {
            lateMs_.push_back(std::chrono::duration<double, std::milli>(woke - wallTime).count());
        }
        return true;
    }
    void setRecording(bool on) { recording_ = on; }
    // How late each wake came that the wall's time ended, in milliseconds.
    [[nodiscard]] const std::vector<double>& lateMs() const { return lateMs_; }

private:
    toolkit::MonotonicClock monotonic_;  // only its wall: the pace is this clock's own
    bool recording_ = false;
    std::vector<double> lateMs_;
};

// Sleeps to every 100 ms mark on the monotonic clock with nothing else to do, and notes how
// late it wakes: what this machine's scheduler gives any sleeper at the moment, to tell the
// game's own lateness from the machine's.
class SleepWitness {
public:
    SleepWitness()
        : thread_([this] {
              constexpr double kPeriod = 0.1;
              double mark = monotonicSeconds() + 0.037;
              while (!stop_.load()) {
                  mark += kPeriod;
                  timespec until{};
                  until.tv_sec = static_cast<time_t>(mark);
                  until.tv_nsec =
                      static_cast<long>((mark - static_cast<double>(until.tv_sec)) * 1e9);
                  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {}
                  const double late = monotonicSeconds() - mark;
                  if (!stop_.load()) {
                      lateMs_.push_back(late * 1000.0);
                  }
                  mark = std::max(mark, monotonicSeconds() - kPeriod);
              }
          })
    {
    }
    ~SleepWitness() { finish(); }
    SleepWitness(const SleepWitness&) = delete;
    SleepWitness& operator=(const SleepWitness&) = delete;

    // The CPU the witness has used: to be taken off the process's figure.
    [[nodiscard]] double cpuSeconds() { return threadCpuSeconds(thread_); }
    void finish()
    {
        stop_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // Only once finished.
    [[nodiscard]] const std::vector<double>& lateMs() const { return lateMs_; }

private:
    std::atomic<bool> stop_{false};
    std::vector<double> lateMs_;
    std::thread thread_;
};

// Before the window system starts: the offscreen platform unless the run asks for another.
inline void useOffscreenPlatform() { toolkit::WindowSystem::useQuietOffscreenPlatform(); }

// Counts the window's repaints: each is one update request, however many controls it redraws.
class RepaintCounter final : public QObject {
public:
    explicit RepaintCounter(QWidget* window) { window->installEventFilter(this); }
    [[nodiscard]] long count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++count_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    long count_ = 0;
};

}  // namespace bench
