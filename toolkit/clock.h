#pragma once

#include <chrono>
#include <memory>
#include <optional>

namespace toolkit {

// Times on the game's clock and lengths of time, in whole nanoseconds: two events in the same
// millisecond are at the same time however long the game has run, so a tie is always a tie.
using Nanoseconds = std::chrono::nanoseconds;

// The game's clock: the time every rule of the game is measured in. It moves only when the event
// pump moves it, a whole quantum (a millisecond) or more at a time, and never further than its
// pace allows: the time on the wall since the start, divided by the practice slowdown, less the
// pauses, plus the steps taken while paused. So the same inputs at the same moments on this clock
// give the same game whether it runs on the real wall or a virtual one, at full speed or slowed,
// paused or stepped: only when the pump moves the clock changes, never what the rules see.
//
// Its pace is exact: the wall is read in integer nanoseconds and a change of speed keeps every
// nanosecond of it, so a long run at any speed ends on the millisecond a calculation gives.
class Clock {
public:
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Game time since the start, a whole number of quanta.
    [[nodiscard]] Nanoseconds now() const { return now_; }
    // The least the pump moves the clock by.
    [[nodiscard]] Nanoseconds quantum() const { return quantum_; }

    // ---- Practice: the pace at which game time follows the wall.

    // Stops game time where its pace has brought it; the pump then delivers no tick and lets no
    // wait end until the clock runs again, and handles input at the paused instant.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return paused_; }
    // How many times slower than the wall game time runs: 1 is full speed.
    void setSlowdown(int slowdown);
    [[nodiscard]] int slowdown() const { return slowdown_; }
    // While paused: lets game time run `length` further, as fast as the machine allows, and
    // stops it there again. Input that came while paused opened the next millisecond and holds
    // its ticks back: the step plays that millisecond as its first.
    void stepBy(Nanoseconds length);

    // ---- Rewind: a game built afresh plays its recorded input again up to a moment.

    // Lets game time run to `gameTime` as fast as the machine allows, with nobody watching the
    // windows, and pauses it there. Until it gets there, pausing, resuming and stepping do
    // nothing: recorded practice controls played again change no pace. The slowdown set on
    // the way holds once it is there.
    void catchUpTo(Nanoseconds gameTime);
    // Whether game time is still on its way to where it catches up to.
    [[nodiscard]] bool isCatchingUp() const { return now_ < catchingUpTo_; }

    // ---- The event pump's side.

    // Time on the wall since the start.
    [[nodiscard]] virtual Nanoseconds wallNow() const = 0;
    // Whether the wall is virtual: the game runs as fast as the machine allows, and nobody
    // watches its windows in real time.
    [[nodiscard]] virtual bool isVirtual() const = 0;
    // Waits until the wall comes to `wallTime` (Nanoseconds::max() for never) or the window
    // system has something to handle, whichever comes first, and handles what came. A real wall
    // sleeps; a virtual one moves there at once. Returns whether it handled the window system's
    // events meanwhile.
    virtual bool waitForWall(Nanoseconds wallTime) = 0;
    // The latest game time the pace allows now.
    [[nodiscard]] Nanoseconds allowed() const { return allowedAt(wallNow()); }
    // The latest game time the pace allows with the wall at `wallTime`: the pump reads the wall
    // once a wake and asks with that reading.
    [[nodiscard]] Nanoseconds allowedAt(Nanoseconds wallTime) const;
    // When on the wall the pace allows `gameTime`, no later than now if it allows it already;
    // nothing while paused short of it, or when no wall time would.
    [[nodiscard]] std::optional<Nanoseconds> wallTimeAllowing(Nanoseconds gameTime) const;
    // The pump's step: game time moves on to `gameTime`, never back.
    void moveTo(Nanoseconds gameTime);

protected:
    explicit Clock(Nanoseconds quantum);

private:
    Nanoseconds quantum_;
    Nanoseconds now_{0};
    // The pace: game time `anchorGame_` was allowed at wall time `anchorWall_`, and from there it
    // runs at 1/slowdown_ of the wall's speed, unless paused at `pausedAt_`, where the wall had
    // come `pausedPast_` short of the next game nanosecond.
    Nanoseconds anchorGame_{0};
    Nanoseconds anchorWall_{0};
    int slowdown_ = 1;
    bool paused_ = false;
    Nanoseconds pausedAt_{0};
    Nanoseconds pausedPast_{0};
    Nanoseconds catchingUpTo_{0};
};

// The game's clock on the system's monotonic clock: wall-clock jumps and midnight do not touch
// it. Its quantum is a millisecond.
class MonotonicClock final : public Clock {
public:
    MonotonicClock();
    ~MonotonicClock() override;
    [[nodiscard]] Nanoseconds wallNow() const override;
    [[nodiscard]] bool isVirtual() const override { return false; }
    // Sleeps in the window system's event loop, where input wakes it.
    bool waitForWall(Nanoseconds wallTime) override;

private:
    class Waker;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<Waker> waker_;
};

// The game's clock on a wall that moves only when the pump waits for it, at once: a run of the
// game replays identically every time and far faster than real time.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Nanoseconds quantum = std::chrono::milliseconds(1));
    [[nodiscard]] Nanoseconds wallNow() const override { return wall_; }
    [[nodiscard]] bool isVirtual() const override { return true; }
    // Moves the wall on at once, handling nothing. Waiting for a wall that nothing moves on would
    // never end: that is an error.
    bool waitForWall(Nanoseconds wallTime) override;

private:
    Nanoseconds wall_{0};
};

}  // namespace toolkit
