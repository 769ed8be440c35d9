/*
 * Brings SDL subsystems up and down through the library opened at run time; both ways of starting
 * share start(), which relies on its caller holding the lock.
 */
#include "toolkit/sdl/subsystems.h"

#include "toolkit/sdl/library.h"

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
    std::string problem;
    const SdlLibrary* library = sdl(&problem);
    if (library == nullptr) {
        return problem;
    }
    // Set before InitSubSystem, as SDL decides on signal handlers while initialising.
    library->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    library->SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (library->InitSubSystem(flags) != 0) {
        // Copied at once, since later SDL calls may overwrite this text.
        return std::string(library->GetError());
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
    // Call only after a successful start, which guarantees sdl() is not null here.
    sdl()->QuitSubSystem(flags);
}

}  // namespace toolkit::detail
