// A picture of every effect for a person to look at: its waveform and, beside it, how its
// loudness spreads over pitch and time (30 Hz at the bottom to 11 kHz at the top, an octave
// to the same height everywhere; loud is bright).
#pragma once

#include "effects.h"

#include <QString>

#include <vector>

namespace sheet {

[[nodiscard]] bool write(const QString& path, const std::vector<effects::Effect>& effects);

}  // namespace sheet
