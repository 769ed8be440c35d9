#pragma once

#include <memory>

namespace toolkit::testing {

// A game controller that exists only in SDL, plugged in while it lives: its buttons and stick
// go through the same mapping as a real controller's. SDL reads it when the game reads its
// controllers, so a press shorter than one read is never seen, as with a real one.
class VirtualController {
public:
    enum class Button { South, East, West, North, Start, Back, Guide, Up, Down, Left, Right };

    VirtualController();
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    void press(Button button);
    void release(Button button);
    // Tilts the left stick: -1 full left (or up) to 1 full right (or down) on each axis.
    void tiltStick(double across, double down);
    void unplug();
    // Whether the game has found it and opened it as a game controller.
    [[nodiscard]] bool isOpenInTheGame() const;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace toolkit::testing
