// The random player of the reliability tests for as long as asked: seed after seed, each from
// the title screen, every rule of the game checked after every event. Prints the events per
// second of this machine, how long the games lasted in virtual time and how each ended, and
// the deepest nesting of passes seen; stops at the first broken rule with its seed and the
// events before it (exit status 1).
//
// Usage: fuzz_run [--seconds S | --events N] [--first-seed K] [--events-per-seed E]
//                 [--machine-speed]
//   default: --seconds 60 --first-seed 1 --events-per-seed 20000

#include "fuzz_run_options.h"
#include "fuzzer.h"

#include "toolkit/window_system.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

int main(int argc, char** argv)
{
    const reliability::FuzzRunOptions options = reliability::readFuzzRunCommandLine(argc, argv);
    if (options.exitStatus) {
        return *options.exitStatus;
    }
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    int qtArgc = 1;
    toolkit::WindowSystem windowSystem(qtArgc, argv);

    using Wall = std::chrono::steady_clock;
    const Wall::time_point begun = Wall::now();
    const auto wallSeconds = [&] {
        return std::chrono::duration<double>(Wall::now() - begun).count();
    };
    const auto enough = [&](long events) {
        return options.events > 0 ? events >= options.events : wallSeconds() >= options.seconds;
    };

    reliability::FuzzTotals totals;
    double nextReport = 10;
    constexpr long kChunk = 500;

    constexpr std::uint64_t kLastSeed = std::numeric_limits<std::uint64_t>::max();
    for (std::uint64_t seed = options.firstSeed; !enough(totals.events); ++seed) {
        reliability::FuzzPlayer player({.seed = seed, .machineSpeed = options.machineSpeed});
        while (!player.over() && player.outcome().events < options.eventsPerSeed
               && !enough(totals.events + player.outcome().events)) {
            long chunk = std::min(kChunk, options.eventsPerSeed - player.outcome().events);
            if (options.events > 0) {
                chunk = std::min(chunk, options.events - totals.events - player.outcome().events);
            }
            player.play(player.outcome().events + chunk);
            if (wallSeconds() >= nextReport) {
                const long sofar = totals.events + player.outcome().events;
                std::printf("%8.0f s  %10ld events  %8.0f events/s  seed %" PRIu64 "  deepest %d\n",
                            wallSeconds(), sofar, static_cast<double>(sofar) / wallSeconds(), seed,
                            std::max(totals.deepest, player.outcome().deepest));
                std::fflush(stdout);
                nextReport += 10;
            }
        }
        totals.add(player);
        const reliability::FuzzOutcome& run = player.outcome();
        if (!run.failure.empty()) {
            std::printf("FAILED: seed %" PRIu64
                        ", after %ld events of it: %s\nThe last events:\n%s",
                        seed, run.events, run.failure.c_str(), player.recentEvents().c_str());
            return EXIT_FAILURE;
        }
        if (seed == kLastSeed) {
            break;  // the seeds have run out: never start again from 0
        }
    }

    const double wall = wallSeconds();
    std::vector<double> gameMinutes = totals.gameMinutes;
    std::sort(gameMinutes.begin(), gameMinutes.end());
    std::printf("events           %ld%s\n", totals.events,
                options.machineSpeed ? " at machine speed" : "");
    std::printf("games            %ld (seeds from %" PRIu64 "), at most %ld events each\n",
                totals.games, options.firstSeed, options.eventsPerSeed);
    std::printf("game lengths     %.1f min median, %.1f to %.1f min, virtual time\n",
                gameMinutes.at(gameMinutes.size() / 2), gameMinutes.front(), gameMinutes.back());
    std::printf("virtual play     %.1f h\n", totals.playedMinutes() / 60);
    std::printf("wall time        %.1f s\n", wall);
    std::printf("events/s         %.0f\n", static_cast<double>(totals.events) / wall);
    std::printf("deepest nesting  %d\n", totals.deepest);
    std::printf("matches started  %ld\n", totals.matches);
    std::printf("hero wins        %d in %d attempts at the winning trick\n", totals.wins,
                totals.winAttempts);
    std::printf("closing screen   %d games\n", totals.closings);
    std::printf("game ended       %d games (the rest played all their events)\n", totals.ends);
    std::printf("most hits        %d on the opponent, %d on the hero\n", totals.mostHitsOnOpponent,
                totals.mostHitsOnHero);
    std::printf("no broken rule\n");
    return EXIT_SUCCESS;
}
