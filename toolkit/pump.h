#pragma once

#include "toolkit/clock.h"
#include "toolkit/timer.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace toolkit {

// The event pump: the one place where the game's clock moves, and where everything that is not
// a handler's own work happens. Each pump
//   1. moves the game's clock on to its next millisecond: the very next one for the first pump
//      of a wait, the first at which something is due (a tick, a scripted input, the end of the
//      wait) for the pumps after it. Where something is due it waits for the clock's pace to
//      allow that time, sleeping in the window system's event loop on a real wall and moving a
//      virtual wall on at once, and meanwhile delivers the ticks of the timers that keep wall
//      time. Input from the player that comes while it waits opens the millisecond it comes in
//      at once;
//   2. runs the inputs scripted for that millisecond, then the window system's pending events:
//      input, clicks, repaints;
//   3. while the pace does not yet allow that millisecond (the clock is paused, or input opened
//      it early), waits for it, still handling input and repaints;
//   4. delivers one tick to every due timer, earliest due first, ties in creation order. Ticks
//      that fell due while nobody pumped are delivered once (they coalesce).
// So every input is handled in a millisecond of game time, before that millisecond's ticks, and
// the game on the real clock is the game in virtual time: lateness on the wall changes only when
// a millisecond is played, never what happens in it.
//
// A tick handler may pump, and so be re-entered, and the rules let passes nest without bound
// (a key held down arms a new pass faster than passes end). Only the thread's stack bounds
// that, so a pump already `nestingLimit` deep holds back the ticks that would nest deeper: it
// still handles input, clicks and repaints, and the held ticks coalesce and fall due again once
// the passes above it have ended.
class EventPump {
public:
    // Far deeper than play by a person goes (8) or the fuzzing at machine speed (10), far
    // shallower than the stack allows.
    static constexpr int kNestingLimit = 1000;

    explicit EventPump(Clock& clock, int nestingLimit = kNestingLimit);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Game time.
    [[nodiscard]] Nanoseconds now() const { return clock_.now(); }
    // Whether the game runs in virtual time, as fast as the machine allows, watched by nobody:
    // on a virtual wall, or while the clock catches up to a moment.
    [[nodiscard]] bool isVirtual() const { return clock_.isVirtual() || clock_.isCatchingUp(); }
    [[nodiscard]] bool isCatchingUp() const { return clock_.isCatchingUp(); }
    // The time a timer of that base keeps.
    [[nodiscard]] Nanoseconds timeOf(TimeBase base) const;

    // One pump, never past `wakeBy` in game time.
    void pump(Nanoseconds wakeBy);
    // Pumps until game time reaches `until`.
    void runUntil(Nanoseconds until);
    void runFor(Nanoseconds length) { runUntil(now() + length); }
    // The game's top level: pumps until the process ends.
    [[noreturn]] void runForever();
    // The game's top level when it may be left: pumps until the process ends or the game is
    // left.
    void runUntilLeft();

    // Leaves the game where it stands, as a rewind does before it builds the game afresh: the
    // pumps under way and every handler waiting in them are dropped, their frames unwound
    // without running another step of any handler, and the outermost pump returns; so does
    // every later pump at once. The frames go as soon as no window-system dispatch is under
    // way (the window system must never see its dispatch unwound): at once when asked from a
    // scripted input, as soon as the event being dispatched has been handled when asked from
    // a handler of input. A game left is over: what is left of its screens is only to destroy.
    void leave() { leaving_ = true; }
    [[nodiscard]] bool hasLeft() const { return left_; }

    // Runs `work` once whatever is under way in the pump that asks has returned: at the next
    // pump at that depth or nearer the top, outside every window-system dispatch. For what must
    // not happen while an event, the player's or one played from a record, is being handed to
    // one of the game's windows, such as taking that window apart. It takes no game time.
    void onceHandled(std::function<void()> work);

    // Runs `input` in the first millisecond at or after `when`, before the window system's
    // events: how a recorded or scripted game delivers its key presses and clicks.
    void at(Nanoseconds when, std::function<void()> input);

    // What the pump has done since it was made: how often it waited for the wall (on a real
    // wall, how often its thread slept and woke), how many ticks it delivered, how many input
    // events the player made.
    struct Counts {
        long wakes = 0;
        long ticks = 0;
        long inputs = 0;
    };
    [[nodiscard]] const Counts& counts() const { return counts_; }

    // How many pumps are running inside one another now, and the most ever seen.
    [[nodiscard]] int depth() const { return depth_; }
    [[nodiscard]] int deepest() const { return deepest_; }
    [[nodiscard]] int nestingLimit() const { return nestingLimit_; }

private:
    friend class Timer;
    class InputWatcher;
    class WindowSystemDispatch;
    // What unwinds the frames of a game left; only the outermost pump catches it.
    struct Leaving {};

    struct DueTick {
        Timer* timer;
        Nanoseconds due;
    };
    // The wall's time once its due ticks have been delivered, and whether the window system's
    // events were handled on the way.
    struct WallReading {
        Nanoseconds time;
        bool handledEvents;
    };

    [[nodiscard]] std::vector<Timer*>& timersKeeping(TimeBase base);
    [[nodiscard]] const std::vector<Timer*>& timersKeeping(TimeBase base) const;
    void enlist(Timer* timer);
    void discharge(Timer* timer);
    void timersChanged();
    void pumpOnce(Nanoseconds wakeBy);
    void leaveIfAsked() const;
    void runWorkOnceHandled();
    [[nodiscard]] Nanoseconds nextMillisecond(Nanoseconds wakeBy) const;
    [[nodiscard]] bool somethingHappensAt(Nanoseconds time, Nanoseconds wakeBy) const;
    bool openMillisecond(Nanoseconds next, Nanoseconds wakeBy);
    void playerInputArrives(bool atItsWindow);
    void waitForTheClockToAllow(Nanoseconds gameTime);
    WallReading waitForTheWallOnce(Nanoseconds gameTime);
    WallReading readTheWall();
    bool runScriptedInputs();
    [[nodiscard]] Nanoseconds nextScriptedInput() const;
    void handleWindowSystemEvents();
    [[nodiscard]] bool mayDeliverTicks() const { return depth_ < nestingLimit_; }
    void deliverDueTicks();
    bool deliverDueWallTicks(Nanoseconds wall);
    [[nodiscard]] Nanoseconds earliestDue(TimeBase base) const;
    [[nodiscard]] Nanoseconds earliestDeliverableTick() const;

    Clock& clock_;
    int nestingLimit_;
    std::vector<Timer*> gameTimers_;  // each kind in creation order
    std::vector<Timer*> wallTimers_;
    mutable std::optional<Nanoseconds> earliestGameDue_;  // until a timer changes
    std::deque<std::vector<DueTick>> dueTicks_;           // the ticks being delivered, by depth
    std::multimap<Nanoseconds, std::function<void()>> scripted_;  // by time, then scheduling order
    std::unique_ptr<InputWatcher> inputWatcher_;
    // The millisecond the innermost pump waits for the clock's pace to allow, which input opens
    // early; nothing once it is open.
    std::optional<Nanoseconds> opening_;
    // The wait of the last pump to end, by its wake time and depth: the next pump with the same
    // goes on with it.
    Nanoseconds lastWakeBy_{-1};
    int lastDepth_ = 0;
    Counts counts_;
    int depth_ = 0;
    int deepest_ = 0;
    // How many window-system dispatches are under way: none where the frames may be unwound.
    int dispatching_ = 0;
    // Work waiting for what is under way to return, with the depth it was asked at.
    std::vector<std::pair<int, std::function<void()>>> workOnceHandled_;
    bool leaving_ = false;
    bool left_ = false;
};

}  // namespace toolkit
