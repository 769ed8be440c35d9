/*
 * Decides whether an event may come next in time, by checks against the state the last admitted
 * event left. That state changes only once all of them have passed, so a refused event leaves it
 * as it was.
 */
#include "replay/timeline.h"

#include "replay/text.h"

#include <variant>

namespace replay {

std::optional<std::string> Timeline::admit(const Event& event)
{
    const Milliseconds time = event.time;
    if (time < earliest_) {
        return afterRewind_ ? "times go back past the rewind (" + text::milliseconds(time)
                                  + " before " + text::milliseconds(earliest_) + ")"
                            : "times go backwards (" + text::milliseconds(time) + " after "
                                  + text::milliseconds(earliest_) + ")";
    }
    // The time is at least earliest_ here, so the difference is never negative; a gap of exactly
    // kLongestQuiet still passes.
    if (time - earliest_ > kLongestQuiet) {
        return "time " + text::milliseconds(time) + " comes more than "
               + text::milliseconds(kLongestQuiet) + " ms after " + text::milliseconds(earliest_)
               + ": a file holds an event at least once a minute of game time";
    }
    // The count goes by the last event's time, not by earliest_: after a rewind at 500 back to
    // 200, an event at 200 starts again at 1.
    const int eventsAtTime = time == lastTime_ ? eventsAtLastTime_ + 1 : 1;
    if (eventsAtTime > kMaxEventsPerMillisecond) {
        return "more than " + std::to_string(kMaxEventsPerMillisecond) + " events in millisecond "
               + text::milliseconds(time);
    }
    eventsAtLastTime_ = eventsAtTime;
    lastTime_ = time;
    const auto* rewound = std::get_if<Rewound>(&event.action);
    earliest_ = rewound != nullptr ? rewound->to : time;
    afterRewind_ = rewound != nullptr;
    return std::nullopt;
}

}  // namespace replay
