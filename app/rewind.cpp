#include "app/rewind.h"

#include "app/flow.h"
#include "toolkit/program.h"
#include "toolkit/recorded_input.h"
#include "toolkit/screen.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace app {

namespace {

using toolkit::recorded::choose;
using toolkit::recorded::pressMouse;
using toolkit::recorded::releaseMouse;

// Delivers one recorded action to the screen it names, if the program has made that screen.
class Delivery {
public:
    Delivery(toolkit::Program& program, toolkit::Clock& clock) : program_(program), clock_(clock) {}

    void operator()(const replay::Key& key) const
    {
        if (toolkit::Screen* screen = find(key.screen)) {
            const auto code = static_cast<std::int16_t>(key.code);
            const auto shift = static_cast<std::int16_t>(key.shift);
            if (key.motion == replay::Motion::Down) {
                toolkit::recorded::pressKey(*screen, code, shift, key.repeat);
            } else {
                toolkit::recorded::releaseKey(*screen, code, shift, key.repeat);
            }
        }
    }
    void operator()(const replay::Mouse& mouse) const
    {
        if (toolkit::Screen* screen = find(mouse.screen)) {
            if (mouse.motion == replay::Motion::Down) {
                if (mouse.control) {
                    static_cast<void>(pressMouse(*screen, *mouse.control));
                }
            } else {
                static_cast<void>(releaseMouse(*screen, mouse.control.value_or("")));
            }
        }
    }
    void operator()(const replay::MenuChoice& choice) const
    {
        if (toolkit::Screen* screen = find(choice.screen)) {
            static_cast<void>(choose(*screen, choice.menu, choice.item));
        }
    }
    void operator()(const replay::Close& close) const
    {
        if (toolkit::Screen* screen = find(close.screen)) {
            toolkit::recorded::close(*screen);
        }
    }
    void operator()(const replay::Speed& speed) const { clock_.setSlowdown(speed.slowdown); }
    // The pace and the marks in the record: no input.
    template <typename Other>
    void operator()(const Other& /*other*/) const
    {
    }

private:
    [[nodiscard]] toolkit::Screen* find(const std::string& name) const
    {
        return program_.screens().find(name);
    }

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
                     std::visit(stream->delivery_, action);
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
                          [delivery, action = event.action] { std::visit(delivery, action); });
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
