#include "toolkit/window_system.h"

#include "toolkit/qt/display.h"
#include "toolkit/qt/native.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>

#include <cstdlib>
#include <vector>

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

// The command line Qt reads: the program's own, then the platform to open the windows on, if
// one was chosen. Qt takes the platform from its -platform option, so that the choice never
// has to be written into the environment.
class QtCommandLine {
public:
    QtCommandLine(int argc, char** argv, const std::string& platform) : words_(argv, argv + argc)
    {
        if (!platform.empty()) {
            words_.insert(words_.end(), {"-platform", platform});
        }
        for (std::string& word : words_) {
            pointers_.push_back(word.data());
        }
        pointers_.push_back(nullptr);
        count_ = static_cast<int>(words_.size());
    }

    // As main() receives them; Qt takes out the options it reads.
    int& count() { return count_; }
    char** words() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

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

struct WindowSystem::Application {
    struct ChatterFilter {
        ChatterFilter() { qInstallMessageHandler(dropPlatformChatter); }
    };

    Application(int argc, char** argv, const std::string& platform)
        : commandLine(argc, argv, platform), application(commandLine.count(), commandLine.words())
    {
    }
    ChatterFilter chatterFilter;  // first: Qt's notes come while the application starts
    QtCommandLine commandLine;    // Qt reads it as long as the application lives
    QApplication application;
};

void WindowSystem::useQuietOffscreenPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

WindowSystem::WindowSystem(int argc, char** argv, DisplayChoice display)
    : application_(std::make_unique<Application>(argc, argv, display.platform))
{
    display.probeConnection.reset();  // Qt has its own now
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(classicPalette());
    substituteClassicFonts();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8);
    QApplication::setFont(font);
}

WindowSystem::~WindowSystem() = default;

void WindowSystem::identifyAs(const DesktopEntry& entry)
{
    QApplication::setApplicationName(QString::fromStdString(entry.programName));
    QApplication::setDesktopFileName(QString::fromStdString(entry.id));
    const QDir folder(detail::assetPath(entry.iconFolder));
    QIcon icon;
    for (const QString& size : folder.entryList(QDir::Files)) {
        icon.addFile(folder.filePath(size));
    }
    QApplication::setWindowIcon(icon);
}

std::optional<std::string> WindowSystem::zoomBy(int zoom, Twips longestScreenSide)
{
    const char* desktopFactor = std::getenv("QT_SCALE_FACTOR");
    const detail::ScreenScale scale = detail::screenScale(
        desktopFactor != nullptr ? std::optional<std::string>(desktopFactor) : std::nullopt, zoom,
        detail::toPixels(longestScreenSide));
    if (scale.problem) {
        return scale.problem;
    }
    if (zoom != 1) {
        const QByteArray factor =
            QByteArray::number(scale.factor, 'g', QLocale::FloatingPointShortest);
        setenv("QT_SCALE_FACTOR", factor.constData(), 1);
    }
    return std::nullopt;
}

DisplayChoice WindowSystem::chooseDisplay()
{
    DisplayChoice choice = detail::chooseReachablePlatform(detail::SessionEnvironment::current());
    if (choice.problem) {
        choice.problem = "no display: " + *choice.problem
                         + " (start the game on an X or Wayland desktop, or under Xvfb)";
    }
    return choice;
}

}  // namespace toolkit
