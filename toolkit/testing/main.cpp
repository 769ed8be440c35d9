// The tests' main: a window system on the offscreen platform unless the run asks for another.

#include "toolkit/window_system.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
