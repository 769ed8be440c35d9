#pragma once

#include "app/controls.h"
#include "app/options.h"

#include <string>
#include <vector>

namespace toolkit {
class SettingsFile;
}

namespace app {

// The settings the player keeps, in the settings file: zoom, mute, volume, speed and autoPause in
// its general section, each action's keys in [keys]. A value the file gets wrong leaves that
// value at its default after one line on stderr; everything else in the file still holds.

// The settings file's values as `options` and `controls`; returns what was wrong, a line each.
[[nodiscard]] std::vector<std::string> readSettings(const toolkit::SettingsFile& file,
                                                    Options& options, Controls& controls);

// Keeps the volume, or the keys, in the file; what went wrong, if anything, is one line on stderr
// and the game plays on.
void saveVolume(toolkit::SettingsFile& file, int volume);
void saveKeys(toolkit::SettingsFile& file, const Controls& controls);

// Lines on stderr, each after the program's name, their control characters written out: they
// hold names from outside the game, such as the settings file's path and the values in it.
void report(const std::vector<std::string>& lines);

}  // namespace app
