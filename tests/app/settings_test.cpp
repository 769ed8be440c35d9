// The settings the player keeps: read back as written, under the command line, and a broken
// file costing only what it gets wrong.

#include "app/settings.h"
#include "app/controls.h"
#include "app/options.h"
#include "beside_this_program.h"
#include "toolkit/key_names.h"
#include "toolkit/keys.h"
#include "toolkit/settings_file.h"

#include <QLockFile>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace key = toolkit::key;

constexpr std::size_t kPunch = 4;
constexpr std::size_t kKick = 5;
// The largest settings file the game reads, as the README tells the player.
constexpr std::size_t kLargestFile = std::size_t{64} * 1024;
// How long a read, a save or a run of the game may take before the test calls it a hang.
constexpr std::chrono::seconds kPatience{10};
constexpr std::chrono::milliseconds kPollEvery{10};
constexpr mode_t kPermissions = 07777;
constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

// The status a process ended with, or nothing when it had not ended within kPatience: then it
// is killed, so that a hang fails its case and not the whole run.
std::optional<int> statusWithin(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollEvery);
    }
    return status;
}

// What `work` answers when run in a child process; nothing when it hangs or dies.
std::optional<std::string> answerOf(const std::function<std::string()>& work)
{
    std::array<int, 2> ends{};
    if (::pipe(ends.data()) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string answer = work();
        const auto wrote = ::write(ends[1], answer.data(), answer.size());
        ::_exit(wrote == static_cast<ssize_t>(answer.size()) ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    ::close(ends[1]);
    const std::optional<int> status = statusWithin(child);
    std::string answer;
    constexpr std::size_t kReadAtOnce = 256;
    std::array<char, kReadAtOnce> buffer{};
    for (ssize_t got = 0; (got = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
        answer.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != EXIT_SUCCESS) {
        return std::nullopt;
    }
    return answer;
}

// Settings text of exactly `size` bytes: a zoom, and a comment to fill it.
std::string settingsOfSize(std::size_t size)
{
    const std::string zoom = "zoom=2\n";
    return zoom + "#" + std::string(size - zoom.size() - 2, 'x') + "\n";
}

// What a failure shows of a file that may be long.
std::string beginningOf(const std::string& text)
{
    constexpr std::size_t kShown = 200;
    return text.substr(0, kShown);
}

std::size_t linesIn(const std::string& said)
{
    return static_cast<std::size_t>(std::count(said.begin(), said.end(), '\n'));
}

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & kPermissions;
}

void giveToNobody(const fs::path& path)
{
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
}

// Sets an environment variable, or unsets it for nullptr, until the end of the scope.
class Environment {
public:
    Environment(const char* name, const char* value) : name_(name)
    {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        set(value);
    }
    ~Environment() { set(before_ ? before_->c_str() : nullptr); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    void set(const char* value) const
    {
        if (value != nullptr) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> before_;
};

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

    // What saving the volume says on stderr.
    static std::string saveVolume(toolkit::SettingsFile& file, int volume)
    {
        ::testing::internal::CaptureStderr();
        app::saveVolume(file, volume);
        return ::testing::internal::GetCapturedStderr();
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

// The environment's bytes are the path's, whatever their encoding; without an absolute folder
// there is no settings file at all, rather than one in / or wherever the game was started.
TEST_F(SettingsTest, theFileLiesInTheDesktopsSettingsFolder)
{
    struct Case {
        const char* configHome;
        const char* home;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"/somewhere/config", "/home/player", "/somewhere/config/skylantern/skylantern.conf"},
        {"/somewhere/config", nullptr, "/somewhere/config/skylantern/skylantern.conf"},
        {"relative/config", "/home/player", "/home/player/.config/skylantern/skylantern.conf"},
        {"", "/home/player", "/home/player/.config/skylantern/skylantern.conf"},
        {nullptr, "/home/player", "/home/player/.config/skylantern/skylantern.conf"},
        {"/caf\xe9/config", nullptr, "/caf\xe9/config/skylantern/skylantern.conf"},
        {nullptr, "/caf\xe9", "/caf\xe9/.config/skylantern/skylantern.conf"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
        {nullptr, "relhome", std::nullopt},
        {"relative/config", "relhome", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const Environment configHome("XDG_CONFIG_HOME", c.configHome);
        const Environment home("HOME", c.home);
        EXPECT_EQ(toolkit::SettingsFile::pathFor("skylantern"), c.expected)
            << (c.configHome != nullptr ? c.configHome : "(unset)") << " "
            << (c.home != nullptr ? c.home : "(unset)");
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

// Whatever lies where the settings file belongs, the game starts at once with one line and the
// defaults of what it could not read: it opens no pipe or device, reads no more than a settings
// file holds, and takes no other user's file for the player's.
TEST_F(SettingsTest, aHostileFileAtStartUpIsOneLineAndTheDefaults)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* said;  // "" when the file is read without a word
        int zoom;
        bool asRoot = false;  // only root can give a file to another user
    };
    constexpr std::uintmax_t kThreeGigabytes = std::uintmax_t{3} << 30;
    const fs::path elsewhere = folder / "elsewhere.conf";
    const Case cases[] = {
        {"a pipe", [this] { ASSERT_EQ(::mkfifo(path.c_str(), kPrivateFile), 0); },
         "is not a regular file", 1},
        {"a link to an endless device", [this] { fs::create_symlink("/dev/zero", path); },
         "is not a regular file", 1},
        {"a sparse file of 3 GB",
         [this] {
             write("zoom=2\n");
             fs::resize_file(path, kThreeGigabytes);
         },
         "is larger than 64 KB", 1},
        {"settings one byte over 64 KB", [this] { write(settingsOfSize(kLargestFile + 1)); },
         "is larger than 64 KB", 1},
        {"settings of 64 KB", [this] { write(settingsOfSize(kLargestFile)); }, "", 2},
        {"a link to another user's file",
         [&] {
             std::ofstream(elsewhere) << "zoom=2\n";
             giveToNobody(elsewhere);
             fs::create_symlink(elsewhere, path);
         },
         "belongs to another user", 1, true},
    };
    for (const Case& c : cases) {
        if (c.asRoot && ::geteuid() != 0) {
            continue;
        }
        fs::remove_all(folder);
        fs::create_directories(path.parent_path());
        c.make();
        const auto answer = answerOf([this] {
            const Read kept = read();
            std::string answer = std::to_string(kept.options.zoom) + "\n";
            for (const std::string& line : kept.lines) {
                answer += line + "\n";
            }
            return answer;
        });
        if (!answer) {
            ADD_FAILURE() << c.name << ": the read hung or crashed";
            continue;
        }
        const std::size_t zoomEnd = answer->find('\n');
        const std::string lines = answer->substr(zoomEnd + 1);
        EXPECT_EQ(answer->substr(0, zoomEnd), std::to_string(c.zoom)) << c.name;
        EXPECT_EQ(linesIn(lines), std::string(c.said).empty() ? 0U : 1U) << c.name << ": " << lines;
        EXPECT_NE(lines.find(c.said), std::string::npos) << c.name << ": " << lines;
    }
}

// --help, --version and a mistake on the command line touch no settings file: a pipe in its
// place cannot hold the game up.
TEST_F(SettingsTest, theCommandLineAloneAnswersHelpVersionAndMistakes)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"--version"}, EXIT_SUCCESS},
        {{"--help"}, EXIT_SUCCESS},
        {{"--zoom", "9"}, 2},
        {{"--no-such-option"}, 2},
    };
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), kPrivateFile), 0);
    const Environment configHome("XDG_CONFIG_HOME", folder.c_str());
    posix_spawn_file_actions_t quiet{};
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    for (const Case& c : cases) {
        std::vector<std::string> arguments{
            skylantern::testing::besideThisProgram(SKYLANTERN_EXECUTABLE).string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_t game = 0;
        ASSERT_EQ(posix_spawn(&game, argv.front(), &quiet, nullptr, argv.data(), environ), 0);
        const std::optional<int> status = statusWithin(game);
        if (!status) {
            ADD_FAILURE() << c.arguments.front() << ": the game hung";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(*status)) << c.arguments.front();
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << c.arguments.front();
    }
    posix_spawn_file_actions_destroy(&quiet);
    EXPECT_TRUE(fs::is_fifo(path));
}

// A save changes the lines of the keys it sets and nothing else, and writes only the player's
// own file that still reads whole just before: anything else is left as it is, with one line.
TEST_F(SettingsTest, aSaveChangesOnlyItsOwnLinesOfThePlayersOwnFile)
{
    struct Case {
        const char* name;
        std::string text;                 // the file at start-up
        mode_t mode;                      // the file's mode, before and after
        std::function<void()> arrange;    // more to the file at start-up
        std::function<void()> meanwhile;  // what another program does before the save
        const char* said;                 // "" when the save says nothing
        std::string after;                // what the file holds after the save
        bool asRoot = false;              // only root can give a file to another user
    };
    const fs::path elsewhere = folder / "elsewhere.conf";
    const auto linkFromElsewhere = [this, elsewhere] {
        fs::rename(path, elsewhere);
        fs::create_symlink(elsewhere, path);
    };
    const auto nothing = [] {};
    constexpr char kBinary[] =
        "\x7f"
        "ELF\x00\x01\xff\xfe";
    const std::string binary(kBinary, sizeof kBinary - 1);
    const std::string mine = "# mine\n\n; loud enough\nvolume=80\n\n[keys]\n# J punches\npunch=J\n";
    const std::string mineAfter =
        "# mine\n\n; loud enough\nvolume=30\n\n[keys]\n# J punches\npunch=J\n";
    const Case cases[] = {
        {"comments and blank lines", mine, 0644, nothing, nothing, "", mineAfter},
        {"an older build's heading and a newer one's key",
         "[General]\nfromANewerGame=7\nvolume=80\nzoom=2\n", 0644, nothing, nothing, "",
         "[General]\nfromANewerGame=7\nvolume=30\nzoom=2\n"},
        {"a new key at the end of its group", "zoom=2\n# next, the keys\n\n[keys]\npunch=J\n", 0644,
         nothing, nothing, "", "zoom=2\nvolume=30\n# next, the keys\n\n[keys]\npunch=J\n"},
        {"a new group at the end", "[keys]\npunch=J", 0644, nothing, nothing, "",
         "[keys]\npunch=J\n\n[General]\nvolume=30\n"},
        {"lines another program added", "volume=80\n", 0644, nothing,
         [this] { std::ofstream(path, std::ios::app) << "# added meanwhile\nnewKey=1\n"; }, "",
         "volume=30\n# added meanwhile\nnewKey=1\n"},
        {"turned binary meanwhile", "volume=80\n", 0644, nothing, [&] { write(binary); },
         "is not a text file", binary},
        {"grown over 64 KB meanwhile", "volume=80\n", 0644, nothing,
         [this] { write(settingsOfSize(kLargestFile + 1)); }, "is larger than 64 KB",
         settingsOfSize(kLargestFile + 1)},
        {"read-only", mine, 0444, nothing, nothing, "is read-only", mine},
        {"a mode of the player's own", mine, 0640, nothing, nothing, "", mineAfter},
        {"a link to the player's own file", mine, 0640, linkFromElsewhere, nothing, "", mineAfter},
        {"a file of another name too", mine, 0644,
         [this, elsewhere] { fs::create_hard_link(path, elsewhere); }, nothing, "has other names",
         mine},
        {"a link to another user's file", mine, 0644,
         [&] {
             linkFromElsewhere();
             giveToNobody(elsewhere);
         },
         nothing, "belongs to another user", mine, true},
    };
    for (const Case& c : cases) {
        if (c.asRoot && ::geteuid() != 0) {
            continue;
        }
        fs::remove_all(folder);
        fs::create_directories(path.parent_path());
        write(c.text);
        fs::permissions(path, static_cast<fs::perms>(c.mode));
        c.arrange();
        const bool link = fs::is_symlink(path);
        toolkit::SettingsFile file(path.string());
        c.meanwhile();
        const std::string said = saveVolume(file, 30);
        EXPECT_EQ(linesIn(said), std::string(c.said).empty() ? 0U : 1U) << c.name << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        EXPECT_TRUE(contents() == c.after) << c.name << ":\n" << beginningOf(contents());
        EXPECT_EQ(modeOf(path), c.mode) << c.name;
        EXPECT_EQ(fs::is_symlink(path), link) << c.name;
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            EXPECT_EQ(entry.path(), path) << c.name << ": a file left behind by the save";
        }
    }
}

// Under any umask the game's folders and a new settings file are the player's alone.
TEST_F(SettingsTest, aNewFileAndItsFoldersArePrivateUnderAnyUmask)
{
    const fs::path config = folder / "config";
    const fs::path file = config / "skylantern" / "skylantern.conf";
    const mode_t umask = ::umask(0);
    {
        toolkit::SettingsFile settings(file.string());
        EXPECT_EQ(saveVolume(settings, 30), "");
    }
    ::umask(umask);
    EXPECT_EQ(modeOf(config), kPrivateFolder);
    EXPECT_EQ(modeOf(file.parent_path()), kPrivateFolder);
    EXPECT_EQ(modeOf(file), kPrivateFile);
}

// Another game's lock on the file never makes this one wait: the change waits instead, and the
// next save writes it with its own.
TEST_F(SettingsTest, aLockedFileIsNotWaitedForAndItsChangeGoesWithTheNextSave)
{
    fs::create_directories(path.parent_path());
    write("# mine\nvolume=80\n");
    const auto said = answerOf([this] {
        toolkit::SettingsFile file(path.string());
        QLockFile otherGame(QString::fromStdString(path.string() + ".lock"));
        if (!otherGame.tryLock(0)) {
            return std::string("the test could not take the lock");
        }
        std::string said = saveVolume(file, 30);
        otherGame.unlock();
        app::Controls controls;
        if (controls.setKey(kPunch, {'J', 0})) {
            return std::string("the test could not choose J");
        }
        ::testing::internal::CaptureStderr();
        app::saveKeys(file, controls);
        return said + ::testing::internal::GetCapturedStderr();
    });
    ASSERT_TRUE(said) << "the save waited for the lock";
    EXPECT_EQ(linesIn(*said), 1U) << *said;
    EXPECT_NE(said->find(path.string() + " is being written by another game"), std::string::npos)
        << *said;
    const std::string text = contents();
    EXPECT_TRUE(text.starts_with("# mine\nvolume=30\n")) << text;
    EXPECT_NE(text.find("\n[keys]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\npunch=J\n"), std::string::npos) << text;
}

// Without an absolute folder for settings the game reads none and writes none, neither in /
// nor where it was started, and says so when it would save.
TEST_F(SettingsTest, withoutAnAbsoluteFolderTheGameKeepsNoSettingsAndSaysSoWhenItWouldSave)
{
    struct Case {
        const char* home;
    };
    const Case cases[] = {{nullptr}, {""}, {"relhome"}};
    const fs::path started = fs::current_path();
    fs::current_path(folder);
    for (const Case& c : cases) {
        const Environment configHome("XDG_CONFIG_HOME", "relconfig");
        const Environment home("HOME", c.home);
        toolkit::SettingsFile file(toolkit::SettingsFile::pathFor("skylantern"));
        app::Options options;
        app::Controls controls;
        EXPECT_TRUE(app::readSettings(file, options, controls).empty());
        const std::string said = saveVolume(file, 30);
        EXPECT_EQ(linesIn(said), 1U) << said;
        EXPECT_NE(said.find("settings cannot be kept"), std::string::npos) << said;
        EXPECT_TRUE(fs::is_empty(folder)) << (c.home != nullptr ? c.home : "(unset)");
    }
    fs::current_path(started);
}

// A folder named in bytes that are not UTF-8 is the player's all the same: the game reads the
// settings in it and writes them back there, lock and all.
TEST_F(SettingsTest, aFolderNamedInAnyBytesHoldsThePlayersSettings)
{
    const fs::path configHome = folder / "caf\xe9";
    const fs::path file = configHome / "skylantern" / "skylantern.conf";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "zoom=3\n";
    const Environment environment("XDG_CONFIG_HOME", configHome.c_str());
    {
        toolkit::SettingsFile settings(toolkit::SettingsFile::pathFor("skylantern"));
        app::Options options;
        app::Controls controls;
        EXPECT_TRUE(app::readSettings(settings, options, controls).empty());
        EXPECT_EQ(options.zoom, 3);
        EXPECT_EQ(saveVolume(settings, 30), "");
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "zoom=3\nvolume=30\n");
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path(), configHome) << "a folder of another name";
    }
}

// A file's name is printed with its control characters written out, so that no folder's name
// can send the terminal commands of its own.
TEST_F(SettingsTest, aMessageWritesOutTheControlCharactersOfTheFilesName)
{
    const fs::path file = folder / "\x1b]0;owned\x07" / "skylantern.conf";
    fs::create_directories(file);
    toolkit::SettingsFile settings(file.string());
    const std::string said = saveVolume(settings, 30);
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    EXPECT_NE(said.find("\\x1b]0;owned\\x07/skylantern.conf"), std::string::npos) << said;
}

// Any list of key names the game writes it reads back as it was, awkward names included, and
// so do older builds, which kept the file with the desktop's settings store; what that store
// wrote, the game reads.
TEST_F(SettingsTest, anyListOfKeyNamesReadsBackAsItWasWritten)
{
    constexpr unsigned kSeed = 20240613;
    constexpr int kRounds = 100;
    constexpr std::size_t kLongestList = 5;
    std::vector<std::string> names{",",      "\"",  "\\",  ";",   "#",         "=",
                                   " ",      " a",  "b ",  "a,b", "\"Space\"", "'",
                                   "[keys]", "x=y", "#F5", ";J",  "\\,"};
    for (const std::int16_t code : toolkit::key::allCodes()) {
        for (const std::int16_t shift : {toolkit::shift::None, toolkit::shift::Shift,
                                         toolkit::shift::Ctrl, toolkit::shift::Alt}) {
            names.push_back(toolkit::keyName({code, shift}));
        }
    }
    std::mt19937 random(kSeed);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto toQt = [](const std::vector<std::string>& list) {
        QStringList parts;
        for (const std::string& part : list) {
            parts.append(QString::fromStdString(part));
        }
        return parts;
    };
    fs::create_directories(path.parent_path());
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> list(1 + pick(kLongestList));
        for (std::string& name : list) {
            name = names[pick(names.size())];
        }
        const fs::path ours = path.parent_path() / ("ours" + std::to_string(round) + ".conf");
        {
            toolkit::SettingsFile file(ours.string());
            file.set("keys/punch", list);
            ASSERT_FALSE(file.save());
        }
        const QString oursForQt = QString::fromStdString(ours.string());
        EXPECT_EQ(toolkit::SettingsFile(ours.string()).valueOf("keys/punch"), list) << round;
        EXPECT_EQ(QSettings(oursForQt, QSettings::IniFormat).value("keys/punch").toStringList(),
                  toQt(list))
            << round;
        const fs::path older = path.parent_path() / ("older" + std::to_string(round) + ".conf");
        QSettings(QString::fromStdString(older.string()), QSettings::IniFormat)
            .setValue("keys/punch", toQt(list));
        EXPECT_EQ(toolkit::SettingsFile(older.string()).valueOf("keys/punch"), list) << round;
    }
}

}  // namespace
