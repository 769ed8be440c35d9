#include "toolkit/qt/display.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QString>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <thread>

namespace toolkit::detail {

namespace {

// Qt's own last resort on Debian, the platform it tries when nothing else is asked for.
const std::string kDefaultPlatform = "xcb";
// A server that takes the connection but never answers (a stopped one) must not hang the start.
constexpr std::chrono::seconds kDisplayTimeout{4};

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

bool isWayland(const std::string& plugin) { return plugin.starts_with("wayland"); }

// The keys of every platform plugin Qt can load, in lower case as Qt compares them.
std::set<std::string> installedPlatformPlugins()
{
    QStringList folders = QCoreApplication::libraryPaths();
    for (QString& folder : folders) {
        folder += QStringLiteral("/platforms");
    }
    if (const auto extra = variable("QT_QPA_PLATFORM_PLUGIN_PATH")) {
        folders << QString::fromLocal8Bit(*extra);
    }
    std::set<std::string> plugins;
    for (const QString& folder : folders) {
        const QDir directory(folder);
        for (const QString& file : directory.entryList(QDir::Files)) {
            const QJsonObject metaData = QPluginLoader(directory.filePath(file)).metaData();
            for (const auto& key : metaData.value(QStringLiteral("MetaData"))
                                       .toObject()
                                       .value(QStringLiteral("Keys"))
                                       .toArray()) {
                plugins.insert(key.toString().toLower().toStdString());
            }
        }
    }
    return plugins;
}

// Runs a probe of a display on a thread of its own and waits for its answer no longer than
// kDisplayTimeout; a probe that has not answered by then is left behind, blocked, and `silence`
// is the answer.
std::optional<std::string> probeWithin(std::function<std::optional<std::string>()> probe,
                                       const std::string& silence)
{
    std::packaged_task<std::optional<std::string>()> task(std::move(probe));
    auto answer = task.get_future();
    std::thread(std::move(task)).detach();
    if (answer.wait_for(kDisplayTimeout) == std::future_status::timeout) {
        return silence;
    }
    return answer.get();
}

std::optional<std::string> xProblem(const std::optional<std::string>& display)
{
    if (!display || display->empty()) {
        return "DISPLAY is not set";
    }
    return probeWithin(
        [name = *display]() -> std::optional<std::string> {
            xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
            const bool connected = xcb_connection_has_error(connection) == 0;
            xcb_disconnect(connection);
            if (!connected) {
                return "cannot connect to the X display " + name;
            }
            return std::nullopt;
        },
        "the X display " + *display + " does not answer");
}

std::optional<std::string> waylandProblem(const std::optional<std::string>& waylandDisplay)
{
    // A socket handed over by the compositor can be used once only: it is Qt's to take.
    if (variable("WAYLAND_SOCKET")) {
        return std::nullopt;
    }
    // Where the Wayland client library looks, as it does for Qt.
    const std::string name = waylandDisplay.value_or("wayland-0");
    if (!name.starts_with('/') && !variable("XDG_RUNTIME_DIR")) {
        return "XDG_RUNTIME_DIR is not set, so there is no Wayland display " + name;
    }
    return probeWithin(
        [name]() -> std::optional<std::string> {
            wl_display* display = wl_display_connect(nullptr);
            if (display == nullptr) {
                return "cannot connect to the Wayland display " + name;
            }
            const bool answered = wl_display_roundtrip(display) >= 0;
            wl_display_disconnect(display);
            if (!answered) {
                return "the Wayland display " + name + " broke the connection";
            }
            return std::nullopt;
        },
        "the Wayland display " + name + " does not answer");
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
            .sessionType = variable("XDG_SESSION_TYPE")};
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

std::optional<std::string> chooseReachablePlatform()
{
    const SessionEnvironment environment = SessionEnvironment::current();
    const std::set<std::string> installed = installedPlatformPlugins();
    std::vector<std::string> problems;
    for (const std::string& entry : platformsQtTries(environment)) {
        const std::string plugin = pluginOf(entry);
        std::optional<std::string> problem;
        if (!installed.contains(plugin)) {
            problem = isWayland(plugin) ? "Qt's Wayland plugin is not installed (qt6-wayland)"
                                        : "Qt has no platform plugin '" + plugin + "'";
        } else if (plugin == "xcb") {
            problem = xProblem(environment.display);
        } else if (isWayland(plugin)) {
            problem = waylandProblem(environment.waylandDisplay);
        }
        if (!problem) {
            setenv("QT_QPA_PLATFORM", entry.c_str(), 1);
            return std::nullopt;
        }
        problems.push_back(*problem);
    }
    if (problems.empty()) {
        return "QT_QPA_PLATFORM names no platform";
    }
    return joined(problems);
}

}  // namespace toolkit::detail
