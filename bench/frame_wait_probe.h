#pragma once

// Times every frame wait the fight's passes make. The benchmarks that link this file wrap the
// game's two frame-wait functions at link time (see CMakeLists.txt), so each wait goes through
// here on its way to the game's own code, which is unchanged.

#include <functional>
#include <vector>

namespace bench::probe {

// One frame wait, on the pump's clock.
struct FrameWait {
    double start = 0;
    double end = 0;
    // Another frame wait ran inside it: a pass nested in this one, which holds this wait until
    // it has played. Its length says how long that pass was, not how late the wait woke.
    bool nested = false;
    // How long the game's thread was ready to run during the wait but had no core, from the
    // scheduler's own account (/proc/thread-self/schedstat): that much lateness is the
    // machine's, not the wait's.
    double queuedSeconds = 0;
    [[nodiscard]] double lateSeconds() const { return end - start - 0.1; }
};

// The frame waits that have ended since recording began, in the order they ended.
std::vector<FrameWait>& finished();
void setRecording(bool on);
// Called as each frame wait starts, with the pump's time; for example just after a pass has
// shown its first frame.
void setOnStart(std::function<void(double now)> onStart);
// Every frame wait seen since the program began, recorded or not: none means the wrapping did
// not take.
long seen();

}  // namespace bench::probe
