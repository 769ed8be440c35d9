#include "toolkit/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace toolkit {

Clock::Clock(Nanoseconds quantum) : quantum_(quantum) {}

void Clock::pause()
{
    if (!paused_ && !isCatchingUp()) {
        pausedAt_ = allowed();
        pausedPast_ = (wallNow() - anchorWall_) % slowdown_;
        paused_ = true;
    }
}

void Clock::resume()
{
    if (paused_ && !isCatchingUp()) {
        anchorGame_ = pausedAt_;
        anchorWall_ = wallNow() - pausedPast_;
        paused_ = false;
    }
}

// The pace is anchored afresh at the last wall nanosecond that maps to a whole game nanosecond,
// so that the change loses nothing.
void Clock::setSlowdown(int slowdown)
{
    if (!paused_) {
        const auto gameSinceAnchor = (wallNow() - anchorWall_) / slowdown_;
        anchorGame_ += gameSinceAnchor;
        anchorWall_ += gameSinceAnchor * slowdown_;
    }
    slowdown_ = slowdown;
}

void Clock::stepBy(Nanoseconds length)
{
    if (paused_ && !isCatchingUp()) {
        pausedAt_ += length;
    }
}

// Paused where it catches up to, so that the pace allows every millisecond up to there at once
// and none after; the wall it resumes from is the wall of that moment.
void Clock::catchUpTo(Nanoseconds gameTime)
{
    paused_ = true;
    pausedAt_ = gameTime;
    pausedPast_ = Nanoseconds(0);
    catchingUpTo_ = gameTime;
}

Nanoseconds Clock::allowedAt(Nanoseconds wallTime) const
{
    if (paused_) {
        return pausedAt_;
    }
    return anchorGame_ + (wallTime - anchorWall_) / slowdown_;
}

// Unpaused, the pace allows `gameTime` from this wall time on, whether it has come or not.
std::optional<Nanoseconds> Clock::wallTimeAllowing(Nanoseconds gameTime) const
{
    if (paused_) {
        return pausedAt_ >= gameTime ? std::optional(wallNow()) : std::nullopt;
    }
    const Nanoseconds latestOnTheWall = (Nanoseconds::max() - anchorWall_) / slowdown_;
    if (gameTime - anchorGame_ > latestOnTheWall) {
        return std::nullopt;
    }
    return anchorWall_ + (gameTime - anchorGame_) * slowdown_;
}

void Clock::moveTo(Nanoseconds gameTime) { now_ = std::max(now_, gameTime); }

namespace {

constexpr Nanoseconds kNever = Nanoseconds::max();

// Watches a descriptor only so that it ends the event loop's wait: the loop's note that it is
// readable needs no handling, and goes to no signal.
class WakingNotifier final : public QSocketNotifier {
public:
    using QSocketNotifier::QSocketNotifier;

protected:
    bool event(QEvent* event) override
    {
        return event->type() == QEvent::SockAct || QSocketNotifier::event(event);
    }
};

}  // namespace

// Ends a blocking wait for events at a moment of the monotonic clock, to the nanosecond: a
// timer of the kernel's whose descriptor the window system's event loop watches, so that the
// loop wakes once, when it is due, and not a millisecond early to sleep the rest apart. It stays
// set across a wait that something else ended, for the next wait is mostly for the same moment.
//
// Nothing reads the descriptor: it stays readable from the moment the timer is set for until the
// timer is set again, which clears it. So a wait for the moment the timer is already set for
// ends as soon as that moment has come, or at once if it has, and a wait for any other moment,
// or for nothing, sets the timer afresh or disarms it. Until then the loop may see it again,
// which changes nothing.
class MonotonicClock::Waker {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    Waker()
        : descriptor_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
          notifier_(descriptor_, QSocketNotifier::Read)
    {
        if (descriptor_ < 0) {
            throw std::system_error(errno, std::generic_category(), "timerfd_create");
        }
    }
    ~Waker() { close(descriptor_); }
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    // Nothing for never.
    void wakeAt(std::optional<TimePoint> when)
    {
        if (when == setFor_) {
            return;
        }
        itimerspec due{};
        if (when) {
            const auto sinceEpoch = when->time_since_epoch();
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
            due.it_value.tv_sec = static_cast<time_t>(seconds.count());
            due.it_value.tv_nsec = static_cast<long>((sinceEpoch - seconds).count());
        }
        timerfd_settime(descriptor_, TFD_TIMER_ABSTIME, &due, nullptr);
        setFor_ = when;
    }

private:
    int descriptor_;
    WakingNotifier notifier_;
    std::optional<TimePoint> setFor_;  // when the timer is set to expire, if it is
};

MonotonicClock::MonotonicClock()
    : Clock(std::chrono::milliseconds(1)),
      start_(std::chrono::steady_clock::now()),
      waker_(std::make_unique<Waker>())
{
}

MonotonicClock::~MonotonicClock() = default;

Nanoseconds MonotonicClock::wallNow() const
{
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now() - start_);
}

// Sleeps in the window system's event loop, where input wakes the wait, until the wall time; a
// wall time already past ends the wait at once.
bool MonotonicClock::waitForWall(Nanoseconds wallTime)
{
    waker_->wakeAt(
        wallTime == kNever
            ? std::nullopt
            : std::optional(
                start_
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wallTime)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return true;
}

VirtualClock::VirtualClock(Nanoseconds quantum) : Clock(quantum) {}

bool VirtualClock::waitForWall(Nanoseconds wallTime)
{
    if (wallTime == kNever) {
        throw std::logic_error("the game's clock waits for a wall that nothing moves on");
    }
    wall_ = std::max(wall_, wallTime);
    return false;
}

}  // namespace toolkit
