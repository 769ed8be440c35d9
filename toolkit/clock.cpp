#include "toolkit/clock.h"

#include <chrono>
#include <cmath>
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

void VirtualClock::skipTowards(double until)
{
    // Half a quantum short, so that a time a rounding error past a quantum (a frame wait's end,
    // say) lands on that quantum, as stepping would: at worst one idle pump more, never one late.
    const auto quantum = static_cast<double>(quantumMicroseconds_);
    const double ahead = until * 1e6 - quantum / 2 - static_cast<double>(nowMicroseconds_);
    const auto quanta = static_cast<std::int64_t>(std::ceil(ahead / quantum)) - 1;
    if (quanta > 0) {
        nowMicroseconds_ += quanta * quantumMicroseconds_;
    }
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
