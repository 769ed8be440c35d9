#pragma once

#include <memory>
#include <span>
#include <string>

namespace toolkit {

// Where the game's sound effects go: the desktop's sound device, a test's record, or nowhere.
class SoundEffects {
public:
    virtual ~SoundEffects() = default;
    // Starts the effect, the asset of that name (a WAV file), over whatever is already
    // playing. Returns at once: the game never waits for sound.
    virtual void play(const std::string& effect) = 0;
};

// Whether the assets hold a sound effect of that name: a WAV file. The mixer decodes it only once
// the title screen is up.
[[nodiscard]] bool isSoundAsset(const std::string& name);

// The game's effects on the desktop's sound device (PipeWire, PulseAudio or ALSA, through SDL),
// mixed on a thread of their own. That thread opens the device, half a second after the start
// when the title screen is up, and reads the effects, so the game starts and runs without
// waiting for either; a request is handed over to it and the effect starts within a few
// milliseconds. What is asked for before the device is open is not played. A muted player opens no
// device and plays nothing. Where no device can be opened it stays silent after one line on stderr.
class EffectPlayer final : public SoundEffects {
public:
    // Plays the effects of these names; reads them, and opens the device, unless muted.
    EffectPlayer(std::span<const char* const> effects, bool muted);
    ~EffectPlayer() override;
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    void play(const std::string& effect) override;
    [[nodiscard]] bool isMuted() const { return mixer_ == nullptr; }

private:
    class Mixer;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace toolkit
