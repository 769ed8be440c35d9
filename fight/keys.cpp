#include "fight/screen.h"

#include "toolkit/keys.h"

// The player's keys. Every key first acknowledges a hero win; during a match the arrows step
// the hero, and every action key arms one of his actions and, with it, one of the opponent's
// attacks. Shift, Ctrl and Alt make no difference. The handler never waits, so it is never
// re-entered, and a timer it arms ticks at the earliest after it has returned.

namespace fight {

using namespace toolkit;

namespace {
// A fireball counts as this many hits on the opponent.
constexpr int kFireballHits = 5;
}  // namespace

bool FightScreen::isFightKey(std::int16_t keyCode)
{
    switch (keyCode) {
        case key::Space:
        case key::Left:
        case key::Up:
        case key::Right:
        case key::Down:
        case key::B:
        case key::N:
        case key::V:
            return true;
        default:
            return false;
    }
}

void FightScreen::handleKey(std::int16_t keyCode, std::int16_t /*shiftState*/)
{
    if (heroWinsBanner.isVisible()) {
        continueButton.show();
        startButton.hide();
        restartButton.hide();
    }
    if (!matchRunning()) {
        return;
    }
    switch (keyCode) {
        case key::Space:  // punch; the opponent kicks
            heroPunchTimer.setEnabled(true);
            opponentKickTimer.setEnabled(true);
            break;
        case key::Left:  // the opponent walks whether or not he can step
            heroStepTimer.setEnabled(true);
            if (hero.left() > 0) {
                moveBy(hero, -static_cast<Twips>(heroStep));
            }
            opponentWalkTimer.setEnabled(true);
            fireball.hide();
            break;
        case key::Up:  // jump; the opponent kicks
            heroJumpTimer.setEnabled(true);
            opponentKickTimer.setEnabled(true);
            fireball.hide();
            break;
        case key::Right:  // only while his current frame fits inside the arena
            heroStepTimer.setEnabled(true);
            if (hero.left() < arena.scaleWidth() - hero.width()) {
                moveBy(hero, static_cast<Twips>(heroStep));
                opponentWalkTimer.setEnabled(true);
                fireball.hide();
            }
            break;
        case key::Down:  // duck; the opponent punches
            heroDuckTimer.setEnabled(true);
            opponentPunchTimer.setEnabled(true);
            fireball.hide();
            break;
        case key::B:  // block; the opponent punches
            heroBlockTimer.setEnabled(true);
            opponentPunchTimer.setEnabled(true);
            fireball.hide();
            break;
        case key::N:
            strikeWithFireball();
            break;
        case key::V:  // kick; the opponent punches
            heroKickTimer.setEnabled(true);
            opponentPunchTimer.setEnabled(true);
            fireball.hide();
            break;
        default:
            break;
    }
}

// The fireball flies at the opponent and takes the five pips the first five hits would; it
// never ends the match, which only a hit pass decides.
void FightScreen::strikeWithFireball()
{
    fireball.show();
    fireball.setLeft(opponent.left() + kFireballAhead);
    for (std::size_t pip = 0; pip < kFireballHits; ++pip) {
        opponentPips[pip].hide();
    }
    hitsOnOpponent_ = addHits(hitsOnOpponent_, kFireballHits);
    report(Event::Fireball);
}

}  // namespace fight
