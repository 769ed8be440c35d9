#include "fight/screen.h"

// The hero's six actions. Each pass passes the match gate and its busy gate, plays its frames
// 0.1 s apart, shows the idle frame, undoes its opening move and disarms its own timer.

namespace fight {

void fight1::X_Timer()
{
    if (!matchRunning() || XBusy.isSet()) {
        return;
    }
    XBusy.take();
    for (const toolkit::ImageBox* step : {&Image2, &Image3, &Image4, &Image5}) {
        showFrame(hero(), *step);
        frameWait();
    }
    showFrame(hero(), Image1);
    XBusy.release();
    X.setEnabled(false);
}

void fight1::Y_Timer()
{
    if (!matchRunning() || YBusy.isSet()) {
        return;
    }
    YBusy.take();
    hero().setTop(hero().top() - 400);
    for (int frame = 0; frame < 3; ++frame) {
        showFrame(hero(), Image6);
        frameWait();
    }
    showFrame(hero(), Image1);
    hero().setTop(hero().top() + 400);
    YBusy.release();
    Y.setEnabled(false);
}

void fight1::Duck_Timer()
{
    if (!matchRunning() || DuckBusy.isSet()) {
        return;
    }
    DuckBusy.take();
    hero().setTop(hero().top() + 200);
    for (int frame = 0; frame < 4; ++frame) {
        showFrame(hero(), Image7);
        frameWait();
    }
    showFrame(hero(), Image1);
    hero().setTop(hero().top() - 200);
    DuckBusy.release();
    Duck.setEnabled(false);
}

// The punch lunges 250 towards the opponent and reaches when the opponent's Left is greater
// than the hero's less 900, measured after the lunge.
void fight1::Space_Timer()
{
    if (!matchRunning() || SpaceBusy.isSet()) {
        return;
    }
    SpaceBusy.take();
    hero().setLeft(hero().left() - 250);
    if (opponent().left() > hero().left() - 900) {
        Hit1.setEnabled(true);
    }
    for (int frame = 0; frame < 2; ++frame) {
        showFrame(hero(), Image8);
        frameWait();
    }
    showFrame(hero(), Image1);
    hero().setLeft(hero().left() + 250);
    SpaceBusy.release();
    Space.setEnabled(false);
}

// A kick that reaches provokes the opponent's kick too; the kick carries the hero 1000 to the
// right while he stands left of 3500, and that move is never undone.
void fight1::Kick_Timer()
{
    if (!matchRunning() || KickBusy.isSet()) {
        return;
    }
    KickBusy.take();
    if (opponent().left() > hero().left() - 900) {
        Hit1.setEnabled(true);
        kick22.setEnabled(true);
    }
    if (hero().left() < 3500) {
        hero().setLeft(hero().left() + 1000);
    }
    showFrame(hero(), Image10);
    frameWait();
    showFrame(hero(), Image11);
    frameWait();
    showFrame(hero(), Image1);
    KickBusy.release();
    walk.setEnabled(true);
    Kick.setEnabled(false);
}

// The block only shows the guard: no hit on the hero asks whether he is blocking.
void fight1::Block_Timer()
{
    if (!matchRunning() || BlockBusy.isSet()) {
        return;
    }
    BlockBusy.take();
    for (int frame = 0; frame < 2; ++frame) {
        showFrame(hero(), Image9);
        frameWait();
    }
    showFrame(hero(), Image1);
    BlockBusy.release();
    Block.setEnabled(false);
    walk.setEnabled(true);
}

}  // namespace fight
