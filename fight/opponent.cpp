#include "fight/screen.h"

// The opponent: nobody controls it. Its three handlers have no match gate, so they play
// whenever their timers are armed, also after the match has ended. H is the hero's Left, O the
// opponent's, read afresh at every test.

namespace fight {

// One movement pass: approach while more than 800 away, arm the punch when within 900, back
// off when closer than 300, and test the punch again. `walk` never disarms itself.
void fight1::walk_Timer()
{
    if (walkBusy.isSet()) {
        return;
    }
    walkBusy.take();
    const auto H = [this] { return hero().left(); };
    const auto O = [this] { return opponent().left(); };
    if (H() - 800 > O()) {
        for (const toolkit::ImageBox* step : {&Image37, &Image38, &Image39, &Image40}) {
            opponent().setLeft(opponent().left() + static_cast<toolkit::Twips>(WalkStep + 10));
            showFrame(opponent(), *step);
            frameWait();
        }
        showFrame(opponent(), Image16);
        walkBusy.release();
    }
    if (H() - 900 < O()) {
        compunch.setEnabled(true);
    }
    if (H() - 300 < O()) {
        opponent().setLeft(opponent().left() - 600);
        showFrame(opponent(), Image37);
        frameWait();
        for (const toolkit::ImageBox* step : {&Image38, &Image39, &Image40}) {
            opponent().setLeft(opponent().left() - 60);
            showFrame(opponent(), *step);
            frameWait();
        }
        showFrame(opponent(), Image16);
        walkBusy.release();
    }
    if (H() - 900 < O()) {
        compunch.setEnabled(true);
    }
    walkBusy.release();
}

// The punch hits the hero when he is within 1500 and is animated only when he is farther.
// A punch that does not animate still releases its flag and disarms its timer, so the
// opponent can always punch again.
void fight1::compunch_Timer()
{
    if (compunchBusy.isSet()) {
        return;
    }
    compunchBusy.take();
    if (opponent().left() + 1500 > hero().left()) {
        hitt.setEnabled(true);
    }
    if (!(opponent().left() + 1500 < hero().left())) {
        compunchBusy.release();
        compunch.setEnabled(false);
        return;
    }
    opponent().setLeft(opponent().left() - 250);
    showFrame(opponent(), Image43);
    frameWait();
    showFrame(opponent(), Image43);
    walkKeepingFrameWait();
    showFrame(opponent(), Image16);
    opponent().setLeft(opponent().left() + 250);
    compunchBusy.release();
    compunch.setEnabled(false);
    walk.setEnabled(true);
}

// The kick hits the hero within 1500 and is animated within 2000.
void fight1::kick22_Timer()
{
    if (kick22Busy.isSet()) {
        return;
    }
    kick22Busy.take();
    if (opponent().left() + 1500 > hero().left()) {
        hitt.setEnabled(true);
    }
    if (opponent().left() + 2000 > hero().left()) {
        showFrame(opponent(), Image41);
        frameWait();
        showFrame(opponent(), Image42);
        walkKeepingFrameWait();
    }
    showFrame(opponent(), Image16);
    kick22Busy.release();
    kick22.setEnabled(false);
    walk.setEnabled(true);
}

}  // namespace fight
