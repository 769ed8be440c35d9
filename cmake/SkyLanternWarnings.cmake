# The warnings every target of ours is built with; designated initializers leave the rest of a
# style at its defaults on purpose. Whether they stop the build is CMake's own
# CMAKE_COMPILE_WARNING_AS_ERROR: the test command turns it on, a packager's build leaves it off.
function(skylantern_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
