// Writes an effect as the game embeds it: RIFF WAVE, 16-bit PCM, mono.
#pragma once

#include "synth.h"

#include <string>

namespace wav {

[[nodiscard]] bool write(const std::string& path, const synth::Samples& samples);

}  // namespace wav
