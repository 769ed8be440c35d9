#pragma once

#include "fight/events.h"
#include "toolkit/controls.h"
#include "toolkit/panel.h"
#include "toolkit/timer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace toolkit {
class Clock;
class Program;
}  // namespace toolkit

namespace fight {
class FightScreen;
}

namespace practice {

namespace testing {
class PanelView;
}

// A window beside the fight that shows it live: the fight's clock since START, the speed and
// whether it is paused, both hit counters, the passes under way and the timers armed, and the
// player's last inputs, timed from the last blow that landed. It reads the fight and never draws
// on it. The tests read its lines through practice::testing::PanelView.
class Panel {
public:
    Panel(toolkit::Program& program, const toolkit::Clock& clock);

    void watch(const fight::FightScreen& fight);
    void showBeside(const fight::FightScreen& fight);
    void hide();
    [[nodiscard]] bool isVisible() const { return window_.isVisible(); }

    // A key the player pressed on the fight screen, and what the fight does.
    void noteKey(std::int16_t keyCode, std::int16_t shiftState);
    void hear(fight::Event event);
    // Shows the fight as it is now.
    void refresh();
    // What the Controls button does.
    void offerControls(std::function<void()> open) { openControls_ = std::move(open); }

private:
    friend class testing::PanelView;

    struct Input {
        std::string name;
        toolkit::Nanoseconds at;
    };
    void note(std::string input);
    [[nodiscard]] std::string clockText() const;
    [[nodiscard]] std::string hitsText() const;
    [[nodiscard]] std::string passesText(bool underWay) const;
    [[nodiscard]] std::string inputsText() const;
    [[nodiscard]] toolkit::Nanoseconds gameTime() const;

    const toolkit::Clock& gameClock_;
    const fight::FightScreen* fight_ = nullptr;
    std::optional<toolkit::Nanoseconds> startedAt_;  // the last START
    std::optional<toolkit::Nanoseconds> blowAt_;     // the last blow that landed
    std::deque<Input> recent_;                       // the last inputs, oldest first

    toolkit::Panel window_;
    toolkit::Label clock_;
    toolkit::Label hits_;
    toolkit::Label underWay_;
    toolkit::Label armed_;
    toolkit::Label inputsTitle_;
    toolkit::Label inputs_;
    toolkit::Label keys_;
    std::function<void()> openControls_;
    toolkit::CommandButton controls_;
    toolkit::Timer refresher_;
};

}  // namespace practice
