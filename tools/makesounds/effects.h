// The game's sound effects, each synthesised from nothing but the blocks in synth.h.
#pragma once

#include "synth.h"

#include <string>
#include <vector>

namespace effects {

struct Effect {
    std::string name;  // the file is sounds/NAME.wav
    synth::Samples samples;
};

// Every effect the game plays, in a fixed order.
[[nodiscard]] std::vector<Effect> all();

}  // namespace effects
