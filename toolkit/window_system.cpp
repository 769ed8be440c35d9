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
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace toolkit {

namespace {

using namespace std::chrono_literals;

// A display that takes the connection but never answers (a stopped server) must not hang the
// start: Qt gets this long to open it.
constexpr unsigned kDisplayTimeoutSeconds = 4;
// The windows' icon is given once the title screen is up: Qt decodes it whole, and the player
// sees it only in the task bar.
constexpr auto kIconAfter = 250ms;

std::string noDisplay(const std::string& why)
{
    return "no display: " + why + " (start the game on an X or Wayland desktop, or under Xvfb)";
}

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

// While Qt opens the display that chooseDisplay() found: a display that does not answer within
// kDisplayTimeoutSeconds, or one that Qt cannot open, ends the program with one line on stderr
// and status 1, instead of a hang or Qt's abort with its own lines. Qt's notes meanwhile are held
// back, and passed on once the display is open. One at a time.
class DisplayOpening {
public:
    explicit DisplayOpening(const DisplayChoice& display) : guarding_(!display.platform.empty())
    {
        if (!guarding_) {
            return;
        }
        silence() = line(noDisplay(display.display + " does not answer"));
        refusal() = line(noDisplay("cannot open " + display.display));
        struct sigaction onSilence {};
        onSilence.sa_handler = sayTheDisplayIsSilent;
        sigaction(SIGALRM, &onSilence, &previousAlarm_);
        previousHandler_ = qInstallMessageHandler(holdOrRefuse);
        alarm(kDisplayTimeoutSeconds);
    }
    ~DisplayOpening() { opened(); }
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

    // Qt has the display: lifts the guard and passes on what Qt said meanwhile.
    void opened()
    {
        if (!guarding_) {
            return;
        }
        guarding_ = false;
        alarm(0);
        sigaction(SIGALRM, &previousAlarm_, nullptr);
        qInstallMessageHandler(previousHandler_);
        const std::scoped_lock lock(heldMutex());
        for (const HeldMessage& held : heldMessages()) {
            const QMessageLogContext context(held.file, held.line, held.function, held.category);
            qt_message_output(held.type, context, held.message);
        }
        heldMessages().clear();
    }

private:
    struct HeldMessage {
        QtMsgType type;
        const char* file;  // the context's texts are Qt's own literals
        int line;
        const char* function;
        const char* category;
        QString message;
    };

    static std::string line(const std::string& problem)
    {
        return std::string(program_invocation_short_name) + ": " + problem + "\n";
    }

    // Written before the guard is up, only read after: the signal handler reads them.
    static std::string& silence()
    {
        static std::string text;
        return text;
    }
    static std::string& refusal()
    {
        static std::string text;
        return text;
    }
    static std::mutex& heldMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<HeldMessage>& heldMessages()
    {
        static std::vector<HeldMessage> messages;
        return messages;
    }

    [[noreturn]] static void endWith(const std::string& text)
    {
        std::ignore = write(STDERR_FILENO, text.data(), text.size());
        _exit(EXIT_FAILURE);
    }

    static void sayTheDisplayIsSilent(int /*signal*/) { endWith(silence()); }

    static void holdOrRefuse(QtMsgType type, const QMessageLogContext& context,
                             const QString& message)
    {
        if (type == QtFatalMsg) {
            endWith(refusal());
        }
        const std::scoped_lock lock(heldMutex());
        heldMessages().push_back(
            {type, context.file, context.line, context.function, context.category, message});
    }

    bool guarding_;
    struct sigaction previousAlarm_ {};
    QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace

struct WindowSystem::Application {
    struct ChatterFilter {
        ChatterFilter() { qInstallMessageHandler(dropPlatformChatter); }
    };
    // Qt's own event loop rather than GLib's, unless the environment already chooses: the game
    // wakes its thread a couple of hundred times a second during a fight, and Qt's own loop
    // costs each wake less. Nothing the game opens needs GLib's loop: X, Wayland, the input
    // methods and assistive technology (over D-Bus, on a thread of Qt's) all run on either.
    struct OwnEventLoop {
        OwnEventLoop() { setenv("QT_NO_GLIB", "1", 0); }
    };

    Application(int argc, char** argv, const DisplayChoice& display)
        : commandLine(argc, argv, display.platform),
          opening(display),
          application(commandLine.count(), commandLine.words())
    {
        opening.opened();
    }
    ChatterFilter chatterFilter;  // first: Qt's notes come while the application starts
    OwnEventLoop ownEventLoop;
    QtCommandLine commandLine;  // Qt reads it as long as the application lives
    DisplayOpening opening;
    QApplication application;
};

void WindowSystem::useQuietOffscreenPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

WindowSystem::WindowSystem(int argc, char** argv, const DisplayChoice& display)
    : application_(std::make_unique<Application>(argc, argv, display))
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

void WindowSystem::identifyAs(const DesktopEntry& entry)
{
    QApplication::setApplicationName(QString::fromStdString(entry.programName));
    QApplication::setDesktopFileName(QString::fromStdString(entry.id));
    QTimer::singleShot(kIconAfter, qApp, [folder = QDir(detail::assetPath(entry.iconFolder))] {
        QIcon icon;
        for (const QString& size : folder.entryList(QDir::Files)) {
            icon.addFile(folder.filePath(size));
        }
        QApplication::setWindowIcon(icon);
    });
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

std::optional<std::string> WindowSystem::screenScaleProblem(int zoom, Twips longestScreenSide) const
{
    std::vector<detail::ScreenRatio> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back({screen->name().toStdString(), screen->devicePixelRatio()});
    }
    return detail::screenRatioProblem(screens, zoom, detail::toPixels(longestScreenSide));
}

DisplayChoice WindowSystem::chooseDisplay()
{
    DisplayChoice choice = detail::chooseReachablePlatform(detail::SessionEnvironment::current());
    if (choice.problem) {
        choice.problem = noDisplay(*choice.problem);
    }
    return choice;
}

}  // namespace toolkit
