/*
 * Notes each requested effect with the pump's time in place of playing it, and passes a probe's
 * calls to the player's mix.
 */
#include "toolkit/testing/sound.h"

#include "toolkit/pump.h"
#include "toolkit/sound_mix.h"

namespace toolkit::testing {

void RecordingSound::play(const std::string& effect) { requests_.push_back({pump_.now(), effect}); }

std::uint64_t EffectPlayerProbe::requestsMade() const { return player_.mix_->requestsMade(); }

void EffectPlayerProbe::watchWith(detail::MixWitness& witness) { player_.mix_->watchWith(witness); }

}  // namespace toolkit::testing
