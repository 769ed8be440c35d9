#include "toolkit/qt/display.h"

#include "toolkit/printable.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace toolkit::detail {

namespace {

// Qt's own last resort on Debian, the platform it tries when nothing else is asked for.
const std::string kDefaultPlatform = "xcb";
// The Wayland display the Wayland client library connects to when none is named.
const std::string kDefaultWaylandDisplay = "wayland-0";
// The scale factors a refusal names are rounded to hundredths.
constexpr double kHundredths = 100;
// A screen's scale in a refusal, as the desktop may give it: 20.8333, not 20.833333333333332.
constexpr int kScaleDigits = 6;

// Qt's platform plugins for the desktops the game serves, each by the key Qt knows it by and the
// file it lies in, in one of the platforms folders among Qt's library paths.
struct ServedPlatform {
    std::string_view plugin;
    std::string_view file;
    Desktop desktop;
};
constexpr ServedPlatform kServedPlatforms[] = {
    {"xcb", "libqxcb.so", Desktop::x},
    {"wayland", "libqwayland-generic.so", Desktop::wayland},
    {"wayland-egl", "libqwayland-egl.so", Desktop::wayland},
};
constexpr std::string_view kServedList = "X (xcb) and Wayland (wayland, wayland-egl)";

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

const ServedPlatform* servedPlatform(const std::string& plugin)
{
    const auto* served =
        std::find_if(std::begin(kServedPlatforms), std::end(kServedPlatforms),
                     [&plugin](const auto& each) { return each.plugin == plugin; });
    return served != std::end(kServedPlatforms) ? served : nullptr;
}

// Whether Qt can load the plugin: its file lies in a platforms folder among the folders Qt
// looks in, which Qt works out once and keeps for the application.
bool isInstalled(const ServedPlatform& platform, const SessionEnvironment& environment)
{
    QStringList folders = QCoreApplication::libraryPaths();
    for (QString& folder : folders) {
        folder += QStringLiteral("/platforms");
    }
    if (environment.pluginFolder) {
        folders << QString::fromStdString(*environment.pluginFolder);
    }
    return std::any_of(folders.begin(), folders.end(), [&platform](const QString& folder) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::path(folder.toStdString()) / platform.file,
                                       ignored);
    });
}

// Why the game cannot open its windows on the X display, or nothing: Qt itself connects, once
// the window system starts.
std::optional<std::string> xProblem(const SessionEnvironment& environment)
{
    if (!environment.display || environment.display->empty()) {
        return "DISPLAY is not set";
    }
    return std::nullopt;
}

// The socket of the Wayland display, where the Wayland client library looks for it, as it does
// for Qt; nothing when there is no telling where it lies.
std::optional<std::string> waylandSocketPath(const SessionEnvironment& environment)
{
    const std::string name = environment.waylandDisplay.value_or(kDefaultWaylandDisplay);
    if (name.starts_with('/')) {
        return name;
    }
    if (!environment.runtimeDirectory) {
        return std::nullopt;
    }
    return *environment.runtimeDirectory + "/" + name;
}

// Whether a compositor listens on the socket: a connection that it takes and that is closed at
// once, before a word of the protocol, so that Qt is not sent to a display that is not there.
bool takesConnections(const std::string& socketPath)
{
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, socketPath.size());
    const int end = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool taken =
        end >= 0 && connect(end, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (end >= 0) {
        close(end);
    }
    return taken;
}

std::optional<std::string> waylandProblem(const SessionEnvironment& environment)
{
    // A socket handed over by the compositor can be used once only: it is Qt's to take.
    if (environment.waylandSocket) {
        return std::nullopt;
    }
    const std::string name = environment.waylandDisplay.value_or(kDefaultWaylandDisplay);
    const auto socketPath = waylandSocketPath(environment);
    if (!socketPath) {
        return "XDG_RUNTIME_DIR is not set, so there is no Wayland display " + name;
    }
    if (!takesConnections(*socketPath)) {
        return "cannot connect to the Wayland display " + name;
    }
    return std::nullopt;
}

// Why the game cannot open its windows through this entry of Qt's list, or nothing.
std::optional<std::string> platformProblem(const std::string& entry,
                                           const SessionEnvironment& environment)
{
    const std::string plugin = pluginOf(entry);
    const ServedPlatform* platform = servedPlatform(plugin);
    if (platform == nullptr) {
        return "the game opens its windows on " + std::string(kServedList) + " only, not on '"
               + plugin + "'";
    }
    if (!isInstalled(*platform, environment)) {
        return platform->desktop == Desktop::wayland
                   ? "Qt's Wayland plugin is not installed (qt6-wayland)"
                   : "Qt has no platform plugin '" + plugin + "'";
    }
    return platform->desktop == Desktop::x ? xProblem(environment) : waylandProblem(environment);
}

// The display a platform opens its windows on, as a player reads it.
std::string displayOf(const std::string& entry, const SessionEnvironment& environment)
{
    if (desktopOf(pluginOf(entry)) == Desktop::x) {
        return "the X display " + environment.display.value_or("");
    }
    return "the Wayland display " + environment.waylandDisplay.value_or(kDefaultWaylandDisplay);
}

// Whether a screen whose longest side is `longestSide` pixels, shown at `factor` device pixels a
// pixel, has a device pixel for each pixel of its layout and fits the largest window side; never
// for a factor that is no number.
bool fits(double factor, int longestSide)
{
    return factor >= 1 && factor * longestSide <= kLargestWindowSide;
}

// The desktop scales at which the screens fit at this zoom, rounded inwards to hundredths: "from
// 1 to 16.85", or "from 0.25 to 4.21 at zoom 4".
std::string fittingScales(int zoom, int longestSide)
{
    const double smallest = std::ceil(kHundredths / zoom) / kHundredths;
    const double largest =
        std::floor(kHundredths * kLargestWindowSide / (static_cast<double>(longestSide) * zoom))
        / kHundredths;
    const auto number = [](double value) {
        return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
    };
    return "from " + number(smallest) + " to " + number(largest)
           + (zoom != 1 ? " at zoom " + std::to_string(zoom) : "");
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

}  // namespace

SessionEnvironment SessionEnvironment::current()
{
    return {.platform = variable("QT_QPA_PLATFORM"),
            .display = variable("DISPLAY"),
            .waylandDisplay = variable("WAYLAND_DISPLAY"),
            .sessionType = variable("XDG_SESSION_TYPE"),
            .waylandSocket = variable("WAYLAND_SOCKET"),
            .runtimeDirectory = variable("XDG_RUNTIME_DIR"),
            .pluginFolder = variable("QT_QPA_PLATFORM_PLUGIN_PATH")};
}

std::vector<std::string> platformsQtTries(const SessionEnvironment& environment)
{
    std::vector<std::string> platforms;
    if (environment.platform && !environment.platform->empty()) {
        const QString list = QString::fromStdString(*environment.platform);
        for (const QString& entry : list.split(u';', Qt::SkipEmptyParts)) {
            platforms.push_back(entry.toStdString());
        }
        return platforms;
    }
    if (environment.waylandDisplay || environment.sessionType == "wayland") {
        platforms.emplace_back("wayland");
    }
    // X comes next where DISPLAY is set, and as the last resort where it is not.
    platforms.push_back(kDefaultPlatform);
    return platforms;
}

std::string pluginOf(const std::string& entry)
{
    return QByteArray::fromStdString(entry.substr(0, entry.find(':'))).toLower().toStdString();
}

Desktop desktopOf(const std::string& plugin)
{
    const ServedPlatform* platform = servedPlatform(plugin);
    return platform != nullptr ? platform->desktop : Desktop::none;
}

DisplayChoice chooseReachablePlatform(const SessionEnvironment& environment)
{
    std::vector<std::string> problems;
    for (const std::string& entry : platformsQtTries(environment)) {
        if (auto problem = platformProblem(entry, environment)) {
            problems.push_back(std::move(*problem));
        } else {
            return {.platform = entry, .display = displayOf(entry, environment)};
        }
    }
    if (problems.empty()) {
        return {.problem = "QT_QPA_PLATFORM names no platform"};
    }
    return {.problem = joined(problems)};
}

ScreenScale screenScale(const std::optional<std::string>& desktopFactor, int zoom, int longestSide)
{
    // Read as Qt reads it; an empty factor, Qt ignores.
    double desktopScale = 1;
    bool isNumber = true;
    if (desktopFactor && !desktopFactor->empty()) {
        desktopScale = QByteArray::fromStdString(*desktopFactor).toDouble(&isNumber);
    }
    const double factor = desktopScale * zoom;
    if (isNumber && fits(factor, longestSide)) {
        return {.factor = factor};
    }
    return {.problem = "QT_SCALE_FACTOR must be a number " + fittingScales(zoom, longestSide)
                       + ", not '" + printable(desktopFactor.value_or("1")) + "'"};
}

std::optional<std::string> screenRatioProblem(const std::vector<ScreenRatio>& screens, int zoom,
                                              int longestSide)
{
    for (const ScreenRatio& screen : screens) {
        if (!fits(screen.devicePixelRatio, longestSide)) {
            const double scale = screen.devicePixelRatio / zoom;
            return "the scale of the screen '" + printable(screen.name) + "' must be "
                   + fittingScales(zoom, longestSide) + ", not "
                   + QByteArray::number(scale, 'g', kScaleDigits).toStdString()
                   + " (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and the desktop's DPI set it)";
        }
    }
    return std::nullopt;
}

}  // namespace toolkit::detail
