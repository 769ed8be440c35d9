/*
 * Plays the game with seeded random input on a virtual clock and stops at the first broken rule or
 * when the program ends. Each step picks an action that suits the screen in view, delivers it
 * either directly or from inside a pump pass, and lets virtual time run on. What was delivered is
 * logged and mixed into a running digest, so two games can be compared by their trace. The checks
 * run after each logged input and after each stretch of time, and they also keep the statistics
 * that the totals later add up. Scheduled work captures the player itself, so the player must stay
 * in place while its program can still run.
 */
#include "fuzzer.h"

#include "observe.h"

#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "screens/briefing.h"
#include "screens/challenge.h"
#include "screens/closing.h"
#include "screens/selection.h"
#include "screens/title.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace reliability {

namespace key = toolkit::key;
namespace shift = toolkit::shift;
namespace input = toolkit::testing;
using namespace std::chrono_literals;
using toolkit::Nanoseconds;

namespace {

// A seed that fits in 32 bits seeds the generator as it always has, so that it plays the game it
// always played; a larger one seeds it with both its halves, which the generator's own seeding
// would cut to the lower one.
std::mt19937 generatorFor(std::uint64_t seed)
{
    constexpr int kHalf = 32;
    if (seed <= std::numeric_limits<std::uint32_t>::max()) {
        return std::mt19937(static_cast<std::mt19937::result_type>(seed));
    }
    // The seed 2^32 + 5 gives the halves 5 and 1, so it does not fall together with the seed 5.
    std::seed_seq halves{static_cast<std::uint32_t>(seed),
                         static_cast<std::uint32_t>(seed >> kHalf)};
    return std::mt19937(halves);
}

// The keys of the fight table, and keys it has no row for, among them the ones that press a
// focused button or move the focus.
constexpr std::array<std::int16_t, 8> kFightKeys{key::Space, key::Left, key::Up, key::Right,
                                                 key::Down,  key::B,    key::N,  key::V};
constexpr std::array<std::int16_t, 16> kOtherKeys{
    key::A,     key::Z,       '1',     '9',      key::Escape, key::Return,
    key::Tab,   key::F1,      key::F2, key::F12, key::Delete, key::Backspace,
    key::Shift, key::Control, 'Q',     'X'};
// Keys that do nothing on the closing screen: Enter and space would press its Quit.
constexpr std::array<std::int16_t, 10> kIdleKeys{key::A,  key::Z, '1',    key::Escape, key::Left,
                                                 key::Up, key::B, key::N, key::F2,     key::Tab};
// Keys for the story screens: none of them is a shortcut there, but Tab, Enter and space work
// the focused button, as they would for a player.
constexpr std::array<std::int16_t, 12> kStoryKeys{key::A,   key::Z,      '1',        key::Escape,
                                                  key::F1,  key::Left,   key::Right, key::Down,
                                                  key::Tab, key::Return, key::Space, key::N};

// The log of recent lines is cut to this length, which keeps long games from piling up text.
constexpr std::size_t kRecentEvents = 40;

// The buttons of a screen, in its focus order.
std::vector<const toolkit::CommandButton*> buttonsOf(toolkit::Screen& screen,
                                                     const std::string& name)
{
    // The name must match the screen's real type, because a dynamic_cast to a reference throws
    // std::bad_cast on a mismatch. The pointers returned lead into the screen and are good only as
    // long as it lives.
    if (name == "title") {
        return {&dynamic_cast<screens::TitleScreen&>(screen).enterButton};
    }
    if (name == "selection") {
        auto& s = dynamic_cast<screens::SelectionScreen&>(screen);
        return {&s.tamoButton, &s.hanuvelButton, &s.piretButton, &s.ostrelButton};
    }
    if (name == "briefing") {
        auto& s = dynamic_cast<screens::BriefingScreen&>(screen);
        return {&s.yesButton, &s.noButton};
    }
    if (name == "challenge") {
        return {&dynamic_cast<screens::ChallengeScreen&>(screen).fightButton};
    }
    if (name == "fight") {
        // The view is a local that is gone when the pointers are used, so its members have to
        // refer to the screen's own buttons.
        fight::testing::FightView s{dynamic_cast<fight::FightScreen&>(screen)};
        return {&s.startButton, &s.restartButton, &s.continueButton};
    }
    if (name == "closing") {
        return {&dynamic_cast<screens::ClosingScreen&>(screen).quitButton};
    }
    return {};
}

// Takes the first button in focus order with exactly this caption, visible or not. A null result,
// also given for a screen name without buttons, is what clickEvent reports as a failure.
const toolkit::CommandButton* buttonCaptioned(toolkit::Screen& screen, const std::string& name,
                                              const std::string& caption)
{
    for (const toolkit::CommandButton* button : buttonsOf(screen, name)) {
        if (button->caption() == caption) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

// The bounds of uniform are inclusive, hence the size less one: three choices draw an index from 0
// to 2. The choices must not be empty, since that would ask for a number between 0 and -1. The
// result refers into the container, which has to outlive its use.
template <typename Choices>
auto FuzzPlayer::pick(const Choices& choices) -> decltype(choices.front())
{
    return choices.at(static_cast<std::size_t>(uniform(0, static_cast<int>(choices.size()) - 1)));
}

// Puts the held modifiers in front in the fixed order Shift, Ctrl, Alt, then tries the named keys,
// the function keys, and digits and letters, and falls back to the bare number. F2 with Shift and
// Ctrl becomes "Shift+Ctrl+F2". The text goes into the trace, so a changed name changes the digest
// of games that use the key.
std::string keyName(std::int16_t keyCode, std::int16_t shiftState)
{
    static constexpr std::array<std::pair<std::int16_t, const char*>, 3> kShifts{
        {{shift::Shift, "Shift+"}, {shift::Ctrl, "Ctrl+"}, {shift::Alt, "Alt+"}}};
    static constexpr std::array<std::pair<std::int16_t, const char*>, 12> kNames{{
        {key::Space, "space"},
        {key::Left, "Left"},
        {key::Up, "Up"},
        {key::Right, "Right"},
        {key::Down, "Down"},
        {key::Return, "Enter"},
        {key::Tab, "Tab"},
        {key::Escape, "Escape"},
        {key::Delete, "Delete"},
        {key::Backspace, "Backspace"},
        {key::Shift, "Shift"},
        {key::Control, "Ctrl"},
    }};
    std::string name;
    for (const auto& [bit, prefix] : kShifts) {
        if ((shiftState & bit) != 0) {
            name += prefix;
        }
    }
    for (const auto& [code, text] : kNames) {
        if (code == keyCode) {
            return name + text;
        }
    }
    if (keyCode >= key::F1 && keyCode <= key::F12) {
        return name + "F" + std::to_string(keyCode - key::F1 + 1);
    }
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z')) {
        return name + static_cast<char>(keyCode);
    }
    return name + "key " + std::to_string(keyCode);
}

// The program is built on the clock and the generator on the seed before anything is drawn or run.
// Unless a real end is asked for, the end of the program only sets a flag here, which over()
// reads, so the caller can go on to its next game.
FuzzPlayer::FuzzPlayer(const FuzzSettings& settings)
    : settings_(settings),
      random_(generatorFor(settings.seed)),
      clock_(std::make_unique<toolkit::VirtualClock>()),
      program_(std::make_unique<toolkit::Program>(
          *clock_,
          settings.realEnd ? toolkit::Program::EndAction{} : [this] { outcome_.ended = true; },
          settings.nestingLimit)),
      endAtEvent_(std::numeric_limits<long>::max())
{
    // With endings off nothing is drawn here, so the setting also shifts the later random choices
    // of the same seed. The limit must be at least 1; a limit of 200 gives an event count from 1
    // to 200.
    if (settings_.endings) {
        endAtEvent_ = uniform(1, static_cast<int>(settings_.endingWithin));
    }
    // The digest starts from the seed, so a game has a trace of its own even before its first
    // event.
    outcome_.trace = mix(kEmptyDigest, std::to_string(settings.seed));
    app::defineScreens(*program_);
    app::start(*program_);
    if (settings_.idleAtStart > 0ns) {
        program_->pump().runFor(settings_.idleAtStart);
    }
    // Activates the first screen and catches a rule already broken at the start, before any input.
    check();
}

FuzzPlayer::~FuzzPlayer() = default;

bool FuzzPlayer::over() const { return !outcome_.failure.empty() || outcome_.ended; }

// Leaves out the idle stretch at the start, so the time stamps and the minutes in the totals count
// only the time in which input is given.
Nanoseconds FuzzPlayer::playingTime() const { return clock_->now() - settings_.idleAtStart; }

// Tells whether the fight screen exists, not whether it is in view, so the checks go on reading
// its counters while another screen is shown. The cast of a null pointer is null, which covers a
// screen that is not found.
std::optional<fight::testing::FightView> FuzzPlayer::fight() const
{
    if (auto* screen = dynamic_cast<fight::FightScreen*>(program_->screens().find("fight"))) {
        return fight::testing::FightView(*screen);
    }
    return std::nullopt;
}

toolkit::Screen* FuzzPlayer::visibleScreen() const
{
    const std::string name = visibleScreenName();
    return name.empty() ? nullptr : program_->screens().find(name);
}

std::string FuzzPlayer::visibleScreenName() const
{
    const std::vector<std::string> visible = program_->screens().visible();
    return visible.empty() ? std::string() : visible.front();
}

// Makes one choice and returns whether the game can go on. One step may count many events, as a
// held key does.
bool FuzzPlayer::step()
{
    if (over()) {
        return false;
    }
    const std::string name = visibleScreenName();
    // Once the count is reached, each later step tries to end the game again, because a single
    // attempt may miss, for example when the screen changes before the input arrives. The count
    // can jump past the mark, so the test is not for equality.
    if (outcome_.events >= endAtEvent_) {
        endTheGame(name);
    } else if (name == "fight") {
        // The name says the fight screen is in view, so it can be found and the optional holds a
        // value.
        stepOnFight(*fight());
    } else if (name == "closing") {
        stepOnClosing();
    } else {
        stepOnStoryScreen(name);
    }
    check();
    return !over();
}

// The number is a total for the whole game, not an addition: play(100) followed by play(150) adds
// about 50 events. It can be overshot, since the last step may be a held key with up to 400
// repeats.
void FuzzPlayer::play(long events)
{
    while (outcome_.events < events && step()) {}
}

// ---- The player's choices

bool FuzzPlayer::chance(double probability)
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < probability;
}

// This, chance and the weighted draw in stepOnFight share one generator, so adding, dropping or
// reordering a draw changes the rest of the game for a given seed. The standard leaves the
// distributions' algorithms open, so another standard library may also play a seed differently.
int FuzzPlayer::uniform(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random_);
}

// Mostly quick play, sometimes a breath, now and then a longer look at the screen; at machine
// speed, a few milliseconds at most.
Nanoseconds FuzzPlayer::gap()
{
    if (settings_.machineSpeed) {
        return std::chrono::milliseconds(uniform(1, 5));
    }
    // Rolls 0 to 74 give the quick gap, 75 to 96 the breath and 97 to 99 the long look, that is
    // 75, 22 and 3 percent. The quick gap can be zero, which the callers have to cope with.
    const int roll = uniform(0, 99);
    if (roll < 75) {
        return std::chrono::milliseconds(uniform(0, 40));
    }
    if (roll < 97) {
        return std::chrono::milliseconds(uniform(40, 300));
    }
    return std::chrono::milliseconds(uniform(300, 1500));
}

// Now means input from outside the pump, Scheduled means input that arrives during a pass. When
// input is confined to pumps no random number is used up here.
FuzzPlayer::Delivery FuzzPlayer::delivery()
{
    if (settings_.inputInsidePumps) {
        return Delivery::Scheduled;
    }
    return chance(0.5) ? Delivery::Now : Delivery::Scheduled;
}

void FuzzPlayer::stepOnStoryScreen(const std::string& name)
{
    // Half the steps try to move the story forward. The rest may pick another button or fall
    // through to a random key: on the briefing 50 percent accept, 20 percent press No and 30
    // percent send a key.
    const bool onward = chance(0.5);
    if (name == "title") {
        if (onward) {
            switch (uniform(0, 2)) {
                case 0:
                    clickEvent(name, "Enter");
                    return;
                case 1:
                    keyEvent(key::F2, shift::None);
                    return;
                default:
                    menuEvent(name, "Game", "Enter");
                    return;
            }
        }
    } else if (name == "selection") {
        if (onward) {
            if (chance(0.7)) {
                clickEvent(name, "Tamo");
            } else {
                menuEvent(name, "Character", "Tamo");
            }
            return;
        }
        if (chance(0.5)) {
            static constexpr std::array<const char*, 3> others{"Hanuvel", "Piret", "Ostrel"};
            const char* other = pick(others);
            if (chance(0.6)) {
                clickEvent(name, other);
            } else {
                menuEvent(name, "Character", other);
            }
            return;
        }
    } else if (name == "briefing") {
        if (onward) {
            switch (uniform(0, 2)) {
                case 0:
                    clickEvent(name, "Yes");
                    return;
                case 1:
                    keyEvent(key::B, shift::Ctrl);
                    return;
                default:
                    menuEvent(name, "Game", "Begin");
                    return;
            }
        }
        if (chance(0.4)) {
            clickEvent(name, "No");
            return;
        }
    } else if (name == "challenge") {
        if (onward) {
            clickEvent(name, "Fight");
            return;
        }
    }
    // Reached when no branch above returned, and also for a screen name without a branch,
    // including the empty name.
    const std::int16_t code = pick(kStoryKeys);
    keyEvent(code, shift::None);
}

void FuzzPlayer::stepOnFight(const fight::testing::FightView& f)
{
    enum Kind { FightKey, OtherKey, HeldKey, Click, Pause, WinAttempt };
    const double attempts = settings_.winAttempts ? 0.05 : 0.0;
    // The weights follow the order of Kind and need not add up to 100, as the distribution scales
    // them. At normal speed they sum to 77.05 with win attempts on, so a fight key comes up about
    // 65 percent of the time and a win attempt about once in 1540 steps. At machine speed the
    // weight 0 rules out pauses.
    const std::array<double, 6> weights = settings_.machineSpeed
                                              ? std::array<double, 6>{50, 6, 12, 25, 0, attempts}
                                              : std::array<double, 6>{50, 8, 4, 12, 3, attempts};
    const auto kind =
        static_cast<Kind>(std::discrete_distribution<int>(weights.begin(), weights.end())(random_));
    switch (kind) {
        case FightKey: {
            const std::int16_t code = pick(kFightKeys);
            const std::int16_t state =
                chance(0.1) ? static_cast<std::int16_t>(uniform(1, 7)) : shift::None;
            keyEvent(code, state);
            return;
        }
        case OtherKey: {
            const std::int16_t code = pick(kOtherKeys);
            const std::int16_t state =
                chance(0.2) ? static_cast<std::int16_t>(uniform(1, 7)) : shift::None;
            keyEvent(code, state);
            return;
        }
        case HeldKey: {
            // Mostly the arrows, which a player holds down to walk.
            const std::int16_t code =
                chance(0.6) ? (chance(0.5) ? key::Left : key::Right) : pick(kFightKeys);
            if (settings_.machineSpeed) {
                heldKey(code, uniform(20, 400), std::chrono::milliseconds(uniform(1, 5)));
            } else {
                heldKey(code, uniform(4, 25), std::chrono::milliseconds(uniform(30, 45)));
            }
            return;
        }
        case Click: {
            std::vector<std::string> visible;
            // Only buttons in view at this moment are offered, but a scheduled click arrives
            // later, so clickEvent looks the button up again by its caption.
            for (const toolkit::CommandButton* button : buttonsOf(f, "fight")) {
                if (button->isVisible()) {
                    visible.push_back(button->caption());
                }
            }
            // An empty list cannot be picked from, so the step becomes a pause and still counts as
            // an event; without that, the game would make no progress here.
            if (visible.empty()) {
                pause(gap());
                return;
            }
            clickEvent("fight", pick(visible));
            return;
        }
        case Pause:
            pause(std::chrono::milliseconds(uniform(300, 4000)));
            return;
        case WinAttempt:
            attemptHeroWin(f);
            return;
    }
}

void FuzzPlayer::stepOnClosing()
{
    if (chance(0.8)) {
        keyEvent(pick(kIdleKeys), shift::None);
    } else {
        pause(std::chrono::milliseconds(uniform(100, 2000)));
    }
}

// Every way the screen in view offers to end the game.
void FuzzPlayer::endTheGame(const std::string& screen)
{
    if (screen == "title" || screen == "briefing") {
        switch (uniform(0, 2)) {
            case 0:
                keyEvent(key::Delete, shift::None);
                return;
            case 1:
                menuEvent(screen, "Game", "Exit");
                return;
            default:
                closeEvent();
                return;
        }
    }
    // The other half of the time, and on screens without a branch of their own such as the fight,
    // the window is closed instead.
    if (screen == "selection" && chance(0.5)) {
        menuEvent(screen, "Game", "Exit");
        return;
    }
    if (screen == "closing") {
        switch (uniform(0, 3)) {
            case 0:
                clickEvent(screen, "Quit");
                return;
            case 1:
                keyEvent(key::Return, shift::None);
                return;
            case 2:
                keyEvent(key::Space, shift::None);
                return;
            default:
                closeEvent();
                return;
        }
    }
    closeEvent();
}

// ---- Events

void FuzzPlayer::keyEvent(std::int16_t keyCode, std::int16_t shiftState)
{
    // The name is fixed when the key is chosen, but the receiving screen is found on delivery, so
    // a delayed key goes to whatever has come into view by then.
    deliver("press " + keyName(keyCode, shiftState), [this, keyCode, shiftState] {
        // The keyboard talks to the window in view.
        if (toolkit::Screen* screen = visibleScreen()) {
            input::press(*screen, keyCode, shiftState);
        }
    });
}

// A key held down: its repeats come at their times, inside whatever passes play then. A person
// waits for them; at machine speed the player goes on with other input meanwhile.
void FuzzPlayer::heldKey(std::int16_t keyCode, int repeats, Nanoseconds interval)
{
    const Nanoseconds start = clock_->now();
    const std::string what = "held " + keyName(keyCode);
    for (int i = 0; i < repeats; ++i) {
        // Each repeat counts as soon as it is booked, even if the game is over before it arrives.
        ++outcome_.events;
        program_->pump().at(start + i * interval, [this, keyCode, what] {
            if (over()) {
                return;
            }
            if (toolkit::Screen* screen = visibleScreen()) {
                input::press(*screen, keyCode);
            }
            ran(what);
        });
    }
    // Ten repeats 40 ms apart come at 0 to 360 ms, and a person then waits 400 ms plus a gap. At
    // machine speed only the gap of 1 to 5 ms passes, so the remaining repeats, which can stretch
    // over 2 seconds, mix with the input of later steps.
    runFor(settings_.machineSpeed ? gap() : repeats * interval + gap());
}

void FuzzPlayer::clickEvent(const std::string& screen, const std::string& button)
{
    deliver("click " + button, [this, screen, button] {
        // The mouse can only reach a window in view; it hits whatever lies at the button's
        // place by then.
        toolkit::Screen* target = program_->screens().find(screen);
        // The screen may have changed since the click was chosen. The click then does nothing, yet
        // deliver still logs it.
        if (target == nullptr || !target->isVisible()) {
            return;
        }
        if (const toolkit::CommandButton* control = buttonCaptioned(*target, screen, button)) {
            input::click(*control);
        } else {
            // A screen in view without the expected caption counts as a failure of the game. The
            // check that follows in ran() keeps this message, because it does not overwrite an
            // earlier failure.
            outcome_.failure = "the player looked for a button " + button + " on " + screen;
        }
    });
}

void FuzzPlayer::menuEvent(const std::string& screen, const std::string& menu,
                           const std::string& item)
{
    deliver("choose " + menu + " > " + item, [this, screen, menu, item] {
        toolkit::Screen* target = program_->screens().find(screen);
        if (target != nullptr && target->isVisible()) {
            input::choose(*target, menu, item);
        }
    });
}

void FuzzPlayer::closeEvent()
{
    deliver("close the window", [this] {
        if (toolkit::Screen* screen = visibleScreen()) {
            input::closeWindow(*screen);
        }
    });
}

// Clicks without a random delay and without counting an event. A button out of view is skipped
// silently, so Restart and START can be tried in turn without knowing which one is showing. Inside
// pumps the click is booked for now and 1 ms is run, so that it is handled before the caller goes
// on.
void FuzzPlayer::clickAtTopLevel(const toolkit::CommandButton& button)
{
    const auto click = [this, &button] {
        if (!over() && button.isVisible()) {
            input::click(button);
            ran("click " + button.caption());
        }
    };
    if (settings_.inputInsidePumps) {
        program_->pump().at(clock_->now(), click);
        runFor(1ms);
    } else {
        click();
    }
}

// Only books the first look, 1 ms from now, and returns at once; the caller must let the pump run
// for anything to happen. If the patience runs out, the follow-up is dropped without a message.
void FuzzPlayer::pollUntil(std::function<bool()> condition, Nanoseconds patience,
                           std::function<void()> then)
{
    const Nanoseconds giveUpAt = clock_->now() + patience;
    program_->pump().at(clock_->now() + 1ms, [this, condition = std::move(condition), giveUpAt,
                                              then = std::move(then)]() mutable {
        if (over()) {
            return;
        }
        if (condition()) {
            then();
        } else if (clock_->now() < giveUpAt) {
            // Passes on only the time left, so the deadline stays fixed: with 15 s of patience,
            // the second look is booked with 14.999 s. The functions can be moved here because
            // this call does not use them again.
            pollUntil(std::move(condition), giveUpAt - clock_->now(), std::move(then));
        }
    });
}

// The one way the hero wins: every tick of the hit timer during a landed hit's four hurt frames
// counts, so a punch alone takes the count far past ten. Restart and START between the eighth
// and the ninth further tick leave exactly the last ten to count. The punch lands while the
// opponent is in the middle of a step, so its next step cannot nest inside the hurt frames and
// make them longer.
void FuzzPlayer::attemptHeroWin(const fight::testing::FightView& f)
{
    // Without this return an old banner would be counted as a new win at the end. Neither an event
    // nor an attempt has been counted yet.
    if (f.heroWinsBanner.isVisible()) {
        return;  // won already
    }
    // The whole attempt counts as one event, however many clicks and presses it makes.
    ++outcome_.events;
    ++outcome_.winAttempts;
    ran("win attempt");
    // Whatever the last match left armed plays out, then both fighters start afresh.
    clickAtTopLevel(f.restartButton);
    clickAtTopLevel(f.startButton);
    runFor(2s);
    clickAtTopLevel(f.restartButton);
    runFor(1s);
    clickAtTopLevel(f.startButton);
    constexpr float kPunchReach = 250 + 900;
    // Waits up to 15 s for an opponent in mid-step and within reach. With the opponent's left edge
    // at 3000, the hero's must be below 4150.
    pollUntil(
        [f] {
            return f.opponentWalkBusy.isSet() && f.opponent.left() + kPunchReach > f.hero.left();
        },
        15s,
        [this, f] {
            input::press(f, key::Space);
            ran("press space");
            pollUntil([f] { return f.hitOnOpponentBusy.isSet(); }, 1s,
                      [this, f] {
                          // The flag is polled every millisecond, so it may have been set up to 1
                          // ms before it was seen. Both clicks are timed from this one corrected
                          // moment, Restart 5 ms before START; moving either can change how many
                          // ticks are left to count.
                          const Nanoseconds hurtFramesBegan = clock_->now() - 1ms;
                          program_->pump().at(hurtFramesBegan + 180ms, [this, f] {
                              input::click(f.restartButton);
                              ran("click Restart");
                          });
                          program_->pump().at(hurtFramesBegan + 185ms, [this, f] {
                              input::click(f.startButton);
                              ran("click START");
                          });
                      });
        });
    // Outlasts the longest chain of waits above: 15 s for the opening, 1 s for the hit and 185 ms
    // for the clicks. The polls of this attempt are therefore finished before the next step
    // begins.
    runFor(20s);
    if (f.heroWinsBanner.isVisible()) {
        ++outcome_.wins;
    }
}

void FuzzPlayer::pause(Nanoseconds length)
{
    ++outcome_.events;
    // Logged before the time passes, so the stamp marks the start of the pause.
    ran("pause " + std::to_string(length / 1ms) + " ms");
    runFor(length);
}

// The common path of key, click, menu and close input: it counts the event, draws the manner and
// the gap, and then runs or books it. The event counts even if the game is over by the time it
// would arrive.
void FuzzPlayer::deliver(const std::string& what, const std::function<void()>& input)
{
    ++outcome_.events;
    const Delivery when = delivery();
    const Nanoseconds after = gap();
    const auto run = [this, what, input] {
        if (over()) {
            return;  // after the end, or once something broke, nothing more is delivered
        }
        input();
        // Logged after the input, so the check in ran() sees its effect. Input that arrives while
        // this one is still being handled is therefore logged before it.
        ran(what);
    };
    if (when == Delivery::Now) {
        run();
        runFor(after);
    } else {
        // The input falls somewhere inside the gap: 5 ms gives an offset from 0 to 4999
        // microseconds. The lower bound of 0 handles a zero gap, and the extra millisecond below
        // makes the run reach past the offset even then.
        const int afterMicroseconds = static_cast<int>(after / 1us);
        const auto offset =
            std::chrono::microseconds(uniform(0, std::max(0, afterMicroseconds - 1)));
        program_->pump().at(clock_->now() + offset, run);
        runFor(after + 1ms);
    }
}

// Records one delivered input in the digest, the optional observations and the recent log, then
// checks the rules. Each line is mixed into the digest so far, so the order of inputs and their
// times count, not just which ones occurred.
void FuzzPlayer::ran(const std::string& what)
{
    const long long milliseconds = playingTime() / 1ms;
    char stamp[48];
    // At 83456 ms and depth 1 the stamp reads "83.456 s, depth  1: " after its padding. check()
    // cuts a line at its first colon, so nothing before that colon may contain another.
    std::snprintf(stamp, sizeof stamp, "%7lld.%03lld s, depth %2d: ", milliseconds / 1000,
                  milliseconds % 1000, program_->pump().depth());
    std::string line = stamp + what;
    outcome_.trace = mix(outcome_.trace, line);
    if (settings_.keepObservations) {
        outcome_.observations.push_back(
            {playingTime(), "depth " + std::to_string(program_->pump().depth()) + ": " + what
                                + " | " + observableState(*program_)});
    }
    recent_.push_back(std::move(line));
    if (recent_.size() > kRecentEvents) {
        recent_.pop_front();
    }
    check();
}

void FuzzPlayer::runFor(Nanoseconds length)
{
    // A zero length leaves the pump alone but still checks the rules.
    if (length > 0ns) {
        program_->pump().runFor(length);
    }
    check();
}

std::string FuzzPlayer::recentEvents() const
{
    std::string text;
    for (const std::string& line : recent_) {
        text += line + "\n";
    }
    return text;
}

// ---- What must always hold

void FuzzPlayer::check()
{
    // Statistics are updated before the early return, so they stay current after a failure, while
    // the first failure message is kept.
    outcome_.deepest = program_->pump().deepest();
    const std::string name = visibleScreenName();
    // The name is stored before the screen is activated, so a check reached during activation
    // would not activate it again. With no screen in view the old name stays, and the same screen
    // coming back is not activated anew.
    if (name != activeScreen_ && !name.empty()) {
        // A newly shown screen is the active window, as it is for the player.
        activeScreen_ = name;
        input::activate(*visibleScreen());
    }
    if (name == "fight") {
        outcome_.reachedFight = true;
    }
    if (name == "closing") {
        outcome_.reachedClosing = true;
    }
    if (const auto f = fight()) {
        // Counts a match when the flag goes from off to on between two checks; a stop and restart
        // with no check in between counts as one match.
        if (f->matchRunningFlag.isEnabled() && !matchWasRunning_) {
            ++outcome_.matchesStarted;
        }
        matchWasRunning_ = f->matchRunningFlag.isEnabled();
        outcome_.mostHitsOnOpponent = std::max(outcome_.mostHitsOnOpponent, f->hitsOnOpponent);
        outcome_.mostHitsOnHero = std::max(outcome_.mostHitsOnHero, f->hitsOnHero);
    }
    if (!outcome_.failure.empty()) {
        return;
    }
    if (std::string broken = brokenInvariant(); !broken.empty()) {
        outcome_.failure = broken;
        if (!recent_.empty()) {
            // Drops the stamp from the last log line: what follows the first colon is " press
            // space", which gives " (after press space)".
            outcome_.failure +=
                " (after" + recent_.back().substr(recent_.back().find(':') + 1) + ")";
        }
    }
}

// Returns a description of the first broken rule, or an empty string when they hold. The rules on
// screens and pumps come first, since those on the fight need a fight screen to exist.
std::string FuzzPlayer::brokenInvariant() const
{
    const std::vector<std::string> visible = program_->screens().visible();
    std::string names;
    for (const std::string& name : visible) {
        names += (names.empty() ? "" : ", ") + name;
    }
    if (program_->hasEnded()) {
        if (!visible.empty()) {
            return "the program has ended, yet screens are in view: " + names;
        }
    } else if (visible.size() != 1) {
        return "screens in view: [" + names + "], not exactly one";
    }
    // Compares the deepest nesting so far, not the present one, so an excess that has already
    // unwound is still reported.
    if (program_->pump().deepest() > program_->pump().nestingLimit()) {
        return "pumps nested " + std::to_string(program_->pump().deepest()) + " deep";
    }
    const auto f = fight();
    if (!f) {
        return {};
    }
    if (f->startButton.isVisible() && f->restartButton.isVisible()) {
        return "START and Restart both in view";
    }
    // A busy flag may hold only 0 or -1. Entries with a null pointer have no flag to test and are
    // skipped.
    for (const auto& banked : f->timerBank()) {
        if (banked.busy != nullptr && banked.busy->value() != 0 && banked.busy->value() != -1) {
            return std::string("the busy flag of the ") + banked.name + " is "
                   + std::to_string(banked.busy->value());
        }
    }
    for (const auto& [whom, counter] :
         {std::pair{"opponent", f->hitsOnOpponent}, std::pair{"hero", f->hitsOnHero}}) {
        if (counter < 0) {
            return std::string("the count of hits on the ") + whom + " is "
                   + std::to_string(counter);
        }
    }
    return {};
}

// ---- Totals

void FuzzTotals::add(const FuzzPlayer& player)
{
    // Takes the player's outcome as it stands, so it should be called once per game, when the game
    // is finished. Counts are summed, while depth and hits keep the highest value of a single
    // game.
    const FuzzOutcome& run = player.outcome();
    ++games;
    events += run.events;
    matches += run.matchesStarted;
    deepest = std::max(deepest, run.deepest);
    fights += run.reachedFight ? 1 : 0;
    closings += run.reachedClosing ? 1 : 0;
    ends += run.ended ? 1 : 0;
    winAttempts += run.winAttempts;
    wins += run.wins;
    mostHitsOnOpponent = std::max(mostHitsOnOpponent, run.mostHitsOnOpponent);
    mostHitsOnHero = std::max(mostHitsOnHero, run.mostHitsOnHero);
    // The ratio of 60 turns the time into fractional minutes, so 90 s are stored as 1.5. Each game
    // keeps its own entry, and playedMinutes adds them up, giving 0 when there are none.
    gameMinutes.push_back(
        std::chrono::duration<double, std::ratio<60>>(player.playingTime()).count());
}

double FuzzTotals::playedMinutes() const
{
    double minutes = 0;
    for (const double game : gameMinutes) {
        minutes += game;
    }
    return minutes;
}

}  // namespace reliability
