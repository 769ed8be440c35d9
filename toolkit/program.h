#pragma once

#include "toolkit/pump.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

class Clock;
class Screen;
class SoundEffects;
class Program;

// The game's screens by name. Each is created on its first show and lives, shown or hidden,
// until the program ends.
class Screens {
public:
    using Factory = std::function<std::unique_ptr<Screen>(Program&)>;

    explicit Screens(Program& program);
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    void define(const std::string& name, Factory factory);
    // Shows the named screen, creating it first if it has never been shown.
    Screen& show(const std::string& name);
    // The named screen if it has been created, else nullptr.
    [[nodiscard]] Screen* find(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> created() const;
    [[nodiscard]] std::vector<std::string> visible() const;
    void hideAll();

private:
    Program& program_;
    std::map<std::string, Factory> factories_;
    std::vector<std::pair<std::string, std::unique_ptr<Screen>>> screens_;  // creation order
};

// One run of the game: its clock, event pump and screens, and how it ends.
class Program {
public:
    // What ending the program does. The game's own ends the process at once with status 0,
    // so that no handler interrupted in a wait resumes; tests record the end instead.
    using EndAction = std::function<void()>;

    explicit Program(Clock& clock, EndAction endAction = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] EventPump& pump() { return pump_; }
    [[nodiscard]] Screens& screens() { return screens_; }

    // Where the program's sound effects go; nowhere until this is called.
    void setSoundEffects(SoundEffects& effects) { soundEffects_ = &effects; }
    // Starts a sound effect, the asset sounds/NAME.wav, without waiting for it.
    void playSound(const std::string& effect);

    // Ends the program at once: every screen closes and no further event runs.
    void end();
    [[nodiscard]] bool hasEnded() const { return ended_; }

    // Runs the window system's event loop until the program ends; returns the exit status.
    int run();

private:
    EventPump pump_;
    Screens screens_;
    EndAction endAction_;
    SoundEffects* soundEffects_ = nullptr;
    bool ended_ = false;
};

}  // namespace toolkit
