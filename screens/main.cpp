/*
 * Builds the title screen. Command1 and the Enter item, which also has F2, both call moveOn(); the
 * Exit item, with Delete, ends the program.
 */
#include "screens/main.h"

#include "toolkit/program.h"

namespace screens {

using namespace toolkit;

// Label1 is built on Picture1 and not on the screen, so the class must declare Picture1 first:
// members are built in the order of their declaration.
main_::main_(Program& program)
    : Screen(program, {.caption = "Sky Lantern Second Legend",
                       .clientWidth = 7290,
                       .clientHeight = 6255,
                       .minimiseBox = true,
                       .maximiseBox = false}),
      Picture1(*this, {1560, 120, 3735, 5415}, {.picture = "story/title.jpg"}),
      Label1(Picture1, {120, 120, 3375, 615}, "Sky Lantern",
             {.colour = Colour::highlight3D(),
              .transparent = true,
              .alignment = Alignment::Centre,
              .fontFamily = "MS Serif",
              .pointSize = 24}),
      Command1(*this, {2400, 5520, 2055, 615}, "Enter", [this] { moveOn(); })
{
    Menu& gmenu = addMenu("Game");
    gmenu.addItem("Enter", [this] { moveOn(); }, {key::F2});
    gmenu.addItem("Exit", [this] { this->program().end(); }, {key::Delete});
    setFocusOrder({&Picture1, &Command1});
}

}  // namespace screens
