#pragma once

#include "replay/format.h"

#include <cstddef>
#include <optional>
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

    // Reads the record from its start a block at a time, so that what it holds decoded at once
    // is one block's events however long the record. The record must not change meanwhile.
    class Reading {
    public:
        explicit Reading(const LiveRecord& record) : record_(record) {}
        // The next event, oldest first; nothing at the end.
        std::optional<replay::Event> next();

    private:
        const LiveRecord& record_;
        // The next block to decode; the number of sealed blocks stands for the newest lines.
        std::size_t nextBlock_ = 0;
        std::vector<replay::Event> decoded_;
        std::size_t nextDecoded_ = 0;
    };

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
