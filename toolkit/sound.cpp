#include "toolkit/sound.h"

#include "toolkit/qt/native.h"
#include "toolkit/sdl/library.h"
#include "toolkit/sdl/subsystems.h"

#include <QByteArray>
#include <QFile>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
// Frames the device plays per buffer: 512 at 44.1 kHz is 11.6 ms, so an accepted effect is
// heard within one 60 Hz frame.
constexpr int kFramesPerBuffer = 512;
// Effects that can sound at once; a request beyond them is dropped.
constexpr int kVoices = 16;
// Opening a device reads the sound system's configuration and may talk to its server: work that
// would slow the game's start on a busy machine, so it waits until the title screen is up.
constexpr auto kOpenDeviceAfter = std::chrono::milliseconds(500);

// ALSA prints its own complaints about missing sound cards on stderr; the player says what
// went wrong in one line instead. SDL opens the same ALSA library when it is the way out.
void ignoreAlsaComplaint(const char* /*file*/, int /*line*/, const char* /*function*/,
                         int /*error*/, const char* /*format*/, ...)
{
}

void hushAlsa()
{
    using Complaint = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    if (auto* setHandler =
            reinterpret_cast<int (*)(Complaint)>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        setHandler(ignoreAlsaComplaint);
    }
}

// A WAV file starts "RIFF", its length, then "WAVE".
constexpr int kWaveTagAt = 8;
constexpr int kWaveHeader = 12;

// The first `length` bytes of an asset, or all of it; nothing when it is not there.
QByteArray assetBytes(const std::string& name, qint64 length = -1)
{
    QFile file(detail::assetPath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return length < 0 ? file.readAll() : file.read(length);
}

void sayThereIsNoSound(const std::string& why)
{
    std::fprintf(stderr, "%s: no sound: %s\n", program_invocation_short_name, why.c_str());
}

}  // namespace

// The thread that owns the sound device: it opens the device, reads every effect and then
// starts each requested effect, in the order requested, until the player goes.
class EffectPlayer::Mixer {
public:
    explicit Mixer(std::span<const char* const> effects)
        : names_(effects.begin(), effects.end()), thread_([this] { run(); })
    {
    }

    ~Mixer()
    {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    void request(const std::string& effect)
    {
        {
            const std::scoped_lock lock(mutex_);
            if (silent_) {
                return;
            }
            requests_.push_back(effect);
        }
        wake_.notify_one();
    }

private:
    void run()
    {
        if (waitForTheTitleScreen()) {
            return;
        }
        if (const auto problem = openDevice()) {
            sayThereIsNoSound(*problem);
            const std::scoped_lock lock(mutex_);
            silent_ = true;
            requests_.clear();
            return;
        }
        readEffects();
        forgetEarlyRequests();
        serveRequests();
        closeDevice();
    }

    // Whether the player went meanwhile.
    bool waitForTheTitleScreen()
    {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, kOpenDeviceAfter, [this] { return stopping_; });
    }

    std::optional<std::string> openDevice()
    {
        hushAlsa();
        std::string problem;
        mixer_ = detail::mixer(&problem);
        if (mixer_ == nullptr) {
            return problem;
        }
        if (auto sdlProblem = detail::startSdl(SDL_INIT_AUDIO)) {
            return sdlProblem;
        }
        if (mixer_->OpenAudio(kOutputRate, AUDIO_S16SYS, kOutputChannels, kFramesPerBuffer) != 0) {
            problem = detail::sdl()->GetError();
            detail::stopSdl(SDL_INIT_AUDIO);
            return problem;
        }
        mixer_->AllocateChannels(kVoices);
        return std::nullopt;
    }

    void closeDevice()
    {
        for (const auto& [name, chunk] : effects_) {
            mixer_->FreeChunk(chunk);
        }
        mixer_->CloseAudio();
        detail::stopSdl(SDL_INIT_AUDIO);
    }

    void readEffects()
    {
        for (const std::string& name : names_) {
            const QByteArray bytes = assetBytes(name);
            Mix_Chunk* chunk = mixer_->LoadWAV_RW(
                detail::sdl()->RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())),
                1);
            if (chunk != nullptr) {
                effects_[name] = chunk;
            }
        }
    }

    // What was asked for while the device was opening would only sound late.
    void forgetEarlyRequests()
    {
        const std::scoped_lock lock(mutex_);
        requests_.clear();
    }

    void serveRequests()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_) {
                return;
            }
            std::deque<std::string> due = std::exchange(requests_, {});
            lock.unlock();
            for (const std::string& effect : due) {
                start(effect);
            }
            lock.lock();
        }
    }

    void start(const std::string& effect)
    {
        const auto found = effects_.find(effect);
        if (found != effects_.end()) {
            detail::startEffect(found->second);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> requests_;  // guarded by mutex_
    bool stopping_ = false;             // guarded by mutex_
    bool silent_ = false;               // guarded by mutex_
    const std::vector<std::string> names_;
    const detail::MixerLibrary* mixer_ = nullptr;  // the mixer thread's own, as are the effects
    std::map<std::string, Mix_Chunk*> effects_;
    std::thread thread_;  // last, so that it starts with everything above in place
};

bool isSoundAsset(const std::string& name)
{
    const QByteArray bytes = assetBytes(name, kWaveHeader);
    return bytes.startsWith("RIFF") && bytes.mid(kWaveTagAt, 4) == "WAVE";
}

EffectPlayer::EffectPlayer(std::span<const char* const> effects, bool muted)
    : mixer_(muted ? nullptr : std::make_unique<Mixer>(effects))
{
}

EffectPlayer::~EffectPlayer() = default;

void EffectPlayer::play(const std::string& effect)
{
    if (mixer_ != nullptr) {
        mixer_->request(effect);
    }
}

}  // namespace toolkit
