#include "toolkit/clock.h"

#include <algorithm>

namespace toolkit {

Clock::Clock(Nanoseconds quantum) : quantum_(quantum) {}

void Clock::pause()
{
    if (!paused_) {
        pausedAt_ = allowed();
        pausedPast_ = (wallNow() - anchorWall_) % slowdown_;
        paused_ = true;
    }
}

void Clock::resume()
{
    if (paused_) {
        anchorGame_ = pausedAt_;
        anchorWall_ = wallNow() - pausedPast_;
        paused_ = false;
    }
}

// The pace is anchored afresh at the last wall nanosecond that maps to a whole game nanosecond,
// so that the change loses nothing.
void Clock::setSlowdown(int slowdown)
{
    if (!paused_) {
        const auto gameSinceAnchor = (wallNow() - anchorWall_) / slowdown_;
        anchorGame_ += gameSinceAnchor;
        anchorWall_ += gameSinceAnchor * slowdown_;
    }
    slowdown_ = slowdown;
}

void Clock::stepBy(Nanoseconds length)
{
    if (paused_) {
        pausedAt_ = std::max(pausedAt_, now_) + length;
    }
}

Nanoseconds Clock::allowed() const
{
    if (paused_) {
        return pausedAt_;
    }
    return anchorGame_ + (wallNow() - anchorWall_) / slowdown_;
}

std::optional<Nanoseconds> Clock::wallTimeAllowing(Nanoseconds gameTime) const
{
    if (allowed() >= gameTime) {
        return wallNow();
    }
    const Nanoseconds latestOnTheWall = (Nanoseconds::max() - anchorWall_) / slowdown_;
    if (paused_ || gameTime - anchorGame_ > latestOnTheWall) {
        return std::nullopt;
    }
    return anchorWall_ + (gameTime - anchorGame_) * slowdown_;
}

void Clock::moveTo(Nanoseconds gameTime) { now_ = std::max(now_, gameTime); }

MonotonicClock::MonotonicClock()
    : Clock(std::chrono::milliseconds(1)), start_(std::chrono::steady_clock::now())
{
}

Nanoseconds MonotonicClock::wallNow() const
{
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now() - start_);
}

VirtualClock::VirtualClock(Nanoseconds quantum) : Clock(quantum) {}

void VirtualClock::passWallTimeUntil(Nanoseconds wallTime) { wall_ = std::max(wall_, wallTime); }

}  // namespace toolkit
