#include "app/rewind.h"

#include "app/flow.h"
#include "app/recorded_action.h"
#include "toolkit/program.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace app {

namespace {

// Gives the game one recorded event as it came: the player's input, or the speed the player set.
// An input for a screen the program has not made is lost, as the player's would be.
class Delivery {
public:
    Delivery(toolkit::Program& program, toolkit::Clock& clock) : program_(program), clock_(clock) {}

    void operator()(const replay::Action& action) const
    {
        if (const auto* speed = std::get_if<replay::Speed>(&action)) {
            clock_.setSlowdown(speed->slowdown);
        } else {
            static_cast<void>(giveRecordedInput(program_, action));
        }
    }

private:
    toolkit::Program& program_;
    toolkit::Clock& clock_;
};

toolkit::Nanoseconds gameTime(replay::Milliseconds time)
{
    return std::chrono::duration_cast<toolkit::Nanoseconds>(time);
}

// The record's events up to a moment, each scheduled as the one before it plays; when there are
// no more, what runs once the game has caught up.
class RecordedInputStream : public std::enable_shared_from_this<RecordedInputStream> {
public:
    RecordedInputStream(toolkit::Program& program, toolkit::Clock& clock, const LiveRecord& record,
                        replay::Milliseconds to)
        : pump_(program.pump()), delivery_(program, clock), reading_(record), to_(to)
    {
    }

    // Schedules the next event, or `caughtUp` at the moment when there is none up to it.
    void scheduleNext(std::function<void()> caughtUp)
    {
        std::optional<replay::Event> event = reading_.next();
        if (!event || event->time > to_) {
            if (caughtUp) {
                pump_.at(gameTime(to_), std::move(caughtUp));
            }
            return;
        }
        pump_.at(gameTime(event->time),
                 [stream = shared_from_this(), caughtUp = std::move(caughtUp),
                  action = std::move(event->action)]() mutable {
                     stream->scheduleNext(std::move(caughtUp));
                     stream->delivery_(action);
                 });
    }

private:
    toolkit::EventPump& pump_;
    Delivery delivery_;
    LiveRecord::Reading reading_;
    replay::Milliseconds to_;
};

}  // namespace

replay::Milliseconds rewindTarget(toolkit::Nanoseconds now, replay::Milliseconds back)
{
    const auto at = std::chrono::duration_cast<replay::Milliseconds>(now);
    return std::max(at - back, replay::Milliseconds(0));
}

void scheduleRecordedInput(toolkit::Program& program, toolkit::Clock& clock,
                           std::span<const replay::Event> events)
{
    const Delivery delivery(program, clock);
    for (const replay::Event& event : events) {
        program.pump().at(gameTime(event.time),
                          [delivery, action = event.action] { delivery(action); });
    }
}

void catchUp(toolkit::Program& program, toolkit::Clock& clock, const LiveRecord& record,
             replay::Milliseconds to, std::function<void()> caughtUp)
{
    clock.catchUpTo(gameTime(to));
    start(program);
    auto stream = std::make_shared<RecordedInputStream>(program, clock, record, to);
    // The start is a moment the pump never plays: it is there already. Input at the start
    // comes in the first millisecond played, as in the game that never went back.
    if (to == replay::Milliseconds(0)) {
        stream->scheduleNext({});
        caughtUp();
    } else {
        stream->scheduleNext(std::move(caughtUp));
    }
}

}  // namespace app
