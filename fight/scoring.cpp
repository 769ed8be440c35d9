#include "fight/screen.h"

// Hits and the result. Every tick of a hit timer counts a hit while a match runs, also one that
// comes while the pass it started is still under way: a pass pushes the attacker back, plays the
// hurt frames, hides the pip for the count it ends with, and a count of exactly ten ends the
// match. A counter that passes ten hides no pip and ends nothing.

#include <algorithm>
#include <limits>

namespace fight {

namespace {
constexpr std::int16_t kHitsToLose = kPipsPerFighter;
}  // namespace

std::int16_t FightScreen::addHits(std::int16_t counter, int hits)
{
    constexpr int most = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::min(most, counter + hits));
}

void FightScreen::playHitOnOpponent()
{
    if (!matchRunning()) {
        return;
    }
    hitsOnOpponent_ = addHits(hitsOnOpponent_, 1);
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
    decideAfterHit(hitsOnOpponent_, opponentPips,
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
    hitsOnHero_ = addHits(hitsOnHero_, 1);
    if (hitOnHeroBusy.isSet()) {
        return;
    }
    hitOnHeroBusy.take();
    report(Event::HitOnHero);
    if (heroBeyondOpponentReach()) {
        moveBy(opponent, -kPushBack);
        play(hero, heroFrames.hurt, LastWait::WalkKeeping);
    }
    showFrame(hero, heroFrames.idle);
    hitOnHeroBusy.release();
    hitOnHeroTimer.setEnabled(false);
    decideAfterHit(hitsOnHero_, heroPips,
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
        matchRunningFlag.setEnabled(false);
        winner.banner.show();
        report(winner.wins);
        if (winner.pips[0].isVisible()) {
            winner.perfect.show();
        }
    }
}

}  // namespace fight
