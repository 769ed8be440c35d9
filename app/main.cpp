#include "app/flow.h"
#include "assets/pictures.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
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
    if (const auto missing = app::missingPictures(pictures::kAll); !missing.empty()) {
        std::fprintf(stderr, "skylantern: a picture of the game is missing: %s\n",
                     missing.front().c_str());
        return EXIT_FAILURE;
    }
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock);
    app::defineScreens(program);
    app::start(program);
    return program.run();
}
