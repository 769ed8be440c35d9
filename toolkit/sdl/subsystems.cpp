#include "toolkit/sdl/subsystems.h"

#include <SDL.h>

#include <mutex>

namespace toolkit::detail {

namespace {

std::mutex& sdlLock()
{
    static std::mutex lock;
    return lock;
}

std::optional<std::string> start(std::uint32_t flags)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(flags) != 0) {
        return std::string(SDL_GetError());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> startSdl(std::uint32_t flags)
{
    const std::scoped_lock lock(sdlLock());
    return start(flags);
}

SdlStart tryStartSdl(std::uint32_t flags)
{
    const std::unique_lock lock(sdlLock(), std::try_to_lock);
    if (!lock.owns_lock()) {
        return {};
    }
    return {.tried = true, .problem = start(flags)};
}

void stopSdl(std::uint32_t flags)
{
    const std::scoped_lock lock(sdlLock());
    SDL_QuitSubSystem(flags);
}

}  // namespace toolkit::detail
