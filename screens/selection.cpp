#include "screens/selection.h"

#include "assets/pictures.h"
#include "toolkit/program.h"

#include <functional>

namespace screens {

using namespace toolkit;

namespace {
// What the characters whose chapters are still to come answer, at their buttons, when the
// player picks one of them by button or menu.
const char* const kHanuvelAnswer =
    "Hanuvel's chapter is not written yet. Tamo is the one to choose.";
const char* const kPiretAnswer = "Piret's chapter is still to come. For now, choose Tamo.";
const char* const kOstrelAnswer = "Ostrel waits for a later chapter. Tamo is ready now.";

std::function<void()> answer(const CommandButton& button, const char* text)
{
    return [&button, text] { button.showAnswer(text); };
}
}  // namespace

// Only Tamo leads on: Hanuvel, Piret and Ostrel each answer that their chapter is still to
// come, and the screen stays as it is.
SelectionScreen::SelectionScreen(Program& program)
    : Screen(program, {.caption = "Pick your Character",
                       .clientWidth = 7170,
                       .clientHeight = 4290,
                       .minimiseBox = true,
                       .maximiseBox = false}),
      lineUp(*this, {720, 0, 5535, 3495}, {.picture = pictures::story::kLineUp}),
      tamoButton(*this, {840, 3600, 1335, 495}, "Tamo", [this] { moveOn(); }),
      hanuvelButton(*this, {2280, 3600, 1335, 495}, "Hanuvel",
                    answer(hanuvelButton, kHanuvelAnswer)),
      piretButton(*this, {3720, 3600, 1095, 495}, "Piret", answer(piretButton, kPiretAnswer)),
      ostrelButton(*this, {5040, 3600, 1095, 495}, "Ostrel", answer(ostrelButton, kOstrelAnswer))
{
    lineUp.setAccessibleName("Tamo, Hanuvel, Piret and Ostrel side by side");
    Menu& game = addMenu("Game");
    game.addItem("Exit", [this] { this->program().end(); });
    Menu& character = addMenu("Character");
    character.addItem("Tamo", [this] { moveOn(); });
    character.addItem("Hanuvel", answer(hanuvelButton, kHanuvelAnswer));
    character.addItem("Piret", answer(piretButton, kPiretAnswer));
    character.addItem("Ostrel", answer(ostrelButton, kOstrelAnswer));
    setFocusOrder({&lineUp, &tamoButton, &hanuvelButton, &piretButton, &ostrelButton});
}

}  // namespace screens
