#pragma once

// SDL 2, opened when the toolkit first needs it instead of linked: with the libraries it links
// in turn, loading it at the start would slow the start. Only toolkit sources include this header.

#include <SDL.h>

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
    decltype(&::SDL_NumJoysticks) NumJoysticks = nullptr;
    decltype(&::SDL_IsGameController) IsGameController = nullptr;
    decltype(&::SDL_JoystickGetDeviceInstanceID) JoystickGetDeviceInstanceID = nullptr;
    decltype(&::SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
    decltype(&::SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&::SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&::SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
};

// Opened on its first use, from whichever thread, and stays open. nullptr when SDL cannot be
// loaded or lacks a function the toolkit calls; `problem` then says so, in the player's words:
// "SDL 2 could not be loaded (what the system's loader said)".
[[nodiscard]] const SdlLibrary* sdl(std::string* problem = nullptr);

}  // namespace toolkit::detail
