#include "app/recorder.h"

#include "app/observable.h"
#include "app/replay_vocabulary.h"
#include "replay/reader.h"
#include "toolkit/printable.h"
#include "toolkit/pump.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace app {

namespace {

using replay::Milliseconds;
constexpr std::chrono::seconds kCheckpointInterval{1};

// Whether the player's key is one a replay of this game can name.
bool isKnownKey(std::int16_t keyCode) { return replayVocabulary().keyCodes.contains(keyCode); }

bool isKnownControl(const std::string& control)
{
    return replayVocabulary().controls.contains(control);
}

}  // namespace

Recorder::Recorder(replay::LineSink* file, std::string fileName) : fileName_(std::move(fileName))
{
    if (file != nullptr) {
        writer_.emplace(*file, gameVersion(), replayVocabulary());
        if (!writer_->intact()) {
            stopWriting();
        }
    }
}

void Recorder::listenTo(toolkit::Program& program)
{
    program_ = &program;
    program.addInputListener(*this);
    checkpointAtNextSecond();
}

void Recorder::rewoundTo(Milliseconds to, Milliseconds now)
{
    record_.dropAfter(to);
    std::erase_if(checkpoints_,
                  [to](const Checkpointed& checkpoint) { return checkpoint.time > to; });
    lastDigest_.reset();
    if (!checkpoints_.empty()) {
        lastDigest_ = checkpoints_.back().digest;
    }
    quietSince_ = to;
    writeToFile({now, replay::Rewound{to}});
    program_ = nullptr;
}

void Recorder::keyPressed(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                          bool repeated)
{
    recordKey(replay::Motion::Down, screen, keyCode, shiftState, repeated);
}

void Recorder::keyReleased(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                           bool repeated)
{
    recordKey(replay::Motion::Up, screen, keyCode, shiftState, repeated);
}

// Keys the toolkit has no code for reach the game as nothing it can tell apart, and are left
// out. Practice's keys are kept as every other key: once Tamo has won, any key brings up
// Continue; what they did to the clock comes as its own event besides.
void Recorder::recordKey(replay::Motion motion, toolkit::Screen& screen, std::int16_t keyCode,
                         std::int16_t shiftState, bool repeated)
{
    const std::string name = screenName(screen);
    if (!isKnownKey(keyCode)) {
        return;
    }
    record(replay::Key{.motion = motion,
                       .screen = name,
                       .code = keyCode,
                       .shift = shiftState & replay::kMaxShiftState,
                       .repeat = repeated});
}

// A button that goes down over nothing the game names does nothing to it.
void Recorder::mousePressed(toolkit::Screen& screen, const std::string& control)
{
    if (isKnownControl(control)) {
        record(replay::Mouse{replay::Motion::Down, screenName(screen), control});
    }
}

void Recorder::mouseReleased(toolkit::Screen& screen, const std::string& control)
{
    std::optional<std::string> over;
    if (isKnownControl(control)) {
        over = control;
    }
    record(replay::Mouse{replay::Motion::Up, screenName(screen), over});
}

void Recorder::menuChosen(toolkit::Screen& screen, const std::string& menu, const std::string& item)
{
    record(replay::MenuChoice{screenName(screen), menu, item});
}

void Recorder::windowClosed(toolkit::Screen& screen) { record(replay::Close{screenName(screen)}); }

void Recorder::paused() { record(replay::Pause{}); }

void Recorder::resumed() { record(replay::Resume{}); }

void Recorder::slowedTo(int slowdown) { record(replay::Speed{slowdown}); }

void Recorder::stepped(toolkit::Nanoseconds length)
{
    record(replay::Step{std::chrono::duration_cast<Milliseconds>(length)});
}

// The run's record ends with the program: what the windows hear as they close is no input. An
// event no replay can hold is kept nowhere, and ends the file's writing.
void Recorder::record(replay::Action action)
{
    if (program_ == nullptr || program_->hasEnded()) {
        return;
    }
    const replay::Event event{now(), std::move(action)};
    if (const auto refused = replay::problemWith(event, replayVocabulary())) {
        stopWriting(*refused);
        return;
    }
    if (const auto* checkpoint = std::get_if<replay::Checkpoint>(&event.action)) {
        checkpoints_.push_back({event.time, checkpoint->digest});
    }
    record_.append(event);
    quietSince_ = event.time;
    writeToFile(event);
}

void Recorder::writeToFile(const replay::Event& event)
{
    if (!writer_) {
        return;
    }
    if (const auto refused = writer_->write(event)) {
        stopWriting(*refused);
    } else if (!writer_->intact()) {
        stopWriting();
    }
}

// The file keeps what it holds so far, every line of it one the game reads back.
void Recorder::stopWriting(const std::optional<std::string>& why)
{
    if (!writer_) {
        return;
    }
    const std::string name = toolkit::printable(fileName_);
    if (why) {
        std::fprintf(stderr, "skylantern: cannot write the replay %s: %s; playing on without it\n",
                     name.c_str(), why->c_str());
    } else {
        std::fprintf(stderr, "skylantern: cannot write the replay %s; playing on without it\n",
                     name.c_str());
    }
    writer_.reset();
}

// At each whole second of game time, whatever pump runs then, before that millisecond's input
// and ticks: a checkpoint when anything a player can see changed since the last, or when the
// record would otherwise go quiet for longer than a replay may before the next whole second.
void Recorder::checkpointAtNextSecond()
{
    toolkit::EventPump& pump = program_->pump();
    const auto next = (std::chrono::floor<std::chrono::seconds>(pump.now()) + kCheckpointInterval);
    pump.at(next, [this] {
        if (program_->hasEnded()) {
            return;
        }
        const std::uint64_t digest = observableDigest(*program_);
        const bool quietTooLong = now() + kCheckpointInterval - quietSince_ > replay::kLongestQuiet;
        if (digest != lastDigest_ || quietTooLong) {
            lastDigest_ = digest;
            record(replay::Checkpoint{digest});
        }
        checkpointAtNextSecond();
    });
}

Milliseconds Recorder::now() const
{
    return std::chrono::duration_cast<Milliseconds>(program_->pump().now());
}

// Between a rewind and the run that goes on from it, the recorder listens to no run, and the left
// run's screens go unnamed: nothing of theirs is recorded.
std::string Recorder::screenName(const toolkit::Screen& screen) const
{
    return program_ != nullptr ? program_->screens().nameOf(screen) : std::string();
}

}  // namespace app
