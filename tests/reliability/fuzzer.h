#pragma once

// A random player for the whole game in virtual time. It starts at the title screen, finds its
// way to the fight through the story screens (clicking their other buttons and pressing
// harmless keys on the way), then fights with random keys, auto-repeat bursts, clicks on the
// buttons in view, pauses, and now and then a closed window or Quit on the closing screen.
// Half of its input arrives at the top level, between passes; the other half is scheduled
// with `pump().at`, so that it lands inside whatever passes are playing then.
//
// After every event it checks what must always hold, and stops at the first thing that does
// not. A seed replays the same run exactly.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace toolkit {
class Program;
class Screen;
class VirtualClock;
}  // namespace toolkit

namespace fight {
class fight1;
}

namespace reliability {

struct FuzzSettings {
    std::uint32_t seed = 1;
    // Whether the player may end the game: close a window, Quit, Exit, Delete.
    bool endings = true;
    // Whether the player now and then ends the match the way a hero win does, so that
    // Continue and the closing screen come into play: random play seldom wins by itself.
    bool stagedWins = true;
    // Passes may nest, but no deeper than this.
    int deepestAllowed = 40;
};

struct FuzzOutcome {
    long events = 0;  // every input and pause, each press of a burst on its own
    int deepest = 0;  // the deepest nesting of pumps seen
    bool reachedFight = false;
    bool reachedClosing = false;
    bool ended = false;  // the program ended: a closed window, Quit, Exit
    long matchesStarted = 0;
    std::int16_t mostOpponentHits = 0;
    std::int16_t mostHeroHits = 0;
    std::string failure;      // what broke, or empty
    std::uint64_t trace = 0;  // a digest of the run: the same seed gives the same digest
};

class FuzzPlayer {
public:
    explicit FuzzPlayer(const FuzzSettings& settings);
    ~FuzzPlayer();
    FuzzPlayer(const FuzzPlayer&) = delete;
    FuzzPlayer& operator=(const FuzzPlayer&) = delete;

    // Delivers the next event, or burst of events, and lets virtual time run after it.
    // Returns false once the run is over: the program ended, something broke, or (without
    // endings) the closing screen is all that is left.
    bool step();
    // Steps until the run is over or `events` events have been delivered.
    void play(long events);

    [[nodiscard]] bool over() const;
    [[nodiscard]] const FuzzOutcome& outcome() const { return outcome_; }
    [[nodiscard]] double virtualSeconds() const;
    // The last events delivered, one a line, oldest first.
    [[nodiscard]] std::string recentEvents() const;

    // What does not hold now, or empty: exactly one screen in view until the program ends
    // and none after; never START and Restart both in view; every busy flag 0 or -1; the hit
    // counters within 0..32767; nesting no deeper than allowed.
    [[nodiscard]] std::string brokenInvariant() const;

    [[nodiscard]] toolkit::Program& program() { return *program_; }
    [[nodiscard]] fight::fight1* fight() const;

private:
    enum class Delivery { Now, Scheduled };

    void stepOnStoryScreen(const std::string& name);
    void stepOnFight(fight::fight1& f);
    void stepOnClosing();

    void keyEvent(std::int16_t keyCode, std::int16_t shiftState = 0);
    void burst(std::int16_t keyCode, int presses, double interval);
    void clickEvent(const std::string& screen, const std::string& button);
    void menuEvent(const std::string& screen, const std::string& menu, const std::string& item);
    void closeEvent();
    void stageHeroWin();
    void pause(double seconds);

    // Runs `input` now or, scheduled, at a random moment of the gap that follows it, so that
    // it lands inside whatever passes play then; then lets the gap pass.
    void deliver(const std::string& what, const std::function<void()>& input);
    void ran(const std::string& what);
    void check();
    void runFor(double seconds);

    [[nodiscard]] toolkit::Screen* visibleScreen() const;
    [[nodiscard]] std::string visibleScreenName() const;
    [[nodiscard]] double gap();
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
    std::deque<std::string> recent_;
    std::string activeScreen_;
    bool matchWasRunning_ = false;
};

// Key codes by name, for messages.
[[nodiscard]] std::string keyName(std::int16_t keyCode, std::int16_t shiftState = 0);

}  // namespace reliability
