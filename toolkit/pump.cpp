#include "toolkit/pump.h"

#include "toolkit/clock.h"
#include "toolkit/timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

namespace toolkit {

// A single-shot precise window-system timer that ends a blocking wait for events.
class EventPump::Waker {
public:
    Waker()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
    }
    // Wakes once `seconds` have passed, never earlier: up to a millisecond late.
    void wakeIn(double seconds) { wakeInMilliseconds(std::ceil(std::max(0.0, seconds) * 1000.0)); }
    // Wakes within the last millisecond before `seconds` have passed, never later.
    void wakeWithin(double seconds)
    {
        wakeInMilliseconds(std::floor(std::max(0.0, seconds) * 1000.0));
    }
    void wakeInMilliseconds(double milliseconds)
    {
        constexpr double kOneDay = 86'400'000;
        timer_.start(static_cast<int>(std::min(milliseconds, kOneDay)));
    }
    void cancel() { timer_.stop(); }
    QTimer& timer() { return timer_; }

private:
    QTimer timer_;
};

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
// Due times are sums of seconds in floating point: a tick due "now" may be a rounding error
// later than the clock says.
constexpr double kSameInstant = 1e-9;
}  // namespace

EventPump::EventPump(Clock& clock) : clock_(clock) {}

EventPump::~EventPump() = default;

double EventPump::now() const { return clock_.seconds(); }

void EventPump::enlist(Timer* timer) { timers_.push_back(timer); }

void EventPump::discharge(Timer* timer) { std::erase(timers_, timer); }

void EventPump::pump(double wakeBy)
{
    deepest_ = std::max(deepest_, ++depth_);
    bool handled = false;
    if (!clock_.letsPumpSleep() && idle_ && wakeBy == idleWakeBy_ && depth_ == idleDepth_) {
        clock_.skipTowards(std::min({wakeBy, earliestDueTick(), nextScriptedInput()}));
    }
    clock_.step();
    const bool ranInputs = runScriptedInputs();
    if (clock_.letsPumpSleep()) {
        sleepUntilSomethingHappens(wakeBy);
    } else {
        handled = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    }
    const bool ticked = deliverDueTicks();
    idle_ = !ranInputs && !handled && !ticked;
    idleWakeBy_ = wakeBy;
    idleDepth_ = depth_;
    --depth_;
}

void EventPump::runUntil(double until)
{
    while (now() < until) {
        pump(until);
    }
}

void EventPump::at(double when, std::function<void()> input)
{
    scripted_.emplace(when, std::move(input));
    idle_ = false;
}

double EventPump::nextScriptedInput() const
{
    if (scripted_.empty()) {
        return kNever;
    }
    return scripted_.begin()->first;
}

bool EventPump::runScriptedInputs()
{
    bool ran = false;
    const double time = now();
    // Earliest first, and in the order they were scheduled at the same time. An input may
    // schedule further inputs, or pump and so run later ones itself.
    while (!scripted_.empty() && scripted_.begin()->first <= time) {
        auto input = std::move(scripted_.begin()->second);
        scripted_.erase(scripted_.begin());
        ran = true;
        input();
    }
    return ran;
}

void EventPump::sleepUntilSomethingHappens(double wakeBy)
{
    const auto depth = static_cast<std::size_t>(depth_);
    while (wakers_.size() < depth) {
        wakers_.push_back(std::make_unique<Waker>());
    }
    Waker& waker = *wakers_[depth - 1];
    // The window system's timers count whole milliseconds. Sleep in its event loop, where
    // input wakes the pump, until within a millisecond of the wake time; the pump after that
    // sleeps the last fraction on the clock alone, then takes whatever events came meanwhile.
    const double wakeAt = std::min(wakeBy, earliestDueTick());
    const double remaining = wakeAt - now();
    if (remaining >= 0.001) {
        waker.wakeWithin(remaining);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        waker.cancel();
    } else {
        if (remaining > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

double EventPump::earliestDueTick() const
{
    double earliest = kNever;
    for (const Timer* timer : timers_) {
        if (timer->enabled_) {
            earliest = std::min(earliest, timer->due_);
        }
    }
    return earliest;
}

bool EventPump::deliverDueTicks()
{
    const double time = now();
    struct Due {
        Timer* timer;
        double due;
    };
    std::vector<Due> due;
    for (Timer* timer : timers_) {
        if (timer->enabled_ && timer->due_ <= time + kSameInstant) {
            due.push_back({timer, timer->due_});
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.due < b.due; });
    for (const Due& tick : due) {
        // A handler run before this one may have disarmed, re-armed or ticked this timer in
        // a pump of its own, or destroyed it with its screen: then this tick is gone.
        const bool stillPending =
            std::find(timers_.begin(), timers_.end(), tick.timer) != timers_.end()
            && tick.timer->enabled_ && tick.timer->due_ == tick.due;
        if (stillPending) {
            tick.timer->due_ = now() + tick.timer->intervalMilliseconds_ / 1000.0;
            tick.timer->onTick_();
        }
    }
    timersChanged();
    return !due.empty();
}

void EventPump::deliverTicksFromEventLoop()
{
    eventLoopWaker_ = std::make_unique<Waker>();
    QObject::connect(&eventLoopWaker_->timer(), &QTimer::timeout, [this] {
        ++depth_;
        deliverDueTicks();
        --depth_;
    });
    timersChanged();
}

void EventPump::timersChanged()
{
    idle_ = false;
    if (eventLoopWaker_ == nullptr) {
        return;
    }
    const double earliest = earliestDueTick();
    if (earliest == kNever) {
        eventLoopWaker_->cancel();
    } else {
        eventLoopWaker_->wakeIn(earliest - now());
    }
}

}  // namespace toolkit
