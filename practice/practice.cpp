#include "practice/practice.h"

#include "fight/screen.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/recorded_input.h"

#include <algorithm>
#include <chrono>

namespace practice {

namespace key = toolkit::key;
using namespace std::chrono_literals;

namespace {
constexpr auto kFrameStep = 100ms;
constexpr auto kMillisecondStep = 1ms;
}  // namespace

bool isSlowdown(int slowdown)
{
    for (int each = 1; each <= kSlowest; each *= 2) {
        if (slowdown == each) {
            return true;
        }
    }
    return false;
}

Practice::Practice(toolkit::Program& program, toolkit::Clock& clock, const Settings& settings)
    : program_(program), clock_(clock), settings_(settings)
{
    clock_.setSlowdown(settings.slowdown);
    program.addInputListener(*this);
}

void Practice::watch(fight::FightScreen& fight)
{
    fight_ = &fight;
    panel_.emplace(program_, clock_);
    panel_->offerControls(openControls_);
    panel_->watch(fight);
    if (settings_.panelOpen) {
        panel_->showBeside(fight);
    }
}

void Practice::hear(fight::Event event) { panel_->hear(event); }

void Practice::keyPressed(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                          bool repeated)
{
    if (&screen != fight_) {
        return;
    }
    panel_->noteKey(keyCode, shiftState);
    if (toolkit::recorded::isPlayingBack()) {
        return;
    }
    // A held step key goes on stepping; the others act once.
    if (repeated && keyCode != key::S) {
        return;
    }
    switch (keyCode) {
        case key::P:
        case key::Pause:
            togglePause();
            break;
        case key::S:
            step((shiftState & toolkit::shift::Shift) != 0 ? kMillisecondStep : kFrameStep);
            break;
        case key::Minus:
            changeSlowdown(2);
            break;
        case key::Plus:
            changeSlowdown(-2);
            break;
        case key::F3:
            togglePanel();
            break;
        case key::R:
            rewind(shiftState);
            break;
        default:
            break;
    }
    panel_->refresh();
}

// Another window in front of a match stops its clock; the player resumes it.
void Practice::focusLost(toolkit::Screen& screen)
{
    if (settings_.autoPause && &screen == fight_ && fight_->matchRunning() && !clock_.isPaused()) {
        clock_.pause();
        if (paceListener_ != nullptr) {
            paceListener_->paused();
        }
        panel_->refresh();
    }
}

bool Practice::isPracticeKey(std::int16_t keyCode)
{
    switch (keyCode) {
        case key::P:
        case key::Pause:
        case key::S:
        case key::R:
        case key::Minus:
        case key::Plus:
        case key::F3:
            return true;
        default:
            return false;
    }
}

void Practice::togglePause()
{
    if (clock_.isPaused()) {
        clock_.resume();
    } else {
        clock_.pause();
    }
    if (paceListener_ != nullptr) {
        if (clock_.isPaused()) {
            paceListener_->paused();
        } else {
            paceListener_->resumed();
        }
    }
}

// Steps only while paused, as the clock does.
void Practice::step(toolkit::Nanoseconds length)
{
    if (!clock_.isPaused()) {
        return;
    }
    clock_.stepBy(length);
    if (paceListener_ != nullptr) {
        paceListener_->stepped(length);
    }
}

// A positive factor slows the clock by it, a negative one speeds it up by its size.
void Practice::changeSlowdown(int factor)
{
    const int slowdown = factor > 0 ? clock_.slowdown() * factor : clock_.slowdown() / -factor;
    const int clamped = std::clamp(slowdown, 1, kSlowest);
    if (clamped == clock_.slowdown()) {
        return;
    }
    clock_.setSlowdown(clamped);
    if (paceListener_ != nullptr) {
        paceListener_->slowedTo(clamped);
    }
}

void Practice::togglePanel()
{
    if (panel_->isVisible()) {
        panel_->hide();
    } else {
        panel_->showBeside(*fight_);
    }
}

// Only while paused, where the player looks at a moment and wants an earlier one; never while
// the game catches up to a moment it went back to, whatever keys it plays again on the way.
void Practice::rewind(std::int16_t shiftState)
{
    if (clock_.isPaused() && !clock_.isCatchingUp() && rewind_) {
        rewind_((shiftState & toolkit::shift::Shift) != 0 ? kFrameBack : kSecondBack);
    }
}

}  // namespace practice
