#include "fight/screen.h"

#include "toolkit/keys.h"

namespace fight {

using namespace toolkit;

bool fight1::isFightKey(std::int16_t KeyCode)
{
    switch (KeyCode) {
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

// Every key first acknowledges a hero win; during a match the keys step the hero, arm his
// actions and, with each action, one of the opponent's attacks. Shift, Ctrl and Alt make no
// difference. The handler never waits, so it is never re-entered.
void fight1::Form_KeyDown(std::int16_t KeyCode, std::int16_t /*Shift*/)
{
    if (Label1.isVisible()) {
        Command3.show();
        Command1.hide();
        Command2.hide();
    }
    if (!matchRunning()) {
        return;
    }
    switch (KeyCode) {
        case key::Space:
            Space.setEnabled(true);
            kick22.setEnabled(true);
            break;
        case key::Left:
            X.setEnabled(true);
            if (hero().left() > 0) {
                hero().setLeft(hero().left() - static_cast<Twips>(WalkStep));
            }
            walk.setEnabled(true);
            fireball.hide();
            break;
        case key::Up:
            Y.setEnabled(true);
            kick22.setEnabled(true);
            fireball.hide();
            break;
        case key::Right:
            X.setEnabled(true);
            if (hero().left() < Picture1.scaleWidth() - hero().width()) {
                hero().setLeft(hero().left() + static_cast<Twips>(WalkStep));
                walk.setEnabled(true);
                fireball.hide();
            }
            break;
        case key::Down:
            Duck.setEnabled(true);
            compunch.setEnabled(true);
            fireball.hide();
            break;
        case key::B:
            Block.setEnabled(true);
            compunch.setEnabled(true);
            fireball.hide();
            break;
        case key::N:
            fireballStrike();
            break;
        case key::V:
            Kick.setEnabled(true);
            compunch.setEnabled(true);
            fireball.hide();
            break;
        default:
            break;
    }
}

// The fireball flies at the opponent and takes five pips at once; it never ends the match,
// which only a hit pass decides.
void fight1::fireballStrike()
{
    fireball.show();
    fireball.setLeft(opponent().left() + 900);
    for (ImageBox* pip : {&Image26, &Image25, &Image24, &Image23, &Image22}) {
        pip->hide();
    }
    OpponentHits = addHits(OpponentHits, 5);
}

}  // namespace fight
