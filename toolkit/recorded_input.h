#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace toolkit {
class Program;
class Screen;
}  // namespace toolkit

// Input recorded from the player, delivered again through the path the player's own takes: to
// the screen's window, where key preview, the focus, buttons and menus all play their part, and
// where whoever listens to the player's input hears it. Controls are named as the input's
// listeners hear them: a button by its caption, a picture box in the focus order by its place
// ("box0" first).
namespace toolkit::recorded {

void pressKey(Screen& screen, std::int16_t keyCode, std::int16_t shiftState, bool repeated);
void releaseKey(Screen& screen, std::int16_t keyCode, std::int16_t shiftState, bool repeated);
// The mouse button goes down over the middle of the named control; false when the screen has
// no such control.
[[nodiscard]] bool pressMouse(Screen& screen, const std::string& control);
// The mouse button comes up over the middle of the named control, or over no control ("").
[[nodiscard]] bool releaseMouse(Screen& screen, const std::string& control);
// False when the screen has no such menu item.
[[nodiscard]] bool choose(Screen& screen, const std::string& menu, const std::string& item);
// As a click on the window's close box.
void close(Screen& screen);

// Whether the input being delivered now is recorded input, played again: what answers only the
// player at the keyboard (practice, the volume) lets it pass.
[[nodiscard]] bool isPlayingBack();

// While it lives, the player's own input reaches the program's screens only as the keys that
// `stillHeard` lets through and as closing a window: every other key, click, menu shortcut and
// key from a controller is dropped. Recorded input goes through as ever: how a replay plays
// while the player watches it.
class PlayerInputGate {
public:
    using KeyFilter = std::function<bool(const Screen& screen, std::int16_t keyCode)>;
    PlayerInputGate(Program& program, KeyFilter stillHeard);
    ~PlayerInputGate();
    PlayerInputGate(const PlayerInputGate&) = delete;
    PlayerInputGate& operator=(const PlayerInputGate&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace toolkit::recorded
