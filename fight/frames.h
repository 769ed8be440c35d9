#pragma once

// The fighters' frames by role, and what each pass shows, frame by frame. A fighter shows one
// frame at a time and takes its size, its top-left corner fixed.

#include "toolkit/picture.h"

#include <vector>

namespace fight {

// The frames of one pass in order, each shown for one frame wait.
using FrameSequence = std::vector<toolkit::Picture>;

// The hero faces left, towards the opponent.
struct HeroFrames {
    // A large black canvas with him standing in its top-left corner, shown after every one of
    // his actions and every hit on him. It covers whatever lies under it in the arena, and its
    // width keeps him from stepping right (keys.cpp).
    toolkit::Picture idle;
    // His picture when the fight begins, and the last frame of his step.
    toolkit::Picture standing;
    FrameSequence step;   // the idle canvas three times, then standing
    FrameSequence jump;   // in the air, three frames
    FrameSequence duck;   // crouching, four frames
    FrameSequence punch;  // two frames
    FrameSequence kick;   // two frames
    FrameSequence block;  // guarding, two frames
    FrameSequence hurt;   // recoiling, four frames
};

// The opponent faces right, towards the hero.
struct OpponentFrames {
    // Shown after every move of its own and every hit on it.
    toolkit::Picture idle;
    FrameSequence walk;   // one frame a step, four steps: idle, stepping, idle, stepping
    FrameSequence punch;  // a lunging punch, two frames
    FrameSequence kick;   // two frames
    FrameSequence hurt;   // recoiling, four frames
};

[[nodiscard]] HeroFrames heroFrames();
[[nodiscard]] OpponentFrames opponentFrames();

}  // namespace fight
