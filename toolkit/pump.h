#pragma once

#include "toolkit/clock.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace toolkit {

class Timer;

// The event pump: runs the window system's pending events (input, clicks, repaints), then
// delivers one tick to every due timer, earliest due first, ties in creation order. Ticks
// that fell due while nobody pumped are delivered once (they coalesce).
//
// A tick handler may pump, and so be re-entered, however deep passes nest. Only the thread's
// stack bounds that, so a pump already `nestingLimit` deep holds back the ticks that would
// nest deeper: it still handles input, clicks and repaints, and the held ticks coalesce and
// fall due again once the passes above it have ended.
class EventPump {
public:
    // Far deeper than any play reaches (a few dozen at most), far shallower than the stack.
    static constexpr int kNestingLimit = 1000;

    explicit EventPump(Clock& clock, int nestingLimit = kNestingLimit);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    [[nodiscard]] Nanoseconds now() const { return clock_.now(); }
    [[nodiscard]] Clock& clock() const { return clock_; }

    // One pump. On a clock that lets it sleep, it first blocks until input arrives, a timer
    // falls due or the clock reaches `wakeBy`, whichever comes first.
    void pump(Nanoseconds wakeBy);
    // Pumps until the clock reaches `until`: the top level of a run in virtual time.
    void runUntil(Nanoseconds until);
    void runFor(Nanoseconds length) { runUntil(now() + length); }

    // Runs `input` at the first pump at or after `when`, before the window system's events:
    // how tests deliver key presses and clicks at virtual times.
    void at(Nanoseconds when, std::function<void()> input);

    // Between handlers, when no pump runs, the window system's own event loop must still
    // deliver ticks: this wakes it at the earliest due tick.
    void deliverTicksFromEventLoop();

    // How many pumps are running inside one another now, and the most ever seen.
    [[nodiscard]] int depth() const { return depth_; }
    [[nodiscard]] int deepest() const { return deepest_; }
    [[nodiscard]] int nestingLimit() const { return nestingLimit_; }

private:
    friend class Timer;
    class Waker;

    void enlist(Timer* timer);
    void discharge(Timer* timer);
    void timersChanged();
    bool runScriptedInputs();
    [[nodiscard]] Nanoseconds nextScriptedInput() const;
    void sleepUntilSomethingHappens(Nanoseconds wakeBy);
    [[nodiscard]] bool mayDeliverTicks() const { return depth_ < nestingLimit_; }
    bool deliverDueTicks();
    [[nodiscard]] Nanoseconds earliestDueTick() const;
    [[nodiscard]] Nanoseconds earliestDeliverableTick() const;

    Clock& clock_;
    int nestingLimit_;
    std::vector<Timer*> timers_;                                  // in creation order
    std::multimap<Nanoseconds, std::function<void()>> scripted_;  // by time, then scheduling order
    std::vector<std::unique_ptr<Waker>> wakers_;                  // one per nesting depth
    std::unique_ptr<Waker> eventLoopWaker_;
    // The last pump found nothing to do, at this depth and with this wake time, and no timer
    // has changed since: the pumps until something falls due would find nothing either.
    bool idle_ = false;
    Nanoseconds idleWakeBy_{0};
    int idleDepth_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
};

}  // namespace toolkit
