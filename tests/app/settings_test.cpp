// The settings the player keeps: read back as written, under the command line, and a broken
// file costing only what it gets wrong.

#include "app/settings.h"
#include "app/controls.h"
#include "app/options.h"
#include "toolkit/keys.h"
#include "toolkit/settings_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace key = toolkit::key;

constexpr std::size_t kPunch = 4;
constexpr std::size_t kKick = 5;

// A settings folder of the test's own, gone at its end.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { fs::create_directories(folder); }
    ~SettingsTest() override { fs::remove_all(folder); }

    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    [[nodiscard]] std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    struct Read {
        app::Options options;
        app::Controls controls;
        std::vector<std::string> lines;
    };
    [[nodiscard]] Read read() const
    {
        Read result;
        const toolkit::SettingsFile file(path.string());
        result.lines = app::readSettings(file, result.options, result.controls);
        return result;
    }

    const fs::path folder =
        fs::temp_directory_path() / ("skylantern-settings-" + std::to_string(getpid()));
    const fs::path path = folder / "skylantern" / "skylantern.conf";
};

TEST_F(SettingsTest, theFileLiesInTheDesktopsSettingsFolder)
{
    struct Case {
        const char* configHome;
        std::string expected;
    };
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    const Case cases[] = {
        {"/somewhere/config", "/somewhere/config/skylantern/skylantern.conf"},
        {"relative/config", home + "/.config/skylantern/skylantern.conf"},
        {"", home + "/.config/skylantern/skylantern.conf"},
        {nullptr, home + "/.config/skylantern/skylantern.conf"},
    };
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = before != nullptr ? before : "";
    for (const Case& c : cases) {
        if (c.configHome != nullptr) {
            setenv("XDG_CONFIG_HOME", c.configHome, 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(toolkit::SettingsFile::pathFor("skylantern"), c.expected) << c.configHome;
    }
    if (before != nullptr) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(SettingsTest, aMissingFileIsTodaysGameAndSaysNothing)
{
    const Read kept = read();
    EXPECT_TRUE(kept.lines.empty());
    const app::Options defaults;
    EXPECT_EQ(kept.options.zoom, defaults.zoom);
    EXPECT_EQ(kept.options.mute, defaults.mute);
    EXPECT_EQ(kept.options.volume, app::kLoudest);
    EXPECT_EQ(kept.options.practice.slowdown, 1);
    EXPECT_TRUE(kept.options.practice.autoPause);
    EXPECT_TRUE(kept.controls.translation().empty());
    EXPECT_FALSE(fs::exists(path)) << "reading never writes";
}

// What the game writes it reads back, and what it does not know it leaves as it was: a newer
// version's settings survive an older game.
TEST_F(SettingsTest, whatTheGameWritesItReadsBackAndUnknownKeysStay)
{
    fs::create_directories(path.parent_path());
    write(
        "zoom=2\nspeed=1/4\nautoPause=false\nmute=true\nfromANewerGame=7\n"
        "[keys]\nduck=X\nsomeNewAction=Q\n[elsewhere]\nthing=1, 2\n");
    {
        toolkit::SettingsFile file(path.string());
        app::Controls controls;
        ASSERT_FALSE(controls.setKeys(kPunch, {{'J', 0}, {key::Space, 0}}));
        ASSERT_FALSE(controls.setKey(kKick, {'K', 0}));
        app::saveKeys(file, controls);
        app::saveVolume(file, 30);
    }
    const Read kept = read();
    EXPECT_TRUE(kept.lines.empty()) << kept.lines.front();
    EXPECT_EQ(kept.options.zoom, 2);
    EXPECT_EQ(kept.options.practice.slowdown, 4);
    EXPECT_FALSE(kept.options.practice.autoPause);
    EXPECT_TRUE(kept.options.mute);
    EXPECT_EQ(kept.options.volume, 30);
    EXPECT_EQ(kept.controls.keysOf(kPunch), (app::Controls::Keys{'J', key::Space}));
    EXPECT_EQ(kept.controls.keysOf(kKick), (app::Controls::Keys{'K'}));
    EXPECT_EQ(kept.controls.keysOf(3), (app::Controls::Keys{key::Down})) << "saved as it was";
    const std::string text = contents();
    for (const char* kept : {"fromANewerGame=7", "someNewAction=Q", "[elsewhere]", "thing=1, 2",
                             "punch=J, Space", "kick=K", "volume=30"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    }
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        EXPECT_EQ(entry.path(), path) << "a file left behind by the write";
    }
}

TEST_F(SettingsTest, theCommandLineWinsForItsRunAndIsNeverWrittenBack)
{
    fs::create_directories(path.parent_path());
    const std::string original = "zoom=3\nvolume=20\nspeed=1/8\nmute=false\n";
    write(original);
    const Read kept = read();
    std::vector<const char*> arguments{"skylantern", "--zoom", "2", "--volume", "70", "--mute"};
    const app::Options options =
        app::readCommandLine(static_cast<int>(arguments.size()), arguments.data(), kept.options);
    EXPECT_FALSE(options.exitStatus);
    EXPECT_EQ(options.zoom, 2);
    EXPECT_EQ(options.volume, 70);
    EXPECT_TRUE(options.mute);
    EXPECT_EQ(options.practice.slowdown, 8) << "what the command line leaves, the file gives";
    EXPECT_EQ(contents(), original);
}

// Each broken file costs one line on stderr, naming the file, and the default of what it got
// wrong; everything it got right still holds.
TEST_F(SettingsTest, aBrokenFileIsOneLineAndTheDefaultOfWhatItGotWrong)
{
    struct Case {
        const char* name;
        std::string contents;
        const char* said;
        int zoom;
        int volume;
        std::int16_t punch;
    };
    constexpr char kBinary[] = "zoom=2\n\x00\x01\xff\xfe volume=30\n";
    const std::string binary(kBinary, sizeof kBinary - 1);
    const Case cases[] = {
        {"garbage lines", "zoom=2\nthis is no setting\nvolume=30\n", "not name=value", 2, 30,
         key::Space},
        {"binary", binary, "not a text file", 1, 100, key::Space},
        {"empty", "", "is empty", 1, 100, key::Space},
        {"zoom out of range", "zoom=9\nvolume=30\n", "zoom: expected a whole number from 1 to 4", 1,
         30, key::Space},
        {"volume out of range", "zoom=2\nvolume=101\n", "volume: expected a whole number", 2, 100,
         key::Space},
        {"volume no number", "zoom=2\nvolume=loud\n", "not 'loud'", 2, 100, key::Space},
        {"speed", "zoom=2\nspeed=1/3\n", "speed: expected 1, 1/2", 2, 100, key::Space},
        {"auto-pause", "zoom=2\nautoPause=maybe\n", "autoPause: expected true or false", 2, 100,
         key::Space},
        {"a list for one value", "zoom=2, 3\nvolume=30\n", "zoom: expected one value", 1, 30,
         key::Space},
        {"no key's name", "volume=30\n[keys]\npunch=Splat\n", "keys/punch: 'Splat' is not a key", 1,
         30, key::Space},
        {"a menu shortcut", "volume=30\n[keys]\npunch=F2\n", "keys/punch: F2 is the title's menu",
         1, 30, key::Space},
        {"another action's key", "volume=30\n[keys]\npunch=J\nkick=J\n",
         "keys/kick: J is already Punch's key", 1, 30, 'J'},
    };
    for (const Case& c : cases) {
        fs::create_directories(path.parent_path());
        write(c.contents);
        const Read kept = read();
        ASSERT_EQ(kept.lines.size(), 1U) << c.name;
        EXPECT_NE(kept.lines.front().find(path.string()), std::string::npos) << kept.lines.front();
        EXPECT_NE(kept.lines.front().find(c.said), std::string::npos) << kept.lines.front();
        EXPECT_EQ(kept.options.zoom, c.zoom) << c.name;
        EXPECT_EQ(kept.options.volume, c.volume) << c.name;
        EXPECT_EQ(kept.controls.keysOf(kPunch).front(), c.punch) << c.name;
        EXPECT_EQ(kept.controls.keysOf(kKick), (app::Controls::Keys{key::V})) << c.name;
        fs::remove_all(path.parent_path());
    }
}

// A folder in the file's place cannot be read; one in the place of the file's own folder, a
// file, leaves nowhere to write. Either way the game plays on after one line, and never
// destroys what it could not read.
TEST_F(SettingsTest, aFileThatCannotBeReadOrWrittenIsOneLineAndLeftAsItIs)
{
    fs::create_directories(path);
    const Read kept = read();
    ASSERT_EQ(kept.lines.size(), 1U);
    EXPECT_NE(kept.lines.front().find("is a folder"), std::string::npos) << kept.lines.front();
    {
        toolkit::SettingsFile file(path.string());
        ::testing::internal::CaptureStderr();
        app::saveVolume(file, 50);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path.string() + " is left as it is"), std::string::npos) << said;
        EXPECT_TRUE(fs::is_directory(path));
    }
    fs::remove_all(path.parent_path());
    std::ofstream(path.parent_path()) << "a file where the settings' folder belongs\n";
    toolkit::SettingsFile file(path.string());
    EXPECT_FALSE(file.problem());
    ::testing::internal::CaptureStderr();
    app::saveVolume(file, 50);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot be written"), std::string::npos) << said;
}

// A garbled line may be a newer game's: the game does not write over a file it could not read
// whole.
TEST_F(SettingsTest, aFileWithLinesTheGameCannotReadIsNeverWrittenOver)
{
    fs::create_directories(path.parent_path());
    const std::string original = "zoom=2\nthis is no setting\n";
    write(original);
    toolkit::SettingsFile file(path.string());
    ::testing::internal::CaptureStderr();
    app::saveVolume(file, 50);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(contents(), original);
}

}  // namespace
