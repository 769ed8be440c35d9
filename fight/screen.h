#pragma once

#include "fight/distances.h"
#include "fight/events.h"
#include "fight/frames.h"
#include "fight/pips.h"
#include "toolkit/screen.h"
#include "toolkit/timer.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace fight {

namespace testing {
class FightView;
}

// A tick handler's gate against playing two passes at once: 0 free, -1 busy, and any other value
// counts as busy too. Tested and taken with no pump in between, so no lock is needed.
class BusyFlag {
public:
    [[nodiscard]] bool isSet() const { return value_ != 0; }
    void take() { value_ = -1; }
    void release() { value_ = 0; }
    [[nodiscard]] std::int16_t value() const { return value_; }

private:
    friend class testing::FightView;  // which gives it values the game never does
    std::int16_t value_ = 0;
};

// The fight screen: the arena where the hero Tamo (on the right, facing left, played from the
// keyboard) fights the opponent Korvax (on the left, facing right, played by the computer),
// their pips, the banners, and the bank of timers whose ticks play every action.
//
// Arming a timer starts an action; each tick of it plays one pass of the action, frames 0.1 s
// apart, unless a pass is already under way (its busy flag). Between frames a pass keeps the
// event loop running, so other passes, keys and clicks nest inside it.
//
// Where each behaviour lives: START, Restart and Continue here; the keys in keys.cpp; the
// hero's actions in hero.cpp; the opponent's in opponent.cpp; hits and the result in
// scoring.cpp; every distance in distances.h; the frames of every pass in frames.h.
//
// Its public face is what the rest of the game needs: the app creates it and hands what it does
// to the listeners, and practice reads its counters, its timers and whether a match runs. The
// tests and benchmarks see the rest through fight::testing::FightView.
class FightScreen final : public toolkit::Screen {
public:
    explicit FightScreen(toolkit::Program& program);

    // Who hears what the fight does; nobody until this is called.
    void setEventListener(EventListener listener) { listener_ = std::move(listener); }

    // Whether a match runs: from START to Restart or the hit that ends the match.
    [[nodiscard]] bool matchRunning() const { return matchRunningFlag.isEnabled(); }
    [[nodiscard]] std::int16_t hitsOnOpponent() const { return hitsOnOpponent_; }
    [[nodiscard]] std::int16_t hitsOnHero() const { return hitsOnHero_; }

    // One timer of the bank by name, with its handler's busy flag (none for the match-running
    // flag), to look at: whoever watches the fight reads the bank and never arms a timer or takes
    // a flag.
    struct BankedTimer {
        const char* name;
        const toolkit::Timer& timer;
        const BusyFlag* busy;
    };
    [[nodiscard]] std::array<BankedTimer, 12> timerBank() const
    {
        return bankOf<BankedTimer>(*this);
    }

    // Everything a player can see of the fight, and what it keeps behind it, as one line of
    // text: the fighters (place, size and picture), counters, armed timers, busy flags,
    // buttons, banners, fireball and pips. A replay compares its digest with the recorded one.
    [[nodiscard]] std::string observableState();

private:
    friend class testing::FightView;

    // ---- Controls, each container's in drawing order: earlier over later.
    toolkit::CommandButton restartButton;  // below the arena, in START's place
    toolkit::CommandButton startButton;
    toolkit::PictureBox arena;
    toolkit::CommandButton continueButton;  // in the arena, after the hero has won
    toolkit::PictureBox heroPipPanel;       // top right
    toolkit::PictureBox opponentPipPanel;   // top left
    toolkit::ImageBox fireball;
    toolkit::Label opponentPerfect;     // "Perfect!!!" beside the opponent's pips
    toolkit::Label heroPerfect;         // "Perfect!!!" beside the hero's pips
    toolkit::Label opponentWinsBanner;  // "Korvax WINS!"
    toolkit::Label heroWinsBanner;      // "Tamo WINS!"
    toolkit::ImageBox hero;
    toolkit::ImageBox opponent;
    PipRow opponentPips;
    PipRow heroPips;

    const HeroFrames heroFrames;
    const OpponentFrames opponentFrames;

    // ---- The timer bank, all disarmed at creation, in the order their ticks go first when
    // they fall due together. Who arms each one is said beside it; each pass disarms its own
    // timer at its end, but for the opponent's walk.

    // The opponent's walk, every 19 ms: it walks up to the hero or backs off, and arms its
    // punch when close. Armed by START, the left arrow, a right-arrow step, the end of a block,
    // a kick or either of the opponent's attacks, and all through their last frame wait and
    // that of the hero's hurt frames. Disarmed by Restart and the end of every hit pass.
    toolkit::Timer opponentWalkTimer;
    // A hit on the hero: armed by the opponent's punch or kick when it reaches him.
    toolkit::Timer hitOnHeroTimer;
    // The opponent's punch: armed by the down arrow, B, V, and its walk when close.
    toolkit::Timer opponentPunchTimer;
    // The opponent's kick: armed by the space bar, the up arrow, and a hero's kick that lands.
    toolkit::Timer opponentKickTimer;
    // A hit on the opponent: armed by the hero's punch or kick when it reaches.
    toolkit::Timer hitOnOpponentTimer;
    // The hero's actions, each armed by its key: V, B, space, down, up, left or right.
    toolkit::Timer heroKickTimer;
    toolkit::Timer heroBlockTimer;
    toolkit::Timer heroPunchTimer;
    toolkit::Timer heroDuckTimer;
    toolkit::Timer heroJumpTimer;
    // The match-running flag, kept as the rules keep it: in the armed state of a timer whose
    // ticks do nothing. START arms it; Restart and the hit that ends the match disarm it.
    toolkit::Timer matchRunningFlag;
    // The hero's step animation; the arrow key itself moves him.
    toolkit::Timer heroStepTimer;

    // ---- Busy flags, one per tick handler: set while its pass is under way.
    BusyFlag opponentWalkBusy, hitOnHeroBusy, opponentPunchBusy, opponentKickBusy;
    BusyFlag hitOnOpponentBusy, heroKickBusy, heroBlockBusy, heroPunchBusy, heroDuckBusy;
    BusyFlag heroJumpBusy, heroStepBusy;

    // The bank in its order, each timer named and with its busy flag, as `Banked` holds them: read
    // only for the game, and to arm, disarm and mark busy for the tests' view.
    template <typename Banked, typename Screen>
    [[nodiscard]] static std::array<Banked, 12> bankOf(Screen& screen)
    {
        return {{{"opponent walk", screen.opponentWalkTimer, &screen.opponentWalkBusy},
                 {"hit on hero", screen.hitOnHeroTimer, &screen.hitOnHeroBusy},
                 {"opponent punch", screen.opponentPunchTimer, &screen.opponentPunchBusy},
                 {"opponent kick", screen.opponentKickTimer, &screen.opponentKickBusy},
                 {"hit on opponent", screen.hitOnOpponentTimer, &screen.hitOnOpponentBusy},
                 {"hero kick", screen.heroKickTimer, &screen.heroKickBusy},
                 {"hero block", screen.heroBlockTimer, &screen.heroBlockBusy},
                 {"hero punch", screen.heroPunchTimer, &screen.heroPunchBusy},
                 {"hero duck", screen.heroDuckTimer, &screen.heroDuckBusy},
                 {"hero jump", screen.heroJumpTimer, &screen.heroJumpBusy},
                 {"match", screen.matchRunningFlag, nullptr},
                 {"hero step", screen.heroStepTimer, &screen.heroStepBusy}}};
    }

    // ---- Counters, 16-bit as the game keeps them.
    std::int16_t hitsOnOpponent_ = 0;
    std::int16_t hitsOnHero_ = 0;
    std::int16_t heroStep = 0;  // how far an arrow key steps the hero; the opponent steps farther

    // ---- What the player does.
    void startMatch();
    void restartMatch();
    void leaveForTheClosingScreen();
    void handleKey(std::int16_t keyCode, std::int16_t shiftState);
    // Whether the fight uses up a key, so that it never reaches a focused button.
    [[nodiscard]] static bool isFightKey(std::int16_t keyCode);

    // ---- The passes the timers' ticks play.
    void playHeroStep();
    void playHeroJump();
    void playHeroDuck();
    void playHeroPunch();
    void playHeroKick();
    void playHeroBlock();
    void playOpponentWalk();
    void playOpponentPunch();
    void playOpponentKick();
    void playHitOnOpponent();
    void playHitOnHero();

    enum class LastWait { Plain, WalkKeeping };

    void nameForAssistiveTechnology();
    void load();
    // The fighter takes the frame's picture and size, its top-left corner fixed.
    static void showFrame(toolkit::ImageBox& fighter, const toolkit::Picture& frame);
    // Shows each frame on the fighter for one frame wait; the last wait keeps the opponent
    // walking when asked.
    void play(toolkit::ImageBox& fighter, const FrameSequence& frames,
              LastWait last = LastWait::Plain);
    // The opponent's four walking steps: each moves it, shows its next walk frame and waits.
    void walkOpponent(Twips firstStep, Twips laterSteps);
    void moveBy(toolkit::ImageBox& fighter, Twips distance);
    void frameWait();
    void walkKeepingFrameWait();
    void strikeWithFireball();

    // ---- Where the fighters stand, each as the rule reads: both Lefts compared, strictly.
    // The hero's punch and kick reach the opponent.
    [[nodiscard]] bool opponentWithinHeroReach() const;
    // The opponent's punch and kick reach the hero; beyond it, they do not, and a hit on him
    // plays his hurt frames. At exactly its reach he is neither.
    [[nodiscard]] bool heroWithinOpponentReach() const;
    [[nodiscard]] bool heroBeyondOpponentReach() const;
    // The opponent's kick plays its frames at him.
    [[nodiscard]] bool heroWithinOpponentKickShown() const;

    // Adds to a hit counter, stopping at the largest value it can hold instead of wrapping.
    [[nodiscard]] static std::int16_t addHits(std::int16_t counter, int hits);
    struct Winner {
        toolkit::Label& banner;
        toolkit::Label& perfect;
        const PipRow& pips;
        Event wins;
    };
    void decideAfterHit(std::int16_t hits, PipRow& loserPips, const Winner& winner);
    void report(Event event) const;

    EventListener listener_;
};

}  // namespace fight
