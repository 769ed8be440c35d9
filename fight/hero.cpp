#include "fight/screen.h"

// The hero's six actions. A pass plays only while a match runs and no pass of the same action
// is under way; it plays its frames 0.1 s apart, shows his idle frame, undoes its opening move
// and disarms its own timer.

namespace fight {

bool FightScreen::opponentWithinHeroReach() const
{
    return opponent.left() > hero.left() - kHeroReach;
}

// The step animation only: the arrow key has already moved him.
void FightScreen::playHeroStep()
{
    if (!matchRunning() || heroStepBusy.isSet()) {
        return;
    }
    heroStepBusy.take();
    play(hero, heroFrames.step);
    showFrame(hero, heroFrames.idle);
    heroStepBusy.release();
    heroStepTimer.setEnabled(false);
}

void FightScreen::playHeroJump()
{
    if (!matchRunning() || heroJumpBusy.isSet()) {
        return;
    }
    heroJumpBusy.take();
    report(Event::HeroJump);
    hero.setTop(hero.top() - kJumpHeight);
    play(hero, heroFrames.jump);
    showFrame(hero, heroFrames.idle);
    hero.setTop(hero.top() + kJumpHeight);
    heroJumpBusy.release();
    heroJumpTimer.setEnabled(false);
}

void FightScreen::playHeroDuck()
{
    if (!matchRunning() || heroDuckBusy.isSet()) {
        return;
    }
    heroDuckBusy.take();
    hero.setTop(hero.top() + kDuckDepth);
    play(hero, heroFrames.duck);
    showFrame(hero, heroFrames.idle);
    hero.setTop(hero.top() - kDuckDepth);
    heroDuckBusy.release();
    heroDuckTimer.setEnabled(false);
}

// The punch lunges towards the opponent and reaches it from where the lunge took him.
void FightScreen::playHeroPunch()
{
    if (!matchRunning() || heroPunchBusy.isSet()) {
        return;
    }
    heroPunchBusy.take();
    report(Event::HeroPunch);
    moveBy(hero, -kPunchLunge);
    if (opponentWithinHeroReach()) {
        hitOnOpponentTimer.setEnabled(true);
    }
    play(hero, heroFrames.punch);
    showFrame(hero, heroFrames.idle);
    moveBy(hero, kPunchLunge);
    heroPunchBusy.release();
    heroPunchTimer.setEnabled(false);
}

// A kick that reaches provokes the opponent's kick as well. It measures before it carries the
// hero to the right, a move it never undoes.
void FightScreen::playHeroKick()
{
    if (!matchRunning() || heroKickBusy.isSet()) {
        return;
    }
    heroKickBusy.take();
    report(Event::HeroKick);
    if (opponentWithinHeroReach()) {
        hitOnOpponentTimer.setEnabled(true);
        opponentKickTimer.setEnabled(true);
    }
    if (hero.left() < kKickMoveLimit) {
        moveBy(hero, kKickMove);
    }
    play(hero, heroFrames.kick);
    showFrame(hero, heroFrames.idle);
    heroKickBusy.release();
    opponentWalkTimer.setEnabled(true);
    heroKickTimer.setEnabled(false);
}

// The block only shows his guard: no hit on the hero asks whether he is blocking.
void FightScreen::playHeroBlock()
{
    if (!matchRunning() || heroBlockBusy.isSet()) {
        return;
    }
    heroBlockBusy.take();
    report(Event::HeroBlock);
    play(hero, heroFrames.block);
    showFrame(hero, heroFrames.idle);
    heroBlockBusy.release();
    heroBlockTimer.setEnabled(false);
    opponentWalkTimer.setEnabled(true);
}

}  // namespace fight
