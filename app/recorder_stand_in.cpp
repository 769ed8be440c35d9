/*
 * Turns each input the program reports into a replay event and appends it to a vector in memory.
 * The input callbacks only build an action; record() stamps it and stores it. Both the time and
 * the screen names come through program_, so listenTo() must be called before any input arrives.
 */
#include "app/recorder_stand_in.h"

#include <chrono>
#include <utility>

namespace app {

void Recorder::listenTo(toolkit::Program& program)
{
    // Kept without owning it: the program must live as long as its input can arrive. Listening to
    // another program later leaves the events gathered so far in place.
    program_ = &program;
    program.addInputListener(*this);
}

void Recorder::rewoundTo(replay::Milliseconds to, replay::Milliseconds /*now*/)
{
    // An event at exactly `to` stays: going back to 5000 keeps those at 5000 and drops 5001.
    std::erase_if(events_, [to](const replay::Event& event) { return event.time > to; });
}

void Recorder::keyPressed(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                          bool repeated)
{
    record(replay::Key{replay::Motion::Down, nameOf(screen), keyCode, shiftState, repeated});
}

void Recorder::keyReleased(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                           bool repeated)
{
    record(replay::Key{replay::Motion::Up, nameOf(screen), keyCode, shiftState, repeated});
}

void Recorder::mousePressed(toolkit::Screen& screen, const std::string& control)
{
    // An empty control name is stored as nullopt, not as an empty string.
    record(replay::Mouse{replay::Motion::Down, nameOf(screen),
                         control.empty() ? std::nullopt : std::optional(control)});
}

void Recorder::mouseReleased(toolkit::Screen& screen, const std::string& control)
{
    record(replay::Mouse{replay::Motion::Up, nameOf(screen),
                         control.empty() ? std::nullopt : std::optional(control)});
}

void Recorder::menuChosen(toolkit::Screen& screen, const std::string& menu, const std::string& item)
{
    record(replay::MenuChoice{nameOf(screen), menu, item});
}

void Recorder::windowClosed(toolkit::Screen& screen) { record(replay::Close{nameOf(screen)}); }

void Recorder::record(replay::Action action)
{
    // The cast drops fractions: 1.9 ms is recorded as 1.
    const auto now = std::chrono::duration_cast<replay::Milliseconds>(program_->pump().now());
    events_.push_back({now, std::move(action)});
}

std::string Recorder::nameOf(const toolkit::Screen& screen) const
{
    return program_->screens().nameOf(screen);
}

}  // namespace app
