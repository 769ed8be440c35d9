#pragma once

// The names of the game's sound effects in its embedded assets. The game asks for its effects
// by these names, and start-up checks that each one is there.

#include <array>

namespace sounds {

inline constexpr const char* kHeroPunch = "sounds/hero_punch.wav";
inline constexpr const char* kHeroKick = "sounds/hero_kick.wav";
inline constexpr const char* kHeroJump = "sounds/hero_jump.wav";
inline constexpr const char* kHeroBlock = "sounds/hero_block.wav";
inline constexpr const char* kOpponentPunch = "sounds/opponent_punch.wav";
inline constexpr const char* kOpponentKick = "sounds/opponent_kick.wav";
inline constexpr const char* kHitOnOpponent = "sounds/hit_opponent.wav";
inline constexpr const char* kHitOnHero = "sounds/hit_hero.wav";
inline constexpr const char* kFireball = "sounds/fireball.wav";
inline constexpr const char* kHeroWins = "sounds/hero_wins.wav";
inline constexpr const char* kOpponentWins = "sounds/opponent_wins.wav";
// A button pressed, by the mouse or a key: short and soft.
inline constexpr const char* kButtonClick = "sounds/click.wav";

inline constexpr std::array kAll{
    kHeroPunch,     kHeroKick,  kHeroJump, kHeroBlock, kOpponentPunch, kOpponentKick,
    kHitOnOpponent, kHitOnHero, kFireball, kHeroWins,  kOpponentWins,  kButtonClick,
};

}  // namespace sounds
