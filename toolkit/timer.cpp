#include "toolkit/timer.h"

#include "toolkit/pump.h"

#include <utility>

namespace toolkit {

Timer::Timer(EventPump& pump, int intervalMilliseconds, std::function<void()> onTick)
    : pump_(pump), intervalMilliseconds_(intervalMilliseconds), onTick_(std::move(onTick))
{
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
        due_ = pump_.now() + intervalMilliseconds_ / 1000.0;
    }
    pump_.timersChanged();
}

}  // namespace toolkit
