#pragma once

#include "app/live_record.h"
#include "replay/format.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace toolkit {
class Program;
}

namespace app {

// A replay file read through, once, before any of it is played: the events the game went on
// with, kept compressed in memory (about a sixth of the file's size), or why it cannot be played.
// Reading the file once makes a pipe, a FIFO or a file that changes meanwhile play just as the
// bytes read: the file is never opened again.
struct LoadedReplay {
    // Why the file cannot be played, in one line naming the file and the line: "win.replay:
    // line 12: times go backwards (8921 after 9000)".
    std::optional<std::string> problem;
    // Where a recording that stopped in the middle of a line was cut, in the same form: every
    // line before it plays.
    std::optional<std::string> cut;
    // The events in the order of their times, those a rewind took back left out, as the game
    // that went on from each rewind played them.
    LiveRecord events;
};

// Reads the whole file a line at a time, as the game reads every replay.
[[nodiscard]] LoadedReplay loadReplay(const std::filesystem::path& path);

// How a playback ended.
struct PlaybackOutcome {
    bool matched = true;
    // How many checkpoints matched or, when the game went another way, the number of the
    // checkpoint where that showed (the first is 1).
    int checkpoints = 0;
    // When the game went another way, or when whoever watched closed it.
    replay::Milliseconds at{};
    bool closedByPlayer = false;

    // Whether the game was seen to go the way it went: it matched, at a checkpoint at least.
    [[nodiscard]] bool verified() const { return matched && checkpoints > 0; }
    // "replay matched 12 checkpoints", "replay went another way at 12.345 s (checkpoint 13)",
    // "replay verified nothing: no checkpoint was reached".
    [[nodiscard]] std::string message() const;
    // 0 when it was verified; 1 when it went another way, or no checkpoint was reached.
    [[nodiscard]] int status() const { return verified() ? 0 : 1; }
};

// Plays a replay on a program that has just started: each recorded input at its moment on the
// game's clock, through the path the player's own takes, and at each checkpoint compares what a
// player can see with what the recording saw. It ends at the first checkpoint that differs, at
// an input that can no longer be given (a screen or control that is not there), at the end of
// the replay, or when the program ends, telling `finished` how it went.
//
// The recorded practice actions (pause, speed, steps) are left out: they set only how fast the
// game's clock ran on the wall, which is now the pace of whoever watches.
class Playback {
public:
    using Finished = std::function<void(const PlaybackOutcome&)>;

    // `events` are those of a replay loaded whole, and must outlive the playback.
    Playback(toolkit::Program& program, const LiveRecord& events, Finished finished);

    // The program is ending: by an input of the replay, or because whoever watched closed it.
    void programEnded();

private:
    void scheduleNext();
    void play(const replay::Event& event);
    [[nodiscard]] bool give(const replay::Action& action);
    [[nodiscard]] bool checkpointMatches(const replay::Checkpoint& checkpoint);
    void wentAnotherWay(replay::Milliseconds at);
    void finish(PlaybackOutcome outcome);

    toolkit::Program& program_;
    LiveRecord::Reading events_;
    Finished whenFinished_;
    bool moreEvents_ = true;
    int delivering_ = 0;
    int checkpointsMatched_ = 0;
    bool finished_ = false;
};

}  // namespace app
