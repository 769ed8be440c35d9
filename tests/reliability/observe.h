#pragma once

// Everything a player can see of the game, and what the fight keeps behind it, as one line of
// text: how replays are compared and digested.

#include <cstdint>
#include <string>

namespace toolkit {
class Program;
}

namespace reliability {

// The visible screens by caption and, once the fight screen exists, its fighters (place, size
// and picture), counters, armed timers, busy flags, buttons, banners, fireball and pips.
[[nodiscard]] std::string observableState(const toolkit::Program& program);

// Folds text into a 64-bit digest (FNV-1a).
[[nodiscard]] std::uint64_t mix(std::uint64_t digest, const std::string& text);
inline constexpr std::uint64_t kEmptyDigest = 14695981039346656037ULL;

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
