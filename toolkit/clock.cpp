#include "toolkit/clock.h"

#include <ctime>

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

float secondsSinceMidnight()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace toolkit
