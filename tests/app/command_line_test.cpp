#include "toolkit/command_line.h"
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Reading {
    app::Options options;
    std::string out;
    std::string err;
};

Reading read(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "skylantern");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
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
    const Case cases[] = {
        {{}, 1, false},
        {{"--zoom", "2"}, 2, false},
        {{"--zoom=4"}, 4, false},
        {{"-zoom", "3"}, 3, false},
        {{"--zoom", "1"}, 1, false},
        {{"--mute"}, 1, true},
        {{"--zoom", "2", "--mute"}, 2, true},
        {{"--mute", "--zoom=3"}, 3, true},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.arguments);
        EXPECT_FALSE(reading.options.exitStatus) << reading.err;
        EXPECT_EQ(reading.options.zoom, c.zoom);
        EXPECT_EQ(reading.options.mute, c.mute);
        EXPECT_EQ(reading.out + reading.err, "");
    }
}

TEST(CommandLine, helpAndVersionPrintAndEndWithStatusZero)
{
    for (const char* option : {"--help", "-h"}) {
        const Reading reading = read({option});
        EXPECT_EQ(reading.options.exitStatus, 0);
        EXPECT_TRUE(reading.out.starts_with("Usage: skylantern [options]\n")) << reading.out;
        EXPECT_NE(reading.out.find("--zoom <N>"), std::string::npos) << reading.out;
        EXPECT_NE(reading.out.find("--mute"), std::string::npos) << reading.out;
        EXPECT_EQ(reading.err, "");
    }
    for (const char* option : {"--version", "-v"}) {
        const Reading reading = read({option});
        EXPECT_EQ(reading.options.exitStatus, 0);
        EXPECT_EQ(reading.out, "skylantern " SKYLANTERN_VERSION "\n");
    }
}

TEST(CommandLine, aMistakeIsOneLineOnStderrAndStatusTwo)
{
    const std::vector<std::vector<const char*>> mistakes = {
        {"--bogus"},      {"--zoom"},    {"--zoom", "0"},      {"--zoom", "5"},
        {"--zoom", "-1"}, {"--zoom=-2"}, {"--zoom", "1.5"},    {"--zoom", "2x"},
        {"--zoom", ""},   {"stray"},     {"-platform", "xcb"}, {"--mute=yes"},
    };
    for (const auto& arguments : mistakes) {
        const Reading reading = read(arguments);
        EXPECT_EQ(reading.options.exitStatus, 2) << arguments[0];
        EXPECT_TRUE(reading.err.starts_with("skylantern: ")) << reading.err;
        EXPECT_EQ(std::count(reading.err.begin(), reading.err.end(), '\n'), 1) << reading.err;
        EXPECT_EQ(reading.out, "");
    }
}

TEST(CommandLine, aSwitchRunsItsActionOnlyWhenGiven)
{
    for (const bool given : {false, true}) {
        bool fullScreen = false;
        toolkit::CommandLine commandLine("game", "1.0", "A game.");
        commandLine.addSwitch("full-screen", "Fill the screen.",
                              [&fullScreen] { fullScreen = true; });
        std::vector<const char*> arguments = {"game"};
        if (given) {
            arguments.push_back("--full-screen");
        }
        EXPECT_FALSE(commandLine.read(static_cast<int>(arguments.size()), arguments.data()));
        EXPECT_EQ(fullScreen, given);
        EXPECT_NE(commandLine.help().find("--full-screen  Fill the screen."), std::string::npos)
            << commandLine.help();
    }
}

}  // namespace
