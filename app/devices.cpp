/*
 * Reads the mute request; only the exact value 1 counts.
 */
#include "app/devices.h"

#include <cstdlib>
#include <string_view>

namespace app {

bool muteRequested()
{
    const char* mute = std::getenv("SKYLANTERN_MUTE");
    return mute != nullptr && std::string_view(mute) == "1";
}

}  // namespace app
