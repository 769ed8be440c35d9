#include "toolkit/sound.h"

#include "toolkit/qt/native.h"
#include "toolkit/sdl/library.h"
#include "toolkit/sdl/subsystems.h"
#include "toolkit/sound_mix.h"

#include <QResource>
#include <QSysInfo>
#include <QtEndian>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

// Frames the mix makes per buffer: 256 at 22.05 kHz is 11.6 ms, so an accepted effect is heard
// within one 60 Hz frame.
constexpr int kFramesPerBuffer = 256;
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

// A WAV file starts "RIFF", its length, then "WAVE"; chunks follow, each a four-letter tag and
// its length, padded to an even length. "fmt " says how the samples are stored, "data" holds them.
constexpr int kWaveTagAt = 8;
constexpr int kWaveHeader = 12;
constexpr qsizetype kChunkHeader = 8;
constexpr qsizetype kFormatLength = 16;
constexpr std::uint16_t kPlainSamples = 1;  // PCM, not compressed
constexpr std::uint16_t kSampleBits = 16;

// Whether a "fmt " chunk's body says mono 16-bit samples at the mix's rate.
bool isMixFormat(const unsigned char* format, qsizetype length)
{
    constexpr int kChannelsAt = 2;
    constexpr int kRateAt = 4;
    constexpr int kBitsAt = 14;
    return length >= kFormatLength && qFromLittleEndian<std::uint16_t>(format) == kPlainSamples
           && qFromLittleEndian<std::uint16_t>(format + kChannelsAt) == detail::kMixChannels
           && qFromLittleEndian<std::uint32_t>(format + kRateAt)
                  == static_cast<std::uint32_t>(detail::kMixRate)
           && qFromLittleEndian<std::uint16_t>(format + kBitsAt) == kSampleBits;
}

// An effect's samples where the executable holds them: the sounds are embedded uncompressed.
detail::EffectSamples readEffect(const std::string& name)
{
    const QResource resource(detail::assetPath(name));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
        return {};
    }
    return detail::wavSamples({resource.data(), static_cast<std::size_t>(resource.size())});
}

void sayThereIsNoSound(const std::string& why)
{
    std::fprintf(stderr, "%s: no sound: %s\n", program_invocation_short_name, why.c_str());
}

// Hands SDL's audio thread to the mix: SDL asks for each buffer it is about to play.
void fillBuffer(void* mix, Uint8* stream, int length)
{
    static_cast<detail::EffectMix*>(mix)->mix(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2});
}

}  // namespace

namespace detail {

EffectSamples wavSamples(std::span<const unsigned char> wav)
{
    const unsigned char* file = wav.data();
    const auto size = static_cast<qsizetype>(wav.size());
    if (size < kWaveHeader || std::memcmp(file, "RIFF", 4) != 0
        || std::memcmp(file + kWaveTagAt, "WAVE", 4) != 0) {
        return {};
    }
    bool mixFormat = false;
    for (qsizetype at = kWaveHeader; at + kChunkHeader <= size;) {
        const unsigned char* chunk = file + at;
        const qsizetype length = qFromLittleEndian<std::uint32_t>(chunk + 4);
        const unsigned char* body = chunk + kChunkHeader;
        if (length > size - at - kChunkHeader) {
            return {};
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            mixFormat = isMixFormat(body, length);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!mixFormat || reinterpret_cast<std::uintptr_t>(body) % alignof(std::int16_t) != 0
                || QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
                return {};
            }
            return {reinterpret_cast<const std::int16_t*>(body),
                    static_cast<std::size_t>(length) / sizeof(std::int16_t)};
        }
        at += kChunkHeader + length + length % 2;
    }
    return {};
}

std::vector<EffectSamples> readEffects(std::span<const std::string> names)
{
    std::vector<EffectSamples> effects;
    effects.reserve(names.size());
    for (const std::string& name : names) {
        effects.push_back(readEffect(name));
    }
    return effects;
}

}  // namespace detail

// The thread that opens the sound device and reads the effects into the mix, then keeps the
// device open until the player goes. The mixing itself happens on SDL's audio thread.
class EffectPlayer::Device {
public:
    Device(std::vector<std::string> effects, detail::EffectMix& mix)
        : names_(std::move(effects)), mix_(mix), thread_([this] { run(); })
    {
    }

    ~Device()
    {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

private:
    void run()
    {
        if (stoppedWithin(kOpenDeviceAfter)) {
            return;
        }
        std::string problem;
        const std::optional<SDL_AudioDeviceID> device = open(problem);
        if (!device) {
            sayThereIsNoSound(problem);
            return;
        }
        const std::vector<detail::EffectSamples> effects = detail::readEffects(names_);
        for (std::size_t effect = 0; effect < effects.size(); ++effect) {
            mix_.setSamples(effect, effects[effect]);
        }
        mix_.start();
        const detail::SdlLibrary* sdl = detail::sdl();
        sdl->PauseAudioDevice(*device, 0);
        waitUntilStopping();
        sdl->CloseAudioDevice(*device);
        detail::stopSdl(SDL_INIT_AUDIO);
    }

    // Whether the player went within that time.
    bool stoppedWithin(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, time, [this] { return stopping_; });
    }

    void waitUntilStopping()
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_; });
    }

    // The device, paused, in the mix's own format whatever the sound system plays (SDL converts);
    // or nothing, and `problem` says why.
    std::optional<SDL_AudioDeviceID> open(std::string& problem)
    {
        hushAlsa();
        if (auto sdlProblem = detail::startSdl(SDL_INIT_AUDIO)) {
            problem = *sdlProblem;
            return std::nullopt;
        }
        const detail::SdlLibrary* sdl = detail::sdl();
        SDL_AudioSpec wanted{};
        wanted.freq = detail::kMixRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = detail::kMixChannels;
        wanted.samples = kFramesPerBuffer;
        wanted.callback = fillBuffer;
        wanted.userdata = &mix_;
        SDL_AudioSpec obtained{};
        const SDL_AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) {
            problem = sdl->GetError();
            detail::stopSdl(SDL_INIT_AUDIO);
            return std::nullopt;
        }
        return device;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    const std::vector<std::string> names_;
    detail::EffectMix& mix_;
    std::thread thread_;  // last, so that it starts with everything above in place
};

bool isSoundAsset(const std::string& name) { return !readEffect(name).empty(); }

EffectPlayer::EffectPlayer(std::span<const char* const> effects, bool muted)
{
    if (muted) {
        return;
    }
    std::vector<std::string> names(effects.begin(), effects.end());
    for (std::size_t number = 0; number < names.size(); ++number) {
        numbers_.emplace(names[number], number);
    }
    mix_ = std::make_unique<detail::EffectMix>(names.size());
    device_ = std::make_unique<Device>(std::move(names), *mix_);
}

EffectPlayer::~EffectPlayer() = default;

void EffectPlayer::play(const std::string& effect)
{
    if (const auto found = numbers_.find(effect); found != numbers_.end()) {
        mix_->request(found->second);
    }
}

void EffectPlayer::setVolume(int percent)
{
    if (mix_ != nullptr) {
        mix_->setVolume(percent);
    }
}

}  // namespace toolkit
