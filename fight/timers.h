#pragma once

namespace toolkit {
class EventPump;
class Timer;
}  // namespace toolkit

namespace fight {

// The pause between two frames of a pass: 0.1 s of elapsed time on the game's clock, which
// only ever moves forward, during which every pending event keeps being handled, so other
// passes nest inside it. It tests before it pumps, pumps once per iteration, sleeps inside each
// pump until something is due, and ends at the first test at which 0.1 s or more have elapsed.
void frameWait(toolkit::EventPump& pump);

// A frame wait that arms `walk` after every pump, so the opponent keeps moving whatever
// disarmed it meanwhile.
void walkKeepingFrameWait(toolkit::EventPump& pump, toolkit::Timer& walk);

}  // namespace fight
