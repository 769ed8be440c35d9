// bench/fuzz_run's command line: every option read whole, 64-bit seeds, and a mistake one line on
// stderr and status 2 rather than a wrapped seed, an uncaught exception or a run without end.

#include "fuzz_run_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Reading {
    reliability::FuzzRunOptions options;
    std::string out;
    std::string err;
};

// Takes the arguments by value because it puts the program name in front of them, as argv[0]. Both
// streams are captured around the call, so a test sees exactly what the reading printed.
Reading read(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "fuzz_run");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Reading reading{
        reliability::readFuzzRunCommandLine(static_cast<int>(arguments.size()), arguments.data())};
    // Fetching the text also ends the capture, so both streams are given back before any
    // expectation prints.
    reading.out = ::testing::internal::GetCapturedStdout();
    reading.err = ::testing::internal::GetCapturedStderr();
    return reading;
}

TEST(FuzzRunOptions, eachOptionIsTakenWhole)
{
    struct Case {
        std::vector<const char*> arguments;
        double seconds;
        long events;
        std::uint64_t firstSeed;
        long eventsPerSeed;
        bool machineSpeed;
    };
    // The seeds sit at the edges: 18446744073709551615 is 2^64 - 1, the largest that fits, and 0
    // is allowed. That row also gives its value after an equals sign instead of as the next
    // argument.
    const Case cases[] = {
        {{}, 60, 0, 1, 20000, false},
        {{"--seconds", "2.5"}, 2.5, 0, 1, 20000, false},
        {{"--events", "1000000", "--machine-speed"}, 60, 1000000, 1, 20000, true},
        {{"--first-seed", "4294967294"}, 60, 0, 4294967294U, 20000, false},
        {{"--first-seed=18446744073709551615"}, 60, 0, 18446744073709551615U, 20000, false},
        {{"--first-seed", "0", "--events-per-seed", "1"}, 60, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        const Reading reading = read(c.arguments);
        EXPECT_FALSE(reading.options.exitStatus) << reading.err;
        // Exact comparison is sound here, as 60 and 2.5 have exact binary forms.
        EXPECT_EQ(reading.options.seconds, c.seconds);
        EXPECT_EQ(reading.options.events, c.events);
        EXPECT_EQ(reading.options.firstSeed, c.firstSeed);
        EXPECT_EQ(reading.options.eventsPerSeed, c.eventsPerSeed);
        EXPECT_EQ(reading.options.machineSpeed, c.machineSpeed);
        EXPECT_EQ(reading.out + reading.err, "");
    }
}

TEST(FuzzRunOptions, aMistakeIsOneLineOnStderrAndStatusTwo)
{
    // Two rows lie just past a range: 18446744073709551616 is one more than the largest seed, and
    // 99999999999999999999 does not fit a 64-bit long. "--events" alone lacks its value.
    const std::vector<std::vector<const char*>> mistakes = {
        {"--events", "abc"},
        {"--events", "0"},
        {"--events", "12x"},
        {"--events", "99999999999999999999"},
        {"--seconds", "nan"},
        {"--seconds", "inf"},
        {"--seconds", "0"},
        {"--seconds", "-5"},
        {"--seconds", ""},
        {"--seconds", "3", "--events", "100"},
        {"--first-seed", "-1"},
        {"--first-seed", "18446744073709551616"},
        {"--first-seed", "1.5"},
        {"--events-per-seed", "0"},
        {"--events"},
        {"--bogus"},
        {"stray"},
    };
    for (const auto& arguments : mistakes) {
        const Reading reading = read(arguments);
        // An empty exitStatus never equals 2, so a mistake that goes unnoticed fails here too.
        EXPECT_EQ(reading.options.exitStatus, 2) << arguments.front() << " " << arguments.back();
        EXPECT_TRUE(reading.err.starts_with("fuzz_run: ")) << reading.err;
        EXPECT_EQ(std::count(reading.err.begin(), reading.err.end(), '\n'), 1) << reading.err;
        EXPECT_EQ(reading.out, "");
    }
}

}  // namespace
