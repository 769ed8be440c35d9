#include "toolkit/pump.h"

#include "toolkit/timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace toolkit {

using std::chrono::milliseconds;

// A single-shot precise window-system timer that ends a blocking wait for events.
class EventPump::Waker {
public:
    Waker()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
    }
    // Wakes once `length` has passed, never earlier: up to a millisecond late.
    void wakeIn(Nanoseconds length) { start(std::chrono::ceil<milliseconds>(length)); }
    // Wakes within the last millisecond before `length` has passed, never later.
    void wakeWithin(Nanoseconds length) { start(std::chrono::floor<milliseconds>(length)); }
    void cancel() { timer_.stop(); }
    QTimer& timer() { return timer_; }

private:
    void start(milliseconds length)
    {
        constexpr milliseconds kOneDay = std::chrono::hours(24);
        timer_.start(std::clamp(length, milliseconds(0), kOneDay));
    }

    QTimer timer_;
};

namespace {
constexpr Nanoseconds kNever = Nanoseconds::max();
}  // namespace

EventPump::EventPump(Clock& clock, int nestingLimit) : clock_(clock), nestingLimit_(nestingLimit) {}

EventPump::~EventPump() = default;

void EventPump::enlist(Timer* timer) { timers_.push_back(timer); }

void EventPump::discharge(Timer* timer) { std::erase(timers_, timer); }

void EventPump::pump(Nanoseconds wakeBy)
{
    deepest_ = std::max(deepest_, ++depth_);
    bool handled = false;
    if (!clock_.letsPumpSleep() && idle_ && wakeBy == idleWakeBy_ && depth_ == idleDepth_) {
        clock_.skipTowards(std::min({wakeBy, earliestDeliverableTick(), nextScriptedInput()}));
    }
    clock_.step();
    const bool ranInputs = runScriptedInputs();
    if (clock_.letsPumpSleep()) {
        sleepUntilSomethingHappens(wakeBy);
    } else {
        handled = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    }
    const bool ticked = mayDeliverTicks() && deliverDueTicks();
    idle_ = !ranInputs && !handled && !ticked;
    idleWakeBy_ = wakeBy;
    idleDepth_ = depth_;
    --depth_;
}

void EventPump::runUntil(Nanoseconds until)
{
    while (now() < until) {
        pump(until);
    }
}

void EventPump::at(Nanoseconds when, std::function<void()> input)
{
    scripted_.emplace(when, std::move(input));
    idle_ = false;
}

Nanoseconds EventPump::nextScriptedInput() const
{
    return scripted_.empty() ? kNever : scripted_.begin()->first;
}

bool EventPump::runScriptedInputs()
{
    bool ran = false;
    const Nanoseconds time = now();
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

void EventPump::sleepUntilSomethingHappens(Nanoseconds wakeBy)
{
    const auto depth = static_cast<std::size_t>(depth_);
    while (wakers_.size() < depth) {
        wakers_.push_back(std::make_unique<Waker>());
    }
    Waker& waker = *wakers_[depth - 1];
    // The window system's timers count whole milliseconds. Sleep in its event loop, where
    // input wakes the pump, until within a millisecond of the wake time; the pump after that
    // sleeps the last fraction on the clock alone, then takes whatever events came meanwhile.
    const Nanoseconds remaining = std::min(wakeBy, earliestDeliverableTick()) - now();
    if (remaining >= milliseconds(1)) {
        waker.wakeWithin(remaining);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        waker.cancel();
    } else {
        if (remaining > Nanoseconds(0)) {
            std::this_thread::sleep_for(remaining);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

Nanoseconds EventPump::earliestDueTick() const
{
    Nanoseconds earliest = kNever;
    for (const Timer* timer : timers_) {
        if (timer->enabled_) {
            earliest = std::min(earliest, timer->due_);
        }
    }
    return earliest;
}

// A pump at the nesting limit holds its ticks back: nothing is due as far as it is concerned.
Nanoseconds EventPump::earliestDeliverableTick() const
{
    return mayDeliverTicks() ? earliestDueTick() : kNever;
}

bool EventPump::deliverDueTicks()
{
    const Nanoseconds time = now();
    struct Due {
        Timer* timer;
        Nanoseconds due;
    };
    std::vector<Due> due;
    for (Timer* timer : timers_) {
        if (timer->enabled_ && timer->due_ <= time) {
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
            tick.timer->due_ = now() + tick.timer->interval_;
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
    const Nanoseconds earliest = earliestDueTick();
    if (earliest == kNever) {
        eventLoopWaker_->cancel();
    } else {
        eventLoopWaker_->wakeIn(earliest - now());
    }
}

}  // namespace toolkit
