// How soon a sound effect starts after the game asks for it: from the request on the game's
// thread to the game's mixer taking it into the buffer it is mixing, on SDL's audio thread,
// after which the device plays that buffer (256 frames at 22.05 kHz, 11.6 ms). And what asking
// costs the game's thread: the time spent inside play().
//
// The effect player is the game's own, on SDL's dummy audio driver unless the run names another
// (SDL_AUDIODRIVER=disk writes the mix to a file). The toolkit's testing probe tells the bench,
// on the audio thread, each time the mix takes requests in and how many had been made by then;
// a request is accepted at the first such moment that counts it. Requests come as a match makes
// them, every 5 to 40 ms, in two cases: a quiet machine, and one whose two cores are both kept
// busy by spinning threads.
//
// Usage: sound_bench [requests per case, default 2000]

#include "assets/sounds.h"
#include "bench/bench_common.h"
#include "toolkit/sound.h"
#include "toolkit/sound_mix.h"
#include "toolkit/testing/sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// Each time the mix took requests in: when, and how many had been made by then.
class Acceptances final : public toolkit::detail::MixWitness {
public:
    void tookRequests(std::uint64_t requestsMade) override
    {
        const double now = bench::monotonicSeconds();
        const std::scoped_lock lock(lock_);
        if (taken_.empty() || taken_.back().requestsMade != requestsMade) {
            taken_.push_back({now, requestsMade});
        }
    }

    // When the mix took in the request of that number (the first is 1), if it has.
    [[nodiscard]] std::optional<double> acceptedAt(std::uint64_t request) const
    {
        const std::scoped_lock lock(lock_);
        const auto found = std::find_if(taken_.begin(), taken_.end(), [request](const Taken& t) {
            return t.requestsMade >= request;
        });
        if (found == taken_.end()) {
            return std::nullopt;
        }
        return found->seconds;
    }

private:
    struct Taken {
        double seconds;
        std::uint64_t requestsMade;
    };
    mutable std::mutex lock_;
    std::vector<Taken> taken_;
};

// Waits until the request of that number is in the mix.
double waitForAcceptance(const Acceptances& acceptances, std::uint64_t request)
{
    while (true) {
        if (const auto at = acceptances.acceptedAt(request)) {
            return *at;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Asks until the player has opened its device and taken an effect in: requests made while it
// opens are forgotten.
void waitForTheDevice(toolkit::EffectPlayer& player,
                      const toolkit::testing::EffectPlayerProbe& probe,
                      const Acceptances& acceptances)
{
    while (true) {
        player.play(sounds::kButtonClick);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (acceptances.acceptedAt(probe.requestsMade())) {
            return;
        }
    }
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

void runCase(const char* name, toolkit::EffectPlayer& player,
             const toolkit::testing::EffectPlayerProbe& probe, const Acceptances& acceptances,
             int requests, unsigned busyCores)
{
    const BusyCores busy(busyCores);
    const std::vector<const char*> effects{sounds::kHeroPunch, sounds::kOpponentKick,
                                           sounds::kHitOnOpponent, sounds::kHeroJump,
                                           sounds::kButtonClick};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gapMs(5, 40);
    std::vector<double> requested;
    std::vector<std::uint64_t> numbers;
    std::vector<double> callMs;
    for (int i = 0; i < requests; ++i) {
        const double before = bench::monotonicSeconds();
        player.play(effects[static_cast<std::size_t>(i) % effects.size()]);
        const double after = bench::monotonicSeconds();
        requested.push_back(before);
        numbers.push_back(probe.requestsMade());
        callMs.push_back((after - before) * 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(random)));
    }
    std::vector<double> latencyMs;
    for (std::size_t i = 0; i < requested.size(); ++i) {
        latencyMs.push_back((waitForAcceptance(acceptances, numbers[i]) - requested[i]) * 1000.0);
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
    Acceptances acceptances;
    toolkit::EffectPlayer player(sounds::kAll, false);
    toolkit::testing::EffectPlayerProbe probe(player);
    probe.watchWith(acceptances);
    waitForTheDevice(player, probe, acceptances);
    std::printf("sound: request to the mix taking it in, SDL audio driver %s, %u cores\n\n",
                std::getenv("SDL_AUDIODRIVER"), std::thread::hardware_concurrency());
    std::printf("%-12s %8s %9s %9s %9s %10s %9s %9s\n", "case", "requests", "p50 ms", "p99 ms",
                "max ms", "<=16.7ms %", "play p50", "play max");
    runCase("quiet", player, probe, acceptances, requests, 0);
    runCase("busy cores", player, probe, acceptances, requests,
            std::thread::hardware_concurrency());
    std::printf(
        "\nplay p50/max: ms the game's thread spends inside play(), handing the request over\n");
    return 0;
}
