#include "app/options.h"

#include "toolkit/command_line.h"

#include <charconv>
#include <string>

namespace app {

namespace {

std::optional<std::string> readZoom(const std::string& text, int& zoom)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1
        || value > kLargestZoom) {
        return "expected a whole number from 1 to " + std::to_string(kLargestZoom) + ", not '"
               + text + "'";
    }
    zoom = value;
    return std::nullopt;
}

}  // namespace

Options readCommandLine(int argc, const char* const* argv)
{
    Options options;
    toolkit::CommandLine commandLine("skylantern", SKYLANTERN_VERSION,
                                     "Sky Lantern: a small side-view fighting game.");
    commandLine.addValue(
        "zoom", "N",
        "Show every screen N times larger (1 to 4), on top of the desktop's own scale.",
        [&options](const std::string& n) { return readZoom(n, options.zoom); });
    commandLine.addSwitch("mute", "Play without sound.", [&options] { options.mute = true; });
    options.exitStatus = commandLine.read(argc, argv);
    return options;
}

}  // namespace app
