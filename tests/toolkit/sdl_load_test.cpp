// A player whose SDL 2 cannot be used hears nothing and plays on the keyboard, told so once for
// the sound and once for the controllers, in words about SDL rather than about whatever library
// the loader tripped on. Each stand-in for SDL lies alone in a folder that a run of this program
// puts on the loader's path, so that the toolkit's own look-up finds it.

#include "beside_this_program.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/sound.h"
#include "toolkit/window_system.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPlayArgument = "--play-without-sdl";
// The sound tries its device half a second after the start, the controllers a quarter of a
// second in: both have tried by then.
constexpr auto kPastBothTries = 1500ms;

// What the game does at the start, with sound and controllers, for long enough that both try SDL.
int playWithoutSdl(int argc, char** argv)
{
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    const std::array<const char*, 1> effects{"sounds/click.wav"};
    toolkit::EffectPlayer sound(effects, false);
    toolkit::Gamepad gamepad(program, {}, {.delay = 500ms, .interval = 40ms});
    program.pump().runFor(kPastBothTries);
    std::this_thread::sleep_for(kPastBothTries);
    return EXIT_SUCCESS;
}

std::vector<std::string> linesOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SdlThatCannotBeUsed, isNamedOnceForTheSoundAndOnceForTheControllers)
{
    struct Row {
        const char* folder;  // below SKYLANTERN_FAKE_SDL_DIR
        const char* loaderSays;
    };
    const std::vector<Row> rows{
        {"without-functions", "undefined symbol: SDL_SetHint"},
        {"missing-dependency", "libskylantern-sdl-dependency.so: cannot open shared object file"},
    };
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path errors = std::filesystem::temp_directory_path()
                                         / ("skylantern-sdl-" + std::to_string(getpid()) + ".err");
    for (const Row& row : rows) {
        const std::filesystem::path folder =
            skylantern::testing::besideThisProgram(SKYLANTERN_FAKE_SDL_DIR) / row.folder;
        ASSERT_TRUE(std::filesystem::exists(folder / "libSDL2-2.0.so.0")) << folder;
        const std::string command = "LD_LIBRARY_PATH='" + folder.string() + "' '" + self.string()
                                    + "' " + std::string(kPlayArgument) + " 2>'" + errors.string()
                                    + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << row.folder;

        const std::string said = " SDL 2 could not be loaded (";
        const std::vector<std::string> lines = linesOf(errors);
        std::filesystem::remove(errors);
        ASSERT_EQ(lines.size(), 2U) << row.folder;
        for (const char* what : {": no sound:", ": no game controllers:"}) {
            const auto line = std::find_if(lines.begin(), lines.end(), [what](const auto& l) {
                return l.find(what) != std::string::npos;
            });
            ASSERT_NE(line, lines.end()) << row.folder << ": nothing says" << what;
            EXPECT_NE(line->find(std::string(what) + said), std::string::npos) << *line;
            EXPECT_NE(line->find(row.loaderSays), std::string::npos) << *line;
            EXPECT_TRUE(line->ends_with(")")) << *line;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && argv[1] == kPlayArgument) {
        return playWithoutSdl(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
