#pragma once

#include "toolkit/keys.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace toolkit {

class Program;

// The key that each button of a game controller presses, by where the button sits; 0 for none.
// The left stick always presses the arrow keys.
struct ControllerKeys {
    std::int16_t south;  // A, cross
    std::int16_t east;   // B, circle
    std::int16_t west;   // X, square
    std::int16_t north;  // Y, triangle
    std::int16_t start;
    std::int16_t back;   // Back, Select, Share
    std::int16_t guide;  // the logo button; Back and Start together where there is none
    // The D-pad's keys repeat while held, whichever they are.
    std::int16_t up = key::Up;
    std::int16_t down = key::Down;
    std::int16_t left = key::Left;
    std::int16_t right = key::Right;
    std::int16_t leftShoulder = 0;
    std::int16_t rightShoulder = 0;
};

// How a held key repeats: a first repeat after the delay, then one every interval.
struct KeyRepeat {
    std::chrono::milliseconds delay;
    std::chrono::milliseconds interval;
};

// The desktop's key repeat where the window system tells it (X11), else a common one.
[[nodiscard]] KeyRepeat desktopKeyRepeat();

// Game controllers as a second keyboard. A button press becomes a key press on the screen that
// is shown, taking the path a key from the keyboard takes: the screen's key-down handler first,
// then the focused control. A held arrow repeats as a held key does; no other button repeats.
//
// Controllers plugged in or pulled out while the game runs are picked up or dropped. The first
// one plays; another plays only once the first is gone. Pulling out the playing controller lets
// go of every key it holds.
//
// It looks for a controller four times a second, reads the playing one every frame while it is
// in use and a few times a second once it rests, so that an idle game stays idle. All of it
// runs on the program's timers that keep wall time, so that a paused or slowed game is read as
// often: on a virtual wall, on virtual time.
class Gamepad {
public:
    Gamepad(Program& program, const ControllerKeys& keys, KeyRepeat repeat = desktopKeyRepeat());
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

private:
    class Controllers;
    std::unique_ptr<Controllers> controllers_;
};

}  // namespace toolkit
