#pragma once

// SDL's subsystems for the toolkit's sound and game controllers. Only toolkit sources include
// this header.

#include <cstdint>
#include <optional>
#include <string>

namespace toolkit::detail {

// SDL counts its subsystems without a lock, and the sound thread and the game thread both bring
// theirs up and down: these do it under one lock of ours. SDL never installs signal handlers of
// its own here, and reads controller buttons by where they sit (south, east, ...), not by what
// is printed on them.

// Brings up the subsystems in `flags` (SDL_INIT_...), waiting for the lock. Returns SDL's
// complaint when they would not start.
[[nodiscard]] std::optional<std::string> startSdl(std::uint32_t flags);
// The same without waiting: nothing, and false, when another thread holds the lock.
struct SdlStart {
    bool tried = false;
    std::optional<std::string> problem;
};
[[nodiscard]] SdlStart tryStartSdl(std::uint32_t flags);
void stopSdl(std::uint32_t flags);

}  // namespace toolkit::detail
