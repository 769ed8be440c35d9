// How soon a sound effect starts after the game asks for it: from the request on the game's
// thread to SDL_mixer accepting the sample on the mixer's thread, after which the device plays
// it within one buffer (512 frames at 44.1 kHz, 11.6 ms). And what asking costs the game's
// thread: the time spent inside play().
//
// The effect player is the game's own, on SDL's dummy audio driver unless the run names
// another (SDL_AUDIODRIVER=disk writes the mix to a file). The link wraps the toolkit's start of
// an effect, its one call of Mix_PlayChannel, to time each acceptance; requests are served in
// order, so the n-th acceptance answers the n-th request. Requests come as a match makes them,
// every 5 to 40 ms, in two cases: a quiet machine, and one whose two cores are both kept busy by
// spinning threads.
//
// Usage: sound_bench [requests per case, default 2000]

#include "assets/sounds.h"
#include "bench/bench_common.h"
#include "toolkit/sound.h"

#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

std::mutex acceptedLock;
std::vector<double> accepted;  // monotonic seconds, in order

}  // namespace

// toolkit::detail::startEffect, as the link names it.
extern "C" int __real__ZN7toolkit6detail11startEffectEP9Mix_Chunk(Mix_Chunk* chunk);

extern "C" int __wrap__ZN7toolkit6detail11startEffectEP9Mix_Chunk(Mix_Chunk* chunk)
{
    const int result = __real__ZN7toolkit6detail11startEffectEP9Mix_Chunk(chunk);
    const double now = bench::monotonicSeconds();
    const std::scoped_lock lock(acceptedLock);
    accepted.push_back(now);
    return result;
}

namespace {

std::size_t acceptedSoFar()
{
    const std::scoped_lock lock(acceptedLock);
    return accepted.size();
}

// Asks until the player has opened its device and accepted an effect: requests made while it
// opens are dropped.
void waitForTheDevice(toolkit::EffectPlayer& player)
{
    while (acceptedSoFar() == 0) {
        player.play(sounds::kButtonClick);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Threads that keep every core busy while they live.
class BusyCores {
public:
    explicit BusyCores(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {}
            });
        }
    }
    ~BusyCores()
    {
        stop_.store(true);
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void runCase(const char* name, toolkit::EffectPlayer& player, int requests, unsigned busyCores)
{
    const BusyCores busy(busyCores);
    const std::vector<const char*> effects{sounds::kHeroPunch, sounds::kOpponentKick,
                                           sounds::kHitOnOpponent, sounds::kHeroJump,
                                           sounds::kButtonClick};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gapMs(5, 40);
    std::vector<double> requested;
    std::vector<double> callMs;
    const std::size_t first = acceptedSoFar();
    for (int i = 0; i < requests; ++i) {
        const double before = bench::monotonicSeconds();
        player.play(effects[static_cast<std::size_t>(i) % effects.size()]);
        const double after = bench::monotonicSeconds();
        requested.push_back(before);
        callMs.push_back((after - before) * 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(random)));
    }
    while (acceptedSoFar() < first + requested.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<double> latencyMs;
    {
        const std::scoped_lock lock(acceptedLock);
        for (std::size_t i = 0; i < requested.size(); ++i) {
            latencyMs.push_back((accepted[first + i] - requested[i]) * 1000.0);
        }
    }
    const bench::Summary latency = bench::summarise(latencyMs);
    const bench::Summary call = bench::summarise(callMs);
    std::size_t withinAFrame = 0;
    for (const double ms : latencyMs) {
        withinAFrame += ms <= kFrameMs ? 1 : 0;
    }
    std::printf("%-12s %8zu %9.3f %9.3f %9.3f %10.1f %9.4f %9.4f\n", name, latency.count,
                latency.median, latency.p99, latency.max,
                100.0 * static_cast<double>(withinAFrame) / static_cast<double>(latencyMs.size()),
                call.median, call.max);
}

}  // namespace

int main(int argc, char** argv)
{
    const int requests = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (requests <= 0) {
        std::fprintf(stderr, "usage: %s [requests per case, default 2000]\n", argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    toolkit::EffectPlayer player(sounds::kAll, false);
    waitForTheDevice(player);
    std::printf("sound: request to mixer accepting the sample, SDL audio driver %s, %u cores\n\n",
                std::getenv("SDL_AUDIODRIVER"), std::thread::hardware_concurrency());
    std::printf("%-12s %8s %9s %9s %9s %10s %9s %9s\n", "case", "requests", "p50 ms", "p99 ms",
                "max ms", "<=16.7ms %", "play p50", "play max");
    runCase("quiet", player, requests, 0);
    runCase("busy cores", player, requests, std::thread::hardware_concurrency());
    std::printf(
        "\nplay p50/max: ms the game's thread spends inside play(), handing the request over\n");
    return 0;
}
