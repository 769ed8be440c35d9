#pragma once

#include "toolkit/geometry.h"
#include "toolkit/screen.h"

#include <span>
#include <string>
#include <vector>

namespace toolkit {
class Program;
class SoundEffects;
}  // namespace toolkit

namespace practice {
class Practice;
}

namespace app {

// The longest side of any of the game's screens, in twips: the title screen's width.
inline constexpr toolkit::Twips kLongestScreenSide = 7290;

// Teaches the program the game's six screens, in the order the player meets them: title,
// selection, briefing, challenge, fight, closing. Each is created on its first show; practice,
// where given, watches the fight from its creation, and the player's own keys, where given, are
// read on the fight screen as the keys they stand for.
void defineScreens(toolkit::Program& program, practice::Practice* practice = nullptr,
                   const toolkit::KeyTranslation* playersKeys = nullptr);

// Sends the game's sounds to `effects`: every button's click and what the fight does.
void playSoundsThrough(toolkit::Program& program, toolkit::SoundEffects& effects);

// Starts the game: the title screen, and nothing else.
void start(toolkit::Program& program);

// The pictures among `names` that the game's assets do not hold. Their formats are the asset
// tests' to check; each is decoded only when a screen first shows it, so that the start does not
// wait for pictures the title does not show.
[[nodiscard]] std::vector<std::string> missingPictures(std::span<const char* const> names);

// The sound effects among `names` that the game cannot play: missing from its assets, or no WAV
// file. The mixer decodes them only once the title is up, so that the start never waits for it.
[[nodiscard]] std::vector<std::string> missingSounds(std::span<const char* const> names);

}  // namespace app
