#include "fight/screen.h"

// Hits and the result. Every tick of a hit timer counts a hit while a match runs, also one that
// comes while the pass it started is still under way: a pass pushes the attacker back, plays the
// hurt frames, hides the pip for the count it ends with, and a count of exactly ten ends the
// match. A counter that passes ten hides no pip and ends nothing.

namespace fight {

namespace {
constexpr std::int16_t kHitsToLose = kPipsPerFighter;
}  // namespace

void FightScreen::playHitOnOpponent()
{
    if (!matchRunning()) {
        return;
    }
    hitsOnOpponent = addHits(hitsOnOpponent, 1);
    if (hitOnOpponentBusy.isSet()) {
        return;
    }
    hitOnOpponentBusy.take();
    report(Event::HitOnOpponent);
    moveBy(hero, kPushBack);
    play(opponent, opponentFrames.hurt);
    showFrame(opponent, opponentFrames.idle);
    hitOnOpponentBusy.release();
    hitOnOpponentTimer.setEnabled(false);
    decideAfterHit(hitsOnOpponent, opponentPips,
                   {heroWinsBanner, heroPerfect, heroPips, Event::HeroWins});
    opponentWalkTimer.setEnabled(false);
}

// Only a hit from beyond the opponent's reach, where the hero's own kick may carry him, plays
// his hurt frames and pushes the opponent; a hit from within it moves nobody.
void FightScreen::playHitOnHero()
{
    if (!matchRunning()) {
        return;
    }
    hitsOnHero = addHits(hitsOnHero, 1);
    if (hitOnHeroBusy.isSet()) {
        return;
    }
    hitOnHeroBusy.take();
    report(Event::HitOnHero);
    if (opponent.left() + kOpponentReach < hero.left()) {
        moveBy(opponent, -kPushBack);
        play(hero, heroFrames.hurt, LastWait::WalkKeeping);
    }
    showFrame(hero, heroFrames.idle);
    hitOnHeroBusy.release();
    hitOnHeroTimer.setEnabled(false);
    decideAfterHit(hitsOnHero, heroPips,
                   {opponentWinsBanner, opponentPerfect, opponentPips, Event::OpponentWins});
    opponentWalkTimer.setEnabled(false);
}

// The end of a hit pass, which pumps no events: the loser's pip for its count goes, and a count
// of exactly ten ends the match with the winner's banner, and "Perfect!!!" as well while the
// winner's first pip stands, however often the winner was hit.
void FightScreen::decideAfterHit(std::int16_t hits, PipRow& loserPips, const Winner& winner)
{
    loserPips.hideForCount(hits);
    if (hits == kHitsToLose) {
        matchTimer.setEnabled(false);
        winner.banner.show();
        report(winner.wins);
        if (winner.pips[0].isVisible()) {
            winner.perfect.show();
        }
    }
}

}  // namespace fight
