#include "app/devices.h"
#include "app/flow.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/sound.h"
#include "toolkit/window_system.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (const auto problem = toolkit::WindowSystem::displayProblem()) {
        std::fprintf(stderr, "skylantern: %s\n", problem->c_str());
        return EXIT_FAILURE;
    }
    toolkit::WindowSystem windowSystem(argc, argv);
    toolkit::EffectPlayer sound(app::muteRequested());
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock);
    program.setSoundEffects(sound);
    toolkit::Gamepad gamepad(program, app::kControllerKeys);
    app::defineScreens(program);
    app::start(program);
    return program.run();
}
