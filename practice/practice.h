#pragma once

#include "fight/events.h"
#include "practice/panel.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace fight {
class FightScreen;
}

namespace practice {

// What the player asked of practice when the game started.
struct Settings {
    int slowdown = 1;        // the game's clock runs this many times slower than the wall
    bool autoPause = true;   // the fight pauses when its window loses the focus during a match
    bool panelOpen = false;  // the panel opens beside the fight screen when it shows
};

// The game's clock runs 1, 2, 4, 8 or 16 times slower than the wall.
inline constexpr int kSlowest = 16;
[[nodiscard]] bool isSlowdown(int slowdown);

// Hears what practice does to the game's clock, as it does it.
class PaceListener {
public:
    virtual ~PaceListener() = default;
    virtual void paused() {}
    virtual void resumed() {}
    // The clock now runs this many times slower than the wall.
    virtual void slowedTo(int /*slowdown*/) {}
    // While paused, the clock ran on this long and stopped again.
    virtual void stepped(toolkit::Nanoseconds /*length*/) {}
};

// Practice: pause, slow motion and frame steps of the game's clock from keys that mean nothing to
// the rules during a match, and a panel beside the fight that shows its clock, counters, passes
// and the player's last inputs. It acts only while the fight screen has the keys: the story
// screens have nothing that runs on the clock. It hears the fight as the sound does and acts on
// the clock alone, so it never changes a rule, nor what happens in any millisecond of the game.
//
//   P or Pause (a controller's Guide)   pause and resume
//   S, while paused                     a frame (0.1 s) on; with Shift, a millisecond; held,
//                                       again at the key's repeat rate
//   - and +                             half and twice the speed, from 1/16 to full
//   R, while paused                     a second back; with Shift, a frame (0.1 s)
//   F3                                  the panel, open and closed
class Practice final : public toolkit::InputListener {
public:
    // How far the rewind keys go back: a second, and with Shift a frame.
    static constexpr std::chrono::milliseconds kSecondBack{1000};
    static constexpr std::chrono::milliseconds kFrameBack{100};
    // Goes back in the game by that much: whoever can rebuild the game does it.
    using Rewind = std::function<void(std::chrono::milliseconds back)>;

    Practice(toolkit::Program& program, toolkit::Clock& clock, const Settings& settings);

    // What the rewind keys do; nothing until this is called.
    void rewindThrough(Rewind rewind) { rewind_ = std::move(rewind); }

    // The fight screen, once the game has made it.
    void watch(fight::FightScreen& fight);
    // What the fight does, as it happens.
    void hear(fight::Event event);

    void keyPressed(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                    bool repeated) override;
    void focusLost(toolkit::Screen& screen) override;

    // The panel, made with the fight screen: a game that never fights never builds it.
    [[nodiscard]] const Panel& panel() const { return *panel_; }
    // The panel's Controls button opens the window where the player chooses the fight's keys.
    void offerControls(std::function<void()> open) { openControls_ = std::move(open); }

    // Who hears what practice does to the clock; nobody until this is called.
    void setPaceListener(PaceListener& listener) { paceListener_ = &listener; }

    // Whether the key is one of practice's on the fight screen: one the rules pay no heed to.
    [[nodiscard]] static bool isPracticeKey(std::int16_t keyCode);

private:
    void togglePause();
    void changeSlowdown(int factor);
    void togglePanel();
    void step(toolkit::Nanoseconds length);
    void rewind(std::int16_t shiftState);

    toolkit::Program& program_;
    toolkit::Clock& clock_;
    Settings settings_;
    fight::FightScreen* fight_ = nullptr;
    std::function<void()> openControls_;
    std::optional<Panel> panel_;
    PaceListener* paceListener_ = nullptr;
    Rewind rewind_;
};

}  // namespace practice
