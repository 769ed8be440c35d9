#include "fight/timers.h"

#include "toolkit/pump.h"
#include "toolkit/timer.h"

#include <chrono>

namespace fight {

namespace {
// The frame's length as the wait tests it: seconds in single precision.
constexpr float kFrameSeconds = 0.1F;
// When the wait asks the pump to wake it.
constexpr toolkit::Nanoseconds kFrame = std::chrono::milliseconds(100);

template <typename AfterPump>
void waitOneFrame(toolkit::EventPump& pump, AfterPump afterPump)
{
    const toolkit::Nanoseconds start = pump.now();
    const auto elapsedSeconds = [&] {
        return std::chrono::duration<float>(pump.now() - start).count();
    };
    while (elapsedSeconds() < kFrameSeconds) {
        pump.pump(start + kFrame);
        afterPump();
    }
}
}  // namespace

void frameWait(toolkit::EventPump& pump)
{
    waitOneFrame(pump, [] {});
}

void walkKeepingFrameWait(toolkit::EventPump& pump, toolkit::Timer& walk)
{
    waitOneFrame(pump, [&walk] { walk.setEnabled(true); });
}

}  // namespace fight
