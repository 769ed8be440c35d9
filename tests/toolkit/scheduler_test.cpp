#include "toolkit/clock.h"
#include "toolkit/pump.h"
#include "toolkit/timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::EventPump;
using toolkit::Nanoseconds;
using toolkit::Timer;
using toolkit::VirtualClock;

struct Trace {
    EventPump& pump;
    std::vector<std::string> lines;
    void note(const std::string& what)
    {
        lines.push_back(std::to_string(pump.now() / 1ms) + " " + what);
    }
};

// Pumps for `length` inside a handler, as a frame wait does.
void waitInside(EventPump& pump, Nanoseconds length)
{
    const Nanoseconds end = pump.now() + length;
    while (pump.now() < end) {
        pump.pump(end);
    }
}

TEST(Scheduler, aHandlerThatPumpsIsReenteredByItsOwnTimersTicks)
{
    VirtualClock clock;
    EventPump pump(clock);
    Trace trace{pump, {}};
    bool busy = false;
    Timer timer(pump, 22ms, [&] {
        trace.note(busy ? "re-entered" : "pass");
        if (busy) {
            return;
        }
        busy = true;
        waitInside(pump, 100ms);
        busy = false;
        trace.note("pass ends");
    });
    timer.setEnabled(true);
    pump.runFor(130ms);
    timer.setEnabled(false);
    const std::vector<std::string> expected{"22 pass",       "44 re-entered",  "66 re-entered",
                                            "88 re-entered", "110 re-entered", "122 pass ends"};
    EXPECT_EQ(trace.lines, expected);
}

TEST(Scheduler, aPassStartedInsideAWaitEndsFirst)
{
    VirtualClock clock;
    EventPump pump(clock);
    Trace trace{pump, {}};
    Timer inner(pump, 10ms, [&] {
        trace.note("inner starts");
        inner.setEnabled(false);
        waitInside(pump, 50ms);
        trace.note("inner ends");
    });
    Timer outer(pump, 20ms, [&] {
        trace.note("outer starts");
        outer.setEnabled(false);
        inner.setEnabled(true);
        waitInside(pump, 30ms);
        trace.note("outer ends");
    });
    outer.setEnabled(true);
    pump.runFor(200ms);
    const std::vector<std::string> expected{"20 outer starts", "30 inner starts", "80 inner ends",
                                            "80 outer ends"};
    EXPECT_EQ(trace.lines, expected);
    EXPECT_EQ(pump.deepest(), 3);
}

TEST(Scheduler, ticksThatFellDueBetweenPumpsAreDeliveredOnce)
{
    VirtualClock clock(50ms);  // every pump lets 50 ms pass
    EventPump pump(clock);
    int ticks = 0;
    Timer timer(pump, 10ms, [&] { ++ticks; });
    timer.setEnabled(true);
    pump.runFor(200ms);
    EXPECT_EQ(ticks, 4);
}

TEST(Scheduler, armingAndDisarmingFollowTheirRules)
{
    struct Case {
        const char* what;
        std::vector<std::pair<Nanoseconds, bool>> sets;  // (time, armed)
        std::vector<int> expectedTicksInMilliseconds;
    };
    const std::vector<Case> cases{
        {"armed ticks once per interval", {{0ms, true}}, {22, 44, 66}},
        {"arming an armed timer keeps its schedule", {{0ms, true}, {10ms, true}}, {22, 44, 66}},
        {"arming a disarmed timer starts a full interval",
         {{0ms, true}, {30ms, false}, {35ms, true}},
         {22, 57}},
        {"disarming drops a tick that was about to fall due", {{0ms, true}, {21ms, false}}, {}},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        EventPump pump(clock);
        std::vector<int> ticks;
        Timer timer(pump, 22ms, [&] { ticks.push_back(static_cast<int>(pump.now() / 1ms)); });
        for (const auto& [when, armed] : c.sets) {
            pump.runUntil(when);
            timer.setEnabled(armed);
        }
        pump.runUntil(70ms);
        EXPECT_EQ(ticks, c.expectedTicksInMilliseconds) << c.what;
    }
}

TEST(Scheduler, dueTicksRunEarliestFirstThenInCreationOrder)
{
    VirtualClock clock(30ms);
    EventPump pump(clock);
    std::string order;
    Timer first(pump, 20ms, [&] { order += "first "; });
    Timer second(pump, 10ms, [&] { order += "second "; });
    Timer third(pump, 20ms, [&] { order += "third "; });
    first.setEnabled(true);
    third.setEnabled(true);
    second.setEnabled(true);
    pump.pump(0ms);
    EXPECT_EQ(order, "second first third ");
}

// The opponent's 19 ms walk and a 22 ms action armed so that both fall due in the same
// millisecond: the one created first ticks first, whenever in the game that millisecond is.
TEST(Scheduler, aTieInAnyMillisecondGoesToTheTimerCreatedFirst)
{
    int wrongOrder = 0;
    for (bool walkFirst : {true, false}) {
        for (Nanoseconds tie = 22ms; tie <= 5s; tie += 1ms) {
            VirtualClock clock;
            EventPump pump(clock);
            std::string order;
            std::optional<Timer> walk;
            std::optional<Timer> action;
            const auto makeWalk = [&] { walk.emplace(pump, 19ms, [&] { order += "walk "; }); };
            const auto makeAction = [&] {
                action.emplace(pump, 22ms, [&] { order += "action "; });
            };
            if (walkFirst) {
                makeWalk();
                makeAction();
            } else {
                makeAction();
                makeWalk();
            }
            pump.runUntil(tie - 22ms);
            action->setEnabled(true);
            pump.runUntil(tie - 19ms);
            walk->setEnabled(true);
            pump.runUntil(tie + 1ms);
            const std::string expected = walkFirst ? "walk action " : "action walk ";
            if (order != expected) {
                ADD_FAILURE() << "tie at " << tie / 1ms << " ms: " << order;
                if (++wrongOrder == 5) {
                    return;
                }
            }
        }
    }
}

TEST(Scheduler, theSameRunInVirtualTimeGivesTheSameTraceTwice)
{
    const auto run = [] {
        VirtualClock clock;
        EventPump pump(clock);
        Trace trace{pump, {}};
        bool busy = false;
        Timer slow(pump, 19ms, [&] {
            if (busy) {
                return;
            }
            busy = true;
            trace.note("slow");
            waitInside(pump, 100ms);
            busy = false;
        });
        Timer quick(pump, 22ms, [&] {
            trace.note("quick");
            waitInside(pump, 10ms);
        });
        slow.setEnabled(true);
        quick.setEnabled(true);
        pump.at(50ms, [&] { trace.note("input"); });
        pump.runFor(500ms);
        return trace.lines;
    };
    const auto once = run();
    EXPECT_GT(once.size(), 20U);
    EXPECT_EQ(once, run());
}

TEST(Scheduler, scriptedInputRunsAtTheFirstPumpAtOrAfterItsTime)
{
    VirtualClock clock;
    EventPump pump(clock);
    Nanoseconds ranAt = -1ms;
    pump.at(10500us, [&] { ranAt = pump.now(); });
    pump.runFor(50ms);
    EXPECT_EQ(ranAt, 11ms);
}

// A handler that waits a tenth of a second on every tick of a 1 ms timer nests one pump
// deeper every millisecond. At the limit the ticks are held back: the innermost pass ends on
// time, every pass under it has waited long enough by then, and they all unwind.
TEST(Scheduler, passesNestNoDeeperThanTheLimitWhichStillHandlesInputAndEndsItsWaits)
{
    VirtualClock clock;
    EventPump pump(clock);
    constexpr int kInnermost = EventPump::kNestingLimit - 1;  // its waits pump at the limit
    Nanoseconds innermostWaitLasted{0};
    int depthOfInput = 0;
    Timer nesting(pump, 1ms, [&] {
        const bool innermost = pump.depth() == kInnermost;
        if (innermost && depthOfInput == 0) {
            pump.at(pump.now() + 50ms, [&] { depthOfInput = pump.depth(); });
        }
        const Nanoseconds start = pump.now();
        waitInside(pump, 100ms);
        if (innermost) {
            innermostWaitLasted = pump.now() - start;
        }
    });
    nesting.setEnabled(true);
    pump.runFor(3s);
    EXPECT_EQ(pump.deepest(), EventPump::kNestingLimit);
    EXPECT_EQ(depthOfInput, EventPump::kNestingLimit) << "input is still handled at the limit";
    EXPECT_EQ(innermostWaitLasted, 100ms) << "a wait at the limit ends on time";
    nesting.setEnabled(false);
    pump.runFor(1s);
    EXPECT_EQ(pump.depth(), 0);
}

// Two passes nested in each other's frame waits, as the fight's hit passes nest.
struct NestedPasses {
    EventPump& pump;
    Trace& trace;
    Timer outer{pump, 10ms, [this] { pass(outer, "outer"); }};
    Timer inner{pump, 30ms, [this] { pass(inner, "inner"); }};

    void pass(Timer& timer, const std::string& name)
    {
        timer.setEnabled(false);
        trace.note(name + " starts");
        waitInside(pump, 100ms);
        trace.note(name + " ends");
    }
    void start()
    {
        outer.setEnabled(true);
        inner.setEnabled(true);
    }
};

// Leaving a game drops every pass under way at once, without another step of any of them, and
// the outermost pump returns; a pump after that plays nothing.
TEST(Scheduler, leavingDropsEveryPassUnderWayWithoutAnotherStep)
{
    VirtualClock clock;
    EventPump pump(clock);
    Trace trace{pump, {}};
    NestedPasses passes{pump, trace};
    passes.start();
    pump.at(50ms, [&] {
        trace.note("leave at depth " + std::to_string(pump.depth()));
        pump.leave();
    });
    pump.at(50ms, [&] { trace.note("input after the leave"); });
    pump.runFor(1s);
    pump.runFor(1s);
    EXPECT_TRUE(pump.hasLeft());
    EXPECT_EQ(clock.now(), 50ms);
    const std::vector<std::string> expected{"10 outer starts", "30 inner starts",
                                            "50 leave at depth 3"};
    EXPECT_EQ(trace.lines, expected);
}

// An event of the window system whose handler asks to leave, and then waits as a pass does.
class LeavingHandler final : public QObject {
public:
    LeavingHandler(EventPump& pump, Trace& trace) : pump_(pump), trace_(trace) {}

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        trace_.note("event asks to leave");
        pump_.leave();
        waitInside(pump_, 20ms);
        trace_.note("event handled");
        return true;
    }

private:
    EventPump& pump_;
    Trace& trace_;
};

// The window system's dispatch is never unwound: a leave asked inside it waits until the event
// has been handled, and then drops the passes under it.
TEST(Scheduler, leavingAskedInsideTheWindowSystemsDispatchWaitsForItToEnd)
{
    VirtualClock clock;
    EventPump pump(clock);
    Trace trace{pump, {}};
    NestedPasses passes{pump, trace};
    LeavingHandler handler(pump, trace);
    passes.start();
    // In virtual time the window system's events are handled where an input ran.
    pump.at(50ms, [&] { QCoreApplication::postEvent(&handler, new QEvent(QEvent::User)); });
    pump.runFor(1s);
    EXPECT_TRUE(pump.hasLeft());
    const std::vector<std::string> expected{"10 outer starts", "30 inner starts",
                                            "50 event asks to leave", "70 event handled"};
    EXPECT_EQ(trace.lines, expected);
}

}  // namespace
