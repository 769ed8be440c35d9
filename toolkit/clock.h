#pragma once

#include <cstdint>

namespace toolkit {

// The time the game measures its waits with. Never goes backwards.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start.
    [[nodiscard]] virtual double seconds() const = 0;
    // Called once by every pump. A virtual clock steps its quantum here.
    virtual void step() {}
    // Before a pump that has nothing to do until `until`: a virtual clock passes over the
    // quanta that would come before it, so the pump's own step lands on the first at or after.
    virtual void skipTowards(double /*until*/) {}
    // Whether a pump may sleep until input arrives or a timer falls due.
    [[nodiscard]] virtual bool letsPumpSleep() const = 0;
};

// Real time from the system's monotonic clock: wall-clock jumps and midnight do not touch it.
class MonotonicClock final : public Clock {
public:
    MonotonicClock();
    [[nodiscard]] double seconds() const override;
    [[nodiscard]] bool letsPumpSleep() const override { return true; }

private:
    std::int64_t startNanoseconds_;
};

// Time that passes only when pumped: each pump advances it by a fixed quantum, so a run
// of the game replays identically and far faster than real time.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::int64_t quantumMicroseconds = 1000);
    [[nodiscard]] double seconds() const override;
    void step() override { nowMicroseconds_ += quantumMicroseconds_; }
    void skipTowards(double until) override;
    [[nodiscard]] bool letsPumpSleep() const override { return false; }
    [[nodiscard]] std::int64_t microseconds() const { return nowMicroseconds_; }

private:
    std::int64_t quantumMicroseconds_;
    std::int64_t nowMicroseconds_ = 0;
};

// Seconds since local midnight, single precision, the toolkit's classic clock. Nothing in the
// game waits on it: it jumps back to 0 at midnight.
[[nodiscard]] float secondsSinceMidnight();

}  // namespace toolkit
