#pragma once

#include "replay/format.h"

namespace toolkit {
class Program;
}

namespace app {

// Gives the game a recorded input as the player's own, on the screen it names: a key, a mouse
// button over a control, a menu choice or a closed window. False when the game has no such
// screen, or the screen no such control or menu item: the game has gone another way than the
// one recorded, and the input is lost as the player's would be. What else a record holds (the
// pace of the clock, checkpoints, marks) is no input and gives nothing.
bool giveRecordedInput(toolkit::Program& program, const replay::Action& action);

}  // namespace app
