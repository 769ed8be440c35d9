#include "app/rewind.h"

#include "app/flow.h"
#include "toolkit/program.h"
#include "toolkit/recorded_input.h"
#include "toolkit/screen.h"

#include <algorithm>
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

}  // namespace

replay::Milliseconds rewindTarget(toolkit::Nanoseconds now, replay::Milliseconds back)
{
    const auto at = std::chrono::duration_cast<replay::Milliseconds>(now);
    return std::max(at - back, replay::Milliseconds(0));
}

std::span<const replay::Event> eventsUpTo(std::span<const replay::Event> events,
                                          replay::Milliseconds to)
{
    const auto after = std::find_if(events.begin(), events.end(),
                                    [to](const replay::Event& event) { return event.time > to; });
    return events.first(static_cast<std::size_t>(after - events.begin()));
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

void catchUp(toolkit::Program& program, toolkit::Clock& clock,
             std::span<const replay::Event> events, replay::Milliseconds to,
             std::function<void()> caughtUp)
{
    clock.catchUpTo(gameTime(to));
    start(program);
    scheduleRecordedInput(program, clock, eventsUpTo(events, to));
    // The start is a moment the pump never plays: it is there already. Input at the start
    // comes in the first millisecond played, as in the game that never went back.
    if (to == replay::Milliseconds(0)) {
        caughtUp();
    } else {
        program.pump().at(gameTime(to), std::move(caughtUp));
    }
}

}  // namespace app
