#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace toolkit {

namespace detail {
class EffectMix;
}
namespace testing {
class EffectPlayerProbe;
}

// Where the game's sound effects go: the desktop's sound device, a test's record, or nowhere.
class SoundEffects {
public:
    virtual ~SoundEffects() = default;
    // Starts the effect, the asset of that name (a WAV file), over whatever is already
    // playing. Returns at once: the game never waits for sound.
    virtual void play(const std::string& effect) = 0;
};

// Whether the assets hold a sound effect of that name that the mixer can play: a WAV file of
// 16-bit mono samples at 22.05 kHz, embedded uncompressed.
[[nodiscard]] bool isSoundAsset(const std::string& name);

// The game's effects on the desktop's sound device (PipeWire, PulseAudio or ALSA, through SDL),
// mixed by the game itself on SDL's audio thread. A thread of the player's own opens the device,
// half a second after the start when the title screen is up, and reads the effects, so the game
// starts and runs without waiting for either. A request is handed over without waiting and the
// effect starts with the device's next buffer, within a 60 Hz frame. What is asked for before the
// device is open is not played. A muted player opens no device and plays nothing. Where SDL or
// the device cannot be opened it stays silent after one line on stderr.
class EffectPlayer final : public SoundEffects {
public:
    // Plays the effects of these names; reads them, and opens the device, unless muted.
    EffectPlayer(std::span<const char* const> effects, bool muted);
    ~EffectPlayer() override;
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    void play(const std::string& effect) override;
    // 0 (silent) to 100 (full, the default), from the game's thread at any time, before the
    // device opens too; the sound moves to it over a few milliseconds, without a click.
    void setVolume(int percent);
    [[nodiscard]] bool isMuted() const { return mix_ == nullptr; }

private:
    friend class testing::EffectPlayerProbe;
    class Device;

    std::map<std::string, std::size_t, std::less<>> numbers_;  // each effect's in the mix
    std::unique_ptr<detail::EffectMix> mix_;
    std::unique_ptr<Device> device_;  // last, so that it goes first
};

}  // namespace toolkit
