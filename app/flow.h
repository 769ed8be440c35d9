#pragma once

namespace toolkit {
class Program;
}

namespace app {

// Teaches the program the game's six screens, in the order the player meets them: main, char,
// Tamo, Surprise, fight1, tobe. Each is created on its first show.
void defineScreens(toolkit::Program& program);

// Starts the game: the title screen, and nothing else.
void start(toolkit::Program& program);

}  // namespace app
