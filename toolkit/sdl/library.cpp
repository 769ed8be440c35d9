#include "toolkit/sdl/library.h"

#include <dlfcn.h>

namespace toolkit::detail {

namespace {

const char* const kSdlLibrary = "libSDL2-2.0.so.0";
const char* const kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// An opened library and whatever went wrong opening it or finding its functions.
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
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        if (function == nullptr && problem_.empty()) {
            problem_ = std::string(name) + " is missing";
        }
    }

    [[nodiscard]] const std::string& problem() const { return problem_; }

private:
    void* handle_;
    std::string problem_;
};

template <typename Library>
const Library* ready(const Library& library, const Opened& opened, std::string* problem)
{
    if (!opened.problem().empty()) {
        if (problem != nullptr) {
            *problem = opened.problem();
        }
        return nullptr;
    }
    return &library;
}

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
        opened.find(l.FlushEvents, "SDL_FlushEvents");
        opened.find(l.NumJoysticks, "SDL_NumJoysticks");
        opened.find(l.IsGameController, "SDL_IsGameController");
        opened.find(l.JoystickGetDeviceInstanceID, "SDL_JoystickGetDeviceInstanceID");
        opened.find(l.JoystickInstanceID, "SDL_JoystickInstanceID");
        opened.find(l.GameControllerOpen, "SDL_GameControllerOpen");
        opened.find(l.GameControllerClose, "SDL_GameControllerClose");
        opened.find(l.GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
        opened.find(l.RWFromConstMem, "SDL_RWFromConstMem");
        return l;
    }();
    return ready(library, opened, problem);
}

const MixerLibrary* mixer(std::string* problem)
{
    static Opened opened(kMixerLibrary);
    static const MixerLibrary library = [] {
        MixerLibrary l;
        opened.find(l.OpenAudio, "Mix_OpenAudio");
        opened.find(l.CloseAudio, "Mix_CloseAudio");
        opened.find(l.AllocateChannels, "Mix_AllocateChannels");
        opened.find(l.LoadWAV_RW, "Mix_LoadWAV_RW");
        opened.find(l.FreeChunk, "Mix_FreeChunk");
        opened.find(l.PlayChannel, "Mix_PlayChannel");
        return l;
    }();
    return ready(library, opened, problem);
}

int startEffect(Mix_Chunk* chunk) { return mixer()->PlayChannel(-1, chunk, 0); }

}  // namespace toolkit::detail
