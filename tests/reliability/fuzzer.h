#pragma once

// A random player for the whole game in virtual time. It starts at the title screen, finds its
// way to the fight through the story screens (clicking their other buttons and pressing
// harmless keys on the way), then fights with random keys, held keys, clicks on the buttons in
// view, pauses, now and then the known trick that wins a match, and, at a moment its seed
// picks, ends the game by a closed window, Quit, Exit or Delete. Half of its input arrives at
// the top level, between passes; the other half is scheduled with `pump().at`, so that it
// lands inside whatever passes are playing then.
//
// After every event it checks what must always hold, and stops at the first thing that does
// not. A seed replays the same run exactly.

#include "fight/testing/view.h"
#include "toolkit/clock.h"
#include "toolkit/pump.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace toolkit {
class CommandButton;
class Program;
class Screen;
class VirtualClock;
}  // namespace toolkit

namespace reliability {

struct FuzzSettings {
    std::uint64_t seed = 1;
    // Whether the player ends the game, at an event the seed picks among the first
    // `endingWithin`: most games outlast a few thousand events.
    bool endings = true;
    long endingWithin = 20000;
    // Inputs 1 to 5 ms apart, keys held down repeating as fast, Restart and START hammered:
    // play no person manages, under which passes nest deepest.
    bool machineSpeed = false;
    // Whether the player now and then plays the trick that wins a match: Restart and START
    // inside the hurt frames of a landed punch, so that exactly ten hits count.
    bool winAttempts = true;
    // How deep the game may nest passes; a run can ask for less, to play at the limit.
    int nestingLimit = toolkit::EventPump::kNestingLimit;
    // Virtual time the title screen stands untouched before the player starts.
    toolkit::Nanoseconds idleAtStart{0};
    // Whether to keep every observation, for comparing two runs.
    bool keepObservations = false;
    // Whether every input comes inside a pump, in a millisecond before its ticks, as the game's
    // own input always does: none between two runs of the clock, after the ticks of the
    // millisecond it stands at. A recording of such a run plays back exactly.
    bool inputInsidePumps = false;
    // Whether ending the game ends the process, as the game's own end does, with status 0.
    bool realEnd = false;
};

// What the player saw when an event had just been delivered: the time since it started
// playing, how deep the pumps were, the event and the state of the game.
struct Observation {
    toolkit::Nanoseconds at;
    std::string seen;
    bool operator==(const Observation&) const = default;
};

struct FuzzOutcome {
    long events = 0;  // every input and pause, each press of a held key on its own
    int deepest = 0;  // the deepest nesting of pumps seen
    bool reachedFight = false;
    bool reachedClosing = false;
    bool ended = false;  // the program ended: a closed window, Quit, Exit
    long matchesStarted = 0;
    int winAttempts = 0;
    int wins = 0;  // matches the hero won in play
    std::int16_t mostHitsOnOpponent = 0;
    std::int16_t mostHitsOnHero = 0;
    std::string failure;      // what broke, or empty
    std::uint64_t trace = 0;  // a digest of the run: the same seed gives the same digest
    std::vector<Observation> observations;  // when asked to keep them
};

class FuzzPlayer {
public:
    explicit FuzzPlayer(const FuzzSettings& settings);
    ~FuzzPlayer();
    FuzzPlayer(const FuzzPlayer&) = delete;
    FuzzPlayer& operator=(const FuzzPlayer&) = delete;

    // Delivers the next event, or burst of events, and lets virtual time run after it.
    // Returns false once the run is over: the program ended, or something broke.
    bool step();
    // Steps until the run is over or `events` events have been delivered.
    void play(long events);

    [[nodiscard]] bool over() const;
    [[nodiscard]] const FuzzOutcome& outcome() const { return outcome_; }
    // Virtual time since the player started, the idle start left out.
    [[nodiscard]] toolkit::Nanoseconds playingTime() const;
    // The last events delivered, one a line, oldest first.
    [[nodiscard]] std::string recentEvents() const;

    // What does not hold now, or empty: exactly one screen in view until the program ends
    // and none after; never START and Restart both in view; every busy flag 0 or -1; the hit
    // counters within 0..32767; nesting no deeper than the limit.
    [[nodiscard]] std::string brokenInvariant() const;

    [[nodiscard]] toolkit::Program& program() { return *program_; }
    // The fight screen once it exists.
    [[nodiscard]] std::optional<fight::testing::FightView> fight() const;

private:
    enum class Delivery { Now, Scheduled };

    void stepOnStoryScreen(const std::string& name);
    void stepOnFight(const fight::testing::FightView& f);
    void stepOnClosing();
    void endTheGame(const std::string& screen);

    void keyEvent(std::int16_t keyCode, std::int16_t shiftState = 0);
    void heldKey(std::int16_t keyCode, int repeats, toolkit::Nanoseconds interval);
    void clickEvent(const std::string& screen, const std::string& button);
    void menuEvent(const std::string& screen, const std::string& menu, const std::string& item);
    void closeEvent();
    void attemptHeroWin(const fight::testing::FightView& f);
    void clickAtTopLevel(const toolkit::CommandButton& button);
    // From inside whatever pump runs, every millisecond, until `condition` holds (then runs
    // `then`) or `patience` has passed.
    void pollUntil(std::function<bool()> condition, toolkit::Nanoseconds patience,
                   std::function<void()> then);
    void pause(toolkit::Nanoseconds length);

    // Runs `input` now or, scheduled, at a random moment of the gap that follows it, so that
    // it lands inside whatever passes play then; then lets the gap pass.
    void deliver(const std::string& what, const std::function<void()>& input);
    void ran(const std::string& what);
    void check();
    void runFor(toolkit::Nanoseconds length);

    [[nodiscard]] toolkit::Screen* visibleScreen() const;
    [[nodiscard]] std::string visibleScreenName() const;
    [[nodiscard]] toolkit::Nanoseconds gap();
    [[nodiscard]] Delivery delivery();
    [[nodiscard]] bool chance(double probability);
    [[nodiscard]] int uniform(int low, int high);
    template <typename Choices>
    [[nodiscard]] auto pick(const Choices& choices) -> decltype(choices.front());

    FuzzSettings settings_;
    std::mt19937 random_;
    std::unique_ptr<toolkit::VirtualClock> clock_;
    std::unique_ptr<toolkit::Program> program_;
    FuzzOutcome outcome_;
    long endAtEvent_;
    std::deque<std::string> recent_;
    std::string activeScreen_;
    bool matchWasRunning_ = false;
};

// What many games of the player add up to.
struct FuzzTotals {
    long games = 0;
    long events = 0;
    long matches = 0;
    int deepest = 0;
    int fights = 0;    // games that reached the fight
    int closings = 0;  // games that reached the closing screen
    int ends = 0;      // games the player ended
    int winAttempts = 0;
    int wins = 0;
    std::int16_t mostHitsOnOpponent = 0;
    std::int16_t mostHitsOnHero = 0;
    std::vector<double> gameMinutes;  // how long each game lasted, in virtual time

    void add(const FuzzPlayer& player);
    [[nodiscard]] double playedMinutes() const;
};

// Key codes by name, for messages.
[[nodiscard]] std::string keyName(std::int16_t keyCode, std::int16_t shiftState = 0);

}  // namespace reliability
