#pragma once

// Everything a player can see of the game, and what the fight keeps behind it, as one line of
// text and as a digest of it: how a replay checks that it goes the way it went when recorded.

#include <cstdint>
#include <string>

namespace toolkit {
class Program;
}

namespace app {

// The visible screens by caption and, once the fight screen exists, its fighters (place, size
// and picture), counters, armed timers, busy flags, buttons, banners, fireball and pips.
[[nodiscard]] std::string observableState(const toolkit::Program& program);

// Folds text into a 64-bit digest (FNV-1a).
[[nodiscard]] std::uint64_t mix(std::uint64_t digest, const std::string& text);
inline constexpr std::uint64_t kEmptyDigest = 14695981039346656037ULL;

// The digest of everything a player can see now, as a replay's checkpoint holds it.
[[nodiscard]] std::uint64_t observableDigest(const toolkit::Program& program);

}  // namespace app
