#include "app/playback.h"

#include "app/observable.h"
#include "app/recorded_action.h"
#include "app/replay_vocabulary.h"
#include "replay/reader.h"
#include "toolkit/printable.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

namespace app {

namespace {

using replay::Milliseconds;

constexpr long kMillisecondsPerSecond = 1000;
constexpr int kMillisecondDigits = 3;

std::string seconds(Milliseconds time)
{
    std::string fraction = std::to_string(time.count() % kMillisecondsPerSecond);
    fraction.insert(0, kMillisecondDigits - fraction.size(), '0');
    return std::to_string(time.count() / kMillisecondsPerSecond) + "." + fraction + " s";
}

}  // namespace

LoadedReplay loadReplay(const std::filesystem::path& path)
{
    LoadedReplay loaded;
    const std::string name = toolkit::printable(path.string());
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        loaded.problem = name + ": cannot open it: " + std::strerror(errno);
        return loaded;
    }
    replay::Reader reader(file, replayVocabulary(), gameVersion());
    while (const std::optional<replay::Event> event = reader.next()) {
        if (const auto* rewound = std::get_if<replay::Rewound>(&event->action)) {
            loaded.events.dropAfter(rewound->to);
        } else {
            loaded.events.append(*event);
        }
    }
    if (const auto& error = reader.error()) {
        const std::string where = name + ": " + error->message();
        if (error->kind == replay::Error::Kind::Cut) {
            loaded.cut = where;
        } else {
            loaded.problem = where;
        }
    }
    return loaded;
}

std::string PlaybackOutcome::message() const
{
    if (!matched) {
        return "replay went another way at " + seconds(at) + " (checkpoint "
               + std::to_string(checkpoints) + ")";
    }
    std::string text = checkpoints == 0
                           ? "replay verified nothing: no checkpoint was reached"
                           : "replay matched " + std::to_string(checkpoints) + " checkpoints";
    if (closedByPlayer) {
        text += " before it was closed at " + seconds(at);
    }
    return text;
}

Playback::Playback(toolkit::Program& program, const LiveRecord& events, Finished finished)
    : program_(program), events_(events), whenFinished_(std::move(finished))
{
    scheduleNext();
    if (!moreEvents_) {
        program_.pump().at(program_.pump().now(), [this] { finish({}); });
    }
}

// The next event is scheduled before this one plays, so that it comes in its own millisecond
// even inside a pass this one starts.
void Playback::scheduleNext()
{
    const std::optional<replay::Event> event = events_.next();
    if (!event) {
        moreEvents_ = false;
        return;
    }
    program_.pump().at(event->time, [this, event = *event] {
        if (finished_) {
            return;
        }
        scheduleNext();
        play(event);
        if (!moreEvents_ && !finished_) {
            finish({.checkpoints = checkpointsMatched_, .at = event.time});
        }
    });
}

void Playback::play(const replay::Event& event)
{
    ++delivering_;
    const bool given = give(event.action);
    --delivering_;
    if (!given && !finished_) {
        wentAnotherWay(event.time);
    }
}

// Gives the game the recorded action; false when the game has gone another way.
bool Playback::give(const replay::Action& action)
{
    if (const auto* checkpoint = std::get_if<replay::Checkpoint>(&action)) {
        return checkpointMatches(*checkpoint);
    }
    // The pace of the clock is no input either: whoever watches sets it now.
    return giveRecordedInput(program_, action);
}

bool Playback::checkpointMatches(const replay::Checkpoint& checkpoint)
{
    if (observableDigest(program_) != checkpoint.digest) {
        return false;
    }
    ++checkpointsMatched_;
    return true;
}

void Playback::wentAnotherWay(Milliseconds at)
{
    finish({.matched = false, .checkpoints = checkpointsMatched_ + 1, .at = at});
}

void Playback::programEnded()
{
    if (finished_) {
        return;
    }
    const auto now = std::chrono::duration_cast<Milliseconds>(program_.pump().now());
    if (delivering_ == 0) {
        finish({.checkpoints = checkpointsMatched_, .at = now, .closedByPlayer = true});
    } else if (moreEvents_) {
        wentAnotherWay(now);
    } else {
        finish({.checkpoints = checkpointsMatched_, .at = now});
    }
}

void Playback::finish(PlaybackOutcome outcome)
{
    finished_ = true;
    whenFinished_(outcome);
}

}  // namespace app
