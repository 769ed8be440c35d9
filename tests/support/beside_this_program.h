#pragma once

// Where a test or a benchmark finds a file of the source or build tree that the build names for
// it. The build passes each such path relative to the folder of the program's own executable
// (skylantern_path_for in cmake/SkyLanternTestPaths.cmake), so that its text is the same in every
// clone of the project and the compiler cache serves one clone's objects to another; this turns
// it back into a path.

#include <filesystem>

namespace skylantern::testing {

inline std::filesystem::path besideThisProgram(const char* relative)
{
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe");
    return (program.parent_path() / relative).lexically_normal();
}

}  // namespace skylantern::testing
