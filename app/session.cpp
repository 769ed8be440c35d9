#include "app/session.h"

#include "app/controls_window.h"
#include "app/flow.h"
#include "app/replays.h"
#include "app/rewind.h"
#include "app/volume.h"
#include "practice/practice.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"
#include "toolkit/sound.h"

#include <utility>

namespace app {

struct Session::Run {
    explicit Run(const SessionParts& parts)
        : clock(parts.makeClock()),
          program(*clock),
          practice(program, *clock, parts.options.practice),
          gamepad(program, parts.buttons)
    {
        playSoundsThrough(program, parts.sound);
        defineScreens(program, &practice, &parts.keys);
        practice.offerControls([&window = parts.controlsWindow] { window.open(); });
    }

    std::unique_ptr<toolkit::Clock> clock;
    toolkit::Program program;
    practice::Practice practice;
    toolkit::Gamepad gamepad;
};

Session::Session(SessionParts parts) : parts_(std::move(parts)) {}

Session::~Session() = default;

void Session::play()
{
    run_ = makeRun();
    listenTo(*run_);
    start(run_->program);
    if (parts_.options.controlsWindow) {
        parts_.controlsWindow.open();
    }
    while (true) {
        run_->program.play();
        if (run_->program.hasEnded()) {
            return;
        }
        rebuildAt(rewoundTo_.value());
    }
}

std::unique_ptr<Session::Run> Session::makeRun()
{
    auto run = std::make_unique<Run>(parts_);
    if (parts_.replays.recorder() != nullptr) {
        run->practice.rewindThrough([this](std::chrono::milliseconds back) { rewind(back); });
    }
    if (parts_.endAction) {
        run->program.setEndAction([this, &program = run->program] {
            parts_.endAction();
            program.leave();
        });
    }
    return run;
}

// What hears the player from one run to the next follows the run in play, in this order: the
// recorder (or the replay played), the volume keys, then the session's other followers.
void Session::listenTo(Run& run)
{
    parts_.replays.attach(run.program, run.practice);
    parts_.volume.listenTo(run.program);
    for (RunFollower* follower : parts_.followers) {
        follower->follow(run.program, run.practice);
    }
}

// Back from the moment the paused game stands at: the key that asked for the rewind opened the
// next millisecond, but nothing of it has played. The run is left at once, its handlers
// dropped, and play() goes on to rebuild it. Until the rebuilt run is in view, its windows are
// those of the run left, whose rewind keys still ask: those rewinds wait for it.
void Session::rewind(std::chrono::milliseconds back)
{
    if (rebuilding_) {
        rewindsAsked_.push_back(back);
        return;
    }
    rebuilding_ = true;
    rewoundTo_ = rewindTarget(run_->clock->allowed(), back);
    run_->program.leave();
}

void Session::rewindAgainIfAsked()
{
    if (rewindsAsked_.empty()) {
        return;
    }
    const std::chrono::milliseconds back = rewindsAsked_.front();
    rewindsAsked_.pop_front();
    rewind(back);
}

// The events after the moment go from the record only now that the run has been left: the
// recorder hears the rewind key, and whatever came with it, after the key has asked for the
// rewind.
void Session::rebuildAt(replay::Milliseconds to)
{
    Recorder& recorder = *parts_.replays.recorder();
    recorder.rewoundTo(to, std::chrono::duration_cast<replay::Milliseconds>(run_->clock->now()));
    left_ = std::move(run_);
    run_ = makeRun();
    Run& run = *run_;
    catchUp(run.program, *run.clock, recorder.record(), to, [this, &run] { comeIntoView(run); });
}

void Session::comeIntoView(Run& run)
{
    listenTo(run);
    run.program.screens().takePlacesOf(left_->program.screens());
    run.program.screens().comeIntoView();
    left_.reset();
    rebuilding_ = false;
    rewindAgainIfAsked();
}

}  // namespace app
