#pragma once

// Everything a player can see of the game, looked at every millisecond of a run and folded into
// one digest: how whole games are compared. What is looked at is the game's own, as its replays'
// checkpoints see it.

#include "app/observable.h"

#include <cstdint>

namespace toolkit {
class Program;
}

namespace reliability {

using app::kEmptyDigest;
using app::mix;
using app::observableState;

// Looks at the game from inside whatever pump runs, every millisecond of game time for as long
// as the program runs, as an input scheduled for that millisecond, and folds the time, the
// depth of the pumps and everything observable into one digest.
class EveryMillisecond {
public:
    explicit EveryMillisecond(toolkit::Program& program);
    [[nodiscard]] std::uint64_t digest() const { return digest_; }

private:
    void schedule();

    toolkit::Program& program_;
    std::uint64_t digest_ = kEmptyDigest;
};

}  // namespace reliability
