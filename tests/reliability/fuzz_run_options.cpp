/*
 * Turns the arguments of fuzz_run into a FuzzRunOptions. Small readers each parse one value
 * through wholeNumber and write it to the caller's variable only after its range check, returning
 * the text of the mistake otherwise. readFuzzRunCommandLine registers them as callbacks on a
 * toolkit::CommandLine, whose read then runs over argv and gives the exit status, if there is one,
 * that goes back with the options.
 */
#include "fuzz_run_options.h"

#include "toolkit/command_line.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace reliability {

namespace {

using Mistake = std::optional<std::string>;

// The whole text as a number of type T, or nothing when any of it is not.
template <typename T>
std::optional<T> wholeNumber(const std::string& text)
{
    T value{};
    // from_chars skips no leading spaces and reports a number too large for T as an error. For
    // "12x" it succeeds but stops at the x, so `end` must be compared with the end of the text as
    // well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

Mistake readCount(const std::string& text, long& count)
{
    const auto value = wholeNumber<long>(text);
    // Zero is refused because 0 events already means playing by time.
    if (!value || *value < 1) {
        return "expected a whole number from 1 to "
               + std::to_string(std::numeric_limits<long>::max()) + ", not '" + text + "'";
    }
    count = *value;
    return std::nullopt;
}

Mistake readSeed(const std::string& text, std::uint64_t& seed)
{
    const auto value = wholeNumber<std::uint64_t>(text);
    // For an unsigned type from_chars takes no minus sign, so "-1" is a mistake and not a huge
    // seed.
    if (!value) {
        return "expected a whole number from 0 to "
               + std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not '" + text + "'";
    }
    seed = *value;
    return std::nullopt;
}

Mistake readSeconds(const std::string& text, double& seconds)
{
    const auto value = wholeNumber<double>(text);
    // from_chars reads "inf" and "nan" as doubles, and nan <= 0 is false, so the range check alone
    // would let nan through.
    if (!value || !std::isfinite(*value) || *value <= 0) {
        return "expected a number of seconds above 0, not '" + text + "'";
    }
    seconds = *value;
    return std::nullopt;
}

}  // namespace

FuzzRunOptions readFuzzRunCommandLine(int argc, const char* const* argv)
{
    FuzzRunOptions options;
    bool secondsGiven = false;
    toolkit::CommandLine commandLine(
        "fuzz_run", SKYLANTERN_VERSION,
        "The random player against the whole game, seed after seed, every rule checked after "
        "every event.");
    // Read in this order: --events knows whether --seconds was given.
    commandLine.addValue("seconds", "S", "Play for S seconds of this machine's time (60).",
                         [&](const std::string& text) {
                             secondsGiven = true;
                             return readSeconds(text, options.seconds);
                         });
    commandLine.addValue("events", "N", "Play N events instead of a time.",
                         [&](const std::string& text) -> Mistake {
                             if (secondsGiven) {
                                 return "give --seconds or --events, not both";
                             }
                             return readCount(text, options.events);
                         });
    commandLine.addValue("first-seed", "K", "Begin with seed K (1).", [&](const std::string& text) {
        return readSeed(text, options.firstSeed);
    });
    commandLine.addValue(
        "events-per-seed", "E", "Play at most E events of each seed (20000).",
        [&](const std::string& text) { return readCount(text, options.eventsPerSeed); });
    commandLine.addSwitch("machine-speed", "Play inputs 1 to 5 ms apart, as no person can.",
                          [&options] { options.machineSpeed = true; });
    // The callbacks hold references to the locals `options` and `secondsGiven`, so all reading has
    // to happen before this function returns.
    options.exitStatus = commandLine.read(argc, argv);
    return options;
}

}  // namespace reliability
