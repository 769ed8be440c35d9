#pragma once

#include <chrono>

namespace toolkit {

// Times on the game's clock and lengths of time, in whole nanoseconds: two events in the same
// millisecond are at the same time however long the game has run, so a tie is always a tie.
using Nanoseconds = std::chrono::nanoseconds;

// The time the game measures its waits with. Never goes backwards.
class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary start.
    [[nodiscard]] virtual Nanoseconds now() const = 0;
    // Called once by every pump. A virtual clock steps its quantum here.
    virtual void step() {}
    // Before a pump that has nothing to do until `until`: a virtual clock passes over the
    // quanta that would come before it, so the pump's own step lands on the first at or after.
    virtual void skipTowards(Nanoseconds /*until*/) {}
    // Whether a pump may sleep until input arrives or a timer falls due.
    [[nodiscard]] virtual bool letsPumpSleep() const = 0;
};

// Real time from the system's monotonic clock: wall-clock jumps and midnight do not touch it.
class MonotonicClock final : public Clock {
public:
    MonotonicClock();
    [[nodiscard]] Nanoseconds now() const override;
    [[nodiscard]] bool letsPumpSleep() const override { return true; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Time that passes only when pumped: each pump advances it by a fixed quantum, so a run
// of the game replays identically and far faster than real time.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Nanoseconds quantum = std::chrono::milliseconds(1));
    [[nodiscard]] Nanoseconds now() const override { return now_; }
    void step() override { now_ += quantum_; }
    void skipTowards(Nanoseconds until) override;
    [[nodiscard]] bool letsPumpSleep() const override { return false; }

private:
    Nanoseconds quantum_;
    Nanoseconds now_{0};
};

}  // namespace toolkit
