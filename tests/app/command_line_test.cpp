/*
 * Checks what the game makes of its command line: the options it yields, what it prints and the
 * status it ends with. Most tests are tables of argument lists passed through read(), which calls
 * app::readCommandLine() with both output streams captured and hands back a Reading to compare.
 * The last two tests drive toolkit::CommandLine directly, with options of their own, to check
 * switches and the layout of the help.
 */
#include "toolkit/command_line.h"
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// One call's outcome. The two strings start empty and are filled once the call has returned.
struct Reading {
    app::Options options;
    std::string out;
    std::string err;
};

Reading read(std::vector<const char*> arguments)
{
    // The parser expects the program's name first, as main() receives it, so the cases list only
    // what follows it. The vector is a copy, so the caller's case is unchanged.
    arguments.insert(arguments.begin(), "skylantern");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The call must run between starting and fetching the captures. Both captures must also be
    // fetched before the next read(), since GoogleTest allows only one capture of a stream at a
    // time.
    Reading reading{app::readCommandLine(static_cast<int>(arguments.size()), arguments.data())};
    reading.out = ::testing::internal::GetCapturedStdout();
    reading.err = ::testing::internal::GetCapturedStderr();
    return reading;
}

TEST(CommandLine, zoomTakesAWholeNumberFromOneToFourAndMuteStandsAlone)
{
    struct Case {
        std::vector<const char*> arguments;
        int zoom;
        bool mute;
    };
    // The empty list fixes the defaults, zoom 1 and sound on. In the last case the later --zoom=2
    // stands and the 9 before it, though out of range, is not reported.
    const Case cases[] = {
        {{}, 1, false},
        {{"--zoom", "2"}, 2, false},
        {{"--zoom=4"}, 4, false},
        {{"-zoom", "3"}, 3, false},
        {{"--zoom", "1"}, 1, false},
        {{"--mute"}, 1, true},
        {{"--zoom", "2", "--mute"}, 2, true},
        {{"--mute", "--zoom=3"}, 3, true},
        {{"--zoom", "9", "--zoom=2"}, 2, false},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.arguments);
        EXPECT_FALSE(reading.options.exitStatus) << reading.err;
        EXPECT_EQ(reading.options.zoom, c.zoom);
        EXPECT_EQ(reading.options.mute, c.mute);
        // Joining the streams lets one comparison require silence on both.
        EXPECT_EQ(reading.out + reading.err, "");
    }
}

TEST(CommandLine, helpAndVersionPrintAndEndWithStatusZero)
{
    for (const char* option : {"--help", "-h"}) {
        const Reading reading = read({option});
        EXPECT_EQ(reading.options.exitStatus, 0);
        // Only the landmarks are looked for here; the exact layout of a help text is checked in
        // the last test.
        EXPECT_TRUE(reading.out.starts_with("Usage: skylantern [options]\n")) << reading.out;
        EXPECT_NE(reading.out.find("--zoom <N>"), std::string::npos) << reading.out;
        EXPECT_NE(reading.out.find("--mute"), std::string::npos) << reading.out;
        EXPECT_EQ(reading.err, "");
    }
    for (const char* option : {"--version", "-v"}) {
        const Reading reading = read({option});
        EXPECT_EQ(reading.options.exitStatus, 0);
        // SKYLANTERN_VERSION has to be a string literal, because it is joined to its neighbours at
        // compile time.
        EXPECT_EQ(reading.out, "skylantern " SKYLANTERN_VERSION "\n");
    }
}

TEST(CommandLine, aMistakeIsOneLineOnStderrAndStatusTwo)
{
    // The zoom values lie just outside both ends of 1 to 4, or begin with a valid digit and go on,
    // as in 1.5 and 2x. -platform is an option Qt itself knows, yet it is a mistake here. --mute
    // is fine alone but not after a bare --.
    const std::vector<std::vector<const char*>> mistakes = {
        {"--bogus"},      {"--zoom"},    {"--zoom", "0"},      {"--zoom", "5"},
        {"--zoom", "-1"}, {"--zoom=-2"}, {"--zoom", "1.5"},    {"--zoom", "2x"},
        {"--zoom", ""},   {"stray"},     {"-platform", "xcb"}, {"--mute=yes"},
        {"--", "--mute"},
    };
    for (const auto& arguments : mistakes) {
        const Reading reading = read(arguments);
        // Indexing the first word relies on no case in the table being empty.
        EXPECT_EQ(reading.options.exitStatus, 2) << arguments[0];
        EXPECT_TRUE(reading.err.starts_with("skylantern: ")) << reading.err;
        // Exactly one line break means that the message is neither wrapped nor followed by a usage
        // text.
        EXPECT_EQ(std::count(reading.err.begin(), reading.err.end(), '\n'), 1) << reading.err;
        EXPECT_EQ(reading.out, "");
    }
}

// A file's name reaches the game as the bytes the command line gave, in whatever encoding the
// player's files are named, so that the game opens that file and no other.
TEST(CommandLine, aFileNameIsTakenByteForByte)
{
    struct Case {
        std::vector<const char*> arguments;
        std::optional<std::string> verify;
        std::optional<std::string> watch;
    };
    // \xff and \xe9 are not valid UTF-8 where they stand, while \xc3\xa9 is, and none may be
    // altered. The last case shows that --replay takes the next word as its value even when it
    // looks like an option. When adding names, remember that a hex escape swallows any hex digits
    // that follow it.
    const Case cases[] = {
        {{"--verify", "bad\xffname.replay"}, "bad\xffname.replay", std::nullopt},
        {{"--verify=caf\xe9.replay"}, "caf\xe9.replay", std::nullopt},
        {{"-replay", "\xc3\xa9t\xc3\xa9.replay"}, std::nullopt, "\xc3\xa9t\xc3\xa9.replay"},
        {{"--replay", "two\nlines.replay"}, std::nullopt, "two\nlines.replay"},
        {{"--replay", "--zoom"}, std::nullopt, "--zoom"},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.arguments);
        EXPECT_FALSE(reading.options.exitStatus) << reading.err;
        // Both fields are compared in each case, so a name given to one option must not turn up in
        // the other.
        EXPECT_EQ(reading.options.replays.verify, c.verify);
        EXPECT_EQ(reading.options.replays.watch, c.watch);
    }
}

// Whatever the command line holds reaches the terminal with its control characters written out,
// so that a mistyped word cannot clear the screen or retitle the window.
TEST(CommandLine, aMistakeWritesOutTheControlCharactersOfWhatWasGiven)
{
    struct Case {
        std::vector<const char*> arguments;
        std::string err;
    };
    // The doubled backslashes expect visible text: the single byte 0x1b must come out as the four
    // characters \x1b, and a carriage return as \x0d. The unknown option is quoted without its
    // leading dashes.
    const Case cases[] = {
        {{"--zoom", "\x1b[2J"},
         "skylantern: --zoom: expected a whole number from 1 to 4, not '\\x1b[2J'. See "
         "skylantern --help.\n"},
        {{"--\x1b]0;owned\x07"},
         "skylantern: Unknown option '\\x1b]0;owned\\x07'. See skylantern --help.\n"},
        {{"stray\r"}, "skylantern: Unexpected argument 'stray\\x0d'. See skylantern --help.\n"},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.arguments);
        EXPECT_EQ(reading.options.exitStatus, 2);
        EXPECT_EQ(reading.err, c.err);
    }
}

// --replay, --verify and --demo each play a replay in place of the game: two of them, or one of
// them twice, would leave the game to guess which the player meant.
TEST(CommandLine, aRunTakesOneReplayAtMost)
{
    struct Case {
        std::vector<const char*> arguments;
        std::string err;
    };
    // The message names the options in the order given and always with two dashes, even for
    // -replay. Other options in between, such as --zoom 2, make no difference.
    const Case cases[] = {
        {{"--verify", "a.replay", "--replay", "b.replay"},
         "skylantern: --verify and --replay cannot be given together: each asks for a run of its "
         "own. See skylantern --help.\n"},
        {{"--verify", "a.replay", "--verify=b.replay"},
         "skylantern: --verify cannot be given twice: it asks for a run of its own. See "
         "skylantern --help.\n"},
        {{"--demo", "--zoom", "2", "-replay", "b.replay"},
         "skylantern: --demo and --replay cannot be given together: each asks for a run of its "
         "own. See skylantern --help.\n"},
        {{"--demo", "--demo"},
         "skylantern: --demo cannot be given twice: it asks for a run of its own. See skylantern "
         "--help.\n"},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.arguments);
        EXPECT_EQ(reading.options.exitStatus, 2);
        EXPECT_EQ(reading.err, c.err);
        EXPECT_EQ(reading.out, "");
    }
}

TEST(CommandLine, aSwitchRunsItsActionOnlyWhenGiven)
{
    // The run without the switch shows that declaring it does not already run its action.
    for (const bool given : {false, true}) {
        bool fullScreen = false;
        toolkit::CommandLine commandLine("game", "1.0", "A game.");
        commandLine.addSwitch("full-screen", "Fill the screen.",
                              [&fullScreen] { fullScreen = true; });
        // This test bypasses read(), so it supplies the program's name itself.
        std::vector<const char*> arguments = {"game"};
        if (given) {
            arguments.push_back("--full-screen");
        }
        EXPECT_FALSE(commandLine.read(static_cast<int>(arguments.size()), arguments.data()));
        EXPECT_EQ(fullScreen, given);
        // The help lists the switch whether or not it was given.
        EXPECT_NE(commandLine.help().find("--full-screen  Fill the screen."), std::string::npos)
            << commandLine.help();
    }
}

// The help as the game has always shown it: the usage line, the summary, then every option with
// its description in one column, broken between words to fit 80 columns.
TEST(CommandLine, helpListsEachOptionWithItsDescriptionInOneColumn)
{
    toolkit::CommandLine commandLine("game", "1.0", "A game.");
    // Only help() is called in this test, so neither option's callback matters.
    commandLine.addValue("size", "N",
                         "Play on a board of N squares a side, from 4 to 40; a larger board makes "
                         "a longer game and needs a larger screen to show it whole.",
                         [](const std::string&) { return std::nullopt; });
    commandLine.addSwitch("full-screen", "Fill the screen.", [] {});
    // The widest names, "-v, --version" and "--full-screen", take 13 characters; with an indent of
    // 2 and a gap of 2, descriptions start after 17. The first line of --size is 76 characters
    // long, and " board" would make it 82, so it breaks there. Added options follow the two
    // built-in ones in the order they were added.
    EXPECT_EQ(commandLine.help(),
              "Usage: game [options]\n"
              "A game.\n"
              "\n"
              "Options:\n"
              "  -h, --help     Show this help and exit.\n"
              "  -v, --version  Show the version and exit.\n"
              "  --size <N>     Play on a board of N squares a side, from 4 to 40; a larger\n"
              "                 board makes a longer game and needs a larger screen to show it\n"
              "                 whole.\n"
              "  --full-screen  Fill the screen.\n");
}

}  // namespace
