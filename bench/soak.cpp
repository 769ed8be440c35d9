// A long session of play in virtual time, watching the memory the game holds. The random
// player of the reliability tests plays the fight without ever ending the game; should it
// reach the closing screen, a fresh game starts. Every virtual minute the resident set size
// is sampled from /proc/self/statm. Prints the samples, the growth per virtual minute after
// the warm-up (a least-squares slope), and the wall time the session took.
//
// Usage: soak [virtual minutes, default 60] [seed, default 1] [warm-up minutes, default 5]

#include "fuzzer.h"

#include "toolkit/window_system.h"

#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y)
{
    const auto n = static_cast<double>(x.size());
    double sx = 0;
    double sy = 0;
    double sxx = 0;
    double sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

}  // namespace

int main(int argc, char** argv)
{
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::atol(argv[2]) : 1);
    const int warmUp = argc > 3 ? std::atoi(argv[3]) : 5;
    if (minutes <= 0 || warmUp < 0) {
        std::fprintf(stderr, "usage: soak [virtual minutes] [seed] [warm-up minutes]\n");
        return 2;
    }
    toolkit::WindowSystem::useQuietOffscreenPlatform();
    int qtArgc = 1;
    toolkit::WindowSystem windowSystem(qtArgc, argv);

    using Wall = std::chrono::steady_clock;
    const Wall::time_point begun = Wall::now();
    // One game that never ends and never wins, so that it stays in the fight.
    reliability::FuzzPlayer player({.seed = seed, .endings = false, .winAttempts = false});
    std::vector<double> sampleMinutes;
    std::vector<double> sampleKilobytes;
    std::printf("minute  RSS (KB)\n");
    std::printf("%6d  %8ld\n", 0, residentKilobytes());
    int nextMinute = 1;
    while (nextMinute <= minutes) {
        if (!player.step()) {
            std::printf("FAILED: %s\nThe last events:\n%s", player.outcome().failure.c_str(),
                        player.recentEvents().c_str());
            return EXIT_FAILURE;
        }
        const double played = std::chrono::duration<double>(player.playingTime()).count();
        while (nextMinute <= minutes && played >= nextMinute * 60.0) {
            const long rss = residentKilobytes();
            std::printf("%6d  %8ld\n", nextMinute, rss);
            std::fflush(stdout);
            if (nextMinute > warmUp) {
                sampleMinutes.push_back(nextMinute);
                sampleKilobytes.push_back(static_cast<double>(rss));
            }
            ++nextMinute;
        }
    }
    const long events = player.outcome().events;
    const int deepest = player.outcome().deepest;

    const double wall = std::chrono::duration<double>(Wall::now() - begun).count();
    std::printf("virtual play     %d min, %ld events\n", minutes, events);
    std::printf("deepest nesting  %d\n", deepest);
    if (sampleMinutes.size() >= 2) {
        std::printf("RSS slope        %.2f KB per virtual minute (minutes %d..%d)\n",
                    slope(sampleMinutes, sampleKilobytes), warmUp + 1, minutes);
    }
    std::printf("wall time        %.1f s\n", wall);
    return EXIT_SUCCESS;
}
