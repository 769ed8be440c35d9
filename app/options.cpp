#include "app/options.h"

#include "toolkit/command_line.h"

#include <charconv>
#include <string>

namespace app {

namespace {

std::optional<std::string> readWholeNumber(const std::string& text, int lowest, int highest,
                                           int& number)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest
        || value > highest) {
        return "expected a whole number from " + std::to_string(lowest) + " to "
               + std::to_string(highest) + ", not '" + text + "'";
    }
    number = value;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readZoom(const std::string& text, int& zoom)
{
    return readWholeNumber(text, 1, kLargestZoom, zoom);
}

std::optional<std::string> readVolume(const std::string& text, int& volume)
{
    return readWholeNumber(text, 0, kLoudest, volume);
}

// A speed as a fraction of full speed: 1, 1/2, 1/4, 1/8 or 1/16, or the same as decimals.
std::optional<std::string> readSpeed(const std::string& text, int& slowdown)
{
    for (int each = 1; each <= practice::kSlowest; each *= 2) {
        const std::string fraction = each == 1 ? "1" : "1/" + std::to_string(each);
        const std::string decimal = std::to_string(1.0 / each);  // "0.125000"
        const std::string shortDecimal = decimal.substr(0, decimal.find_last_not_of('0') + 1);
        if (text == fraction || text == shortDecimal) {
            slowdown = each;
            return std::nullopt;
        }
    }
    return "expected 1, 1/2, 1/4, 1/8 or 1/16, not '" + text + "'";
}

Options readCommandLine(int argc, const char* const* argv, const Options& start)
{
    Options options = start;
    toolkit::CommandLine commandLine("skylantern", SKYLANTERN_VERSION,
                                     "Sky Lantern: a small side-view fighting game.");
    commandLine.addValue(
        "zoom", "N",
        "Show every screen N times larger (1 to 4), on top of the desktop's own scale.",
        [&options](const std::string& n) { return readZoom(n, options.zoom); });
    commandLine.addSwitch("mute", "Play without sound.", [&options] { options.mute = true; });
    commandLine.addValue(
        "volume", "N",
        "Play the sound at N percent (0 to 100; keys PageDown and PageUp change it).",
        [&options](const std::string& n) { return readVolume(n, options.volume); });
    commandLine.addValue(
        "speed", "S",
        "Run the fight at S of full speed: 1, 1/2, 1/4, 1/8 or 1/16 (keys - and + change it).",
        [&options](const std::string& s) { return readSpeed(s, options.practice.slowdown); });
    commandLine.addSwitch("practice", "Open the practice panel beside the fight (key F3).",
                          [&options] { options.practice.panelOpen = true; });
    commandLine.addSwitch("no-auto-pause",
                          "Keep the fight running when its window loses the focus.",
                          [&options] { options.practice.autoPause = false; });
    commandLine.addSwitch("controls", "Open the Controls window, to choose the fight's keys.",
                          [&options] { options.controlsWindow = true; });
    offerReplayOptions(commandLine, options);
    options.exitStatus = commandLine.read(argc, argv);
    return options;
}

}  // namespace app
