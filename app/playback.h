#pragma once

#include "replay/format.h"
#include "replay/reader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {
class Program;
}

namespace app {

// What reading a replay file through found, before any of it is played.
struct ReplayCheck {
    // Why the file cannot be played, in one line naming the file and the line: "win.replay:
    // line 12: times go backwards (8921 after 9000)".
    std::optional<std::string> problem;
    // Where a recording that stopped in the middle of a line was cut, in the same form: every
    // line before it plays.
    std::optional<std::string> cut;
    // Each time the player went back: the event's place in the file (the first event is 0) and
    // the moment it went back to.
    struct Rewind {
        std::int64_t event = 0;
        replay::Milliseconds to{};
    };
    std::vector<Rewind> rewinds;
};

// Reads the whole file a line at a time, as the game reads every replay, holding one line.
[[nodiscard]] ReplayCheck checkReplay(const std::filesystem::path& path);

// How a playback ended.
struct PlaybackOutcome {
    bool matched = true;
    // How many checkpoints matched or, when the game went another way, the number of the
    // checkpoint where that showed (the first is 1).
    int checkpoints = 0;
    // When the game went another way, or when whoever watched closed it.
    replay::Milliseconds at{};
    bool closedByPlayer = false;

    // "replay matched 12 checkpoints", "replay went another way at 12.345 s (checkpoint 13)".
    [[nodiscard]] std::string message() const;
    // 0 when it matched, 1 when it went another way.
    [[nodiscard]] int status() const { return matched ? 0 : 1; }
};

// Plays a replay file on a program that has just started: each recorded input at its moment on
// the game's clock, through the path the player's own takes, and at each checkpoint compares
// what a player can see with what the recording saw. It ends at the first checkpoint that
// differs, at an input that can no longer be given (a screen or control that is not there), at
// the end of the file, or when the program ends, telling `finished` how it went.
//
// The recorded practice actions (pause, speed, steps) are left out: they set only how fast the
// game's clock ran on the wall, which is now the pace of whoever watches. The events a rewind
// dropped are left out too, so the game is the one the player went on with.
class Playback {
public:
    using Finished = std::function<void(const PlaybackOutcome&)>;

    // `file` and `check` are those of checkReplay, which found no problem; the file must
    // outlive the playback.
    Playback(toolkit::Program& program, std::istream& file, const ReplayCheck& check,
             Finished finished);

    // The program is ending: by an input of the replay, or because whoever watched closed it.
    void programEnded();

    [[nodiscard]] bool hasFinished() const { return finished_; }

private:
    void scheduleNext();
    [[nodiscard]] std::optional<replay::Event> nextKept();
    void play(const replay::Event& event);
    [[nodiscard]] bool give(const replay::Action& action);
    [[nodiscard]] bool checkpointMatches(const replay::Checkpoint& checkpoint);
    void wentAnotherWay(replay::Milliseconds at);
    void finish(PlaybackOutcome outcome);

    toolkit::Program& program_;
    replay::Reader reader_;
    Finished whenFinished_;
    // The rewinds still ahead, and for each the earliest moment it or any later one went back
    // to: an event later than that is one the player took back.
    std::vector<ReplayCheck::Rewind> rewinds_;
    std::size_t nextRewind_ = 0;
    std::int64_t eventsRead_ = 0;
    bool moreEvents_ = true;
    int delivering_ = 0;
    int checkpointsMatched_ = 0;
    bool finished_ = false;
};

}  // namespace app
