#include "toolkit/clock.h"

namespace toolkit {

MonotonicClock::MonotonicClock() : start_(std::chrono::steady_clock::now()) {}

Nanoseconds MonotonicClock::now() const
{
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now() - start_);
}

VirtualClock::VirtualClock(Nanoseconds quantum) : quantum_(quantum) {}

void VirtualClock::skipTowards(Nanoseconds until)
{
    // Every quantum strictly before the last one that reaches `until` passes at once.
    const auto quantaToReach = (until - now_ + quantum_ - Nanoseconds(1)) / quantum_;
    if (quantaToReach > 1) {
        now_ += (quantaToReach - 1) * quantum_;
    }
}

}  // namespace toolkit
