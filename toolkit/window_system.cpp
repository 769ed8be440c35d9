#include "toolkit/window_system.h"

#include "toolkit/qt/display.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

#include <cstdlib>

namespace toolkit {

namespace {

// Notes Qt prints on some platforms that say nothing to a player: a window asking for something
// the platform has no use for, or a session without a runtime directory.
void dropPlatformChatter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support"))
        || message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    qt_message_output(type, context, message);
}

}  // namespace

struct WindowSystem::Application {
    struct ChatterFilter {
        ChatterFilter() { qInstallMessageHandler(dropPlatformChatter); }
    };

    Application(int& argc, char** argv) : application(argc, argv) {}
    ChatterFilter chatterFilter;  // first: Qt's notes come while the application starts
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

}  // namespace

void WindowSystem::useQuietOffscreenPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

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

std::optional<std::string> WindowSystem::chooseDisplay()
{
    if (auto problem = detail::chooseReachablePlatform()) {
        return "no display: " + *problem
               + " (start the game on an X or Wayland desktop, or under Xvfb)";
    }
    return std::nullopt;
}

}  // namespace toolkit
