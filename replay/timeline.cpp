#include "replay/timeline.h"

#include <variant>

namespace replay {

namespace {

std::string asString(Milliseconds time) { return std::to_string(time.count()); }

}  // namespace

std::optional<std::string> Timeline::admit(const Event& event)
{
    const Milliseconds time = event.time;
    if (time < earliest_) {
        return afterRewind_ ? "times go back past the rewind (" + asString(time) + " before "
                                  + asString(earliest_) + ")"
                            : "times go backwards (" + asString(time) + " after "
                                  + asString(earliest_) + ")";
    }
    if (time - earliest_ > kLongestQuiet) {
        return "time " + asString(time) + " comes more than " + asString(kLongestQuiet)
               + " ms after " + asString(earliest_)
               + ": a file holds an event at least once a minute of game time";
    }
    const int eventsAtTime = time == lastTime_ ? eventsAtLastTime_ + 1 : 1;
    if (eventsAtTime > kMaxEventsPerMillisecond) {
        return "more than " + std::to_string(kMaxEventsPerMillisecond) + " events in millisecond "
               + asString(time);
    }
    eventsAtLastTime_ = eventsAtTime;
    lastTime_ = time;
    const auto* rewound = std::get_if<Rewound>(&event.action);
    earliest_ = rewound != nullptr ? rewound->to : time;
    afterRewind_ = rewound != nullptr;
    return std::nullopt;
}

}  // namespace replay
