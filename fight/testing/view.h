#pragma once

// What the tests and benchmarks see of the fight screen beyond what the game needs of it: every
// control, timer, busy flag and counter by the name the screen gives it, and what START, Restart
// and Continue do, so that a test arranges and looks at the fight as it pleases.

#include "fight/screen.h"

#include <array>
#include <cstdint>

namespace fight::testing {

class FightView {
public:
    explicit FightView(FightScreen& fight)
        : screen(fight),
          restartButton(fight.restartButton),
          startButton(fight.startButton),
          arena(fight.arena),
          continueButton(fight.continueButton),
          heroPipPanel(fight.heroPipPanel),
          opponentPipPanel(fight.opponentPipPanel),
          fireball(fight.fireball),
          opponentPerfect(fight.opponentPerfect),
          heroPerfect(fight.heroPerfect),
          opponentWinsBanner(fight.opponentWinsBanner),
          heroWinsBanner(fight.heroWinsBanner),
          hero(fight.hero),
          opponent(fight.opponent),
          opponentPips(fight.opponentPips),
          heroPips(fight.heroPips),
          heroFrames(fight.heroFrames),
          opponentFrames(fight.opponentFrames),
          opponentWalkTimer(fight.opponentWalkTimer),
          hitOnHeroTimer(fight.hitOnHeroTimer),
          opponentPunchTimer(fight.opponentPunchTimer),
          opponentKickTimer(fight.opponentKickTimer),
          hitOnOpponentTimer(fight.hitOnOpponentTimer),
          heroKickTimer(fight.heroKickTimer),
          heroBlockTimer(fight.heroBlockTimer),
          heroPunchTimer(fight.heroPunchTimer),
          heroDuckTimer(fight.heroDuckTimer),
          heroJumpTimer(fight.heroJumpTimer),
          matchRunningFlag(fight.matchRunningFlag),
          heroStepTimer(fight.heroStepTimer),
          opponentWalkBusy(fight.opponentWalkBusy),
          hitOnHeroBusy(fight.hitOnHeroBusy),
          opponentPunchBusy(fight.opponentPunchBusy),
          opponentKickBusy(fight.opponentKickBusy),
          hitOnOpponentBusy(fight.hitOnOpponentBusy),
          heroKickBusy(fight.heroKickBusy),
          heroBlockBusy(fight.heroBlockBusy),
          heroPunchBusy(fight.heroPunchBusy),
          heroDuckBusy(fight.heroDuckBusy),
          heroJumpBusy(fight.heroJumpBusy),
          heroStepBusy(fight.heroStepBusy),
          hitsOnOpponent(fight.hitsOnOpponent_),
          hitsOnHero(fight.hitsOnHero_),
          heroStep(fight.heroStep)
    {
    }

    // The view stands for the screen wherever a screen is asked for.
    operator FightScreen&() const { return screen; }

    // What the view does, it does to the screen: a const view still acts.
    void startMatch() const { screen.startMatch(); }
    void restartMatch() const { screen.restartMatch(); }
    void leaveForTheClosingScreen() const { screen.leaveForTheClosingScreen(); }
    [[nodiscard]] bool matchRunning() const { return screen.matchRunning(); }
    // The timer bank in the screen's order, to arm, disarm and mark busy.
    struct BankedTimer {
        const char* name;
        toolkit::Timer& timer;
        BusyFlag* busy;
    };
    [[nodiscard]] std::array<BankedTimer, 12> timerBank() const
    {
        return FightScreen::bankOf<BankedTimer>(screen);
    }

    // A value the game itself never gives a busy flag, which counts as busy all the same.
    static void setBusyValue(BusyFlag& flag, std::int16_t value) { flag.value_ = value; }

    FightScreen& screen;

    toolkit::CommandButton& restartButton;
    toolkit::CommandButton& startButton;
    toolkit::PictureBox& arena;
    toolkit::CommandButton& continueButton;
    toolkit::PictureBox& heroPipPanel;
    toolkit::PictureBox& opponentPipPanel;
    toolkit::ImageBox& fireball;
    toolkit::Label& opponentPerfect;
    toolkit::Label& heroPerfect;
    toolkit::Label& opponentWinsBanner;
    toolkit::Label& heroWinsBanner;
    toolkit::ImageBox& hero;
    toolkit::ImageBox& opponent;
    PipRow& opponentPips;
    PipRow& heroPips;
    const HeroFrames& heroFrames;
    const OpponentFrames& opponentFrames;

    toolkit::Timer& opponentWalkTimer;
    toolkit::Timer& hitOnHeroTimer;
    toolkit::Timer& opponentPunchTimer;
    toolkit::Timer& opponentKickTimer;
    toolkit::Timer& hitOnOpponentTimer;
    toolkit::Timer& heroKickTimer;
    toolkit::Timer& heroBlockTimer;
    toolkit::Timer& heroPunchTimer;
    toolkit::Timer& heroDuckTimer;
    toolkit::Timer& heroJumpTimer;
    toolkit::Timer& matchRunningFlag;
    toolkit::Timer& heroStepTimer;

    BusyFlag& opponentWalkBusy;
    BusyFlag& hitOnHeroBusy;
    BusyFlag& opponentPunchBusy;
    BusyFlag& opponentKickBusy;
    BusyFlag& hitOnOpponentBusy;
    BusyFlag& heroKickBusy;
    BusyFlag& heroBlockBusy;
    BusyFlag& heroPunchBusy;
    BusyFlag& heroDuckBusy;
    BusyFlag& heroJumpBusy;
    BusyFlag& heroStepBusy;

    std::int16_t& hitsOnOpponent;
    std::int16_t& hitsOnHero;
    std::int16_t& heroStep;
};

}  // namespace fight::testing
