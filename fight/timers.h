#pragma once

#include <cstdint>

namespace toolkit {
class EventPump;
class Timer;
}  // namespace toolkit

namespace fight {

// A tick handler's guard against playing two passes at once: 0 free, -1 busy, and any other
// value counts as busy too. Tested and taken with no pump in between, so no lock is needed.
class BusyFlag {
public:
    [[nodiscard]] bool isSet() const { return value_ != 0; }
    void take() { value_ = -1; }
    void release() { value_ = 0; }
    [[nodiscard]] std::int16_t value() const { return value_; }
    void setValue(std::int16_t value) { value_ = value; }

private:
    std::int16_t value_ = 0;
};

// The pause between two frames of a pass: 0.1 s of elapsed time on the game's clock, which
// only ever moves forward, during which every pending event keeps being handled, so other
// passes nest inside it. It tests before it pumps, pumps once per iteration, sleeps inside each
// pump until something is due, and ends at the first test at which 0.1 s or more have elapsed.
void frameWait(toolkit::EventPump& pump);

// A frame wait that arms `walk` after every pump, so the opponent keeps moving whatever
// disarmed it meanwhile.
void walkKeepingFrameWait(toolkit::EventPump& pump, toolkit::Timer& walk);

// Adds to a hit counter, stopping at the largest value it can hold instead of wrapping.
[[nodiscard]] std::int16_t addHits(std::int16_t counter, int hits);

}  // namespace fight
