#include "fight/screen.h"

#include "assets/pictures.h"
#include "fight/timers.h"
#include "toolkit/program.h"

namespace fight {

using namespace toolkit;
using namespace std::chrono_literals;
namespace asset = pictures::fight;

namespace {

constexpr Colour kArenaBlack = kBlack;
// Where the fighters stand when the screen is created, and where Restart puts them: the hero
// a little nearer than at first.
constexpr Twips kHeroStartLeft = 4920;
constexpr Twips kHeroTop = 1800;
constexpr Twips kHeroRestartLeft = 4800;
constexpr Twips kOpponentStartLeft = 120;
constexpr Twips kOpponentTop = 1920;
constexpr Twips kFireballLeft = 3480;
constexpr Twips kFireballTop = 1680;

LabelStyle banner(Colour colour)
{
    return {.colour = colour, .transparent = true, .pointSize = 24};
}
LabelStyle perfect(Colour colour) { return {.colour = colour, .transparent = true}; }

}  // namespace

FightScreen::FightScreen(Program& program)
    : Screen(program, {.caption = "Sky Lantern",
                       .clientWidth = 5895,
                       .clientHeight = 3750,
                       .minimiseBox = true,
                       .maximiseBox = false,
                       .background = kArenaBlack}),
      restartButton(*this, {2280, 3360, 1455, 375}, "Restart", [this] { restartMatch(); }),
      startButton(*this, {2280, 3360, 1455, 375}, "START", [this] { startMatch(); }),
      arena(*this, {0, 0, 5895, 3015}, {.background = kArenaBlack}),
      continueButton(arena, {2160, 2400, 1575, 495}, "Continue",
                     [this] { leaveForTheClosingScreen(); }),
      heroPipPanel(arena, {4440, 120, 1290, 300}, {.background = kArenaBlack}),
      opponentPipPanel(arena, {120, 120, 1290, 300}, {.background = kArenaBlack}),
      fireball(arena, kFireballLeft, kFireballTop, Picture::fromAsset(asset::kFireball)),
      opponentPerfect(arena, {120, 720, 1095, 255}, "Perfect!!!", perfect(kRed)),
      heroPerfect(arena, {4680, 720, 735, 255}, "Perfect!!!", perfect(kBlue)),
      opponentWinsBanner(arena, {1440, 720, 3015, 735}, "Korvax WINS!", banner(kRed)),
      heroWinsBanner(arena, {1560, 1200, 2775, 615}, "Tamo WINS!", banner(kRed)),
      hero(arena, kHeroStartLeft, kHeroTop, Picture::fromAsset(asset::kHeroStanding)),
      opponent(arena, kOpponentStartLeft, kOpponentTop, Picture::fromAsset(asset::kOpponentIdle)),
      opponentPips(opponentPipPanel, Picture::fromAsset(asset::kOpponentPip), FirstLost::RightEnd),
      heroPips(heroPipPanel, Picture::fromAsset(asset::kHeroPip), FirstLost::LeftEnd),
      heroFrames(fight::heroFrames()),
      opponentFrames(fight::opponentFrames()),
      opponentWalkTimer(program.pump(), 19ms, [this] { playOpponentWalk(); }),
      hitOnHeroTimer(program.pump(), 22ms, [this] { playHitOnHero(); }),
      opponentPunchTimer(program.pump(), 22ms, [this] { playOpponentPunch(); }),
      opponentKickTimer(program.pump(), 22ms, [this] { playOpponentKick(); }),
      hitOnOpponentTimer(program.pump(), 22ms, [this] { playHitOnOpponent(); }),
      heroKickTimer(program.pump(), 22ms, [this] { playHeroKick(); }),
      heroBlockTimer(program.pump(), 22ms, [this] { playHeroBlock(); }),
      heroPunchTimer(program.pump(), 22ms, [this] { playHeroPunch(); }),
      heroDuckTimer(program.pump(), 22ms, [this] { playHeroDuck(); }),
      heroJumpTimer(program.pump(), 22ms, [this] { playHeroJump(); }),
      matchRunningFlag(program.pump(), 22ms, [] {}),
      heroStepTimer(program.pump(), 22ms, [this] { playHeroStep(); })
{
    for (Control* hidden : std::initializer_list<Control*>{
             &restartButton, &continueButton, &fireball, &opponentPerfect, &heroPerfect,
             &opponentWinsBanner, &heroWinsBanner}) {
        hidden->hide();
    }
    nameForAssistiveTechnology();
    setFocusOrder(
        {&arena, &startButton, &opponentPipPanel, &heroPipPanel, &restartButton, &continueButton});
    // A key that brings up Continue after a win does only that.
    setKeyDownHandler([this](std::int16_t keyCode, std::int16_t shiftState) {
        const bool continueWasHidden = !continueButton.isVisible();
        handleKey(keyCode, shiftState);
        return isFightKey(keyCode) || (continueWasHidden && continueButton.isVisible());
    });
    load();
}

// What a screen reader tells of the arena: the fighters and the pips by name, so that it counts
// the pips a fighter has left, and each banner spoken as it comes up.
void FightScreen::nameForAssistiveTechnology()
{
    arena.setAccessibleName("Arena");
    opponentPipPanel.setAccessibleName("Korvax's pips");
    heroPipPanel.setAccessibleName("Tamo's pips");
    for (std::size_t pip = 0; pip < opponentPips.size(); ++pip) {
        opponentPips[pip].setAccessibleName("Korvax's pip");
        heroPips[pip].setAccessibleName("Tamo's pip");
    }
    hero.setAccessibleName("Tamo");
    opponent.setAccessibleName("Korvax");
    fireball.setAccessibleName("Fireball");
    for (Label* banner : {&opponentWinsBanner, &heroWinsBanner, &opponentPerfect, &heroPerfect}) {
        banner->announceWhenShown();
    }
}

// From here on the screen sees every key before the control with the focus.
void FightScreen::load()
{
    setKeyPreview(true);
    heroStep = kHeroStep;
}

// START resets nothing: counters, pips, places and frames stay as they are.
void FightScreen::startMatch()
{
    matchRunningFlag.setEnabled(true);
    opponentWalkTimer.setEnabled(true);
    startButton.hide();
    restartButton.show();
    report(Event::MatchStarted);
}

// Restart leaves the fighters' Top and frames, the busy flags, Continue and every other timer
// as they are: an action still armed plays at the first tick after the next START.
void FightScreen::restartMatch()
{
    matchRunningFlag.setEnabled(false);
    opponentWalkTimer.setEnabled(false);
    opponent.setLeft(kOpponentStartLeft);
    hero.setLeft(kHeroRestartLeft);
    restartButton.hide();
    startButton.show();
    hitsOnOpponent_ = 0;
    hitsOnHero_ = 0;
    opponentPips.showAll();
    heroPips.showAll();
    fireball.hide();
    heroPerfect.hide();
    heroWinsBanner.hide();
    opponentWinsBanner.hide();
    opponentPerfect.hide();
    report(Event::MatchRestarted);
}

void FightScreen::leaveForTheClosingScreen() { moveOn(); }

void FightScreen::report(Event event) const
{
    if (listener_) {
        listener_(event);
    }
}

void FightScreen::showFrame(ImageBox& fighter, const Picture& frame) { fighter.setPicture(frame); }

void FightScreen::play(ImageBox& fighter, const FrameSequence& frames, LastWait last)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        showFrame(fighter, frames[i]);
        if (i + 1 == frames.size() && last == LastWait::WalkKeeping) {
            walkKeepingFrameWait();
        } else {
            frameWait();
        }
    }
}

void FightScreen::moveBy(ImageBox& fighter, Twips distance)
{
    fighter.setLeft(fighter.left() + distance);
}

void FightScreen::frameWait() { fight::frameWait(program().pump()); }

void FightScreen::walkKeepingFrameWait()
{
    fight::walkKeepingFrameWait(program().pump(), opponentWalkTimer);
}

}  // namespace fight
