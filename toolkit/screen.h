#pragma once

#include "toolkit/controls.h"
#include "toolkit/keys.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

class Program;

struct WindowStyle {
    std::string caption;
    Twips clientWidth = 0;
    Twips clientHeight = 0;
    bool minimiseBox = true;
    bool maximiseBox = false;
    Colour background = Colour::buttonFace();
    std::string picture;  // drawn once at natural size at the client area's top-left corner
};

// Decides what the screen does with a key before the focused control sees it. Returns
// whether the key is used up; a key that is not goes on to the focused control, unless the
// handler hid that control.
using KeyDownHandler = std::function<bool(std::int16_t keyCode, std::int16_t shiftState)>;

// The player's own keys: a key found here reaches the screen's listeners and its handler as the
// key it stands for, 0 standing for a key the game has no code for. Input played back from a
// record and a controller's buttons are the game's own keys already and are never looked up.
using KeyTranslation = std::map<std::int16_t, std::int16_t>;

// A menu of a screen's menu bar. Its items' shortcuts act only while the screen is the
// active window.
class Menu {
public:
    void addItem(const std::string& caption, std::function<void()> onChoose,
                 Shortcut shortcut = {});

    struct Native;
    explicit Menu(std::unique_ptr<Native> native);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    [[nodiscard]] Native& native() const { return *native_; }

private:
    std::unique_ptr<Native> native_;
};

// A top-level window: caption, client area of a given size, window buttons, menu bar. The
// client area is the container of the screen's controls. Enlarging the window uncovers more
// plain background; nothing moves. Closing it from its title bar ends the program.
class Screen : public Container {
public:
    Screen(Program& program, const WindowStyle& style);
    ~Screen() override;

    // Shows the screen; while the game catches up to a moment, it is shown to the game alone,
    // not on the display, until it comes into view.
    void show();
    void hide();
    // Gives back what a hidden screen's window holds beyond the window itself: the picture of
    // its contents that the window system keeps, and the decoded pictures its backdrops and
    // picture boxes draw; some hundreds of kilobytes a screen. Showing it again decodes and
    // draws them afresh.
    void giveBackWindow();
    [[nodiscard]] bool isVisible() const;
    [[nodiscard]] std::string caption() const;
    // Puts the screen on the display, drawn, where it was shown to the game alone.
    void comeIntoView();
    // Moves the window to where `other`'s stands.
    void takePlaceOf(const Screen& other);
    [[nodiscard]] Program& program() const { return program_; }

    Menu& addMenu(const std::string& title);
    // Buttons and picture boxes take the focus in this order; the first has it on show.
    void setFocusOrder(std::initializer_list<Control*> controls);
    // With key preview on, the handler sees every key before the focused control.
    void setKeyPreview(bool on);
    void setKeyDownHandler(KeyDownHandler handler);
    // From now on the player's keys are translated by `translation`, which the caller keeps
    // alive and may change at any time.
    void translateKeysBy(const KeyTranslation& translation);

    // Hides this screen, then shows the one the player meets next, creating it on its first
    // show.
    void moveOn();

    struct Window;
    [[nodiscard]] Window& window() const { return *window_; }

private:
    Program& program_;
    std::unique_ptr<Window> window_;
    std::vector<std::unique_ptr<Menu>> menus_;
};

}  // namespace toolkit
