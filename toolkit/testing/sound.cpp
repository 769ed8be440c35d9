#include "toolkit/testing/sound.h"

#include "toolkit/pump.h"

namespace toolkit::testing {

void RecordingSound::play(const std::string& effect) { requests_.push_back({pump_.now(), effect}); }

}  // namespace toolkit::testing
