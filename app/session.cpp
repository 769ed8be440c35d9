#include "app/session.h"

#include "app/devices.h"
#include "app/flow.h"
#include "app/rewind.h"
#include "toolkit/clock.h"
#include "toolkit/gamepad.h"
#include "toolkit/program.h"

namespace app {

struct Session::Run {
    Run(const practice::Settings& settings, toolkit::SoundEffects& sound)
        : practice(program, clock, settings), gamepad(program, kControllerKeys)
    {
        playSoundsThrough(program, sound);
        defineScreens(program, &practice);
    }

    toolkit::MonotonicClock clock;
    toolkit::Program program{clock};
    practice::Practice practice;
    toolkit::Gamepad gamepad;
};

Session::Session(const practice::Settings& practice, toolkit::SoundEffects& sound)
    : practice_(practice), sound_(sound)
{
}

Session::~Session() = default;

void Session::play()
{
    run_ = makeRun();
    start(run_->program);
    recorder_.listenTo(run_->program);
    while (true) {
        run_->program.play();
        rebuildAt(rewoundTo_.value());
    }
}

std::unique_ptr<Session::Run> Session::makeRun()
{
    auto run = std::make_unique<Run>(practice_, sound_);
    run->practice.rewindThrough([this](std::chrono::milliseconds back) { rewind(back); });
    return run;
}

// Back from the moment the paused game stands at: the key that asked for the rewind opened the
// next millisecond, but nothing of it has played. The run is left at once, its handlers
// dropped, and play() goes on to rebuild it.
void Session::rewind(std::chrono::milliseconds back)
{
    rewoundTo_ = rewindTarget(run_->clock.allowed(), back);
    run_->program.leave();
}

// The events after the moment go from the record only now that the run has been left: the
// recorder hears the rewind key, and whatever came with it, after the key has asked for the
// rewind.
void Session::rebuildAt(replay::Milliseconds to)
{
    recorder_.rewoundTo(to, std::chrono::duration_cast<replay::Milliseconds>(run_->clock.now()));
    left_ = std::move(run_);
    run_ = makeRun();
    Run& run = *run_;
    catchUp(run.program, run.clock, recorder_.events(), to, [this, &run] { comeIntoView(run); });
}

void Session::comeIntoView(Run& run)
{
    recorder_.listenTo(run.program);
    run.program.screens().takePlacesOf(left_->program.screens());
    run.program.screens().comeIntoView();
    left_.reset();
}

}  // namespace app
