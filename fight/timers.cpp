#include "fight/timers.h"

#include "toolkit/pump.h"
#include "toolkit/timer.h"

#include <algorithm>
#include <limits>

namespace fight {

namespace {
constexpr float kFrameSeconds = 0.1F;

template <typename AfterPump>
void waitOneFrame(toolkit::EventPump& pump, AfterPump afterPump)
{
    double start = pump.now();
    const auto elapsed = [&] {
        const double now = pump.now();
        // A clock that reads earlier than the start has gone back: the frame starts afresh from
        // its reading rather than waiting for the clock to catch up with where it was.
        if (now < start) {
            start = now;
        }
        return static_cast<float>(now - start);
    };
    while (elapsed() < kFrameSeconds) {
        pump.pump(start + kFrameSeconds);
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

std::int16_t addHits(std::int16_t counter, int hits)
{
    constexpr int most = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::min(most, counter + hits));
}

}  // namespace fight
