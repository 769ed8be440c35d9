#pragma once

// How far the fighters reach, step, lunge and are pushed, in twips (15 to the pixel). A
// fighter's place is its Left, the left edge of the frame it shows, and every reach compares
// the two fighters' Lefts whatever the widths of their frames; every comparison is strict.
// The hero stands on the right and faces left, so a smaller Left is a step towards the
// opponent and a larger Top is lower on the screen. A move and the move that undoes it use the
// same constant.

#include "toolkit/geometry.h"

#include <cstdint>

namespace fight {

using toolkit::Twips;

// ---- The hero (hero.cpp, keys.cpp)

// How far an arrow key steps him: the screen's walk step, set when it loads.
inline constexpr std::int16_t kHeroStep = 35;
// His punch and kick reach an opponent whose Left is greater than his own less this. The punch
// measures after its lunge, so from where he stood it reaches 1150.
inline constexpr Twips kHeroReach = 900;
// The punch lunges this far towards the opponent, and comes back as far at its end.
inline constexpr Twips kPunchLunge = 250;
// A jump rises this far, a duck sinks this far; both come back at the end.
inline constexpr Twips kJumpHeight = 400;
inline constexpr Twips kDuckDepth = 200;
// A kick carries him this far to the right, away from the opponent, but only while his Left is
// below the limit; it is never undone.
inline constexpr Twips kKickMove = 1000;
inline constexpr Twips kKickMoveLimit = 3500;

// ---- The opponent (opponent.cpp)

// Its step is the hero's and this much more.
inline constexpr std::int16_t kOpponentStepLonger = 10;
// It walks up while the hero is farther than this, and arms its punch while he is nearer than
// `kOpponentPunchesWithin`; it backs off, a leap and three short steps, while he is nearer
// than `kOpponentBacksOffWithin`, or to its left.
inline constexpr Twips kOpponentApproachesBeyond = 800;
inline constexpr Twips kOpponentPunchesWithin = 900;
inline constexpr Twips kOpponentBacksOffWithin = 300;
inline constexpr Twips kBackOffLeap = 600;
inline constexpr Twips kBackOffStep = 60;
// Its punch lunges this far towards the hero, and comes back as far at its end.
inline constexpr Twips kOpponentPunchLunge = 250;
// Its punch and kick hit a hero nearer than this. A punch at a hero farther away plays its
// frames instead; a hit on the hero from farther away plays his hurt frames (scoring.cpp).
inline constexpr Twips kOpponentReach = 1500;
// Its kick plays its frames at a hero nearer than this.
inline constexpr Twips kOpponentKickShownWithin = 2000;

// ---- Hits (scoring.cpp) and the fireball (keys.cpp)

// A landed hit pushes the attacker back this far: the hero to the right, the opponent to the
// left, with no limit either way.
inline constexpr Twips kPushBack = 500;
// The fireball lands this far right of the opponent's Left.
inline constexpr Twips kFireballAhead = 900;

}  // namespace fight
