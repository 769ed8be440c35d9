#pragma once

#include "app/live_record.h"
#include "replay/format.h"
#include "toolkit/clock.h"

#include <functional>
#include <span>

namespace toolkit {
class Program;
}

// Going back in a game. The game is rebuilt in this process: the program left where it stood
// (every handler under way dropped, EventPump::leave), a fresh one built and the input recorded up
// to the moment gone back to played into it again through the path the player's own input takes,
// as fast as the machine allows and with nobody watching; there it stands paused, and play goes
// on from there. The same inputs at the same moments give the same game, so it is the game as it
// was at that moment, down to its handlers waiting in their frames.
//
// Why not exec a fresh process with the record: it pays the game's start-up again (about as long
// as the whole replay of ten minutes), opens new windows that a Wayland desktop places where it
// likes, and hands the recording, the sound and the gamepads over. Why not unwind the handlers
// with an exception from wherever the key was heard: the key is heard inside the window system's
// dispatch, which must never be unwound; the pump unwinds the frames only where no dispatch is
// under way, and those frames are the game's own (tick handlers and their frame waits).
namespace app {

// Where a rewind from game time `now` goes: `back` earlier, never before the start.
[[nodiscard]] replay::Milliseconds rewindTarget(toolkit::Nanoseconds now,
                                                replay::Milliseconds back);

// Schedules the events on the program's pump, each at its moment, delivered as the player's
// own input to the screen it names: keys, clicks, menu choices, closed windows, and the speed.
// Pauses, resumes and steps change only the pace, never the game, and checkpoints and markers are
// no input: they deliver nothing. An event for a screen the program has not made is lost, as
// the player's input would be.
void scheduleRecordedInput(toolkit::Program& program, toolkit::Clock& clock,
                           std::span<const replay::Event> events);

// Plays a freshly built game, the program on `clock` with its screens defined and nothing shown,
// from its start up to `to`: the title screen shown, the recorded events up to then played as
// scheduled input, the clock caught up to `to` and paused there. `caughtUp` runs once the game
// has got there, after the events of that millisecond and before its ticks; the game itself goes
// on as the caller plays it. The events are read from the record one after another, each
// scheduled as the one before it plays: however long the record, the rewind decodes one block of
// it at a time. The record must not change until the game has caught up.
void catchUp(toolkit::Program& program, toolkit::Clock& clock, const LiveRecord& record,
             replay::Milliseconds to, std::function<void()> caughtUp);

}  // namespace app
