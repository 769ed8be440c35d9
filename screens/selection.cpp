#include "screens/selection.h"

#include "assets/pictures.h"
#include "toolkit/program.h"

namespace screens {

using namespace toolkit;

// Hanuvel, Piret and Ostrel are not playable yet: their buttons and menu items do nothing.
SelectionScreen::SelectionScreen(Program& program)
    : Screen(program, {.caption = "Pick your Character",
                       .clientWidth = 7170,
                       .clientHeight = 4290,
                       .minimiseBox = true,
                       .maximiseBox = false}),
      lineUp(*this, {720, 0, 5535, 3495}, {.picture = pictures::story::kLineUp}),
      tamoButton(*this, {840, 3600, 1335, 495}, "Tamo", [this] { moveOn(); }),
      hanuvelButton(*this, {2280, 3600, 1335, 495}, "Hanuvel"),
      piretButton(*this, {3720, 3600, 1095, 495}, "Piret"),
      ostrelButton(*this, {5040, 3600, 1095, 495}, "Ostrel")
{
    Menu& game = addMenu("Game");
    game.addItem("Exit", [this] { this->program().end(); });
    Menu& character = addMenu("Character");
    character.addItem("Tamo", [this] { moveOn(); });
    character.addItem("Hanuvel", [] {});
    character.addItem("Piret", [] {});
    character.addItem("Ostrel", [] {});
    setFocusOrder({&lineUp, &tamoButton, &hanuvelButton, &piretButton, &ostrelButton});
}

}  // namespace screens
