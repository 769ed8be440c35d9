// How long the game takes from its start to the title screen on the display, and how much memory
// it holds there, against the least a Qt Widgets program with such a window does (bare_window,
// built alongside): the real executables, started afresh each run on a private Xvfb.
//
// Each run starts a program's process and times, from just before the start:
//   mapped   the X server reports its first window mapped (a MapNotify on the root window, which
//            this program watches as a window manager would);
//   painted  the window shows its finished picture: rows of pixels across the whole window,
//            through the artwork, the title, the button and the menu bar, read back from the
//            server every millisecond, all equal those of the settled window.
// Then it reads the process's resident set (VmRSS) and its peak so far (VmHWM) 4 s after the
// start, once the game has opened its sound device and its controllers (SDL's dummy sound
// driver unless SDL_AUDIODRIVER names another), ends it with SIGTERM and starts the next run.
// The settled picture comes from a first run of each program that waits two seconds before
// reading it; that run also warms the caches, and is reported on its own line.
//
// The bare window and every game given (an older build beside the newest, say) take turns, run
// by run, so that whatever else the machine does weighs on each alike; each game's figures are
// also printed as ratios to the bare window's of the same run.
//
// Usage: startup_bench [runs, default 10] [path of a game ... , default the one built alongside]

#include "beside_this_program.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

constexpr int kRows = 12;
constexpr double kGiveUpAfter = 10.0;
// When the memory at the title is read: well after the title is up and the devices are open.
constexpr double kMemoryReadAfter = 4.0;
constexpr double kKilobytesPerMegabyte = 1024.0;

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void sleepSeconds(double seconds)
{
    timespec span{};
    span.tv_sec = static_cast<time_t>(seconds);
    span.tv_nsec = static_cast<long>((seconds - static_cast<double>(span.tv_sec)) * 1e9);
    while (nanosleep(&span, &span) != 0) {}
}

// Starts a program; its descriptors stay open unless marked close-on-exec.
pid_t spawn(const std::vector<std::string>& arguments, bool quiet)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
        return -1;
    }
    return pid;
}

void end(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

// A private X server for the runs, on the first free display.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"},
                     true);
        close(ends[1]);
        std::string number;
        pollfd ready{ends[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10000) > 0 && read(ends[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(ends[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }
    ~PrivateDisplay() { end(pid_); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

using Rows = std::vector<std::vector<std::uint8_t>>;

struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
};

// Waits for the next top-level window to be mapped; 0 if none is within the time left.
xcb_window_t waitForMap(Connection& x, double giveUpAt)
{
    while (monotonicSeconds() < giveUpAt) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.c)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped) {
                return window;
            }
        }
        pollfd ready{xcb_get_file_descriptor(x.c), POLLIN, 0};
        poll(&ready, 1, 1);
    }
    return 0;
}

// Rows of pixels across the window; empty while the server cannot give them.
Rows readRows(Connection& x, xcb_window_t window, int width, int height)
{
    std::vector<xcb_get_image_cookie_t> cookies;
    for (int row = 1; row <= kRows; ++row) {
        const auto y = static_cast<std::int16_t>(height * row / (kRows + 1));
        cookies.push_back(xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, y,
                                        static_cast<std::uint16_t>(width), 1, ~0U));
    }
    Rows rows;
    bool complete = true;
    for (const xcb_get_image_cookie_t cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(x.c, cookie, &error);
        std::free(error);
        if (reply == nullptr) {
            complete = false;
            continue;
        }
        const std::uint8_t* data = xcb_get_image_data(reply);
        std::vector<std::uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            pixels[i] = 0;  // the unused byte of a 24-bit pixel
        }
        rows.push_back(std::move(pixels));
        std::free(reply);
    }
    return complete ? rows : Rows{};
}

struct Run {
    double mappedMs = NAN;
    double paintedMs = NAN;
    double residentMegabytes = NAN;  // VmRSS, kMemoryReadAfter after the start
    double peakMegabytes = NAN;      // VmHWM then
};

// A line of the process's status in /proc, in megabytes: VmRSS or VmHWM.
double statusMegabytes(pid_t pid, const char* field)
{
    FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (status == nullptr) {
        return NAN;
    }
    const std::string format = std::string(field) + ": %ld kB";
    double megabytes = NAN;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        long kilobytes = 0;
        if (std::sscanf(line, format.c_str(), &kilobytes) == 1) {
            megabytes = static_cast<double>(kilobytes) / kKilobytesPerMegabyte;
        }
    }
    std::fclose(status);
    return megabytes;
}

struct Window {
    xcb_window_t id = 0;
    int width = 0;
    int height = 0;
};

Window geometryOf(Connection& x, xcb_window_t id)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, id), nullptr);
    Window window{id};
    if (geometry != nullptr) {
        window.width = geometry->width;
        window.height = geometry->height;
        std::free(geometry);
    }
    return window;
}

// One start of a program. With no settled picture yet, waits for the window to settle and
// keeps its picture as the settled one.
Run startOnce(Connection& x, const std::string& program, Rows& settled)
{
    Run run;
    const double start = monotonicSeconds();
    const pid_t pid = spawn({program}, true);
    if (pid < 0) {
        return run;
    }
    const double giveUpAt = start + kGiveUpAfter;
    const xcb_window_t mapped = waitForMap(x, giveUpAt);
    if (mapped != 0) {
        run.mappedMs = (monotonicSeconds() - start) * 1000.0;
        const Window window = geometryOf(x, mapped);
        if (settled.empty()) {
            sleepSeconds(2.0);
            settled = readRows(x, window.id, window.width, window.height);
        }
        while (monotonicSeconds() < giveUpAt) {
            const bool done = readRows(x, window.id, window.width, window.height) == settled;
            if (done) {
                // Once the rows are back the picture was there: at most a poll late.
                run.paintedMs = (monotonicSeconds() - start) * 1000.0;
                break;
            }
            sleepSeconds(0.001);
        }
    }
    sleepSeconds(std::max(0.0, start + kMemoryReadAfter - monotonicSeconds()));
    run.residentMegabytes = statusMegabytes(pid, "VmRSS");
    run.peakMegabytes = statusMegabytes(pid, "VmHWM");
    end(pid);
    // The window's unmap and destruction are of no interest.
    xcb_flush(x.c);
    sleepSeconds(0.2);
    while (xcb_generic_event_t* event = xcb_poll_for_event(x.c)) {
        std::free(event);
    }
    return run;
}

double median(const std::vector<double>& figures)
{
    std::vector<double> values = figures;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? NAN : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double largest(const std::vector<double>& values)
{
    return values.empty() ? NAN : *std::max_element(values.begin(), values.end());
}

// Every run of one program, and the picture its first window settles on.
struct Timings {
    std::string program;
    Rows settled;
    std::vector<double> mapped;
    std::vector<double> painted;
    std::vector<double> residentMegabytes;
    std::vector<double> peakMegabytes;

    void add(const Run& run)
    {
        for (const auto& [figure, values] :
             {std::pair{run.mappedMs, &mapped}, std::pair{run.paintedMs, &painted},
              std::pair{run.residentMegabytes, &residentMegabytes},
              std::pair{run.peakMegabytes, &peakMegabytes}}) {
            if (!std::isnan(figure)) {
                values->push_back(figure);
            }
        }
    }

    [[nodiscard]] std::vector<const std::vector<double>*> figures() const
    {
        return {&mapped, &painted, &residentMegabytes, &peakMegabytes};
    }
};

void printHeading(const char* first)
{
    std::printf("%-16s %10s %10s %10s %10s\n", first, "mapped ms", "painted ms", "RSS MB",
                "peak MB");
}

// The median and the largest of each figure; beside the bare window's, the ratios to it.
void printSummary(const std::string& name, const Timings& timings, const Timings& bare, int runs)
{
    std::printf("\n%s: %s\n", name.c_str(), timings.program.c_str());
    printHeading("");
    for (const auto& [label, summary] :
         {std::pair{"median", &median}, std::pair{"max", &largest}}) {
        std::printf("%-16s", label);
        for (const std::vector<double>* values : timings.figures()) {
            std::printf(" %10.1f", summary(*values));
        }
        std::printf("\n");
        if (&timings == &bare) {
            continue;
        }
        std::printf("%-16s", (std::string(label) + " / bare").c_str());
        const auto bareFigures = bare.figures();
        const auto figures = timings.figures();
        for (std::size_t i = 0; i < figures.size(); ++i) {
            std::printf(" %10.3f", summary(*figures[i]) / summary(*bareFigures[i]));
        }
        std::printf("\n");
    }
    std::printf("%-16s %10zu %10zu %10zu of %d\n", "seen", timings.mapped.size(),
                timings.painted.size(), timings.residentMegabytes.size(), runs);
}

// The first run of a program: it warms the caches and keeps the picture its window settles on.
// False when that picture is not the artwork.
bool settle(Connection& x, Timings& timings)
{
    const Run first = startOnce(x, timings.program, timings.settled);
    std::printf("%-16s %10.1f %10s %10.1f %10.1f  (warms the caches, then settles for 2 s)\n",
                "first", first.mappedMs, "-", first.residentMegabytes, first.peakMegabytes);
    if (timings.settled.empty()) {
        std::fprintf(stderr, "the window never showed\n");
        return false;
    }
    std::vector<std::uint32_t> colours;
    for (const std::vector<std::uint8_t>& row : timings.settled) {
        for (std::size_t i = 0; i + 3 < row.size(); i += 4) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, &row[i], sizeof pixel);
            colours.push_back(pixel);
        }
    }
    std::sort(colours.begin(), colours.end());
    const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
    if (distinct < 16) {
        std::fprintf(stderr, "the settled window has only %td colours: not the artwork\n",
                     distinct);
        return false;
    }
    return true;
}

// A state folder of its own for the programs started, gone with it.
class TemporaryStateHome {
public:
    TemporaryStateHome()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "startup-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            setenv("XDG_STATE_HOME", path_.c_str(), 1);
        }
    }
    ~TemporaryStateHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryStateHome(const TemporaryStateHome&) = delete;
    TemporaryStateHome& operator=(const TemporaryStateHome&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    std::vector<std::string> programs{
        skylantern::testing::besideThisProgram(SKYLANTERN_BARE_WINDOW_PATH).string(),
        skylantern::testing::besideThisProgram(SKYLANTERN_GAME_PATH).string()};
    if (argc > 1) {
        runs = std::atoi(argv[1]);
    }
    if (argc > 2) {
        programs.resize(1);
        programs.insert(programs.end(), argv + 2, argv + argc);
    }
    if (runs <= 0) {
        std::fprintf(stderr, "usage: %s [runs, default 10] [path of a game ...]\n", argv[0]);
        return 2;
    }

    const PrivateDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game records every run, as it does for a player, into a folder of the benchmark's own.
    const TemporaryStateHome stateHome;
    Connection x;
    x.c = xcb_connect(display.name().c_str(), nullptr);
    if (xcb_connection_has_error(x.c) != 0) {
        std::fprintf(stderr, "cannot connect to %s\n", display.name().c_str());
        return 1;
    }
    x.root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.c);

    std::printf(
        "start-up on Xvfb %s, %d runs of each program, taking turns; memory %.0f s in, "
        "SDL_AUDIODRIVER=%s\n",
        display.name().c_str(), runs, kMemoryReadAfter, std::getenv("SDL_AUDIODRIVER"));
    std::vector<Timings> timings;
    for (const std::string& program : programs) {
        std::printf("\n%s\n", program.c_str());
        timings.push_back({program});
        if (!settle(x, timings.back())) {
            return 1;
        }
    }
    std::printf("\nprogram 0 is the bare window, 1 on the games\n");
    printHeading("run program");
    for (int i = 1; i <= runs; ++i) {
        for (std::size_t p = 0; p < timings.size(); ++p) {
            const Run run = startOnce(x, timings[p].program, timings[p].settled);
            std::printf("%-6d %-9zu %10.1f %10.1f %10.1f %10.1f\n", i, p, run.mappedMs,
                        run.paintedMs, run.residentMegabytes, run.peakMegabytes);
            std::fflush(stdout);
            timings[p].add(run);
        }
    }
    printSummary("bare window", timings.front(), timings.front(), runs);
    for (std::size_t p = 1; p < timings.size(); ++p) {
        printSummary("game " + std::to_string(p), timings[p], timings.front(), runs);
    }
    xcb_disconnect(x.c);
    return 0;
}
