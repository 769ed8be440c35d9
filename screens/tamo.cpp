/*
 * Lays out the briefing screen and wires its controls. The Yes button and the Begin menu entry
 * both run moveOn(), so either one leads the player on in the same way.
 */
#include "screens/tamo.h"

#include "toolkit/program.h"

namespace screens {

using namespace toolkit;

namespace {
const char* const kBriefing =
    "Okay Tamo now that you are back to earth I need to tell you something there is a very "
    "powerful force thats  stronger than even Zorb's.  I need you to investegate and see who "
    "knows what.  I also know that this force knows about time travel and could destroy you "
    "in the past.  This is all I've heard Do you accept this mission. ";
}

// "No" is not an answer the hero can give yet: it does nothing.
Tamo::Tamo(Program& program)
    : Screen(program, {.caption = "Tamo",
                       .clientWidth = 6045,
                       .clientHeight = 4320,
                       .minimiseBox = false,
                       .maximiseBox = false}),
      Picture1(*this, {240, 120, 1935, 4215},
               {.border = false, .picture = "story/tamo_figure.gif"}),
      Label1(*this, {2160, 2160, 3855, 2175}, kBriefing),
      Image1(*this, 2040, 120, Picture::fromAsset("story/speaker.bmp")),
      Command1(*this, {2640, 3720, 1335, 495}, "Yes", [this] { moveOn(); }),
      Command2(*this, {3960, 3720, 1455, 495}, "No")
{
    Menu& game = addMenu("Game");
    game.addItem("Begin", [this] { moveOn(); }, {key::B, shift::Ctrl});
    // The this-> is needed: the constructor's parameter is also called program and hides the
    // method, and the lambda captures only this, not the parameter.
    game.addItem("Exit", [this] { this->program().end(); }, {key::Delete});
    // The label and the portrait are left out, so this order holds only the figure and the two
    // buttons.
    setFocusOrder({&Picture1, &Command1, &Command2});
}

}  // namespace screens
