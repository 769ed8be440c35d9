/*
 * Moves the volume by a step on a key press, then hands the new level to the sound and to the
 * settings file. The level is kept here and not in a program, so it carries over when listenTo is
 * given another one.
 */
#include "app/volume.h"

#include "app/controls.h"
#include "app/options.h"
#include "app/settings.h"
#include "toolkit/recorded_input.h"
#include "toolkit/sound.h"

#include <algorithm>

namespace app {

Volume::Volume(toolkit::EffectPlayer& sound, toolkit::SettingsFile& file, int volume)
    : sound_(sound), file_(file), volume_(volume)
{
    sound_.setVolume(volume_);
}

Volume::Volume(toolkit::Program& program, toolkit::EffectPlayer& sound, toolkit::SettingsFile& file,
               int volume)
    : Volume(sound, file, volume)
{
    listenTo(program);
}

void Volume::listenTo(toolkit::Program& program) { program.addInputListener(*this); }

// A held key goes on turning the sound down or up at the key's repeat rate.
void Volume::keyPressed(toolkit::Screen& /*screen*/, std::int16_t keyCode, std::int16_t shiftState,
                        bool /*repeated*/)
{
    // Keys played back from a record change neither the volume nor the saved setting.
    if (shiftState != toolkit::shift::None || (keyCode != kQuieterKey && keyCode != kLouderKey)
        || toolkit::recorded::isPlayingBack()) {
        return;
    }
    const int step = keyCode == kLouderKey ? kVolumeStep : -kVolumeStep;
    // From 5 the quieter key gives -5, clamped to 0; the next press gets 0 again and returns
    // before the file is written.
    const int volume = std::clamp(volume_ + step, 0, kLoudest);
    if (volume == volume_) {
        return;
    }
    volume_ = volume;
    sound_.setVolume(volume_);
    saveVolume(file_, volume_);
}

}  // namespace app
