#include "app/fight_sounds.h"

#include "assets/sounds.h"

namespace app {

// A switch rather than a table, so that an event added without its sound fails the build.
const char* soundOf(fight::Event event)
{
    using fight::Event;
    switch (event) {
        case Event::HeroPunch:
            return sounds::kHeroPunch;
        case Event::HeroKick:
            return sounds::kHeroKick;
        case Event::HeroJump:
            return sounds::kHeroJump;
        case Event::HeroBlock:
            return sounds::kHeroBlock;
        case Event::OpponentPunch:
            return sounds::kOpponentPunch;
        case Event::OpponentKick:
            return sounds::kOpponentKick;
        case Event::HitOnOpponent:
            return sounds::kHitOnOpponent;
        case Event::HitOnHero:
            return sounds::kHitOnHero;
        case Event::Fireball:
            return sounds::kFireball;
        case Event::HeroWins:
            return sounds::kHeroWins;
        case Event::OpponentWins:
            return sounds::kOpponentWins;
        case Event::MatchStarted:
        case Event::MatchRestarted:
            return nullptr;  // the button's own click is heard
    }
    return nullptr;  // never reached: the compiler checks that every event has its case
}

}  // namespace app
