// The tests' main: a window system on the offscreen platform unless the run asks for another,
// and sound that goes nowhere unless the run asks for a device.

#include "toolkit/window_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
