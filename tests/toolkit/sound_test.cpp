#include "toolkit/sound.h"
#include "assets/sounds.h"
#include "toolkit/clock.h"
#include "toolkit/controls.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"
#include "toolkit/testing/input.h"
#include "toolkit/testing/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using toolkit::EffectPlayer;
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

// SDL's disk driver writes what the device would play to a file: an effect asked for lands in it.
TEST(EffectPlayer, anEffectAskedForIsMixedIntoWhatTheDevicePlays)
{
    const auto output = std::filesystem::temp_directory_path()
                        / ("skylantern-sound-" + std::to_string(getpid()) + ".raw");
    {
        const Environment driver("SDL_AUDIODRIVER", "disk");
        const Environment file("SDL_DISKAUDIOFILE", output.string());
        EffectPlayer player(sounds::kAll, false);
        // Requests made while the device opens are dropped, so ask until one is heard; this
        // waits for the device, it does not time it.
        for (int attempt = 0; attempt < 200 && !holdsSound(output); ++attempt) {
            player.play(sounds::kHeroPunch);
            std::this_thread::sleep_for(50ms);
        }
    }
    EXPECT_TRUE(holdsSound(output));
    std::filesystem::remove(output);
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

}  // namespace
