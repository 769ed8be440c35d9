#include "fight/screen.h"

#include <array>

// Hits and the result. Every tick of a hit timer that passes the match gate counts a hit, also
// one that then meets the busy flag; a pass pushes the attacker back, plays the hurt frames,
// hides the pip for the count, and a count of exactly 10 ends the match.

namespace fight {

namespace {
constexpr int kHitsToLose = 10;

// The pip a hit pass hides for a count, or nothing for a count outside 1..10.
toolkit::ImageBox* pipFor(std::int16_t hits,
                          const std::array<toolkit::ImageBox*, kHitsToLose>& pips)
{
    return hits >= 1 && hits <= kHitsToLose ? pips.at(static_cast<std::size_t>(hits - 1)) : nullptr;
}
}  // namespace

void fight1::Hit1_Timer()
{
    if (!matchRunning()) {
        return;
    }
    OpponentHits = addHits(OpponentHits, 1);
    if (Hit1Busy.isSet()) {
        return;
    }
    Hit1Busy.take();
    hero().setLeft(hero().left() + 500);
    for (const toolkit::ImageBox* hurt : {&Image12, &Image13, &Image14, &Image15}) {
        showFrame(opponent(), *hurt);
        frameWait();
    }
    showFrame(opponent(), Image16);
    Hit1Busy.release();
    Hit1.setEnabled(false);
    if (toolkit::ImageBox* pip =
            pipFor(OpponentHits, {&Image26, &Image25, &Image24, &Image23, &Image22, &Image21,
                                  &Image20, &Image19, &Image18, &Image17})) {
        pip->hide();
    }
    if (OpponentHits == kHitsToLose) {
        Game.setEnabled(false);
        Label1.show();
        if (Image27.isVisible()) {
            Label4.show();
        }
    }
    walk.setEnabled(false);
}

// A hit on the hero from within 1500 shows no hurt frames and moves nobody.
void fight1::hitt_Timer()
{
    if (!matchRunning()) {
        return;
    }
    HeroHits = addHits(HeroHits, 1);
    if (hittBusy.isSet()) {
        return;
    }
    hittBusy.take();
    if (opponent().left() + 1500 < hero().left()) {
        opponent().setLeft(opponent().left() - 500);
        for (const toolkit::ImageBox* hurt : {&Image44, &Image45, &Image46}) {
            showFrame(hero(), *hurt);
            frameWait();
        }
        showFrame(hero(), Image47);
        walkKeepingFrameWait();
    }
    showFrame(hero(), Image1);
    hittBusy.release();
    hitt.setEnabled(false);
    if (toolkit::ImageBox* pip =
            pipFor(HeroHits, {&Image27, &Image28, &Image29, &Image30, &Image31, &Image32, &Image33,
                              &Image34, &Image35, &Image36})) {
        pip->hide();
    }
    if (HeroHits == kHitsToLose) {
        Game.setEnabled(false);
        Label2.show();
        if (Image26.isVisible()) {
            Label5.show();
        }
    }
    walk.setEnabled(false);
}

}  // namespace fight
