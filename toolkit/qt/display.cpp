#include "toolkit/qt/display.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <thread>

namespace toolkit::detail {

namespace {

// Qt's own last resort on Debian, the platform it tries when nothing else is asked for.
const std::string kDefaultPlatform = "xcb";
// A server that takes the connection but never answers (a stopped one) must not hang the start.
constexpr std::chrono::seconds kDisplayTimeout{4};
// The scale factors a refusal names are rounded to hundredths.
constexpr double kHundredths = 100;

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

// What a probe of a display found.
struct Probe {
    // Why the display cannot be used.
    std::optional<std::string> problem;
    // It took the connection and never answered: its probe is still waiting on it.
    bool silent = false;
    // The probe's own connection, held open until Qt has its own.
    std::shared_ptr<void> connection;
};

// Runs a probe of a display on a thread of its own and waits for its answer no longer than
// kDisplayTimeout. A display that takes the connection but never answers (a stopped server)
// leaves the probe blocked: it is left behind then, and `silence` is the answer, on which the
// game gives up at once, so that nothing else of the game ever runs beside a blocked probe.
Probe probeWithin(std::function<Probe()> probe, const std::string& silence)
{
    std::packaged_task<Probe()> task(std::move(probe));
    auto answer = task.get_future();
    std::thread thread(std::move(task));
    if (answer.wait_for(kDisplayTimeout) == std::future_status::timeout) {
        thread.detach();
        return {.problem = silence, .silent = true};
    }
    thread.join();
    return answer.get();
}

Probe xProbe(const SessionEnvironment& environment)
{
    if (!environment.display || environment.display->empty()) {
        return {.problem = "DISPLAY is not set"};
    }
    const std::string& name = *environment.display;
    return probeWithin(
        [name]() -> Probe {
            xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
            if (xcb_connection_has_error(connection) != 0) {
                xcb_disconnect(connection);
                return {.problem = "cannot connect to the X display " + name};
            }
            // An X server that loses its last client resets itself, and refuses connections
            // while it does: Qt's would come just then.
            return {.connection = std::shared_ptr<void>(connection, [](void* held) {
                        xcb_disconnect(static_cast<xcb_connection_t*>(held));
                    })};
        },
        "the X display " + name + " does not answer");
}

Probe waylandProbe(const SessionEnvironment& environment)
{
    // A socket handed over by the compositor can be used once only: it is Qt's to take.
    if (environment.waylandSocket) {
        return {};
    }
    // Where the Wayland client library looks, as it does for Qt.
    const std::string name = environment.waylandDisplay.value_or("wayland-0");
    if (!name.starts_with('/') && !environment.runtimeDirectory) {
        return {.problem = "XDG_RUNTIME_DIR is not set, so there is no Wayland display " + name};
    }
    return probeWithin(
        [name]() -> Probe {
            wl_display* display = wl_display_connect(name.c_str());
            if (display == nullptr) {
                return {.problem = "cannot connect to the Wayland display " + name};
            }
            const bool answered = wl_display_roundtrip(display) >= 0;
            wl_display_disconnect(display);
            if (!answered) {
                return {.problem = "the Wayland display " + name + " broke the connection"};
            }
            return {};
        },
        "the Wayland display " + name + " does not answer");
}

// Whether the game can open its windows through this entry of Qt's list.
Probe platformProbe(const std::string& entry, const SessionEnvironment& environment)
{
    const std::string plugin = pluginOf(entry);
    const ServedPlatform* platform = servedPlatform(plugin);
    if (platform == nullptr) {
        return {.problem = "the game opens its windows on " + std::string(kServedList)
                           + " only, not on '" + plugin + "'"};
    }
    if (!isInstalled(*platform, environment)) {
        return {.problem = platform->desktop == Desktop::wayland
                               ? "Qt's Wayland plugin is not installed (qt6-wayland)"
                               : "Qt has no platform plugin '" + plugin + "'"};
    }
    return platform->desktop == Desktop::x ? xProbe(environment) : waylandProbe(environment);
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
        Probe probe = platformProbe(entry, environment);
        if (!probe.problem) {
            return {.platform = entry, .probeConnection = std::move(probe.connection)};
        }
        problems.push_back(std::move(*probe.problem));
        if (probe.silent) {
            break;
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
    const bool fits = factor >= 1 && factor * longestSide <= kLargestWindowSide;
    if (isNumber && fits) {
        return {.factor = factor};
    }
    // The range of desktop factors that fit, rounded inwards to hundredths.
    const double smallest = std::ceil(kHundredths / zoom) / kHundredths;
    const double largest =
        std::floor(kHundredths * kLargestWindowSide / (static_cast<double>(longestSide) * zoom))
        / kHundredths;
    const auto number = [](double value) {
        return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
    };
    return {.problem = "QT_SCALE_FACTOR must be a number from " + number(smallest) + " to "
                       + number(largest) + (zoom != 1 ? " at zoom " + std::to_string(zoom) : "")
                       + ", not '" + desktopFactor.value_or("1") + "'"};
}

}  // namespace toolkit::detail
