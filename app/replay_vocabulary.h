#pragma once

#include "replay/format.h"

namespace app {

// The names the game's replays use: its screens, the controls of each by caption or place in
// the focus order, its menus and every key the toolkit knows. A replay that names anything else
// is not one of this game's.
[[nodiscard]] const replay::Vocabulary& replayVocabulary();

// This game's version, as its replays' headers give it.
[[nodiscard]] const replay::Version& gameVersion();

}  // namespace app
