#pragma once

#include "app/options.h"
#include "replay/format.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace toolkit {
class Clock;
class EffectPlayer;
}  // namespace toolkit

namespace practice {
class Practice;
}

namespace app {

class ControlsWindow;
class Replays;
class Volume;

// Hears the player from one run of a session to the next: told of each run as it comes into view,
// the first and each one a rewind builds, after the recorder and the volume keys.
class RunFollower {
public:
    virtual ~RunFollower() = default;
    virtual void follow(toolkit::Program& program, practice::Practice& practice) = 0;
};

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
    // The clock of each run: the system's monotonic clock, or a virtual one.
    std::function<std::unique_ptr<toolkit::Clock>()> makeClock;
    // What the end of the game does before play() returns; with none, the end ends the process
    // at once, as the game's own does.
    toolkit::Program::EndAction endAction;
    std::vector<RunFollower*> followers;
};

// The game as the player plays it: one run of it at a time, its clock, program, practice and
// gamepad, each input recorded. Each time the player rewinds, the run is left where it stood and
// a fresh one is caught up to the earlier moment (app/rewind.h), where it stands paused with its
// windows in the places of the old ones, which go only once the new ones are in view. A rewind
// asked while another is being built goes back from where that one arrives.
class Session {
public:
    explicit Session(SessionParts parts);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Plays the game, from its title screen, until it ends.
    void play();

private:
    struct Run;

    [[nodiscard]] std::unique_ptr<Run> makeRun();
    void listenTo(Run& run);
    void rewind(std::chrono::milliseconds back);
    void rewindAgainIfAsked();
    void rebuildAt(replay::Milliseconds to);
    void comeIntoView(Run& run);

    SessionParts parts_;
    std::unique_ptr<Run> run_;
    // The run left for a rewind, until the one that replaces it is in view.
    std::unique_ptr<Run> left_;
    std::optional<replay::Milliseconds> rewoundTo_;
    // From a rewind's first key until the run it builds is in view; the rewinds asked meanwhile
    // (on the windows still in view, of the run left) wait their turn, each going back from the
    // moment the one before it reached.
    bool rebuilding_ = false;
    std::deque<std::chrono::milliseconds> rewindsAsked_;
};

}  // namespace app
