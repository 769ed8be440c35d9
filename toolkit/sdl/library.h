#pragma once

// SDL 2 and SDL_mixer, opened when the toolkit first needs them instead of linked: with the
// fifty-odd libraries they link in turn, loading them at the start would add 20-30 ms to it.
// Only toolkit sources include this header.

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace toolkit::detail {

// The functions of SDL the toolkit calls.
struct SdlLibrary {
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_PumpEvents) PumpEvents = nullptr;
    decltype(&::SDL_PeepEvents) PeepEvents = nullptr;
    decltype(&::SDL_FlushEvents) FlushEvents = nullptr;
    decltype(&::SDL_NumJoysticks) NumJoysticks = nullptr;
    decltype(&::SDL_IsGameController) IsGameController = nullptr;
    decltype(&::SDL_JoystickGetDeviceInstanceID) JoystickGetDeviceInstanceID = nullptr;
    decltype(&::SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
    decltype(&::SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&::SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&::SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem = nullptr;
};

// The functions of SDL_mixer the toolkit calls.
struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
};

// Each is opened on its first use, from whichever thread, and stays open. nullptr when the
// library cannot be opened; `problem` then says why.
[[nodiscard]] const SdlLibrary* sdl(std::string* problem = nullptr);
[[nodiscard]] const MixerLibrary* mixer(std::string* problem = nullptr);

// Starts an effect on the first free channel. Defined apart from its callers, so that a
// benchmark's link can wrap it to time each start.
int startEffect(Mix_Chunk* chunk);

}  // namespace toolkit::detail
