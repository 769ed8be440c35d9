// Rewind: a game rewound to a moment is the game it was at that moment, down to the handlers
// waiting in their frames, and the same later input plays it on to the same game, every
// millisecond, as if it had never gone back.

#include "fuzzer.h"
#include "observe.h"

#include "app/flow.h"
#include "app/live_record.h"
#include "app/recorder.h"
#include "app/rewind.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using replay::Milliseconds;
using toolkit::Nanoseconds;

// How long after the last moment gone back to the games are compared every millisecond.
constexpr Milliseconds kComparedFor = 4s;
// How far the rewind keys go back: a second, and with Shift a frame.
constexpr Milliseconds kSecondBack = 1s;
constexpr Milliseconds kFrameBack = 100ms;

std::vector<replay::Event> recordFuzzedGame(std::uint64_t seed, bool machineSpeed, long events)
{
    reliability::FuzzPlayer player({.seed = seed, .endings = false, .machineSpeed = machineSpeed});
    app::Recorder recorder;
    recorder.listenTo(player.program());
    player.play(events);
    return recorder.record().events();
}

std::vector<replay::Event> eventsAfter(std::span<const replay::Event> events, Milliseconds at)
{
    std::vector<replay::Event> after;
    std::copy_if(events.begin(), events.end(), std::back_inserter(after),
                 [at](const replay::Event& event) { return event.time > at; });
    return after;
}

// What the game looks like at a moment, its pumps' depth included, and from the next moment on,
// every millisecond.
struct Seen {
    std::uint64_t atTheMoment = 0;
    std::uint64_t everyMillisecondAfter = 0;
    bool operator==(const Seen&) const = default;
};

// One game of the recorded events, on a virtual clock, from its start or from a rewind.
class Game {
public:
    Game() : program_(clock_, [] {}) { app::defineScreens(program_); }

    void playFromTheStart(std::span<const replay::Event> events)
    {
        app::start(program_);
        app::scheduleRecordedInput(program_, clock_, events);
    }

    // Caught up to `to`, where it stands paused: it looks and runs on from there.
    // The later events go first, so that they keep their place before the looks at every
    // millisecond, as in a game that never went back.
    void playRewoundTo(std::span<const replay::Event> events, Milliseconds to)
    {
        app::scheduleRecordedInput(program_, clock_, eventsAfter(events, to));
        for (const replay::Event& event : events) {
            record_.append(event);
        }
        app::catchUp(program_, clock_, record_, to, [this] {
            EXPECT_TRUE(clock_.isPaused());
            EXPECT_FALSE(program_.pump().isCatchingUp());
            lookFromHere();
            clock_.resume();
        });
    }

    // The start is looked at as it is, before the pump plays its first millisecond.
    void lookAt(Milliseconds moment)
    {
        if (moment == Milliseconds(0)) {
            lookFromHere();
        } else {
            program_.pump().at(moment, [this] { lookFromHere(); });
        }
    }

    // Leaves the game at `moment`, from inside whatever passes play then, for a rewind by
    // `back`; returns where the rewind goes.
    void leaveAt(Milliseconds moment, Milliseconds back)
    {
        program_.pump().at(moment, [this, back] {
            depthLeftAt_ = program_.pump().depth();
            rewoundTo_ = app::rewindTarget(program_.pump().now(), back);
            program_.leave();
        });
    }

    void runUntil(Milliseconds end) { program_.pump().runUntil(end); }

    [[nodiscard]] Seen seen() const
    {
        return {atTheMoment_, observer_ ? observer_->digest() : reliability::kEmptyDigest};
    }
    [[nodiscard]] bool hasLeft() { return program_.pump().hasLeft(); }
    [[nodiscard]] std::optional<Milliseconds> rewoundTo() const { return rewoundTo_; }
    [[nodiscard]] int depthLeftAt() const { return depthLeftAt_; }

private:
    void lookFromHere()
    {
        atTheMoment_ = reliability::mix(
            reliability::kEmptyDigest,
            std::to_string(program_.pump().depth()) + " " + reliability::observableState(program_));
        observer_ = std::make_unique<reliability::EveryMillisecond>(program_);
    }

    app::LiveRecord record_;  // before the program, whose rewind reads it to the end
    toolkit::VirtualClock clock_;
    toolkit::Program program_;
    std::uint64_t atTheMoment_ = 0;
    std::unique_ptr<reliability::EveryMillisecond> observer_;
    std::optional<Milliseconds> rewoundTo_;
    int depthLeftAt_ = 0;
};

// A rewind: at `moment` of the game, back by `back`.
struct Rewind {
    Milliseconds moment;
    Milliseconds back;
};

struct Outcome {
    Seen seen;
    Milliseconds lastRewoundTo{};
    int deepestLeft = 0;
};

// Plays the recorded events, rewinding as asked, each rewind in the game the one before built.
Outcome playRewinding(std::span<const replay::Event> events, const std::vector<Rewind>& rewinds)
{
    Outcome outcome;
    std::optional<Milliseconds> rewoundTo;
    for (const Rewind& rewind : rewinds) {
        Game game;
        if (rewoundTo) {
            game.playRewoundTo(events, *rewoundTo);
        } else {
            game.playFromTheStart(events);
        }
        game.leaveAt(rewind.moment, rewind.back);
        game.runUntil(rewind.moment + kComparedFor);
        EXPECT_TRUE(game.hasLeft()) << "no rewind at " << rewind.moment.count() << " ms";
        rewoundTo = game.rewoundTo();
        outcome.deepestLeft = std::max(outcome.deepestLeft, game.depthLeftAt());
    }
    Game game;
    game.playRewoundTo(events, rewoundTo.value());
    game.runUntil(*rewoundTo + kComparedFor);
    outcome.seen = game.seen();
    outcome.lastRewoundTo = *rewoundTo;
    return outcome;
}

Seen playWithoutRewinding(std::span<const replay::Event> events, Milliseconds lookAt)
{
    Game game;
    game.playFromTheStart(events);
    game.lookAt(lookAt);
    game.runUntil(lookAt + kComparedFor);
    return game.seen();
}

struct Case {
    const char* name;
    std::uint64_t seed;
    bool machineSpeed;
    int rewinds;  // one after another, each in the game the last one built
};

// At random moments of fuzzed games, by a second, by a frame, by more than the game has run,
// once and again and again.
TEST(Rewind, replayingTheSameLaterInputAfterARewindPlaysTheGameThatNeverWentBack)
{
    const std::vector<Case> cases{
        {"random play", 11, false, 1},
        {"random play, rewound three times", 12, false, 3},
        {"machine-speed play", 13, true, 1},
        {"machine-speed play, rewound twice", 14, true, 2},
    };
    constexpr long kEvents = 400;
    int deepestLeft = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<replay::Event> events = recordFuzzedGame(c.seed, c.machineSpeed, kEvents);
        ASSERT_FALSE(events.empty());
        const Milliseconds length = events.back().time;
        std::mt19937 random(static_cast<std::mt19937::result_type>(c.seed));
        std::vector<Rewind> rewinds;
        for (int each = 0; each < c.rewinds; ++each) {
            const std::vector<Milliseconds> backs{kSecondBack, kFrameBack, Milliseconds(1), length};
            const Milliseconds back = backs[random() % backs.size()];
            // Half of them go back to the very millisecond of an event, which must be played
            // again, the other half anywhere.
            const Milliseconds eventAt = events[random() % events.size()].time;
            const Milliseconds anywhere(
                std::uniform_int_distribution<long>(1, length.count())(random));
            rewinds.push_back({each % 2 == 0 ? eventAt + back : anywhere, back});
        }
        // Each later rewind comes after the moment the one before went back to.
        std::sort(rewinds.begin(), rewinds.end(),
                  [](const Rewind& a, const Rewind& b) { return a.moment < b.moment; });
        const Outcome rewound = playRewinding(events, rewinds);
        EXPECT_EQ(rewound.seen, playWithoutRewinding(events, rewound.lastRewoundTo))
            << "rewound last to " << rewound.lastRewoundTo.count() << " ms";
        deepestLeft = std::max(deepestLeft, rewound.deepestLeft);
    }
    // The rewinds left games with passes waiting in their frames, not only between them.
    EXPECT_GT(deepestLeft, 2);
}

}  // namespace
