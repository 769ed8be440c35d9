#include "toolkit/sdl/library.h"

#include <dlfcn.h>

namespace toolkit::detail {

namespace {

const char* const kSdlLibrary = "libSDL2-2.0.so.0";

// An opened library and what the system's loader said when it could not open it or find one
// of its functions: the first such complaint, as the rest only repeat it.
class Opened {
public:
    explicit Opened(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle_ == nullptr) {
            problem_ = dlerror();
        }
    }

    template <typename Function>
    void find(Function& function, const char* name)
    {
        if (handle_ == nullptr) {
            return;
        }
        dlerror();  // forget any earlier complaint, so that the one read below is this look-up's
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        if (function == nullptr && problem_.empty()) {
            const char* complaint = dlerror();
            problem_ = complaint != nullptr ? complaint : std::string(name) + " is missing";
        }
    }

    [[nodiscard]] const std::string& problem() const { return problem_; }

private:
    void* handle_;
    std::string problem_;
};

}  // namespace

const SdlLibrary* sdl(std::string* problem)
{
    static Opened opened(kSdlLibrary);
    static const SdlLibrary library = [] {
        SdlLibrary l;
        opened.find(l.SetHint, "SDL_SetHint");
        opened.find(l.InitSubSystem, "SDL_InitSubSystem");
        opened.find(l.QuitSubSystem, "SDL_QuitSubSystem");
        opened.find(l.GetError, "SDL_GetError");
        opened.find(l.PumpEvents, "SDL_PumpEvents");
        opened.find(l.PeepEvents, "SDL_PeepEvents");
        opened.find(l.NumJoysticks, "SDL_NumJoysticks");
        opened.find(l.IsGameController, "SDL_IsGameController");
        opened.find(l.JoystickGetDeviceInstanceID, "SDL_JoystickGetDeviceInstanceID");
        opened.find(l.JoystickInstanceID, "SDL_JoystickInstanceID");
        opened.find(l.GameControllerOpen, "SDL_GameControllerOpen");
        opened.find(l.GameControllerClose, "SDL_GameControllerClose");
        opened.find(l.GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
        opened.find(l.OpenAudioDevice, "SDL_OpenAudioDevice");
        opened.find(l.PauseAudioDevice, "SDL_PauseAudioDevice");
        opened.find(l.CloseAudioDevice, "SDL_CloseAudioDevice");
        return l;
    }();
    if (!opened.problem().empty()) {
        if (problem != nullptr) {
            *problem = "SDL 2 could not be loaded (" + opened.problem() + ")";
        }
        return nullptr;
    }
    return &library;
}

}  // namespace toolkit::detail
