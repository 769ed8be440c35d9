#pragma once

// Input and screen grabs for tests. Key presses and clicks take the path real input takes,
// through the screen's window, so key preview, menu shortcuts and focus all play their part.

#include "toolkit/clock.h"
#include "toolkit/keys.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {
class Control;
class EventPump;
class Panel;
class Screen;
}  // namespace toolkit

namespace toolkit::testing {

// Makes the screen the active window, as a click on its title bar would; a window that never
// becomes active fails the test.
void activate(Screen& screen);
// A key press and release, with the given shift state.
void press(Screen& screen, std::int16_t keyCode, std::int16_t shiftState = shift::None);
// A key press and release that wait for the window system's next look at its events, as keys
// the player presses while the game is busy: handled by whatever pump next handles them.
void pressLater(Screen& screen, std::int16_t keyCode, std::int16_t shiftState = shift::None);
// A key press and release in a panel that takes the focus, once it has it.
void press(const Panel& panel, std::int16_t keyCode, std::int16_t shiftState = shift::None);
// A left click in the middle of a control.
void click(const Control& control);
// What a click on the window's close box does.
void closeWindow(Screen& screen);
// Whether the control has the keyboard focus in its screen.
[[nodiscard]] bool hasFocus(const Control& control);
// Gives the control the keyboard focus, as Tab does when it comes to it.
void focus(const Control& control);

// Whether the screen is the active window, the one that keys go to.
[[nodiscard]] bool isActive(const Screen& screen);
// Every widget of the screen's window in its drawing order, with its place, size and whether it
// is shown, then the order in which Tab visits them: two equal layouts look and tab alike.
[[nodiscard]] std::string layoutOf(const Screen& screen);

// The answer up in its popup, or "" when none is.
[[nodiscard]] std::string shownAnswer();
// Whether the answer up stands at the control: its left edge in line, just below or above it.
[[nodiscard]] bool answerStandsAt(const Control& control);
// Lets the wall's time pass, with Qt's events and timers handled but no game time passing.
void waitOnTheWall(std::chrono::milliseconds length);

// How assistive technology, such as a screen reader, sees a control or the answer up: the
// role as a screen reader names it ("push button", "label", "image", "panel", "notification")
// and the name it reads.
struct Accessible {
    std::string role;
    std::string name;
    bool operator==(const Accessible&) const = default;
};
void PrintTo(const Accessible& accessible, std::ostream* out);
[[nodiscard]] Accessible accessibleOf(const Control& control);
[[nodiscard]] Accessible accessibleAnswer();

// Every key press and release that reaches a screen's window while the log lives, with the time
// on the pump's clock, seen before the screen's own key handling.
class KeyLog {
public:
    struct Key {
        Nanoseconds time;
        std::int16_t keyCode;
        bool down;
        bool repeated;
        bool operator==(const Key&) const = default;
    };

    KeyLog(Screen& screen, const EventPump& pump);
    ~KeyLog();
    KeyLog(const KeyLog&) = delete;
    KeyLog& operator=(const KeyLog&) = delete;
    [[nodiscard]] const std::vector<Key>& keys() const;
    void clear();

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};

// A picture of a screen's client area as the player would see it.
class Grab {
public:
    explicit Grab(Screen& screen);
    ~Grab();
    Grab(const Grab&) = delete;
    Grab& operator=(const Grab&) = delete;
    // The colour at a point of the client area, in pixels.
    [[nodiscard]] Rgb pixel(int x, int y) const;
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    void save(const std::string& path) const;

private:
    struct Image;
    Image* image_;
};

// The size of a screen's client area and of its window, in pixels.
struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};
[[nodiscard]] Size clientSize(const Screen& screen);
// Resizes the window so that its client area has the given size, as dragging its frame does.
void resizeClientArea(Screen& screen, Size size);
// Whether the window offers the minimise and maximise boxes.
[[nodiscard]] bool hasMinimiseBox(const Screen& screen);
[[nodiscard]] bool hasMaximiseBox(const Screen& screen);
// The menu bar as text: "Game: Enter (F2), Exit (Del) | ..."
[[nodiscard]] std::string menuBar(const Screen& screen);
// Chooses a menu item with the mouse, by menu title and item caption; a menu or item that is
// not there fails the test.
void choose(Screen& screen, const std::string& menu, const std::string& item);

}  // namespace toolkit::testing
