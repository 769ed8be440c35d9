#include "toolkit/window_system.h"

#include "toolkit/qt/display.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>

#include <cmath>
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

std::optional<std::string> WindowSystem::zoomBy(int zoom)
{
    double desktopScale = 1;
    if (const char* factor = std::getenv("QT_SCALE_FACTOR")) {
        // Read as Qt reads it: what is no number at all, Qt ignores.
        bool isNumber = false;
        const double value = QByteArray(factor).toDouble(&isNumber);
        if (isNumber && !(std::isfinite(value) && value > 0)) {
            return std::string("QT_SCALE_FACTOR must be a positive number, not ") + factor;
        }
        desktopScale = isNumber ? value : 1;
    }
    if (zoom != 1) {
        const QByteArray scale =
            QByteArray::number(desktopScale * zoom, 'g', QLocale::FloatingPointShortest);
        setenv("QT_SCALE_FACTOR", scale.constData(), 1);
    }
    return std::nullopt;
}

std::optional<std::string> WindowSystem::chooseDisplay()
{
    if (auto problem = detail::chooseReachablePlatform()) {
        return "no display: " + *problem
               + " (start the game on an X or Wayland desktop, or under Xvfb)";
    }
    return std::nullopt;
}

}  // namespace toolkit
