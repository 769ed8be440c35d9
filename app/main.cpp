#include "app/devices.h"
#include "app/flow.h"
#include "app/options.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/sound.h"
#include "toolkit/window_system.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int cannotStart(const std::string& problem)
{
    std::fprintf(stderr, "skylantern: %s\n", problem.c_str());
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv)
{
    const app::Options options = app::readCommandLine(argc, argv);
    if (options.exitStatus) {
        return *options.exitStatus;
    }
    if (const auto problem = toolkit::WindowSystem::zoomBy(options.zoom)) {
        return cannotStart(*problem);
    }
    if (const auto problem = toolkit::WindowSystem::chooseDisplay()) {
        return cannotStart(*problem);
    }
    toolkit::WindowSystem windowSystem(argc, argv);
    if (const auto missing = app::missingPictures(pictures::kAll); !missing.empty()) {
        return cannotStart("a picture of the game is missing: " + missing.front());
    }
    if (const auto missing = app::missingSounds(sounds::kAll); !missing.empty()) {
        return cannotStart("a sound of the game is missing: " + missing.front());
    }
    toolkit::EffectPlayer sound(sounds::kAll, options.mute || app::muteRequested());
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock);
    app::playSoundsThrough(program, sound);
    toolkit::Gamepad gamepad(program, app::kControllerKeys);
    app::defineScreens(program);
    app::start(program);
    program.run();
}
