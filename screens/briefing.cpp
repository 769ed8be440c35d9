/*
 * Lays out the mission briefing and wires its controls. Yes and the Begin menu item both call
 * moveOn(), No shows an answer at its own button, and the Exit item ends the program. The controls
 * are built in the order the class declares them, whatever the order of the initialiser list; the
 * menu and the focus order are set up in the body, once all of them exist.
 */
#include "screens/briefing.h"

#include "assets/pictures.h"
#include "toolkit/program.h"

namespace screens {

using namespace toolkit;

namespace {
const char* const kBriefing =
    "Okay Tamo now that you are back to earth I need to tell you something there is a very "
    "powerful force thats  stronger than even Zorb's.  I need you to investegate and see who "
    "knows what.  I also know that this force knows about time travel and could destroy you "
    "in the past.  This is all I've heard Do you accept this mission. ";
// What "No" answers: the hero cannot turn the mission down, only take his time.
const char* const kNoAnswer = "The mission will wait for you, Tamo. Choose Yes when you are ready.";
}  // namespace

// "No" answers that the mission waits, and the screen stays as it is.
BriefingScreen::BriefingScreen(Program& program)
    : Screen(program, {.caption = "Tamo",
                       .clientWidth = 6045,
                       .clientHeight = 4320,
                       .minimiseBox = false,
                       .maximiseBox = false}),
      heroFigure(*this, {240, 120, 1935, 4215},
                 {.border = false, .picture = pictures::story::kHeroFigure}),
      briefing(*this, {2160, 2160, 3855, 2175}, kBriefing),
      speakerPortrait(*this, 2040, 120, Picture::fromAsset(pictures::story::kSpeakerPortrait)),
      yesButton(*this, {2640, 3720, 1335, 495}, "Yes", [this] { moveOn(); }),
      noButton(*this, {3960, 3720, 1455, 495}, "No", [this] { noButton.showAnswer(kNoAnswer); })
{
    heroFigure.setAccessibleName("Tamo in his blue gi and headband");
    speakerPortrait.setAccessibleName("The white-bearded elder who gives Tamo his mission");
    Menu& game = addMenu("Game");
    game.addItem("Begin", [this] { moveOn(); }, {key::B, shift::Ctrl});
    // Inside the constructor the plain name program is the parameter, which the lambda does not
    // capture, so this-> is needed to reach the screen's own program().
    game.addItem("Exit", [this] { this->program().end(); }, {key::Delete});
    // The briefing label and the portrait are left out of the order.
    setFocusOrder({&heroFigure, &yesButton, &noButton});
}

}  // namespace screens
