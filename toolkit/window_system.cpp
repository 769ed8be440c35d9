#include "toolkit/window_system.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace toolkit {

struct WindowSystem::Application {
    Application(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

namespace {

// The classic desktop scheme: grey button face, black button text, white 3-D highlight.
QPalette classicPalette()
{
    const QColor face(0xc0, 0xc0, 0xc0);
    QPalette palette(face);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(0xdf, 0xdf, 0xdf));
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

void substituteClassicFonts()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"), {QStringLiteral("Liberation Serif"),
                                                            QStringLiteral("DejaVu Serif")});
}

void dropHeadlessChatter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support"))
        || message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    qt_message_output(type, context, message);
}

}  // namespace

void WindowSystem::useQuietOffscreenPlatform()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(dropHeadlessChatter);
}

WindowSystem::WindowSystem(int& argc, char** argv)
    : application_(std::make_unique<Application>(argc, argv))
{
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(classicPalette());
    substituteClassicFonts();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8);
    QApplication::setFont(font);
}

WindowSystem::~WindowSystem() = default;

std::optional<std::string> WindowSystem::displayProblem()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && std::string_view(platform).substr(0, 3) != "xcb") {
        return std::nullopt;  // another window system, which reports its own problems
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return "no display: DISPLAY is not set (start the game on a desktop, or under Xvfb)";
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reachable) {
        return std::string("no display: cannot connect to the X display ") + display;
    }
    return std::nullopt;
}

}  // namespace toolkit
