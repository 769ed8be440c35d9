#include "toolkit/pump.h"

#include "toolkit/timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <algorithm>
#include <utility>

namespace toolkit {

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

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isPlayerInput(event->type())) {
            pump_.playerInputArrives(watched->isWindowType());
        }
        return false;
    }

private:
    EventPump& pump_;
};

// Marks a window-system dispatch under way for as long as it lives.
class EventPump::WindowSystemDispatch {
public:
    explicit WindowSystemDispatch(EventPump& pump) : pump_(pump) { ++pump_.dispatching_; }
    ~WindowSystemDispatch() { --pump_.dispatching_; }
    WindowSystemDispatch(const WindowSystemDispatch&) = delete;
    WindowSystemDispatch& operator=(const WindowSystemDispatch&) = delete;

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

std::vector<Timer*>& EventPump::timersKeeping(TimeBase base)
{
    return base == TimeBase::Game ? gameTimers_ : wallTimers_;
}

const std::vector<Timer*>& EventPump::timersKeeping(TimeBase base) const
{
    return base == TimeBase::Game ? gameTimers_ : wallTimers_;
}

void EventPump::enlist(Timer* timer)
{
    timersKeeping(timer->timeBase_).push_back(timer);
    timersChanged();
}

void EventPump::discharge(Timer* timer)
{
    std::erase(timersKeeping(timer->timeBase_), timer);
    timersChanged();
}

void EventPump::timersChanged() { earliestGameDue_.reset(); }

// The outermost pump catches what unwinds a game left; the ones inside it let it pass.
void EventPump::pump(Nanoseconds wakeBy)
{
    if (left_) {
        return;
    }
    if (depth_ > 0) {
        pumpOnce(wakeBy);
        return;
    }
    try {
        pumpOnce(wakeBy);
    } catch (const Leaving&) {
        left_ = true;
        depth_ = 0;
        opening_.reset();
    }
}

void EventPump::pumpOnce(Nanoseconds wakeBy)
{
    deepest_ = std::max(deepest_, ++depth_);
    leaveIfAsked();
    runWorkOnceHandled();
    const bool handledEvents = openMillisecond(nextMillisecond(wakeBy), wakeBy);
    const bool ranInputs = runScriptedInputs();
    leaveIfAsked();
    // In virtual time nobody watches the windows: their events matter only where input may
    // have left some to handle. On a real wall they are handled every millisecond played.
    if (!handledEvents && (ranInputs || !isVirtual())) {
        handleWindowSystemEvents();
    }
    if (somethingHappensAt(now(), wakeBy)) {
        waitForTheClockToAllow(now());
    }
    if (mayDeliverTicks()) {
        deliverDueTicks();
    }
    lastWakeBy_ = wakeBy;
    lastDepth_ = depth_;
    --depth_;
}

void EventPump::leaveIfAsked() const
{
    if (leaving_ && dispatching_ == 0) {
        throw Leaving{};
    }
}

void EventPump::runUntil(Nanoseconds until)
{
    while (!left_ && now() < until) {
        pump(until);
    }
}

void EventPump::runUntilLeft()
{
    while (!left_) {
        pump(kNever);
    }
}

void EventPump::runForever()
{
    while (true) {
        pump(kNever);
    }
}

// The first pump of a wait plays the very next millisecond, so that what the waiting handler
// does after each pump (a walk-keeping frame wait arms the opponent's walk) happens then. The
// pumps after it in the same wait pass over the milliseconds in which nothing can happen.
Nanoseconds EventPump::nextMillisecond(Nanoseconds wakeBy) const
{
    const Nanoseconds quantum = clock_.quantum();
    const Nanoseconds next = now() + quantum;
    if (wakeBy != lastWakeBy_ || depth_ != lastDepth_) {
        return next;
    }
    const Nanoseconds due = std::min({wakeBy, earliestDeliverableTick(), nextScriptedInput()});
    if (due <= next || due == kNever) {
        return std::max(next, due);
    }
    return now() + (due - now() + quantum - Nanoseconds(1)) / quantum * quantum;
}

// Whether anything is due by `time`: a tick, a scripted input, or the end of the pump's wait.
// Only such a millisecond waits for the wall; one in which nothing can happen opens at once, so
// that the wall wakes the game only when something is due.
bool EventPump::somethingHappensAt(Nanoseconds time, Nanoseconds wakeBy) const
{
    return time >= wakeBy || earliestDeliverableTick() <= time || nextScriptedInput() <= time;
}

// Returns whether the window system's events were handled on the way, as a wait for the wall
// handles them.
bool EventPump::openMillisecond(Nanoseconds next, Nanoseconds wakeBy)
{
    opening_ = next;
    WallReading wall = readTheWall();
    bool handledEvents = wall.handledEvents;
    // A paused clock opens nothing by itself: only input or a step moves it.
    if (clock_.isPaused() || somethingHappensAt(next, wakeBy)) {
        while (opening_ && clock_.allowedAt(wall.time) < next) {
            wall = waitForTheWallOnce(next);
            handledEvents = handledEvents || wall.handledEvents;
        }
    }
    if (opening_) {
        clock_.moveTo(next);
        opening_.reset();
    }
    return handledEvents;
}

// Input opens the millisecond the wall has come to, though never the one the clock is at (its
// ticks have been delivered) nor one after the millisecond the pump was waiting for.
// An input reaches a window first, then the widget the window hands it to: counted once.
void EventPump::playerInputArrives(bool atItsWindow)
{
    if (atItsWindow) {
        ++counts_.inputs;
    }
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
    Nanoseconds wall = clock_.wallNow();
    while (clock_.allowedAt(wall) < gameTime) {
        wall = waitForTheWallOnce(gameTime).time;
    }
}

// Waits until the pace allows `gameTime` or a wall timer falls due, whichever comes first (on a
// real wall, handling the window system's events meanwhile), then reads the wall.
EventPump::WallReading EventPump::waitForTheWallOnce(Nanoseconds gameTime)
{
    const Nanoseconds wallTime =
        std::min(clock_.wallTimeAllowing(gameTime).value_or(kNever), earliestDue(TimeBase::Wall));
    bool handledEvents = false;
    {
        const WindowSystemDispatch dispatch(*this);
        handledEvents = clock_.waitForWall(wallTime);
    }
    ++counts_.wakes;
    WallReading wall = readTheWall();
    wall.handledEvents = wall.handledEvents || handledEvents;
    leaveIfAsked();
    return wall;
}

// The wall is read once a wake, and again only after its due ticks and the window system's
// events that follow them have run: the wake's decisions are all taken on one reading.
EventPump::WallReading EventPump::readTheWall()
{
    const Nanoseconds wall = clock_.wallNow();
    if (!deliverDueWallTicks(wall)) {
        return {wall, false};
    }
    handleWindowSystemEvents();
    return {clock_.wallNow(), true};
}

void EventPump::onceHandled(std::function<void()> work)
{
    workOnceHandled_.emplace_back(std::max(depth_, 1), std::move(work));
}

// A pump starting at a depth has seen every earlier pump at that depth return, and with it
// whatever that pump was running.
void EventPump::runWorkOnceHandled()
{
    if (workOnceHandled_.empty() || dispatching_ > 0) {
        return;
    }
    std::vector<std::function<void()>> ready;
    std::erase_if(workOnceHandled_, [this, &ready](auto& work) {
        if (work.first < depth_) {
            return false;
        }
        ready.push_back(std::move(work.second));
        return true;
    });
    for (const auto& work : ready) {
        work();
    }
}

void EventPump::at(Nanoseconds when, std::function<void()> input)
{
    scripted_.emplace(when, std::move(input));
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
        leaveIfAsked();
    }
    return ran;
}

void EventPump::handleWindowSystemEvents()
{
    {
        const WindowSystemDispatch dispatch(*this);
        QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    }
    leaveIfAsked();
}

// The game's earliest due tick is asked for several times a pump: it is kept until a timer
// changes.
Nanoseconds EventPump::earliestDue(TimeBase base) const
{
    if (base == TimeBase::Game && earliestGameDue_) {
        return *earliestGameDue_;
    }
    Nanoseconds earliest = kNever;
    for (const Timer* timer : timersKeeping(base)) {
        if (timer->enabled_) {
            earliest = std::min(earliest, timer->due_);
        }
    }
    if (base == TimeBase::Game) {
        earliestGameDue_ = earliest;
    }
    return earliest;
}

// A pump at the nesting limit holds its ticks back: nothing is due as far as it is concerned.
Nanoseconds EventPump::earliestDeliverableTick() const
{
    return mayDeliverTicks() ? earliestDue(TimeBase::Game) : kNever;
}

void EventPump::deliverDueTicks()
{
    const Nanoseconds time = now();
    if (earliestDue(TimeBase::Game) > time) {
        return;
    }
    // Each depth keeps a list of its own from pump to pump: a handler's pumps fill deeper ones.
    while (dueTicks_.size() < static_cast<std::size_t>(depth_)) {
        dueTicks_.emplace_back();
    }
    std::vector<DueTick>& due = dueTicks_[static_cast<std::size_t>(depth_) - 1];
    due.clear();
    for (Timer* timer : gameTimers_) {
        if (timer->enabled_ && timer->due_ <= time) {
            due.push_back({timer, timer->due_});
        }
    }
    // Earliest due first, ties in creation order: an insertion sort, as the list is short and
    // mostly in order already.
    for (std::size_t next = 1; next < due.size(); ++next) {
        for (std::size_t at = next; at > 0 && due[at - 1].due > due[at].due; --at) {
            std::swap(due[at - 1], due[at]);
        }
    }
    for (const DueTick& tick : due) {
        // A handler run before this one may have disarmed, re-armed or ticked this timer in
        // a pump of its own, or destroyed it with its screen: then this tick is gone.
        const bool stillPending =
            std::find(gameTimers_.begin(), gameTimers_.end(), tick.timer) != gameTimers_.end()
            && tick.timer->enabled_ && tick.timer->due_ == tick.due;
        if (stillPending) {
            tick.timer->due_ = now() + tick.timer->interval_;
            timersChanged();
            ++counts_.ticks;
            tick.timer->onTick_();
        }
    }
}

// The wall's timers read devices: their handlers never pump.
bool EventPump::deliverDueWallTicks(Nanoseconds wall)
{
    if (earliestDue(TimeBase::Wall) > wall) {
        return false;
    }
    std::vector<Timer*> due;
    for (Timer* timer : wallTimers_) {
        if (timer->enabled_ && timer->due_ <= wall) {
            due.push_back(timer);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Timer* a, const Timer* b) { return a->due_ < b->due_; });
    for (Timer* timer : due) {
        if (std::find(wallTimers_.begin(), wallTimers_.end(), timer) != wallTimers_.end()
            && timer->enabled_ && timer->due_ <= wall) {
            timer->due_ = wall + timer->interval_;
            timer->onTick_();
        }
    }
    return true;
}

}  // namespace toolkit
