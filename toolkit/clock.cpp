#include "toolkit/clock.h"

#include <chrono>
#include <ctime>

namespace toolkit {

namespace {
std::int64_t monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

MonotonicClock::MonotonicClock() : startNanoseconds_(monotonicNanoseconds()) {}

double MonotonicClock::seconds() const
{
    return static_cast<double>(monotonicNanoseconds() - startNanoseconds_) * 1e-9;
}

VirtualClock::VirtualClock(std::int64_t quantumMicroseconds)
    : quantumMicroseconds_(quantumMicroseconds)
{
}

double VirtualClock::seconds() const { return static_cast<double>(nowMicroseconds_) / 1e6; }

float secondsSinceMidnight()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace toolkit
