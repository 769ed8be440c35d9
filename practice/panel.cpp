#include "practice/panel.h"

#include "fight/screen.h"
#include "toolkit/clock.h"
#include "toolkit/key_names.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <utility>

namespace practice {

namespace key = toolkit::key;
using namespace std::chrono_literals;
using toolkit::Nanoseconds;
using toolkit::Twips;

namespace {

// The panel's size and its lines, in twips: its lines as tall as the fight's window, with the
// Controls button under them.
constexpr Twips kWidth = 3900;
constexpr Twips kMargin = 120;
constexpr Twips kLine = 225;
constexpr int kLines = 16;
constexpr Twips kButtonWidth = 1050;
constexpr Twips kButtonHeight = 330;
constexpr Twips kHeight = kMargin + kLines * kLine + kButtonHeight + kMargin;
constexpr Twips kTextWidth = kWidth - 2 * kMargin;
// How many of the player's last inputs it lists.
constexpr std::size_t kRecentInputs = 6;
// How often it looks at the fight while shown: more often than the eye follows a counter.
constexpr auto kRefreshEvery = 50ms;

toolkit::TwipRect line(int first, int lines = 1)
{
    return {kMargin, kMargin + static_cast<Twips>(first) * kLine, kTextWidth,
            static_cast<Twips>(lines) * kLine};
}

std::string milliseconds(Nanoseconds time) { return std::to_string(time / 1ms); }

std::string seconds(Nanoseconds time)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3f", static_cast<double>(time / 1ms) / 1000.0);
    return text.data();
}

// The key as the settings file and the Controls window name it; by its code where the desktop
// has no name for it.
std::string keyName(std::int16_t keyCode, std::int16_t shiftState)
{
    const std::string name = toolkit::keyName({keyCode, shiftState});
    return name.empty() ? "key " + std::to_string(keyCode) : name;
}

}  // namespace

Panel::Panel(toolkit::Program& program, const toolkit::Clock& clock)
    : gameClock_(clock),
      window_("Sky Lantern practice", kWidth, kHeight),
      clock_(window_, line(0), ""),
      hits_(window_, line(1), ""),
      underWay_(window_, line(2, 2), ""),
      armed_(window_, line(4, 3), ""),
      inputsTitle_(window_, line(7), "Last inputs, ms from the last landed blow:"),
      inputs_(window_, line(8, static_cast<int>(kRecentInputs)), ""),
      keys_(window_, line(14, 2),
            "P pause   S step 0.1 s (Shift: 1 ms)   "
            "R back 1 s (Shift: 0.1 s)   - + speed   F3 panel"),
      controls_(
          window_,
          {kWidth - kMargin - kButtonWidth, kMargin + kLines * kLine, kButtonWidth, kButtonHeight},
          "Controls...",
          [this] {
              if (openControls_) {
                  openControls_();
              }
          }),
      refresher_(
          program.pump(), kRefreshEvery, [this] { refresh(); }, toolkit::TimeBase::Wall)
{
}

void Panel::watch(const fight::FightScreen& fight) { fight_ = &fight; }

void Panel::showBeside(const fight::FightScreen& fight)
{
    refresh();
    window_.showBeside(fight);
    refresher_.setEnabled(true);
}

void Panel::hide()
{
    refresher_.setEnabled(false);
    window_.hide();
}

// Shift, Ctrl and Alt on their own are only part of the key that follows them.
void Panel::noteKey(std::int16_t keyCode, std::int16_t shiftState)
{
    if (keyCode != key::Shift && keyCode != key::Control && keyCode != key::Alt) {
        note(keyName(keyCode, shiftState));
    }
}

void Panel::hear(fight::Event event)
{
    switch (event) {
        case fight::Event::MatchStarted:
            startedAt_ = gameClock_.now();
            note("START");
            break;
        case fight::Event::MatchRestarted:
            note("Restart");
            break;
        case fight::Event::HitOnOpponent:
        case fight::Event::HitOnHero:
            blowAt_ = gameClock_.now();
            break;
        default:
            break;
    }
    refresh();
}

void Panel::note(std::string input)
{
    recent_.push_back({std::move(input), gameClock_.now()});
    if (recent_.size() > kRecentInputs) {
        recent_.pop_front();
    }
}

void Panel::refresh()
{
    if (fight_ == nullptr || !window_.isVisible()) {
        return;
    }
    clock_.setCaption(clockText());
    hits_.setCaption(hitsText());
    underWay_.setCaption("Under way: " + passesText(true));
    armed_.setCaption("Armed: " + passesText(false));
    inputs_.setCaption(inputsText());
}

// Where the game's clock stands: paused, where it stopped; running, as far as the wall has
// brought it.
Nanoseconds Panel::gameTime() const { return std::max(gameClock_.now(), gameClock_.allowed()); }

std::string Panel::clockText() const
{
    const std::string fightClock =
        startedAt_ ? seconds(gameTime() - *startedAt_) + " s since START" : "not started";
    const int slowdown = gameClock_.slowdown();
    const std::string speed = slowdown == 1 ? "full speed" : "1/" + std::to_string(slowdown);
    return fightClock + (gameClock_.isPaused() ? ", paused at " : ", ") + speed;
}

std::string Panel::hitsText() const
{
    return "Hits on Korvax " + std::to_string(fight_->hitsOnOpponent()) + ", on Tamo "
           + std::to_string(fight_->hitsOnHero());
}

// The passes under way (their busy flags set), or the timers armed.
std::string Panel::passesText(bool underWay) const
{
    std::string text;
    for (const auto& banked : fight_->timerBank()) {
        const bool shown =
            underWay ? banked.busy != nullptr && banked.busy->isSet() : banked.timer.isEnabled();
        if (shown) {
            text += (text.empty() ? "" : ", ") + std::string(banked.name);
        }
    }
    return text.empty() ? "none" : text;
}

std::string Panel::inputsText() const
{
    std::string text;
    for (const Input& input : recent_) {
        const Nanoseconds from = blowAt_.value_or(startedAt_.value_or(Nanoseconds(0)));
        const Nanoseconds offset = input.at - from;
        text += input.name + "  " + (offset >= 0ms ? "+" : "") + milliseconds(offset) + "\n";
    }
    return text;
}

}  // namespace practice
