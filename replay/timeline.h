#pragma once

#include "replay/format.h"

#include <optional>
#include <string>

namespace replay {

// The rules of a file's times, which every event keeps wherever it comes from: the reader checks
// each event it reads against them, and the writer each event before it writes it, so that the
// game never writes a file it would then refuse.
//
// Times never go back, but to the moment a rewind went back to; no millisecond holds more than
// kMaxEventsPerMillisecond events; and no more than kLongestQuiet of game time passes between an
// event and the one before it (or the moment a rewind went back to, or the start), so that
// playing a file costs time in proportion to the lines it holds.
class Timeline {
public:
    // Why `event` cannot come next, or nothing; when nothing, it has come, and the next is
    // checked against it.
    [[nodiscard]] std::optional<std::string> admit(const Event& event);

    // The moment the next event's time is measured from: the last event's, or the moment the
    // last event went back to when it was a rewind.
    [[nodiscard]] Milliseconds earliest() const { return earliest_; }

private:
    // The time of the last event and how many events in a row it held.
    Milliseconds lastTime_{0};
    int eventsAtLastTime_ = 0;
    Milliseconds earliest_{0};
    bool afterRewind_ = false;
};

}  // namespace replay
