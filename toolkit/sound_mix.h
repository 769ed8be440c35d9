#pragma once

// The game's own mixer of its sound effects, apart from any device, so that a test can drive it
// and read what it mixes. The build offers it to the toolkit's own sources and to the tests and
// benchmarks that look inside the toolkit; no layer above the toolkit sees it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace toolkit::detail {

// What the mix makes: the effects' own format, 16-bit mono at 22.05 kHz. The device converts it
// to whatever the sound system plays.
inline constexpr int kMixRate = 22050;
inline constexpr int kMixChannels = 1;

// One effect as the mix plays it: mono 16-bit samples at the mix's rate, read where they lie.
// They must outlive the mix.
using EffectSamples = std::span<const std::int16_t>;

// The samples of a WAV file of 16-bit mono samples at the mix's rate, where the file holds them
// (so they must lie on a sample's boundary); nothing for any other file.
[[nodiscard]] EffectSamples wavSamples(std::span<const unsigned char> wav);

// The samples of the effects of these asset names, where the embedded WAV files hold them: no
// copy is made, so an effect costs memory only while it plays. An effect that is not a WAV file
// in the mix's format, or is stored compressed, is left empty and never sounds.
[[nodiscard]] std::vector<EffectSamples> readEffects(std::span<const std::string> names);

// Told on the mixing thread, each time the mix takes in what was asked for, how many requests
// had been made by then: each of them has started in the buffer being mixed or before.
class MixWitness {
public:
    virtual void tookRequests(std::uint64_t requestsMade) = 0;

protected:
    ~MixWitness() = default;
};

// The effects sounding at once, summed with headroom, scaled by the player's volume and kept
// below full scale by a limiter, so that no pile of blows ever clips.
//
// The game's thread asks for effects and sets the volume; the device's thread mixes. Neither
// ever waits for the other: a request raises the effect's flag and the mix takes every raised
// flag as it starts its next buffer, so the same effect asked for twice within one buffer
// starts once (the two would sound as one, only louder). Nothing queues up: however fast the
// requests come, the mix holds at most kVoices effects, each playing to its end, and falls
// silent within the longest effect once the requests stop.
class EffectMix {
public:
    // Effects that sound at once. A request when all are busy takes the voice that has played
    // longest, which fades out over a millisecond and a half before the newer effect starts.
    static constexpr int kVoices = 16;
    // Copies of one effect that sound at once. A held key that repeats 25 times a second asks
    // for its effect as often: a further request restarts the oldest copy instead of piling
    // up a roar of one effect.
    static constexpr int kCopies = 4;

    // Mixes the effects numbered 0 to count - 1, once each has its samples.
    explicit EffectMix(std::size_t count);

    // From any thread, at any time; neither waits.
    void request(std::size_t effect);
    // 0 (silent) to 100 (full); the mix moves to it over a few milliseconds, without a click.
    void setVolume(int percent);
    [[nodiscard]] std::uint64_t requestsMade() const;
    // Tells `witness` of every buffer's requests from now on; it must outlive the mixing.
    void watchWith(MixWitness& witness);

    // Before the first mix, on the thread that opens the device.
    void setSamples(std::size_t effect, EffectSamples samples);
    // What was asked for until now would only sound late: it is forgotten. The volume set so far
    // holds from the first sample.
    void start();

    // On the device's thread: fills these frames with the next of the mix.
    void mix(std::span<std::int16_t> frames);

private:
    struct Voice {
        static constexpr int kNone = -1;
        int effect = kNone;
        std::size_t at = 0;         // the next sample to play
        std::uint64_t started = 0;  // the mix's count of starts when it began
        int fadeLeft = 0;           // samples left before it gives way to `next`, once taken over
        int next = kNone;
    };

    void takeRequests();
    void begin(int effect);
    [[nodiscard]] int copiesOf(int effect) const;
    [[nodiscard]] Voice* oldestSounding(int effect);
    void play(Voice& voice, int effect);
    [[nodiscard]] float nextSample(Voice& voice);
    [[nodiscard]] float nextVolume(float target);
    [[nodiscard]] float limited(float sample);

    std::vector<EffectSamples> effects_;
    std::vector<std::atomic<bool>> asked_;
    std::atomic<std::uint64_t> requestsMade_{0};
    std::atomic<int> volumePercent_;
    std::atomic<MixWitness*> witness_{nullptr};

    // The mixing thread's own.
    std::array<Voice, kVoices> voices_{};
    std::uint64_t starts_ = 0;
    float volume_ = 1;
    float limiterGain_ = 1;
};

}  // namespace toolkit::detail
