#include "toolkit/pump.h"

#include "toolkit/timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace toolkit {

using std::chrono::milliseconds;

namespace {

constexpr Nanoseconds kNever = Nanoseconds::max();

// What the player does to the game: keys, clicks, menu commands, closing a window. Repaints,
// moves and the pointer passing over change nothing the rules see.
bool isPlayerInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

// A single-shot precise window-system timer that ends a blocking wait for events.
class EventPump::Waker {
public:
    Waker()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
    }
    // Wakes within the last millisecond before `length` has passed, never later.
    void wakeWithin(Nanoseconds length)
    {
        constexpr milliseconds kOneDay = std::chrono::hours(24);
        timer_.start(
            std::clamp(std::chrono::floor<milliseconds>(length), milliseconds(0), kOneDay));
    }
    void cancel() { timer_.stop(); }

private:
    QTimer timer_;
};

// Sees every event the application delivers before its receiver does, so that player input
// opens the millisecond it is handled in before anything handles it.
class EventPump::InputWatcher final : public QObject {
public:
    explicit InputWatcher(EventPump& pump) : pump_(pump)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputWatcher(const InputWatcher&) = delete;
    InputWatcher& operator=(const InputWatcher&) = delete;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (isPlayerInput(event->type())) {
            pump_.playerInputArrives();
        }
        return false;
    }

private:
    EventPump& pump_;
};

EventPump::EventPump(Clock& clock, int nestingLimit)
    : clock_(clock),
      nestingLimit_(nestingLimit),
      inputWatcher_(std::make_unique<InputWatcher>(*this))
{
}

EventPump::~EventPump() = default;

Nanoseconds EventPump::timeOf(TimeBase base) const
{
    return base == TimeBase::Game ? now() : clock_.wallNow();
}

void EventPump::enlist(Timer* timer) { timers_.push_back(timer); }

void EventPump::discharge(Timer* timer) { std::erase(timers_, timer); }

void EventPump::pump(Nanoseconds wakeBy)
{
    deepest_ = std::max(deepest_, ++depth_);
    const int playerInputsBefore = playerInputs_;
    openMillisecond(nextMillisecond(wakeBy));
    const bool ranInputs = runScriptedInputs();
    handleWindowSystemEvents();
    waitForTheClockToAllow(now());
    const bool ticked = mayDeliverTicks() && deliverDueTicks();
    idle_ = !ranInputs && playerInputs_ == playerInputsBefore && !ticked;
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

void EventPump::runForever()
{
    while (true) {
        pump(kNever);
    }
}

// The next millisecond; but a pump that goes on with a wait in which the last pump found
// nothing to do passes over the milliseconds in which nothing can happen.
Nanoseconds EventPump::nextMillisecond(Nanoseconds wakeBy) const
{
    const Nanoseconds quantum = clock_.quantum();
    const Nanoseconds next = now() + quantum;
    if (!idle_ || wakeBy != idleWakeBy_ || depth_ != idleDepth_) {
        return next;
    }
    const Nanoseconds due = std::min({wakeBy, earliestDeliverableTick(), nextScriptedInput()});
    if (due <= next || due == kNever) {
        return std::max(next, due);
    }
    return now() + (due - now() + quantum - Nanoseconds(1)) / quantum * quantum;
}

void EventPump::openMillisecond(Nanoseconds next)
{
    opening_ = next;
    if (deliverDueWallTicks()) {
        handleWindowSystemEvents();
    }
    while (opening_ && clock_.allowed() < next) {
        waitForTheWallOnce(next);
    }
    if (opening_) {
        clock_.moveTo(next);
        opening_.reset();
    }
}

// Input opens the millisecond the wall has come to, though never the one the clock is at (its
// ticks have been delivered) nor one after the millisecond the pump was waiting for.
void EventPump::playerInputArrives()
{
    ++playerInputs_;
    if (!opening_) {
        return;
    }
    const Nanoseconds quantum = clock_.quantum();
    const Nanoseconds come = (clock_.allowed() - now()) / quantum * quantum;
    clock_.moveTo(std::min(*opening_, now() + std::max(quantum, come)));
    opening_.reset();
}

void EventPump::waitForTheClockToAllow(Nanoseconds gameTime)
{
    while (clock_.allowed() < gameTime) {
        waitForTheWallOnce(gameTime);
    }
}

// Waits until the pace allows `gameTime` or a wall timer falls due, whichever comes first, then
// delivers the wall's due ticks. Sleeping on a real wall, the window system's events are handled
// meanwhile.
void EventPump::waitForTheWallOnce(Nanoseconds gameTime)
{
    const Nanoseconds wakeAt =
        std::min(clock_.wallTimeAllowing(gameTime).value_or(kNever), earliestDue(TimeBase::Wall));
    if (clock_.movesItsOwnWall()) {
        if (wakeAt == kNever) {
            throw std::logic_error("the game's clock waits for a wall that nothing moves on");
        }
        clock_.passWallTimeUntil(wakeAt);
    } else {
        sleepUntil(wakeAt);
    }
    if (deliverDueWallTicks()) {
        handleWindowSystemEvents();
    }
}

void EventPump::sleepUntil(Nanoseconds wallTime)
{
    const auto depth = static_cast<std::size_t>(depth_);
    while (wakers_.size() < depth) {
        wakers_.push_back(std::make_unique<Waker>());
    }
    Waker& waker = *wakers_[depth - 1];
    // The window system's timers count whole milliseconds. Sleep in its event loop, where input
    // wakes the pump, until within a millisecond of the wake time; the wait after that sleeps the
    // last fraction on the wall alone, then takes whatever events came meanwhile.
    const Nanoseconds remaining = wallTime == kNever ? kNever : wallTime - clock_.wallNow();
    if (remaining >= milliseconds(1)) {
        if (remaining != kNever) {
            waker.wakeWithin(remaining);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        waker.cancel();
    } else {
        if (remaining > Nanoseconds(0)) {
            std::this_thread::sleep_for(remaining);
        }
        handleWindowSystemEvents();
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

void EventPump::handleWindowSystemEvents()
{
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
}

Nanoseconds EventPump::earliestDue(TimeBase base) const
{
    Nanoseconds earliest = kNever;
    for (const Timer* timer : timers_) {
        if (timer->enabled_ && timer->timeBase_ == base) {
            earliest = std::min(earliest, timer->due_);
        }
    }
    return earliest;
}

// A pump at the nesting limit holds its ticks back: nothing is due as far as it is concerned.
Nanoseconds EventPump::earliestDeliverableTick() const
{
    return mayDeliverTicks() ? earliestDue(TimeBase::Game) : kNever;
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
        if (timer->enabled_ && timer->timeBase_ == TimeBase::Game && timer->due_ <= time) {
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

// The wall's timers read devices: their handlers never pump.
bool EventPump::deliverDueWallTicks()
{
    const Nanoseconds wall = clock_.wallNow();
    if (earliestDue(TimeBase::Wall) > wall) {
        return false;
    }
    std::vector<Timer*> due;
    for (Timer* timer : timers_) {
        if (timer->enabled_ && timer->timeBase_ == TimeBase::Wall && timer->due_ <= wall) {
            due.push_back(timer);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Timer* a, const Timer* b) { return a->due_ < b->due_; });
    for (Timer* timer : due) {
        if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end() && timer->enabled_
            && timer->due_ <= wall) {
            timer->due_ = wall + timer->interval_;
            timer->onTick_();
        }
    }
    return true;
}

void EventPump::timersChanged() { idle_ = false; }

}  // namespace toolkit
