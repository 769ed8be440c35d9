#include "fight/screen.h"

// The opponent: nobody controls it. Its three passes have no match gate, so they play whenever
// their timers are armed, also after a match has ended; its walk keeps it moving and punching
// until a hit or Restart disarms the walk. Every test reads both fighters' places afresh.

namespace fight {

bool FightScreen::heroWithinOpponentReach() const
{
    return opponent.left() + kOpponentReach > hero.left();
}

bool FightScreen::heroBeyondOpponentReach() const
{
    return opponent.left() + kOpponentReach < hero.left();
}

bool FightScreen::heroWithinOpponentKickShown() const
{
    return opponent.left() + kOpponentKickShownWithin > hero.left();
}

// One pass of the walk: walk up while the hero is far, arm the punch when he is close, back off
// when he is too close, and look again. The walk timer never disarms itself.
void FightScreen::playOpponentWalk()
{
    if (opponentWalkBusy.isSet()) {
        return;
    }
    opponentWalkBusy.take();
    const auto heroFartherThan = [this](Twips distance) {
        return hero.left() - distance > opponent.left();
    };
    const auto heroNearerThan = [this](Twips distance) {
        return hero.left() - distance < opponent.left();
    };
    const auto opponentStep = static_cast<Twips>(heroStep + kOpponentStepLonger);
    if (heroFartherThan(kOpponentApproachesBeyond)) {
        walkOpponent(opponentStep, opponentStep);
        // Free already, so that a walk tick during a back-off in this same pass plays a walk
        // of its own inside it.
        opponentWalkBusy.release();
    }
    if (heroNearerThan(kOpponentPunchesWithin)) {
        opponentPunchTimer.setEnabled(true);
    }
    if (heroNearerThan(kOpponentBacksOffWithin)) {
        walkOpponent(-kBackOffLeap, -kBackOffStep);
        opponentWalkBusy.release();
    }
    if (heroNearerThan(kOpponentPunchesWithin)) {
        opponentPunchTimer.setEnabled(true);
    }
    opponentWalkBusy.release();
}

void FightScreen::walkOpponent(Twips firstStep, Twips laterSteps)
{
    for (std::size_t step = 0; step < opponentFrames.walk.size(); ++step) {
        moveBy(opponent, step == 0 ? firstStep : laterSteps);
        showFrame(opponent, opponentFrames.walk[step]);
        frameWait();
    }
    showFrame(opponent, opponentFrames.idle);
}

// The punch hits a hero within reach without playing its frames, and plays them, lunging, at a
// hero beyond reach, whom it cannot hit. A punch that plays nothing still frees its flag and
// disarms its timer, so the opponent can always punch again. A punch is heard when it lands,
// unseen, or when its frames play; one at exactly its reach does neither and is not heard.
void FightScreen::playOpponentPunch()
{
    if (opponentPunchBusy.isSet()) {
        return;
    }
    opponentPunchBusy.take();
    if (heroWithinOpponentReach()) {
        report(Event::OpponentPunch);
        hitOnHeroTimer.setEnabled(true);
    }
    if (!heroBeyondOpponentReach()) {
        opponentPunchBusy.release();
        opponentPunchTimer.setEnabled(false);
        return;
    }
    report(Event::OpponentPunch);
    moveBy(opponent, -kOpponentPunchLunge);
    play(opponent, opponentFrames.punch, LastWait::WalkKeeping);
    showFrame(opponent, opponentFrames.idle);
    moveBy(opponent, kOpponentPunchLunge);
    opponentPunchBusy.release();
    opponentPunchTimer.setEnabled(false);
    opponentWalkTimer.setEnabled(true);
}

// The kick hits a hero within reach, and plays its frames, and is heard, at one a little farther
// too; a kick at a hero farther still shows nothing and is not heard.
void FightScreen::playOpponentKick()
{
    if (opponentKickBusy.isSet()) {
        return;
    }
    opponentKickBusy.take();
    if (heroWithinOpponentReach()) {
        hitOnHeroTimer.setEnabled(true);
    }
    if (heroWithinOpponentKickShown()) {
        report(Event::OpponentKick);
        play(opponent, opponentFrames.kick, LastWait::WalkKeeping);
    }
    showFrame(opponent, opponentFrames.idle);
    opponentKickBusy.release();
    opponentKickTimer.setEnabled(false);
    opponentWalkTimer.setEnabled(true);
}

}  // namespace fight
