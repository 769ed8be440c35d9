#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace toolkit {

class Clock;
class Timer;

// The event pump: runs the window system's pending events (input, clicks, repaints), then
// delivers one tick to every due timer, earliest due first, ties in creation order. Ticks
// that fell due while nobody pumped are delivered once (they coalesce).
class EventPump {
public:
    explicit EventPump(Clock& clock);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    [[nodiscard]] double now() const;
    [[nodiscard]] Clock& clock() const { return clock_; }

    // One pump. On a clock that lets it sleep, it first blocks until input arrives, a timer
    // falls due or `wakeBy` (seconds on the clock) is reached, whichever comes first.
    void pump(double wakeBy);
    // Pumps until the clock reaches `until`: the top level of a run in virtual time.
    void runUntil(double until);
    void runFor(double seconds) { runUntil(now() + seconds); }

    // Runs `input` at the first pump at or after `when`, before the window system's events:
    // how tests deliver key presses and clicks at virtual times.
    void at(double when, std::function<void()> input);

    // Between handlers, when no pump runs, the window system's own event loop must still
    // deliver ticks: this wakes it at the earliest due tick.
    void deliverTicksFromEventLoop();

    // How many pumps are running inside one another now, and the most ever seen.
    [[nodiscard]] int depth() const { return depth_; }
    [[nodiscard]] int deepest() const { return deepest_; }

private:
    friend class Timer;
    class Waker;

    void enlist(Timer* timer);
    void discharge(Timer* timer);
    void timersChanged();
    bool runScriptedInputs();
    [[nodiscard]] double nextScriptedInput() const;
    void sleepUntilSomethingHappens(double wakeBy);
    bool deliverDueTicks();
    [[nodiscard]] double earliestDueTick() const;

    Clock& clock_;
    std::vector<Timer*> timers_;                             // in creation order
    std::multimap<double, std::function<void()>> scripted_;  // by time, then scheduling order
    std::vector<std::unique_ptr<Waker>> wakers_;             // one per nesting depth
    std::unique_ptr<Waker> eventLoopWaker_;
    // The last pump found nothing to do, at this depth and with this wake time, and no timer
    // has changed since: the pumps until something falls due would find nothing either.
    bool idle_ = false;
    double idleWakeBy_ = 0;
    int idleDepth_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
};

}  // namespace toolkit
