#include "toolkit/sound.h"
#include "app/controls.h"
#include "app/flow.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/volume.h"
#include "assets/sounds.h"
#include "toolkit/clock.h"
#include "toolkit/controls.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"
#include "toolkit/settings_file.h"
#include "toolkit/sound_mix.h"
#include "toolkit/testing/input.h"
#include "toolkit/testing/sound.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using toolkit::EffectPlayer;
using toolkit::detail::EffectMix;
using toolkit::detail::EffectSamples;
using toolkit::detail::kMixChannels;
using toolkit::detail::kMixRate;
using toolkit::testing::RecordingSound;
using namespace std::chrono_literals;

constexpr auto kPastTheDevicesOpening = 2s;

// Sets an environment variable for as long as it lives.
class Environment {
public:
    Environment(const char* name, const std::string& value) : name_(name)
    {
        const char* before = std::getenv(name);
        hadValue_ = before != nullptr;
        before_ = hadValue_ ? before : "";
        setenv(name, value.c_str(), 1);
    }
    ~Environment()
    {
        if (hadValue_) {
            setenv(name_, before_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
    bool hadValue_;
    std::string before_;
};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

TEST(EffectPlayer, withoutASoundDeviceStaysSilentAfterOneLineOnStderr)
{
    const Environment driver("SDL_AUDIODRIVER", "no-such-device");
    testing::internal::CaptureStderr();
    {
        EffectPlayer player(sounds::kAll, false);
        // The player tries the device half a second after it starts; it has tried by then, and
        // going waits for the try to end.
        std::this_thread::sleep_for(kPastTheDevicesOpening);
        for (int i = 0; i < 10; ++i) {
            player.play(sounds::kHeroPunch);
        }
    }
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find(": no sound: "), std::string::npos) << lines[0];
}

TEST(EffectPlayer, mutedOpensNoDeviceAndSaysNothing)
{
    const Environment driver("SDL_AUDIODRIVER", "no-such-device");
    testing::internal::CaptureStderr();
    {
        EffectPlayer player(sounds::kAll, true);
        EXPECT_TRUE(player.isMuted());
        player.play(sounds::kHeroPunch);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Whether a file of 16-bit samples holds anything but silence.
bool holdsSound(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (sample != 0) {
            return true;
        }
    }
    return false;
}

// A button click is a toolkit event, and every one makes the sound the program was given for it,
// however the button was pressed.
TEST(ButtonClick, soundsTheClickWhicheverWayTheButtonIsPressed)
{
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    RecordingSound sound(program.pump());
    program.setSoundEffects(sound, "sounds/click.wav");
    toolkit::Screen screen(program,
                           {.caption = "Buttons", .clientWidth = 3000, .clientHeight = 2000});
    int clicks = 0;
    toolkit::CommandButton button(screen, {120, 120, 1200, 400}, "Go", [&clicks] { ++clicks; });
    screen.setFocusOrder({&button});
    screen.show();
    toolkit::testing::activate(screen);

    struct Row {
        const char* how;
        std::function<void()> press;
    };
    const std::vector<Row> rows{
        {"mouse", [&] { toolkit::testing::click(button); }},
        {"space", [&] { toolkit::testing::press(screen, toolkit::key::Space); }},
        {"Enter", [&] { toolkit::testing::press(screen, toolkit::key::Return); }},
    };
    for (const Row& row : rows) {
        const auto before = sound.requests().size();
        program.pump().runFor(10ms);
        const toolkit::Nanoseconds at = clock.now();
        row.press();
        ASSERT_EQ(sound.requests().size(), before + 1) << row.how;
        EXPECT_EQ(sound.requests().back(), (RecordingSound::Request{at, "sounds/click.wav"}))
            << row.how;
    }
    EXPECT_EQ(clicks, 3);
}

// ---- the game's own mix, driven without a device

// The loudest the mix may get, -1 dBFS, and the least a test of the loudest overlaps must reach,
// so that it cannot pass on silence.
const double kCeiling = 32768 * std::pow(10.0, -1.0 / 20);
constexpr int kLoud = 32768 / 4;
// The device's buffer, and a finer one that lets requests start at more moments.
constexpr std::size_t kDeviceBuffer = 256;
constexpr std::size_t kFineBuffer = 64;

std::size_t framesIn(std::chrono::milliseconds time)
{
    return static_cast<std::size_t>(time.count()) * kMixRate / 1000;
}

// The next frames of the mix, mixed a buffer at a time.
std::vector<std::int16_t> render(EffectMix& mix, std::size_t frames,
                                 std::size_t buffer = kDeviceBuffer)
{
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> mixed(buffer * kMixChannels);
    while (heard.size() < frames) {
        mix.mix(mixed);
        heard.insert(heard.end(), mixed.begin(), mixed.end());
    }
    return heard;
}

int peakOf(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (const std::int16_t sample : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// The game's effects as the mix plays them, numbered as in sounds::kAll.
const std::vector<EffectSamples>& gameEffects()
{
    static const std::vector<EffectSamples> effects = [] {
        const std::vector<std::string> names(sounds::kAll.begin(), sounds::kAll.end());
        return toolkit::detail::readEffects(names);
    }();
    return effects;
}

std::size_t numberOf(const char* effect)
{
    return static_cast<std::size_t>(std::find(sounds::kAll.begin(), sounds::kAll.end(), effect)
                                    - sounds::kAll.begin());
}

// A mix of the game's effects, ready to play.
std::unique_ptr<EffectMix> gameMix()
{
    auto mix = std::make_unique<EffectMix>(gameEffects().size());
    for (std::size_t effect = 0; effect < gameEffects().size(); ++effect) {
        mix->setSamples(effect, gameEffects()[effect]);
    }
    mix->start();
    return mix;
}

// A second of one level, for an effect whose output shows how many effects sound, and how loud.
const std::vector<std::int16_t>& secondAt(std::int16_t level)
{
    static std::map<std::int16_t, std::vector<std::int16_t>> seconds;
    auto [second, made] = seconds.try_emplace(level);
    if (made) {
        second->second.assign(kMixRate, level);
    }
    return second->second;
}

// A mix of effects that each hold one level for a second.
std::unique_ptr<EffectMix> steadyMix(const std::vector<std::int16_t>& levels)
{
    auto mix = std::make_unique<EffectMix>(levels.size());
    for (std::size_t effect = 0; effect < levels.size(); ++effect) {
        mix->setSamples(effect, secondAt(levels[effect]));
    }
    mix->start();
    return mix;
}

// A level as the mix plays it: at half scale, the headroom it keeps for overlaps.
int halfOf(int level) { return static_cast<int>(std::lround(level * 0.5 * 32767 / 32768)); }

// A WAV file as bytes: the header, then the chunks as given.
class Wav {
public:
    Wav& tag(const char* four)
    {
        bytes_.insert(bytes_.end(), four, four + 4);
        return *this;
    }
    Wav& number(std::uint32_t value, int size)
    {
        for (int byte = 0; byte < size; ++byte) {
            bytes_.push_back(static_cast<unsigned char>(value >> (8 * byte)));
        }
        return *this;
    }
    // A "fmt " chunk: PCM unless told, mono 16-bit at the mix's rate unless told.
    Wav& format(std::uint16_t channels = 1, std::uint32_t rate = kMixRate, std::uint16_t bits = 16,
                std::uint16_t encoding = 1)
    {
        const std::uint16_t frame = channels * bits / 8;
        return tag("fmt ")
            .number(16, 4)
            .number(encoding, 2)
            .number(channels, 2)
            .number(rate, 4)
            .number(rate * frame, 4)
            .number(frame, 2)
            .number(bits, 2);
    }
    Wav& data(const std::vector<std::int16_t>& samples, std::uint32_t saidLength = 0)
    {
        tag("data").number(saidLength != 0 ? saidLength : 2 * samples.size(), 4);
        for (const std::int16_t sample : samples) {
            number(static_cast<std::uint16_t>(sample), 2);
        }
        return *this;
    }
    // A chunk the mix skips, of an odd length and so with a byte of padding.
    Wav& other() { return tag("LIST").number(3, 4).number(0, 4); }
    [[nodiscard]] std::vector<unsigned char> bytes(const char* riff = "RIFF") const
    {
        std::vector<unsigned char> file(riff, riff + 4);
        Wav length;
        length.number(static_cast<std::uint32_t>(bytes_.size() + 4), 4);
        file.insert(file.end(), length.bytes_.begin(), length.bytes_.end());
        file.insert(file.end(), {'W', 'A', 'V', 'E'});
        file.insert(file.end(), bytes_.begin(), bytes_.end());
        return file;
    }

private:
    std::vector<unsigned char> bytes_;
};

// The mix reads only its own format, in place, and never past the file's end.
TEST(EffectMix, readsTheSamplesOfAWavFileInItsOwnFormatOnly)
{
    const std::vector<std::int16_t> samples{0, 1200, -32768, 32767, -5};
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        bool read;
    };
    const Case cases[] = {
        {"plain", Wav().format().data(samples).bytes(), true},
        {"a chunk of odd length before each", Wav().other().format().other().data(samples).bytes(),
         true},
        {"stereo", Wav().format(2).data(samples).bytes(), false},
        {"44.1 kHz", Wav().format(1, 44100).data(samples).bytes(), false},
        {"8-bit", Wav().format(1, kMixRate, 8).data(samples).bytes(), false},
        {"floating point", Wav().format(1, kMixRate, 16, 3).data(samples).bytes(), false},
        {"samples before the format", Wav().data(samples).format().bytes(), false},
        {"no format", Wav().data(samples).bytes(), false},
        {"samples said to go past the end", Wav().format().data(samples, 12).bytes(), false},
        {"a chunk said to be 4 GB", Wav().format().tag("LIST").number(0xFFFFFFFF, 4).bytes(),
         false},
        {"not RIFF", Wav().format().data(samples).bytes("RIFX"), false},
    };
    for (const Case& c : cases) {
        const EffectSamples read = toolkit::detail::wavSamples(c.file);
        if (c.read) {
            EXPECT_EQ(std::vector<std::int16_t>(read.begin(), read.end()), samples) << c.name;
            EXPECT_GE(reinterpret_cast<const unsigned char*>(read.data()), c.file.data()) << c.name;
            EXPECT_LE(reinterpret_cast<const unsigned char*>(read.data() + read.size()),
                      c.file.data() + c.file.size())
                << c.name;
        } else {
            EXPECT_TRUE(read.empty()) << c.name;
        }
    }
    const std::vector<unsigned char> plain = Wav().format().data(samples).bytes();
    for (std::size_t cut = 0; cut < plain.size(); ++cut) {
        EXPECT_TRUE(toolkit::detail::wavSamples({plain.data(), cut}).empty()) << cut << " bytes";
    }
}

// The limiter leaves a lone effect alone: it plays as it is, at half scale.
TEST(EffectMix, playsALoneEffectAsItIsAtHalfScale)
{
    const auto mix = gameMix();
    const EffectSamples& punch = gameEffects()[numberOf(sounds::kHeroPunch)];
    mix->request(numberOf(sounds::kHeroPunch));
    const std::vector<std::int16_t> heard = render(*mix, punch.size());
    for (std::size_t at = 0; at < punch.size(); ++at) {
        ASSERT_NEAR(heard[at], halfOf(punch[at]), 1) << "sample " << at;
    }
}

// The worst overlaps the rules allow, each mixed buffer by buffer: the mix never passes -1 dBFS,
// and once the requests stop it is silent within the longest effect.
TEST(EffectMix, theWorstOverlapsStayBelowFullScaleAndEndWithinTheLongestEffect)
{
    struct Request {
        std::chrono::milliseconds at;
        const char* effect;
    };
    using Script = std::vector<Request>;
    // Every effect asked for every 2 ms: keys held and mashed at once.
    Script keyStorm;
    for (auto at = 0ms; at < 300ms; at += 2ms) {
        for (const char* effect : sounds::kAll) {
            keyStorm.push_back({at, effect});
        }
    }
    // The opponent's punches landing from close by as fast as they can, each with its hit, and
    // the hero's blows between them.
    Script hitPass;
    for (auto at = 0ms; at < 400ms; at += 38ms) {
        hitPass.push_back({at, sounds::kOpponentPunch});
        hitPass.push_back({at + 1ms, sounds::kHeroPunch});
        hitPass.push_back({at + 22ms, sounds::kHitOnHero});
        hitPass.push_back({at + 23ms, sounds::kHitOnOpponent});
    }
    // A held N throws a fireball with each of the desktop's repeats, 25 a second.
    Script heldFireballKey;
    for (auto at = 0ms; at < 3000ms; at += 40ms) {
        heldFireballKey.push_back({at, sounds::kFireball});
    }
    struct Case {
        const char* name;
        Script script;
    };
    const std::vector<Case> cases{
        {"key storm", keyStorm},
        {"hit pass with repeated blows", hitPass},
        {"both winners' jingles", {{0ms, sounds::kHeroWins}, {0ms, sounds::kOpponentWins}}},
        {"a held fireball key", heldFireballKey},
    };
    std::size_t longest = 0;
    for (const EffectSamples& effect : gameEffects()) {
        longest = std::max(longest, effect.size());
    }
    for (const Case& c : cases) {
        const auto mix = gameMix();
        std::vector<std::int16_t> heard;
        for (const Request& request : c.script) {
            const std::size_t at = framesIn(request.at);
            if (at > heard.size()) {
                const std::vector<std::int16_t> more = render(*mix, at - heard.size(), kFineBuffer);
                heard.insert(heard.end(), more.begin(), more.end());
            }
            mix->request(numberOf(request.effect));
        }
        const std::vector<std::int16_t> ringing = render(*mix, longest + kFineBuffer, kFineBuffer);
        heard.insert(heard.end(), ringing.begin(), ringing.end());
        EXPECT_LE(peakOf(heard), kCeiling) << c.name;
        EXPECT_GE(peakOf(heard), kLoud) << c.name;
        EXPECT_EQ(peakOf(render(*mix, kMixRate)), 0) << c.name << ": still sounding";
    }
}

// However many effects are asked for, 16 sound at once, the newest among them; and one effect
// asked for again and again sounds 4 times at most, restarting its oldest copy.
TEST(EffectMix, holdsSixteenEffectsAtOnceAndFourCopiesOfOne)
{
    constexpr std::int16_t kQuiet = 100;
    constexpr std::int16_t kLouder = 1000;
    constexpr std::size_t kMany = EffectMix::kVoices + 4;
    std::vector<std::int16_t> levels(kMany, kQuiet);
    levels.back() = kLouder;
    const auto many = steadyMix(levels);
    for (std::size_t effect = 0; effect < kMany; ++effect) {
        many->request(effect);
        render(*many, kDeviceBuffer);
    }
    EXPECT_NEAR(render(*many, kDeviceBuffer).back(),
                halfOf((EffectMix::kVoices - 1) * kQuiet + kLouder), 1);

    const auto one = steadyMix({kQuiet});
    for (int request = 0; request < 10; ++request) {
        one->request(0);
        render(*one, kDeviceBuffer);
    }
    EXPECT_NEAR(render(*one, kDeviceBuffer).back(), halfOf(EffectMix::kCopies * kQuiet), 1);
}

TEST(EffectMix, forgetsWhatWasAskedForBeforeItStartedAndEffectsItDoesNotHave)
{
    EffectMix mix(1);
    mix.setSamples(0, secondAt(kLoud));
    mix.request(0);
    mix.start();
    mix.request(1);
    EXPECT_EQ(peakOf(render(mix, kMixRate)), 0);
    EXPECT_EQ(mix.requestsMade(), 1U);
}

// The volume, set before the first sample or while an effect plays: silent at 0, as it is at
// 100, and a change glides over a few milliseconds instead of clicking.
TEST(EffectMix, playsAtThePlayersVolume)
{
    constexpr std::int16_t kLevel = 20000;
    struct Row {
        int percent;
        int heard;
    };
    for (const Row row : {Row{0, 0}, Row{50, halfOf(kLevel) / 4}, Row{100, halfOf(kLevel)}}) {
        const auto mix = steadyMix({kLevel});
        mix->setVolume(row.percent);
        mix->start();
        mix->request(0);
        const std::vector<std::int16_t> heard = render(*mix, kDeviceBuffer);
        EXPECT_NEAR(heard.front(), row.heard, 1) << row.percent << " %";
        EXPECT_NEAR(heard.back(), row.heard, 1) << row.percent << " %";
    }

    const auto mix = steadyMix({kLevel});
    mix->request(0);
    std::int16_t before = render(*mix, kDeviceBuffer).back();
    // Full to silent at most 1/128 of the way per sample: 5.8 ms, two 256-frame buffers at most.
    const int largestStep = halfOf(kLevel) / 128 + 1;
    for (const int percent : {0, 100}) {
        mix->setVolume(percent);
        std::vector<std::int16_t> heard{before};
        const std::vector<std::int16_t> more = render(*mix, 2 * kDeviceBuffer);
        heard.insert(heard.end(), more.begin(), more.end());
        before = heard.back();
        int step = 0;
        for (std::size_t at = 1; at < heard.size(); ++at) {
            step = std::max(step, std::abs(heard[at] - heard[at - 1]));
        }
        EXPECT_LE(step, largestStep) << "to " << percent << " %: a click";
        EXPECT_NEAR(heard.back(), percent == 0 ? 0 : halfOf(kLevel), 1) << percent << " %";
    }
}

// A witness that holds the mixing thread inside its buffer until let go.
class StuckMixing final : public toolkit::detail::MixWitness {
public:
    void tookRequests(std::uint64_t /*requestsMade*/) override
    {
        inside_.set_value();
        letGo_.get_future().wait();
    }
    void waitUntilInside() { inside_.get_future().wait(); }
    void letGo() { letGo_.set_value(); }

private:
    std::promise<void> inside_;
    std::promise<void> letGo_;
};

// The game's thread asks and sets the volume while the mixing thread is stuck in a buffer: it
// never waits for it (were it to, this test would never end).
TEST(EffectMix, theGamesThreadNeverWaitsForTheMixingThread)
{
    const auto mix = steadyMix({kLoud});
    StuckMixing stuck;
    mix->watchWith(stuck);
    std::thread mixing([&mix] { render(*mix, kDeviceBuffer); });
    stuck.waitUntilInside();
    for (int request = 0; request < 1000; ++request) {
        mix->request(0);
        mix->setVolume(request % 101);
    }
    EXPECT_EQ(mix->requestsMade(), 1000U);
    stuck.letGo();
    mixing.join();
}

// ---- the player on SDL's dummy and disk devices

// What the mix has taken in, as it tells on the device's thread.
class MixWatch final : public toolkit::detail::MixWitness {
public:
    void tookRequests(std::uint64_t requestsMade) override
    {
        const std::scoped_lock lock(lock_);
        ++buffers_;
        taken_ = requestsMade;
    }

    // Waits until the mix has taken in that many requests and mixed `buffers` more buffers
    // since; this waits for the device, it does not time it.
    void waitFor(std::uint64_t requests, int buffers)
    {
        const auto since = [this, requests]() -> std::optional<int> {
            const std::scoped_lock lock(lock_);
            if (taken_ < requests) {
                return std::nullopt;
            }
            return buffers_;
        };
        std::optional<int> from;
        while (!(from = since())) {
            std::this_thread::sleep_for(10ms);
        }
        while (*since() < *from + buffers) {
            std::this_thread::sleep_for(10ms);
        }
    }

private:
    std::mutex lock_;
    int buffers_ = 0;
    std::uint64_t taken_ = 0;
};

// The libraries this process maps, by file name.
std::set<std::string> mappedLibraries()
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            files.insert(line.substr(slash + 1));
        }
    }
    return files;
}

bool maps(const std::set<std::string>& libraries, const std::string& prefix)
{
    return std::any_of(libraries.begin(), libraries.end(),
                       [&prefix](const std::string& file) { return file.starts_with(prefix); });
}

// Playing the game's WAV effects needs no codec. A mixer library's would come with players of
// MIDI, trackers, MP3, Ogg, Opus and FLAC; none may be mapped once the device plays. Debian's
// SDL 2 itself links PulseAudio's client library, and that links libsndfile with FLAC, Vorbis,
// Opus and MP3 behind it, whatever driver SDL then picks: those count only when loading SDL
// alone, as the toolkit loads it, does not bring them.
TEST(EffectPlayer, mapsNoCodecLibraryBeyondWhatSdlItselfLinks)
{
    ASSERT_NE(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL), nullptr) << dlerror();
    const std::set<std::string> sdlAlone = mappedLibraries();
    ASSERT_TRUE(maps(sdlAlone, "libSDL2-2.0.so"));
    MixWatch watch;
    EffectPlayer player(sounds::kAll, false);
    toolkit::testing::EffectPlayerProbe probe(player);
    probe.watchWith(watch);
    watch.waitFor(0, 1);
    player.play(sounds::kHeroPunch);
    watch.waitFor(probe.requestsMade(), 1);

    const std::set<std::string> after = mappedLibraries();
    for (const char* mixerOnly :
         {"libSDL2_mixer", "libfluidsynth", "libjack", "libmodplug", "libinstpatch"}) {
        EXPECT_FALSE(maps(after, mixerOnly)) << mixerOnly;
    }
    for (const char* codec :
         {"libsndfile", "libmp3lame", "libopus", "libvorbis", "libFLAC", "libpulse"}) {
        EXPECT_EQ(maps(after, codec), maps(sdlAlone, codec)) << codec;
    }
}

// SDL's disk driver writes what the device plays to a file: an effect asked for lands in it, at
// the player's volume, set before the device opens.
TEST(EffectPlayer, anEffectAskedForIsMixedIntoWhatTheDevicePlaysAtThePlayersVolume)
{
    for (const int volume : {100, 0}) {
        const auto output = std::filesystem::temp_directory_path()
                            / ("skylantern-sound-" + std::to_string(getpid()) + ".raw");
        {
            const Environment driver("SDL_AUDIODRIVER", "disk");
            const Environment file("SDL_DISKAUDIOFILE", output.string());
            MixWatch watch;
            EffectPlayer player(sounds::kAll, false);
            player.setVolume(volume);
            toolkit::testing::EffectPlayerProbe probe(player);
            probe.watchWith(watch);
            watch.waitFor(0, 1);
            player.play(sounds::kHeroPunch);
            // The buffer that takes the effect in, and one more, reach the file.
            watch.waitFor(probe.requestsMade(), 2);
        }
        EXPECT_EQ(holdsSound(output), volume > 0) << volume << " %";
        std::filesystem::remove(output);
    }
}

// The volume the settings file keeps is what the device plays; the volume keys change it, and
// the file with it.
TEST(EffectPlayer, playsAtTheVolumeTheSettingsFileKeepsAndTheVolumeKeysChange)
{
    struct Case {
        int kept;
        int presses;  // of the louder key, or the quieter one when fewer than none
        int volume;
    };
    const Case cases[] = {{0, 0, 0}, {100, 0, 100}, {0, 10, 100}, {100, -10, 0}, {30, 1, 40}};
    const auto folder =
        std::filesystem::temp_directory_path() / ("skylantern-volume-" + std::to_string(getpid()));
    const auto settings = folder / "skylantern.conf";
    const auto output = folder / "sound.raw";
    for (const Case& c : cases) {
        std::filesystem::create_directories(folder);
        std::ofstream(settings) << "volume=" << c.kept << "\n";
        {
            toolkit::SettingsFile file(settings.string());
            app::Options options;
            app::Controls controls;
            ASSERT_TRUE(app::readSettings(file, options, controls).empty());
            const Environment driver("SDL_AUDIODRIVER", "disk");
            const Environment disk("SDL_DISKAUDIOFILE", output.string());
            toolkit::VirtualClock clock;
            toolkit::Program program(clock, [] {});
            app::defineScreens(program);
            toolkit::Screen& title = program.screens().showFirst();
            toolkit::testing::activate(title);
            MixWatch watch;
            EffectPlayer player(sounds::kAll, false);
            const app::Volume volume(program, player, file, options.volume);
            for (int press = 0; press < std::abs(c.presses); ++press) {
                toolkit::testing::press(title, c.presses > 0 ? app::kLouderKey : app::kQuieterKey);
            }
            EXPECT_EQ(volume.volume(), c.volume);
            toolkit::testing::EffectPlayerProbe probe(player);
            probe.watchWith(watch);
            watch.waitFor(0, 1);
            player.play(sounds::kHeroPunch);
            watch.waitFor(probe.requestsMade(), 2);
        }
        EXPECT_EQ(holdsSound(output), c.volume > 0) << c.kept << " % and " << c.presses;
        std::ifstream in(settings);
        const std::string kept((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(kept.find("volume=" + std::to_string(c.volume) + "\n"), std::string::npos)
            << kept;
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
