#pragma once

#include "toolkit/clock.h"

#include <chrono>
#include <functional>

namespace toolkit {

class EventPump;

// Which time a timer keeps. The game's timers keep game time, which the practice controls slow,
// stop and step; a device that feeds the game input (a game controller) keeps the wall's, so
// that it is read, and its held keys repeat, as often while the game's clock stands still.
enum class TimeBase { Game, Wall };

// A timer of a screen: while enabled it ticks once per interval, and each tick calls its
// handler from an event pump. A handler that pumps is re-entered by its own timer's ticks.
class Timer {
public:
    Timer(EventPump& pump, std::chrono::milliseconds interval, std::function<void()> onTick,
          TimeBase timeBase = TimeBase::Game);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Arming an armed timer keeps its schedule; arming a disarmed one makes its first tick
    // due one interval later; disarming drops a pending tick.
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    [[nodiscard]] std::chrono::milliseconds interval() const { return interval_; }

private:
    friend class EventPump;

    EventPump& pump_;
    std::chrono::milliseconds interval_;
    std::function<void()> onTick_;
    TimeBase timeBase_;
    bool enabled_ = false;
    Nanoseconds due_{0};  // on the time the timer keeps
};

}  // namespace toolkit
