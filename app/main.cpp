#include "app/buttons.h"
#include "app/controls.h"
#include "app/controls_window.h"
#include "app/devices.h"
#include "app/flow.h"
#include "app/options.h"
#include "app/replays.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/volume.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "toolkit/clock.h"
#include "toolkit/settings_file.h"
#include "toolkit/sound.h"
#include "toolkit/window_system.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// How the desktop knows the game: its menu entry, and the entry's icon in every size it is drawn.
const toolkit::DesktopEntry kDesktopEntry{
    .programName = "skylantern",
    .id = SKYLANTERN_DESKTOP_ENTRY,
    .iconFolder = "icons",
};

int cannotStart(const std::string& problem)
{
    std::fprintf(stderr, "skylantern: %s\n", problem.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv)
{
    // --help, --version and a mistake on the command line end the run before the settings file
    // is touched.
    if (const auto exitStatus = app::readCommandLine(argc, argv).exitStatus) {
        return *exitStatus;
    }
    toolkit::SettingsFile settingsFile(toolkit::SettingsFile::pathFor("skylantern"));
    app::Options kept;
    app::Controls controls;
    auto settingsProblems = app::readSettings(settingsFile, kept, controls);
    const toolkit::ControllerKeys buttons = app::readButtons(settingsFile, settingsProblems);
    app::report(settingsProblems);
    // The command line again, over the settings the player keeps: it wins, for this run only.
    const app::Options options = app::readCommandLine(argc, argv, kept);
    if (options.replays.verify) {
        app::verifyReplay(argc, argv, *options.replays.verify);
    }
    if (const auto problem = toolkit::WindowSystem::zoomBy(options.zoom, app::kLongestScreenSide)) {
        return cannotStart(*problem);
    }
    const toolkit::DisplayChoice display = toolkit::WindowSystem::chooseDisplay();
    if (display.problem) {
        return cannotStart(*display.problem);
    }
    toolkit::WindowSystem windowSystem(argc, argv, display);
    if (const auto problem =
            windowSystem.screenScaleProblem(options.zoom, app::kLongestScreenSide)) {
        return cannotStart(*problem);
    }
    windowSystem.identifyAs(kDesktopEntry);
    if (const auto missing = app::missingPictures(pictures::kAll); !missing.empty()) {
        return cannotStart("a picture of the game is missing: " + missing.front());
    }
    if (const auto missing = app::missingSounds(sounds::kAll); !missing.empty()) {
        return cannotStart("a sound of the game is missing: " + missing.front());
    }
    toolkit::EffectPlayer sound(sounds::kAll, options.mute || app::muteRequested());
    app::Volume volume(sound, settingsFile, options.volume);
    app::ControlsWindow controlsWindow(controls, settingsFile);
    app::Replays replays(options.replays);
    app::Session session({.options = options,
                          .sound = sound,
                          .keys = controls.translation(),
                          .buttons = buttons,
                          .volume = volume,
                          .controlsWindow = controlsWindow,
                          .replays = replays,
                          .makeClock = [] { return std::make_unique<toolkit::MonotonicClock>(); }});
    session.play();
}
