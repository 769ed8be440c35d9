/*
 * Stands between the game and its two frame-wait functions: a wrapped call enters timed(), which
 * notes the pump's time, runs the game's own wait and notes the time again. Waits can nest, so a
 * stack in the one shared State tells each wait whether another ran inside it. Results are kept
 * only while recording is on, but the count of waits seen goes up regardless.
 */
#include "bench/frame_wait_probe.h"

#include "toolkit/pump.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <utility>

namespace bench::probe {

namespace {
struct State {
    std::vector<FrameWait> finished;
    std::vector<bool> open;  // one per wait under way, innermost last: whether one nested in it
    std::function<void(double)> onStart;
    bool recording = false;
    long seen = 0;
};

State& state()
{
    static State instance;
    return instance;
}

// The time this thread has spent ready to run but waiting for a core, in seconds.
double queuedSoFar()
{
    // Opened once and kept open; the path resolves to the thread that makes this first call, so
    // later reads report on that same thread.
    static const int schedstat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    std::array<char, 128> text{};
    // One byte is held back so the zero-filled text still ends in a zero for sscanf.
    if (schedstat < 0 || pread(schedstat, text.data(), text.size() - 1, 0) <= 0) {
        return 0;
    }
    // Both are in nanoseconds: a waiting figure of 2500000 returns 0.0025.
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    if (std::sscanf(text.data(), "%llu %llu", &running, &waiting) != 2) {
        return 0;
    }
    return static_cast<double>(waiting) * 1e-9;
}

template <typename Wait>
void timed(toolkit::EventPump& pump, Wait wait)
{
    State& s = state();
    ++s.seen;
    const double queuedBefore = s.recording ? queuedSoFar() : 0;
    const double start = std::chrono::duration<double>(pump.now()).count();
    if (!s.open.empty()) {
        // Marks the enclosing wait before this one is pushed: the stack goes [false], [true,
        // false], [true], so the inner wait ends unnested and the outer one nested.
        s.open.back() = true;
    }
    s.open.push_back(false);
    if (s.onStart) {
        // The start is already taken, so time spent in this callback counts towards the wait.
        s.onStart(start);
    }
    wait();
    const double end = std::chrono::duration<double>(pump.now()).count();
    const bool nested = s.open.back();
    s.open.pop_back();
    if (s.recording) {
        s.finished.push_back({start, end, nested, queuedSoFar() - queuedBefore});
    }
}
}  // namespace

std::vector<FrameWait>& finished() { return state().finished; }

void setRecording(bool on)
{
    state().recording = on;
    if (on) {
        // Room for 65536 waits up front, so the vector need not reallocate mid-measurement until
        // then; earlier results stay.
        state().finished.reserve(1 << 16);
    }
}

void setOnStart(std::function<void(double)> onStart) { state().onStart = std::move(onStart); }

long seen() { return state().seen; }

}  // namespace bench::probe

// The link sends the game's calls of fight::frameWait and fight::walkKeepingFrameWait here;
// the __real_ names reach the game's own functions.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {
void __real__ZN5fight9frameWaitERN7toolkit9EventPumpE(toolkit::EventPump& pump);
void __real__ZN5fight20walkKeepingFrameWaitERN7toolkit9EventPumpERNS0_5TimerE(
    toolkit::EventPump& pump, toolkit::Timer& walk);

void __wrap__ZN5fight9frameWaitERN7toolkit9EventPumpE(toolkit::EventPump& pump)
{
    bench::probe::timed(pump, [&pump] { __real__ZN5fight9frameWaitERN7toolkit9EventPumpE(pump); });
}

void __wrap__ZN5fight20walkKeepingFrameWaitERN7toolkit9EventPumpERNS0_5TimerE(
    toolkit::EventPump& pump, toolkit::Timer& walk)
{
    bench::probe::timed(pump, [&pump, &walk] {
        __real__ZN5fight20walkKeepingFrameWaitERN7toolkit9EventPumpERNS0_5TimerE(pump, walk);
    });
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
