/*
 * Attaches a virtual joystick to SDL and works its buttons and left stick for a test. The
 * constructor starts the joystick subsystem, attaches the device and opens it; the setters write
 * through that one handle until unplug() clears it. The game sees the values through SDL's
 * controller layer once it has opened the same device, which is recognised by its instance id.
 */
#include "toolkit/testing/controller.h"

#include "toolkit/sdl/subsystems.h"

#include <SDL.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace toolkit::testing {

namespace {

// The same in both directions, so that -1 gives -32767 and 1 gives 32767, and both fit a Sint16.
constexpr double kFullTilt = 32767;

SDL_GameControllerButton sdlButton(VirtualController::Button button)
{
    using Button = VirtualController::Button;
    switch (button) {
        case Button::South:
            return SDL_CONTROLLER_BUTTON_A;
        case Button::East:
            return SDL_CONTROLLER_BUTTON_B;
        case Button::West:
            return SDL_CONTROLLER_BUTTON_X;
        case Button::North:
            return SDL_CONTROLLER_BUTTON_Y;
        case Button::Start:
            return SDL_CONTROLLER_BUTTON_START;
        case Button::Back:
            return SDL_CONTROLLER_BUTTON_BACK;
        case Button::Guide:
            return SDL_CONTROLLER_BUTTON_GUIDE;
        case Button::Up:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case Button::Down:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case Button::Left:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case Button::Right:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// Halves round away from zero: a tilt of 0.5 is 16383.5 and gives 16384. Tilts must stay within -1
// to 1, as 2 would give 65534, beyond a Sint16.
Sint16 axisValue(double tilt) { return static_cast<Sint16>(std::lround(tilt * kFullTilt)); }

}  // namespace

struct VirtualController::Device {
    SDL_Joystick* joystick = nullptr;
};

VirtualController::VirtualController() : device_(std::make_unique<Device>())
{
    if (const auto problem = detail::startSdl(SDL_INIT_JOYSTICK)) {
        throw std::runtime_error("no joysticks: " + *problem);
    }
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // One axis and one button for each value SDL's controller enumerations define, so those values
    // serve directly as the joystick's indices in the setters below.
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "Virtual controller";
    const int index = SDL_JoystickAttachVirtualEx(&description);
    device_->joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (device_->joystick == nullptr) {
        throw std::runtime_error(std::string("no virtual controller: ") + SDL_GetError());
    }
}

VirtualController::~VirtualController()
{
    // Closing and detaching need the subsystem still running. After a test's own unplug() this one
    // does nothing.
    unplug();
    detail::stopSdl(SDL_INIT_JOYSTICK);
}

void VirtualController::press(Button button)
{
    SDL_JoystickSetVirtualButton(device_->joystick, sdlButton(button), SDL_PRESSED);
}

void VirtualController::release(Button button)
{
    SDL_JoystickSetVirtualButton(device_->joystick, sdlButton(button), SDL_RELEASED);
}

void VirtualController::tiltStick(double across, double down)
{
    SDL_JoystickSetVirtualAxis(device_->joystick, SDL_CONTROLLER_AXIS_LEFTX, axisValue(across));
    SDL_JoystickSetVirtualAxis(device_->joystick, SDL_CONTROLLER_AXIS_LEFTY, axisValue(down));
}

bool VirtualController::isOpenInTheGame() const
{
    // SDL finds a controller by instance id only while one is open on it; the plain joystick
    // handle held here does not count.
    return device_->joystick != nullptr
           && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(device_->joystick))
                  != nullptr;
}

void VirtualController::unplug()
{
    if (device_->joystick == nullptr) {
        return;
    }
    // Read while the handle is still open, since the search below needs it.
    const SDL_JoystickID id = SDL_JoystickInstanceID(device_->joystick);
    SDL_JoystickClose(device_->joystick);
    device_->joystick = nullptr;
    // Detaching takes a device index, which shifts as other devices come and go, so the list is
    // searched for the id.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            return;
        }
    }
}

}  // namespace toolkit::testing
