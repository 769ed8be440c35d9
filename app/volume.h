#pragma once

#include "toolkit/program.h"

#include <cstdint>

namespace toolkit {
class EffectPlayer;
class SettingsFile;
}  // namespace toolkit

namespace app {

// A press of the volume keys changes the volume by this much, from 0 to kLoudest.
inline constexpr int kVolumeStep = 10;

// The sound's volume and the two keys that change it, on every screen: the sound follows at
// once, without a click, and the settings file keeps it. The rules take the keys for no action.
class Volume final : public toolkit::InputListener {
public:
    // Sets the sound to `volume`; the keys are heard once a program is listened to.
    Volume(toolkit::EffectPlayer& sound, toolkit::SettingsFile& file, int volume);
    Volume(toolkit::Program& program, toolkit::EffectPlayer& sound, toolkit::SettingsFile& file,
           int volume);

    // Hears the keys of `program`: the game's first, or the one a rewind built in its place.
    void listenTo(toolkit::Program& program);

    [[nodiscard]] int volume() const { return volume_; }

    void keyPressed(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                    bool repeated) override;

private:
    toolkit::EffectPlayer& sound_;
    toolkit::SettingsFile& file_;
    int volume_;
};

}  // namespace app
