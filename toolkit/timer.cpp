#include "toolkit/timer.h"

#include "toolkit/pump.h"

#include <utility>

namespace toolkit {

Timer::Timer(EventPump& pump, std::chrono::milliseconds interval, std::function<void()> onTick)
    : pump_(pump), interval_(interval), onTick_(std::move(onTick))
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
        due_ = pump_.now() + interval_;
    }
    pump_.timersChanged();
}

}  // namespace toolkit
