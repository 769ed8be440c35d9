#pragma once

#include "toolkit/gamepad.h"
#include "toolkit/keys.h"

namespace app {

// A controller plays the keyboard's game: the face buttons punch (space), kick (V), block (B)
// and throw the fireball (N); Start presses the focused button (Enter) and Back moves the focus
// (Tab), so every screen can be played with the controller alone; Guide, or Back and Start
// together, pauses the fight (the Pause key).
inline constexpr toolkit::ControllerKeys kControllerKeys{
    .south = toolkit::key::Space,
    .east = toolkit::key::V,
    .west = toolkit::key::B,
    .north = toolkit::key::N,
    .start = toolkit::key::Return,
    .back = toolkit::key::Tab,
    .guide = toolkit::key::Pause,
};

// Whether the player asked for silence in the environment, SKYLANTERN_MUTE=1, as --mute does on
// the command line.
[[nodiscard]] bool muteRequested();

}  // namespace app
