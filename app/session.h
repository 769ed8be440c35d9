#pragma once

#include "app/recorder_stand_in.h"
#include "practice/practice.h"
#include "replay/format.h"

#include <chrono>
#include <memory>
#include <optional>

namespace toolkit {
class SoundEffects;
}

namespace app {

// The game as the player plays it: one run of it at a time, its clock, program, practice and
// gamepad, each input recorded. Each time the player rewinds, the run is left where it stood and
// a fresh one is caught up to the earlier moment (app/rewind.h), where it stands paused with its
// windows in the places of the old ones, which go only once the new ones are in view.
class Session {
public:
    Session(const practice::Settings& practice, toolkit::SoundEffects& sound);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Plays the game, from its title screen, until it ends the process.
    [[noreturn]] void play();

private:
    struct Run;

    [[nodiscard]] std::unique_ptr<Run> makeRun();
    void rewind(std::chrono::milliseconds back);
    void rebuildAt(replay::Milliseconds to);
    void comeIntoView(Run& run);

    practice::Settings practice_;
    toolkit::SoundEffects& sound_;
    Recorder recorder_;
    std::unique_ptr<Run> run_;
    // The run left for a rewind, until the one that replaces it is in view.
    std::unique_ptr<Run> left_;
    std::optional<replay::Milliseconds> rewoundTo_;
};

}  // namespace app
