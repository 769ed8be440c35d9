/*
 * Builds the challenge screen from a portrait, a label and one button. Fight calls moveOn() and is
 * the one action set up here, as no menu is added.
 */
#include "screens/challenge.h"

#include "assets/pictures.h"

namespace screens {

using namespace toolkit;

// The positions depend on each other: the portrait ends at 120 + 2655 = 2775, short of the label
// at 2880, and the label ends at 120 + 3255 = 3375, above the button at 3600.
ChallengeScreen::ChallengeScreen(Program& program)
    : Screen(program, {.caption = "Surprise",
                       .clientWidth = 4935,
                       .clientHeight = 4605,
                       .minimiseBox = true,
                       .maximiseBox = true}),
      villainPortrait(*this, {120, 120, 2655, 4095},
                      {.picture = pictures::story::kVillainPortrait}),
      challenge(*this, {2880, 120, 1935, 3255},
                "I would watch out for that power if I were you.  Then then again Im not you. Oh "
                "Well I guess you will have to DIE!!",
                {.transparent = true, .pointSize = 13.5}),
      fightButton(*this, {3000, 3600, 1695, 615}, "Fight", [this] { moveOn(); })
{
    villainPortrait.setAccessibleName("Korvax, horned and red-eyed, in black armour");
    setFocusOrder({&villainPortrait, &fightButton});
}

}  // namespace screens
