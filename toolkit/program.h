#pragma once

#include "toolkit/pump.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

class Clock;
class Screen;
class SoundEffects;
class Program;

// The game's screens by name, in the order the player meets them. Each is created on its first
// show and lives, shown or hidden, until the program ends.
class Screens {
public:
    using Factory = std::function<std::unique_ptr<Screen>(Program&)>;
    struct Definition {
        std::string name;
        Factory factory;
    };

    explicit Screens(Program& program);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // The screens in the order the player meets them: each one's way on leads to the next, so
    // no screen can ask for one that does not exist. Names must differ.
    void defineInOrder(std::vector<Definition> order);
    // Shows the first screen, creating it.
    Screen& showFirst();
    // Shows the named screen, creating it first if it has never been shown.
    Screen& show(const std::string& name);
    // Hides `current` and shows the screen after it; the last screen leads nowhere.
    void moveOn(Screen& current);
    // The named screen if it has been created, else nullptr.
    [[nodiscard]] Screen* find(const std::string& name) const;
    // The name of a screen the program made.
    [[nodiscard]] std::string nameOf(const Screen& screen) const;
    [[nodiscard]] std::vector<std::string> visible() const;
    void hideAll();
    // Puts on the display the screens shown to the game alone while it caught up to a moment.
    void comeIntoView();
    // Moves every screen to where the screen of the same name in `other` stands: a rebuilt
    // game's windows take the places of the ones they replace.
    void takePlacesOf(const Screens& other);

private:
    [[nodiscard]] const Definition& definitionOf(const std::string& name) const;

    Program& program_;
    std::vector<Definition> order_;
    std::vector<std::pair<std::string, std::unique_ptr<Screen>>> screens_;  // creation order
};

// Hears what the player does to the screens, each input before the screen acts on it: how what
// the game adds beyond its rules (practice controls, the recording of a game) hears the input
// without taking it from the rules. Controls are named as the screen names them: a button by
// its caption, a picture box that takes the focus by its place in the screen's focus order
// ("box0" first).
class InputListener {
public:
    virtual ~InputListener() = default;
    // A key went down or up on the screen; `repeated` when it is held and the desktop repeats it.
    virtual void keyPressed(Screen& /*screen*/, std::int16_t /*keyCode*/,
                            std::int16_t /*shiftState*/, bool /*repeated*/)
    {
    }
    virtual void keyReleased(Screen& /*screen*/, std::int16_t /*keyCode*/,
                             std::int16_t /*shiftState*/, bool /*repeated*/)
    {
    }
    // The mouse button went down or up over a named control, or up over none ("").
    virtual void mousePressed(Screen& /*screen*/, const std::string& /*control*/) {}
    virtual void mouseReleased(Screen& /*screen*/, const std::string& /*control*/) {}
    virtual void menuChosen(Screen& /*screen*/, const std::string& /*menu*/,
                            const std::string& /*item*/)
    {
    }
    // The screen's window was closed from its title bar.
    virtual void windowClosed(Screen& /*screen*/) {}
    // The screen's window has lost the keyboard focus to another window.
    virtual void focusLost(Screen& /*screen*/) {}
};

// One run of the game: its clock, event pump and screens, and how it ends.
class Program {
public:
    // What ending the program does. The game's own ends the process at once with status 0,
    // so that no handler interrupted in a wait resumes; tests record the end instead.
    using EndAction = std::function<void()>;

    explicit Program(Clock& clock, EndAction endAction = {},
                     int nestingLimit = EventPump::kNestingLimit);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] EventPump& pump() { return pump_; }
    [[nodiscard]] Screens& screens() { return screens_; }
    [[nodiscard]] const Screens& screens() const { return screens_; }

    // Where the program's sound effects go, and the effect every button click makes; nowhere
    // and none until this is called.
    void setSoundEffects(SoundEffects& effects, std::string buttonClick);
    // Starts a sound effect, the asset of that name, without waiting for it; none while the
    // game catches up to a moment it was rewound to.
    void playSound(const std::string& effect);
    void playButtonClick() { playSound(buttonClick_); }

    // Adds one more listener to the player's input, heard in the order they were added.
    void addInputListener(InputListener& listener) { inputListeners_.push_back(&listener); }
    // Tells every listener, `hear` being the call to make on each.
    template <typename Hear>
    void tellInputListeners(Hear hear) const
    {
        for (InputListener* listener : inputListeners_) {
            hear(*listener);
        }
    }

    // From now on, what ending the program does.
    void setEndAction(EndAction endAction) { endAction_ = std::move(endAction); }

    // Ends the program at once: every screen closes and no further event runs.
    void end();
    [[nodiscard]] bool hasEnded() const { return ended_; }

    // Plays the game until it ends the process.
    [[noreturn]] void run();
    // Plays the game until it ends the process or is left, and returns once it is left.
    void play() { pump_.runUntilLeft(); }
    // Leaves the game where it stands, every handler under way dropped (EventPump::leave): what
    // a rewind does before it builds the game afresh. A program left is only to destroy.
    void leave() { pump_.leave(); }

private:
    EventPump pump_;
    Screens screens_;
    EndAction endAction_;
    SoundEffects* soundEffects_ = nullptr;
    std::vector<InputListener*> inputListeners_;
    std::string buttonClick_;
    bool ended_ = false;
};

}  // namespace toolkit
