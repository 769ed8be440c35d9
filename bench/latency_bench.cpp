// How long a key takes to show on the hero: from the key's arrival to the repaint that draws
// the first frame of the action it starts.
//
// The game runs as for a player: the fight screen on the offscreen platform, START, then
// Program::run(), the window system's event loop, with the opponent walking up and punching.
// Another thread presses a key at a moment of its own (the key feed: the game reads it from a
// pipe in its event loop, as it reads the display connection, and delivers it through the
// window system's input path). Each press waits until the hero is idle, no action of his under
// way and his idle frame showing, so that the key starts a new pass; it is then sent after a
// random 0 to 100 ms, so it lands anywhere in the opponent's frames. The keys are B, V, space,
// up and down in turn: block, kick, punch, jump and duck, each with a first frame of its own.
//
// The key arms its action's timer; the action's first tick, 22 ms of game time later by design,
// shows the first frame; the next repaint draws it. Three moments, on the monotonic clock:
//   sent     the key is written: it has arrived;
//   read     the game reads it and hands it to the screen, whose key handler arms the timer;
//   painted  the hero's widget receives the paint event with that frame as its picture.
// The figure that matters is painted - sent less the 22 ms the game waits on purpose: what
// the toolkit adds to the game's own design. Its parts: read - sent, and painted - (read +
// 22 ms), the tick's lateness and the repaint. A witness thread sleeping to its own 100 ms marks
// meanwhile shows how late this machine wakes any sleeper.
//
// Usage: latency_bench [presses, default 300]

#include "app/flow.h"
#include "bench/bench_common.h"
#include "bench/key_feed.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/qt/native.h"
#include "toolkit/window_system.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <time.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double kDesignedDelay = 0.022;  // the action timers' interval
constexpr double kGiveUpAfter = 1.0;

void sleepUntil(double when)
{
    timespec until{};
    until.tv_sec = static_cast<time_t>(when);
    until.tv_nsec = static_cast<long>((when - static_cast<double>(until.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {}
}

// Presses keys at the times it is given, from a thread of its own.
class Presser {
public:
    explicit Presser(bench::KeyFeed& feed) : feed_(feed), thread_([this] { run(); }) {}
    ~Presser()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Presser(const Presser&) = delete;
    Presser& operator=(const Presser&) = delete;

    // A press at `when`, let go 50 ms later.
    void pressAt(double when, int qtKey)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({when, qtKey});
        }
        wake_.notify_one();
    }

private:
    struct Press {
        double when;
        int qtKey;
    };
    void run()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) {
                return;
            }
            const Press press = queue_.front();
            queue_.pop_front();
            lock.unlock();
            sleepUntil(press.when);
            feed_.send(press.qtKey, true);
            sleepUntil(press.when + 0.05);
            feed_.send(press.qtKey, false);
            lock.lock();
        }
    }

    bench::KeyFeed& feed_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Press> queue_;
    bool stop_ = false;
    std::thread thread_;
};

struct Action {
    const char* name;
    int qtKey;
    fight::FrameSequence fight::HeroFrames::*frames;
};

const std::array<Action, 5> kActions{{
    {"block", Qt::Key_B, &fight::HeroFrames::block},
    {"kick", Qt::Key_V, &fight::HeroFrames::kick},
    {"punch", Qt::Key_Space, &fight::HeroFrames::punch},
    {"jump", Qt::Key_Up, &fight::HeroFrames::jump},
    {"duck", Qt::Key_Down, &fight::HeroFrames::duck},
}};

// One press being followed from its arrival to its repaint.
struct Press {
    const Action* action = nullptr;
    bool sent = false;
    double sentAt = 0;
    double readAt = 0;
    int depthAtRead = 0;  // pumps running when the key was read: 1 at the game's top level
};

struct Sample {
    double sent, read, painted;
    int depthAtRead;
};

// Calls a function on every paint event of a widget.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> onPaint) : onPaint_(std::move(onPaint))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            onPaint_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onPaint_;
};

void printRow(const char* what, std::vector<double> ms)
{
    const bench::Summary s = bench::summarise(std::move(ms));
    std::printf("  %-38s %8.3f %8.3f %8.3f\n", what, s.median, s.p99, s.max);
}

// Prints the figures and ends the process at once, as the game ends: the passes under way
// must not resume.
[[noreturn]] void report(const std::vector<Sample>& samples, int lost, int restarts,
                         bench::SleepWitness& witness)
{
    witness.finish();
    std::vector<double> raw;
    std::vector<double> beyond;
    std::vector<double> read;
    std::vector<double> afterTheTick;
    std::vector<double> beyondInPass;
    std::vector<double> beyondIdle;
    for (const Sample& s : samples) {
        const double ms = (s.painted - s.sent) * 1000.0;
        raw.push_back(ms);
        beyond.push_back(ms - kDesignedDelay * 1000.0);
        read.push_back((s.read - s.sent) * 1000.0);
        afterTheTick.push_back((s.painted - s.read - kDesignedDelay) * 1000.0);
        (s.depthAtRead > 1 ? beyondInPass : beyondIdle).push_back(ms - kDesignedDelay * 1000.0);
    }
    std::printf("%zu presses measured, %d lost (no new frame within %.0f s), %d restarts\n\n",
                samples.size(), lost, kGiveUpAfter, restarts);
    std::printf("  %-38s %8s %8s %8s\n", "ms", "p50", "p99", "max");
    printRow("key sent -> hero repainted (raw)", raw);
    printRow("raw less the 22 ms action timer", beyond);
    printRow("  key sent -> read by the game", read);
    printRow("  read + 22 ms -> hero painted", afterTheTick);
    std::printf("\nraw less 22 ms, by where the key found the game:\n");
    std::printf("  %-38s %8zu presses, p50 %.3f, p99 %.3f ms\n", "inside a pass (a frame wait)",
                beyondInPass.size(), bench::summarise(beyondInPass).median,
                bench::summarise(beyondInPass).p99);
    std::printf("  %-38s %8zu presses, p50 %.3f, p99 %.3f ms\n", "idle at the top level",
                beyondIdle.size(), bench::summarise(beyondIdle).median,
                bench::summarise(beyondIdle).p99);
    const bench::Summary os = bench::summarise(witness.lateMs());
    std::printf(
        "\nplain sleeper alongside (os sleep to 100 ms marks): late p50 %.3f, p99 %.3f, "
        "max %.3f ms\n",
        os.median, os.p99, os.max);
    std::printf("one 60 Hz refresh: 16.667 ms\n");
    std::fflush(stdout);
    std::_Exit(EXIT_SUCCESS);
}

}  // namespace

int main(int argc, char** argv)
{
    int presses = 300;
    if (argc > 1) {
        presses = std::atoi(argv[1]);
        if (presses <= 0) {
            std::fprintf(stderr, "usage: %s [presses, default 300]\n", argv[0]);
            return 2;
        }
    }
    bench::useOffscreenPlatform();
    toolkit::WindowSystem windowSystem(argc, argv);
    toolkit::MonotonicClock clock;
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
    }
    toolkit::ImageBox& hero = fight.hero;

    bench::KeyFeed feed(fight.screen.window().windowHandle());
    Presser presser(feed);
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> phase(0.0, 0.1);
    std::uniform_real_distribution<double> rest(0.05, 0.15);

    bench::SleepWitness witness;
    Press press;
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(presses));
    int lost = 0;
    int restarts = 0;
    std::size_t nextAction = 0;
    double nextPressAfter = 0;

    feed.setOnDeliver([&](const bench::KeyFeed::Key& key, double readAt) {
        if (press.sent && key.press && press.readAt == 0 && key.qtKey == press.action->qtKey) {
            press.sentAt = key.sentAt;
            press.readAt = readAt;
            press.depthAtRead = program.pump().depth();
        }
    });
    const PaintWatch heroPaints(hero.native().widget, [&] {
        if (press.readAt != 0
            && hero.picture() == (fight.heroFrames.*(press.action->frames)).front()) {
            samples.push_back(
                {press.sentAt, press.readAt, bench::monotonicSeconds(), press.depthAtRead});
            press = {};
            nextPressAfter = bench::monotonicSeconds() + rest(random);
        }
    });

    const auto heroIsIdle = [&] {
        const bool restingFrame =
            hero.picture() == fight.heroFrames.idle || hero.picture() == fight.heroFrames.standing;
        for (const fight::BusyFlag* busy :
             {&fight.heroStepBusy, &fight.heroJumpBusy, &fight.heroDuckBusy, &fight.heroPunchBusy,
              &fight.heroKickBusy, &fight.heroBlockBusy, &fight.hitOnHeroBusy}) {
            if (busy->isSet()) {
                return false;
            }
        }
        for (const toolkit::Timer* timer :
             {&fight.heroStepTimer, &fight.heroJumpTimer, &fight.heroDuckTimer,
              &fight.heroPunchTimer, &fight.heroKickTimer, &fight.heroBlockTimer}) {
            if (timer->isEnabled()) {
                return false;
            }
        }
        return restingFrame;
    };

    // Decides, from the game's thread, when the next key goes.
    QTimer conductor;
    QObject::connect(&conductor, &QTimer::timeout, [&] {
        const double now = bench::monotonicSeconds();
        if (static_cast<int>(samples.size()) >= presses) {
            report(samples, lost, restarts, witness);
        }
        if (press.sent) {
            if (now - press.sentAt > kGiveUpAfter && press.sentAt != 0) {
                ++lost;
                press = {};
            }
            return;
        }
        // A match that has ended, or one whose hero has been pushed out of the arena, where
        // nobody can see him, is begun again as a player would.
        if (!fight.matchRunningFlag.isEnabled()
            || hero.native().widget->visibleRegion().isEmpty()) {
            fight.restartMatch();  // Restart
            fight.startMatch();    // START
            ++restarts;
            nextPressAfter = now + 0.3;
            return;
        }
        if (now < nextPressAfter || !heroIsIdle()) {
            return;
        }
        press = {};
        press.action = &kActions.at(nextAction++ % kActions.size());
        press.sent = true;
        press.sentAt = now + phase(random);  // until the key is read, when it was meant to go
        presser.pressAt(press.sentAt, press.action->qtKey);
    });

    fight.startMatch();  // START
    conductor.start(20);
    std::printf("key to repaint: %d presses on the fight screen during a match, platform %s\n",
                presses, qPrintable(QApplication::platformName()));
    std::fflush(stdout);
    program.run();
}
