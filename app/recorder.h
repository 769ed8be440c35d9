#pragma once

#include "app/live_record.h"
#include "practice/practice.h"
#include "replay/format.h"
#include "replay/writer.h"
#include "toolkit/program.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Records a run of the game as it plays: every input that reaches its screens, as the screens
// see it, and what practice does to the clock, each at its game millisecond; and at every whole
// second of game time in which anything a player can see changed, a checkpoint of it. Each
// event goes to the replay file as it comes, and stays in memory, in order and compactly, as the
// run's live record.
//
// The keys of practice on the fight screen are recorded as what they did to the clock, not as
// keys: the rules pay them no heed, and a playback leaves the pace to whoever watches it.
class Recorder final : public toolkit::InputListener, public practice::PaceListener {
public:
    // A recorder that hears nothing yet. `file`, when given, must outlive the recorder: it takes
    // the header at once. Should it fail to take a line, or an event be one no replay can hold,
    // one line on stderr, naming `fileName`, says so, and the run goes on with its record in
    // memory alone.
    explicit Recorder(replay::LineSink* file = nullptr, std::string fileName = {});

    // Records the run of `program` from now on: the first program of a game, or the one a
    // rewind built in place of the last, once it has caught up.
    void listenTo(toolkit::Program& program);

    // The run's live record.
    [[nodiscard]] const LiveRecord& record() const { return record_; }

    // The player went back at `now` to the earlier moment `to`: the live record drops what came
    // after `to`, and the file keeps a marker, the events after which go on from `to`. Nothing
    // more is recorded until the recorder listens to the run that goes on from there.
    void rewoundTo(replay::Milliseconds to, replay::Milliseconds now);

    void keyPressed(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                    bool repeated) override;
    void keyReleased(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                     bool repeated) override;
    void mousePressed(toolkit::Screen& screen, const std::string& control) override;
    void mouseReleased(toolkit::Screen& screen, const std::string& control) override;
    void menuChosen(toolkit::Screen& screen, const std::string& menu,
                    const std::string& item) override;
    void windowClosed(toolkit::Screen& screen) override;

    void paused() override;
    void resumed() override;
    void slowedTo(int slowdown) override;
    void stepped(toolkit::Nanoseconds length) override;

private:
    void recordKey(replay::Motion motion, toolkit::Screen& screen, std::int16_t keyCode,
                   std::int16_t shiftState, bool repeated);
    void record(replay::Action action);
    void writeToFile(const replay::Event& event);
    // Says in one line that the file is given up, and why when the game knows more than that the
    // file took no more.
    void stopWriting(const std::optional<std::string>& why = std::nullopt);
    void checkpointAtNextSecond();
    [[nodiscard]] replay::Milliseconds now() const;
    [[nodiscard]] std::string screenName(const toolkit::Screen& screen) const;

    toolkit::Program* program_ = nullptr;
    std::string fileName_;
    // Writes to the file while it takes every line; none without a file, or once it failed.
    std::optional<replay::Writer> writer_;
    LiveRecord record_;
    // The checkpoints of the live record, one a second at most: a rewind goes on from the last
    // one it keeps.
    struct Checkpointed {
        replay::Milliseconds time;
        std::uint64_t digest;
    };
    std::vector<Checkpointed> checkpoints_;
    std::optional<std::uint64_t> lastDigest_;
    // The time of the last event recorded, or the moment the last rewind went back to: the next
    // event comes no more than replay::kLongestQuiet after it.
    replay::Milliseconds quietSince_{0};
};

}  // namespace app
