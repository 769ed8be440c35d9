#pragma once

#include "replay/format.h"

#include <cstddef>
#include <string>
#include <vector>

namespace app {

// A run's record in memory as it plays, for a rewind to play again: the events as the lines of a
// replay file, the older ones compressed a block at a time. An event takes over a hundred bytes
// as the game handles it and some twenty-five as a line, and lines of held and mashed keys
// compress about sixfold: the fastest storm of keys a desktop delivers, near a thousand events a
// second, costs a few kilobytes a second to keep, and an hour of a player's own pace far less.
class LiveRecord {
public:
    // Appends `event`, which comes no earlier than the last.
    void append(const replay::Event& event);

    // Forgets every event after `to`.
    void dropAfter(replay::Milliseconds to);

    // Every event kept, oldest first.
    [[nodiscard]] std::vector<replay::Event> events() const;

private:
    // Lines compressed together, and what their text takes unpacked.
    struct Block {
        std::string packed;
        std::size_t length = 0;
        replay::Milliseconds last{};
    };

    void sealLatest();

    std::vector<Block> sealed_;
    // The newest lines, not yet compressed, and the time of the last of them.
    std::string latest_;
    replay::Milliseconds latestLast_{};
};

}  // namespace app
