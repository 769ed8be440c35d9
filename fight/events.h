#pragma once

#include <functional>

namespace fight {

// What the fight does that a player hears or a practice panel shows: each of the fighters' blows
// as its pass begins, each hit as its pass begins, the fireball, each winner's banner as it
// appears, and START and Restart as they act.
enum class Event {
    HeroPunch,
    HeroKick,
    HeroJump,
    HeroBlock,
    OpponentPunch,
    OpponentKick,
    HitOnOpponent,
    HitOnHero,
    Fireball,
    HeroWins,
    OpponentWins,
    MatchStarted,
    MatchRestarted,
};

// Told of each event as it happens, in the middle of the rules: it returns at once and touches
// nothing of the fight, so that hearing or showing a match never changes how it goes.
using EventListener = std::function<void(Event)>;

}  // namespace fight
