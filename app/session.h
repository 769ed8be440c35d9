#pragma once

#include "app/options.h"
#include "replay/format.h"
#include "toolkit/gamepad.h"
#include "toolkit/screen.h"

#include <chrono>
#include <memory>
#include <optional>

namespace toolkit {
class EffectPlayer;
}

namespace app {

class ControlsWindow;
class Replays;
class Volume;

// What every run of a session shares with the next: the command line and the settings, the
// sound, and what hears the player across runs.
struct SessionParts {
    const Options& options;
    toolkit::EffectPlayer& sound;
    const toolkit::KeyTranslation& keys;
    const toolkit::ControllerKeys& buttons;
    Volume& volume;
    ControlsWindow& controlsWindow;
    Replays& replays;
};

// The game as the player plays it: one run of it at a time, its clock, program, practice and
// gamepad, each input recorded. Each time the player rewinds, the run is left where it stood and
// a fresh one is caught up to the earlier moment (app/rewind.h), where it stands paused with its
// windows in the places of the old ones, which go only once the new ones are in view.
class Session {
public:
    explicit Session(const SessionParts& parts);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Plays the game, from its title screen, until it ends the process.
    [[noreturn]] void play();

private:
    struct Run;

    [[nodiscard]] std::unique_ptr<Run> makeRun();
    void listenTo(Run& run);
    void rewind(std::chrono::milliseconds back);
    void rebuildAt(replay::Milliseconds to);
    void comeIntoView(Run& run);

    SessionParts parts_;
    std::unique_ptr<Run> run_;
    // The run left for a rewind, until the one that replaces it is in view.
    std::unique_ptr<Run> left_;
    std::optional<replay::Milliseconds> rewoundTo_;
};

}  // namespace app
