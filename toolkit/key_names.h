#pragma once

#include "toolkit/keys.h"

#include <optional>
#include <string>

namespace toolkit {

// A key by the name the settings file and the game's windows give it: "Space", "Left", "V",
// "F5", "Ctrl+B", as the desktop's own settings write keys. "" for a key the game has no code
// for.
[[nodiscard]] std::string keyName(Shortcut key);
// The key of that name, with the shift state its name holds; nothing when the name is no key's,
// and a key code of 0 when the game has no code for that key.
[[nodiscard]] std::optional<Shortcut> keyNamed(const std::string& name);

}  // namespace toolkit
