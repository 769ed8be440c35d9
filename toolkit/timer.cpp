/*
 * Enlists a timer with its pump for life and, on arming, sets its first due time on its own time
 * base.
 */
#include "toolkit/timer.h"

#include "toolkit/pump.h"

#include <utility>

namespace toolkit {

Timer::Timer(EventPump& pump, std::chrono::milliseconds interval, std::function<void()> onTick,
             TimeBase timeBase)
    : pump_(pump), interval_(interval), onTick_(std::move(onTick)), timeBase_(timeBase)
{
    // The pump is handed this address, so it must outlive the timer.
    pump_.enlist(this);
}

Timer::~Timer() { pump_.discharge(this); }

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled_) {
        due_ = pump_.timeOf(timeBase_) + interval_;
    }
    pump_.timersChanged();
}

}  // namespace toolkit
