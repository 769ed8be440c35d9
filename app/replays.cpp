/*
 * Decides whether a run is recorded or plays a replay, and ties that choice to the program. The
 * constructor opens or loads the file, and attach() then connects the recorder or the playback.
 * Watching and verifying both hand their outcome to report(), which ends the process.
 */
#include "app/replays.h"

#include "app/flow.h"
#include "practice/practice.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/window_system.h"

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

constexpr int kUnplayableStatus = 2;

[[noreturn]] void endWith(int status)
{
    // _Exit runs no destructors or exit handlers and may leave buffered output unwritten, so every
    // stream is flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
}

// A replay that cannot be played: one line, before any window shows.
[[noreturn]] void refuse(const std::string& problem)
{
    std::fprintf(stderr, "skylantern: %s\n", problem.c_str());
    endWith(kUnplayableStatus);
}

// How the playback went, and where the file was cut if it was, then the end of the process.
[[noreturn]] void report(const PlaybackOutcome& outcome, const LoadedReplay& replay)
{
    // Goes to stderr, which leaves stdout to the outcome alone.
    if (replay.cut) {
        std::fprintf(stderr, "skylantern: %s; played up to there\n", replay.cut->c_str());
    }
    std::printf("%s\n", outcome.message().c_str());
    endWith(outcome.status());
}

// A replay that comes back has no problem, but may still be cut.
LoadedReplay loadOrRefuse(const std::string& file)
{
    LoadedReplay replay = loadReplay(file);
    if (replay.problem) {
        refuse(*replay.problem);
    }
    return replay;
}

}  // namespace

Replays::Replays(const ReplayOptions& options)
{
    if (options.watch) {
        // No recorder is made here, and attach() tells the two modes apart by that.
        watched_ = loadOrRefuse(*options.watch);
    } else {
        record(options.record);
    }
}

Replays::~Replays() = default;

void Replays::attach(toolkit::Program& program, practice::Practice& practice)
{
    if (recorder_) {
        recorder_->listenTo(program);
        practice.setPaceListener(*recorder_);
    } else if (!playback_) {
        // Built on the first call only, while a recorder is attached anew to each program it is
        // given.
        watch(program);
    }
}

void Replays::record(bool toFile)
{
    if (toFile) {
        const std::optional<std::filesystem::path> folder = replaysFolder();
        RecordingOrProblem started =
            folder ? startRecording(*folder)
                   : RecordingOrProblem{nullptr, "neither XDG_STATE_HOME nor HOME is a folder"};
        if (started.note) {
            std::fprintf(stderr, "skylantern: %s\n", started.note->c_str());
        }
        if (started.recording) {
            recording_ = std::move(started.recording);
        } else {
            // Failing to get a file does not stop the run: the recorder is then made without one.
            std::fprintf(stderr, "skylantern: cannot record this run: %s\n",
                         started.problem.c_str());
        }
    }
    if (recording_) {
        // The recorder keeps using this file, so recording_ is declared before recorder_ and
        // destroyed after it.
        recorder_.emplace(&recording_->file, recording_->path.string());
    } else {
        recorder_.emplace();
    }
}

void Replays::watch(toolkit::Program& program)
{
    // True only for a practice key on the fight screen; the same key on another screen gives
    // false.
    gate_.emplace(program, [&program](const toolkit::Screen& screen, std::int16_t keyCode) {
        return program.screens().nameOf(screen) == "fight"
               && practice::Practice::isPracticeKey(keyCode);
    });
    // The callback reads watched_ through `this`, which holds because a Replays can be neither
    // copied nor moved.
    playback_.emplace(program, watched_->events,
                      [this](const PlaybackOutcome& outcome) { report(outcome, *watched_); });
    program.setEndAction([this] { playback_->programEnded(); });
}

void verifyReplay(int argc, char** argv, const std::string& file)
{
    const LoadedReplay replay = loadOrRefuse(file);
    const toolkit::WindowSystem windowSystem(argc, argv, {.platform = "offscreen"});
    // Game time comes from this clock instead of the machine's, so the playback need not wait in
    // real time.
    toolkit::VirtualClock clock;
    toolkit::Program program(clock);
    defineScreens(program);
    Playback playback(program, replay.events,
                      [&replay](const PlaybackOutcome& outcome) { report(outcome, replay); });
    // Here and above, the callbacks refer to locals of this function, which stay alive while run()
    // is under way.
    program.setEndAction([&playback] { playback.programEnded(); });
    start(program);
    program.run();
}

}  // namespace app
