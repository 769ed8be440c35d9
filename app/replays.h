#pragma once

#include "app/playback.h"
#include "app/recorder.h"
#include "app/recordings.h"
#include "app/replay_options.h"
#include "toolkit/recorded_input.h"

#include <memory>
#include <optional>
#include <string>

namespace toolkit {
class Program;
}

namespace practice {
class Practice;
}

namespace app {

// The replays of one run of the game, as the command line asked: the run recorded to a new file
// in the replays folder (or, with --no-record or where no file can be made, in memory alone), or
// a replay played in the game's windows while the player watches, who may pause, slow, step or
// close it and do nothing else. A playback ends the process with its status: 0 when it matched,
// 1 when it went another way or verified nothing, 2 (before any window shows) when the file
// cannot be played.
class Replays {
public:
    // Opens the run's replay file, or checks the replay to play; nothing listens yet.
    explicit Replays(const ReplayOptions& options);
    ~Replays();
    Replays(const Replays&) = delete;
    Replays& operator=(const Replays&) = delete;

    // Records the game played in `program`, or plays the replay into it: the game's first
    // program, or (recording) the one a rewind built in place of the last, once caught up.
    void attach(toolkit::Program& program, practice::Practice& practice);

    // The run's recorder; none while a replay plays.
    [[nodiscard]] Recorder* recorder() { return recorder_ ? &*recorder_ : nullptr; }

private:
    void record(bool toFile);
    void watch(toolkit::Program& program);

    std::optional<LoadedReplay> watched_;
    std::unique_ptr<NewRecording> recording_;
    std::optional<Recorder> recorder_;
    std::optional<toolkit::recorded::PlayerInputGate> gate_;
    std::optional<Playback> playback_;
};

// --verify: plays the replay with no window, as fast as the machine allows, and ends the process
// without returning: one line says how the playback went (and one on stderr where a recording cut
// short stops), with status 0 when it was verified and 1 when it went another way or reached no
// checkpoint. A file that cannot be played is refused in one line on stderr, with status 2.
[[noreturn]] void verifyReplay(int argc, char** argv, const std::string& file);

}  // namespace app
