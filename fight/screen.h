#pragma once

#include "fight/timers.h"
#include "toolkit/screen.h"
#include "toolkit/timer.h"

#include <array>
#include <cstdint>

namespace fight {

// The fight screen: the arena with the hero Tamo (Player(0), on the right, facing left) and
// the opponent Korvax (Player(1), on the left, facing right), their pips, the banners, the
// frame catalogue, and the bank of timers whose ticks play every action.
//
// Its handlers live in the files of their subsystem: START, Restart and Continue here, the
// keys in keys.cpp, the hero's actions in hero.cpp, the opponent in opponent.cpp and the hits
// and the result in scoring.cpp.
class fight1 final : public toolkit::Screen {
public:
    explicit fight1(toolkit::Program& program);

    // ---- Controls, each container's in drawing order: earlier over later.
    toolkit::CommandButton Command2;  // Restart
    toolkit::CommandButton Command1;  // START
    toolkit::PictureBox Picture1;     // the arena
    toolkit::CommandButton Command3;  // Continue
    toolkit::PictureBox Picture3;     // the hero's pips
    toolkit::PictureBox Picture2;     // the opponent's pips
    toolkit::ImageBox fireball;
    toolkit::Label Label5;                    // the opponent's "Perfect!!!"
    toolkit::Label Label4;                    // the hero's "Perfect!!!"
    toolkit::Label Label2;                    // "Korvax WINS!"
    toolkit::Label Label1;                    // "Tamo WINS!"
    std::array<toolkit::ImageBox, 2> Player;  // 0 the hero, 1 the opponent

    // Pips: the right-hand one of each pair overlaps its neighbour, so they are created from
    // the right. The opponent loses Image26 first, the hero Image27.
    toolkit::ImageBox Image26, Image25, Image24, Image23, Image22;
    toolkit::ImageBox Image21, Image20, Image19, Image18, Image17;
    toolkit::ImageBox Image36, Image35, Image34, Image33, Image32;
    toolkit::ImageBox Image31, Image30, Image29, Image28, Image27;

    // Frame catalogue: hidden image boxes whose pictures the fighters show.
    toolkit::ImageBox Image1, Image2, Image3, Image4;      // hero idle canvas, walk 1-3
    toolkit::ImageBox Image5;                              // hero standing, walk 4
    toolkit::ImageBox Image6, Image7, Image8, Image9;      // hero jump, duck, punch, block
    toolkit::ImageBox Image10, Image11;                    // hero kick
    toolkit::ImageBox Image44, Image45, Image46, Image47;  // hero hurt
    toolkit::ImageBox Image16;                             // opponent idle
    toolkit::ImageBox Image37, Image38, Image39, Image40;  // opponent walk
    toolkit::ImageBox Image41, Image42;                    // opponent kick
    toolkit::ImageBox Image43;                             // opponent punch
    toolkit::ImageBox Image12, Image13, Image14, Image15;  // opponent hurt

    // ---- The timer bank, all disarmed at creation. `Game` does nothing on its ticks: its
    // armed state is the match-running flag.
    toolkit::Timer walk, hitt, compunch, kick22, Hit1, Kick, Block, Space, Duck, Y, Game, X;

    // ---- Busy flags, one per tick handler.
    BusyFlag walkBusy, hittBusy, compunchBusy, kick22Busy, Hit1Busy;
    BusyFlag KickBusy, BlockBusy, SpaceBusy, DuckBusy, YBusy, XBusy;

    // ---- Counters.
    std::int16_t OpponentHits = 0;  // hits counted on the opponent
    std::int16_t HeroHits = 0;      // hits counted on the hero
    std::int16_t WalkStep = 0;      // the hero's step; the opponent's is WalkStep + 10

    // ---- Handlers.
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift);
    void X_Timer();
    void Y_Timer();
    void Duck_Timer();
    void Space_Timer();
    void Kick_Timer();
    void Block_Timer();
    void walk_Timer();
    void compunch_Timer();
    void kick22_Timer();
    void Hit1_Timer();
    void hitt_Timer();

    // Whether the fight screen uses up a key, so that it never reaches a focused button.
    [[nodiscard]] static bool isFightKey(std::int16_t KeyCode);

private:
    toolkit::ImageBox& hero() { return Player[0]; }
    toolkit::ImageBox& opponent() { return Player[1]; }
    [[nodiscard]] bool matchRunning() const { return Game.isEnabled(); }
    // Show a frame: the fighter takes the frame's picture and size, its top-left corner fixed.
    static void showFrame(toolkit::ImageBox& fighter, const toolkit::ImageBox& frame);
    void frameWait();
    void walkKeepingFrameWait();
    void showAllPips();
    void fireballStrike();
};

}  // namespace fight
