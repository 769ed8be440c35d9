#include "toolkit/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace toolkit::detail {

namespace {

constexpr float kFullScale = 32767;
constexpr float kSampleScale = 32768;
// The effects are made loud on their own, peaking near full scale: the mix plays each at half
// that (-6 dB), so that a blow and the hit it brings rarely need the limiter.
constexpr float kHeadroom = 0.5F;
// The loudest the mix ever gets: -1 dBFS.
constexpr float kCeiling = 0.8912509F;
// After a peak the limiter lets go with a time constant of about 50 ms.
constexpr float kLimiterRelease = 1.0F / (0.05F * kMixRate);
// The volume moves by at most this much a sample: from full to silent in 128 samples, 5.8 ms.
constexpr float kVolumeStep = 1.0F / 128;
// A voice taken over for a newer effect fades out over 32 samples, 1.5 ms, instead of clicking.
constexpr int kTakeOverSamples = 32;
constexpr int kLoudest = 100;

// The volume as a gain: the square of the setting, so that its steps sound about even.
float gainOf(int percent)
{
    const float share = static_cast<float>(percent) / kLoudest;
    return share * share;
}

}  // namespace

EffectMix::EffectMix(std::size_t count) : effects_(count), asked_(count), volumePercent_(kLoudest)
{
}

void EffectMix::request(std::size_t effect)
{
    if (effect >= asked_.size()) {
        return;
    }
    asked_[effect].store(true, std::memory_order_relaxed);
    // Releases the flag above with the count, so that a mix that sees the count sees the flag.
    requestsMade_.fetch_add(1, std::memory_order_release);
}

void EffectMix::setVolume(int percent)
{
    volumePercent_.store(std::clamp(percent, 0, kLoudest), std::memory_order_relaxed);
}

std::uint64_t EffectMix::requestsMade() const
{
    return requestsMade_.load(std::memory_order_relaxed);
}

void EffectMix::watchWith(MixWitness& witness)
{
    witness_.store(&witness, std::memory_order_release);
}

void EffectMix::setSamples(std::size_t effect, EffectSamples samples)
{
    effects_.at(effect) = samples;
}

void EffectMix::start()
{
    for (std::atomic<bool>& asked : asked_) {
        asked.store(false, std::memory_order_relaxed);
    }
    volume_ = gainOf(volumePercent_.load(std::memory_order_relaxed));
}

void EffectMix::mix(std::span<std::int16_t> frames)
{
    takeRequests();
    const float volume = gainOf(volumePercent_.load(std::memory_order_relaxed));
    if (std::none_of(voices_.begin(), voices_.end(),
                     [](const Voice& voice) { return voice.effect != Voice::kNone; })) {
        // Silence, most of the time: nothing to glide or limit, so the next effect starts afresh.
        std::fill(frames.begin(), frames.end(), 0);
        volume_ = volume;
        limiterGain_ = 1;
        return;
    }
    for (std::size_t at = 0; at + kMixChannels <= frames.size(); at += kMixChannels) {
        float sum = 0;
        for (Voice& voice : voices_) {
            if (voice.effect != Voice::kNone) {
                sum += nextSample(voice);
            }
        }
        const float level = limited(sum * kHeadroom * nextVolume(volume));
        const auto sample = static_cast<std::int16_t>(std::lrint(level * kFullScale));
        std::fill_n(frames.begin() + static_cast<std::ptrdiff_t>(at), kMixChannels, sample);
    }
}

void EffectMix::takeRequests()
{
    const std::uint64_t made = requestsMade_.load(std::memory_order_acquire);
    for (std::size_t effect = 0; effect < asked_.size(); ++effect) {
        if (asked_[effect].exchange(false, std::memory_order_relaxed)) {
            begin(static_cast<int>(effect));
        }
    }
    if (MixWitness* witness = witness_.load(std::memory_order_acquire)) {
        witness->tookRequests(made);
    }
}

// On a free voice, or else on the voice that has played longest, once it has faded out; an
// effect already sounding kCopies times takes over its own oldest copy instead.
void EffectMix::begin(int effect)
{
    if (effects_[static_cast<std::size_t>(effect)].empty()) {
        return;
    }
    const bool enoughCopies = copiesOf(effect) >= kCopies;
    if (!enoughCopies) {
        for (Voice& voice : voices_) {
            if (voice.effect == Voice::kNone) {
                play(voice, effect);
                return;
            }
        }
    }
    // When every candidate is already giving way to a newer effect, the request is dropped: the
    // mix is changing over to newer effects within a millisecond and a half anyway.
    if (Voice* oldest = oldestSounding(enoughCopies ? effect : Voice::kNone)) {
        const std::size_t left =
            effects_[static_cast<std::size_t>(oldest->effect)].size() - oldest->at;
        oldest->fadeLeft = static_cast<int>(std::min<std::size_t>(kTakeOverSamples, left));
        oldest->next = effect;
    }
}

// Copies of the effect sounding or about to.
int EffectMix::copiesOf(int effect) const
{
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [effect](const Voice& v) {
        return (v.effect == effect && v.fadeLeft == 0) || v.next == effect;
    }));
}

// The voice that has played longest of those not giving way already, playing that effect or,
// for Voice::kNone, any.
EffectMix::Voice* EffectMix::oldestSounding(int effect)
{
    Voice* oldest = nullptr;
    for (Voice& voice : voices_) {
        const bool candidate = voice.effect != Voice::kNone && voice.fadeLeft == 0
                               && (effect == Voice::kNone || voice.effect == effect);
        if (candidate && (oldest == nullptr || voice.started < oldest->started)) {
            oldest = &voice;
        }
    }
    return oldest;
}

void EffectMix::play(Voice& voice, int effect)
{
    voice = Voice{.effect = effect, .started = ++starts_};
}

float EffectMix::nextSample(Voice& voice)
{
    const EffectSamples& samples = effects_[static_cast<std::size_t>(voice.effect)];
    float sample = static_cast<float>(samples[voice.at]) / kSampleScale;
    ++voice.at;
    if (voice.fadeLeft > 0) {
        sample *= static_cast<float>(voice.fadeLeft) / kTakeOverSamples;
        if (--voice.fadeLeft == 0) {
            play(voice, voice.next);
        }
    } else if (voice.at == samples.size()) {
        voice.effect = Voice::kNone;
    }
    return sample;
}

float EffectMix::nextVolume(float target)
{
    volume_ = volume_ < target ? std::min(target, volume_ + kVolumeStep)
                               : std::max(target, volume_ - kVolumeStep);
    return volume_;
}

// Instant to hold a peak at the ceiling, slow to let go: the level never passes the ceiling.
float EffectMix::limited(float sample)
{
    const float level = std::abs(sample);
    if (level * limiterGain_ > kCeiling) {
        limiterGain_ = kCeiling / level;
    }
    const float out = sample * limiterGain_;
    limiterGain_ += (1 - limiterGain_) * kLimiterRelease;
    return out;
}

}  // namespace toolkit::detail
