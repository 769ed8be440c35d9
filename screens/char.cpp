/*
 * Offers the choice of character twice over, as a row of buttons under a picture and as a menu.
 * Command1 and the Tamo item both call moveOn(), and the Exit item ends the program.
 */
#include "screens/char.h"

#include "toolkit/program.h"

namespace screens {

using namespace toolkit;

// Hanuvel, Piret and Ostrel are not playable yet: their buttons and menu items do nothing.
char_::char_(Program& program)
    : Screen(program, {.caption = "Pick your Character",
                       .clientWidth = 7170,
                       .clientHeight = 4290,
                       .minimiseBox = true,
                       .maximiseBox = false}),
      Picture1(*this, {720, 0, 5535, 3495}, {.picture = "story/lineup.jpg"}),
      Command1(*this, {840, 3600, 1335, 495}, "Tamo", [this] { moveOn(); }),
      Command2(*this, {2280, 3600, 1335, 495}, "Hanuvel"),
      Command3(*this, {3720, 3600, 1095, 495}, "Piret"),
      Command4(*this, {5040, 3600, 1095, 495}, "Ostrel")
{
    Menu& cgmenu = addMenu("Game");
    cgmenu.addItem("Exit", [this] { this->program().end(); });
    Menu& charm = addMenu("Character");
    charm.addItem("Tamo", [this] { moveOn(); });
    // Command2 to Command4 are built with no handler, while these items get an empty one, so
    // giving a character something to do means changing both its button and its item.
    charm.addItem("Hanuvel", [] {});
    charm.addItem("Piret", [] {});
    charm.addItem("Ostrel", [] {});
    setFocusOrder({&Picture1, &Command1, &Command2, &Command3, &Command4});
}

}  // namespace screens
