/*
 * Shows six screens one after another in a single virtual-time program and compares the role and
 * name that accessibility reports for their controls with a table. A table row holds a screen's
 * name and a function that, given the shown screen, casts it to its concrete type and pairs its
 * controls with the expected role and name. The loop shows the screen, lets the pump run briefly,
 * checks the pairs and hides the screen before going on to the next.
 */
#include "app/flow.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "screens/briefing.h"
#include "screens/challenge.h"
#include "screens/closing.h"
#include "screens/selection.h"
#include "screens/title.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <chrono>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using namespace toolkit;
namespace input = toolkit::testing;

// Holds a reference, so it is good just as long as the screen that owns the control.
struct Seen {
    const Control& control;
    input::Accessible accessible;
};

// What a screen reader finds on every story screen and the fight screen: each picture named for
// what it shows, each text and button by its words, the fight's banners as notifications that
// it speaks when they come up.
TEST(Accessibility, everyControlHasTheRoleAndNameAScreenReaderReads)
{
    // The pairs come from a function and not from plain data because the controls can be reached
    // only once the loop has a screen to hand over.
    struct Case {
        const char* screen;
        std::function<std::vector<Seen>(Screen&)> seen;
    };
    const std::vector<Case> cases{
        {"title",
         [](Screen& screen) -> std::vector<Seen> {
             // The cast is to a reference, so a screen of another type throws std::bad_cast and
             // fails the test instead of yielding a null pointer.
             auto& s = dynamic_cast<screens::TitleScreen&>(screen);
             return {{s.artwork, {"image", "A figure raising a sky lantern under the full moon"}},
                     {s.title, {"label", "Sky Lantern"}},
                     {s.enterButton, {"push button", "Enter"}}};
         }},
        {"selection",
         [](Screen& screen) -> std::vector<Seen> {
             auto& s = dynamic_cast<screens::SelectionScreen&>(screen);
             return {{s.lineUp, {"image", "Tamo, Hanuvel, Piret and Ostrel side by side"}},
                     {s.tamoButton, {"push button", "Tamo"}},
                     {s.hanuvelButton, {"push button", "Hanuvel"}},
                     {s.piretButton, {"push button", "Piret"}},
                     {s.ostrelButton, {"push button", "Ostrel"}}};
         }},
        {"briefing",
         [](Screen& screen) -> std::vector<Seen> {
             auto& s = dynamic_cast<screens::BriefingScreen&>(screen);
             // The briefing's expected name is read from its own caption, so this row checks that
             // a label is announced by its text, whatever the wording; the wording itself is
             // pinned by the layout test.
             return {{s.heroFigure, {"image", "Tamo in his blue gi and headband"}},
                     {s.briefing, {"label", s.briefing.caption()}},
                     {s.speakerPortrait,
                      {"image", "The white-bearded elder who gives Tamo his mission"}},
                     {s.yesButton, {"push button", "Yes"}},
                     {s.noButton, {"push button", "No"}}};
         }},
        {"challenge",
         [](Screen& screen) -> std::vector<Seen> {
             auto& s = dynamic_cast<screens::ChallengeScreen&>(screen);
             return {{s.villainPortrait, {"image", "Korvax, horned and red-eyed, in black armour"}},
                     {s.challenge, {"label", s.challenge.caption()}},
                     {s.fightButton, {"push button", "Fight"}}};
         }},
        {"closing",
         [](Screen& screen) -> std::vector<Seen> {
             auto& s = dynamic_cast<screens::ClosingScreen&>(screen);
             return {{s.toBeContinued, {"label", "To be continued"}},
                     {s.closingText, {"label", s.closingText.caption()}},
                     {s.quitButton, {"push button", "Quit"}}};
         }},
        {"fight",
         [](Screen& screen) -> std::vector<Seen> {
             // The view ends with this function while the references in the result live on, so
             // they have to refer to controls that the screen owns. One pip stands for each row:
             // index 0 for the hero, index 9 for the opponent.
             const fight::testing::FightView f(dynamic_cast<fight::FightScreen&>(screen));
             return {{f.startButton, {"push button", "START"}},
                     {f.restartButton, {"push button", "Restart"}},
                     {f.continueButton, {"push button", "Continue"}},
                     {f.arena, {"panel", "Arena"}},
                     {f.opponentPipPanel, {"panel", "Korvax's pips"}},
                     {f.heroPipPanel, {"panel", "Tamo's pips"}},
                     {f.hero, {"image", "Tamo"}},
                     {f.opponent, {"image", "Korvax"}},
                     {f.fireball, {"image", "Fireball"}},
                     {f.heroPips[0], {"image", "Tamo's pip"}},
                     {f.opponentPips[9], {"image", "Korvax's pip"}},
                     {f.heroWinsBanner, {"notification", "Tamo WINS!"}},
                     {f.opponentWinsBanner, {"notification", "Korvax WINS!"}},
                     {f.heroPerfect, {"notification", "Perfect!!!"}},
                     {f.opponentPerfect, {"notification", "Perfect!!!"}}};
         }},
    };
    // Declared before the program that is given it, so it is destroyed after it.
    VirtualClock clock;
    Program program(clock, [] {});
    app::defineScreens(program);
    for (const Case& c : cases) {
        Screen& screen = program.screens().show(c.screen);
        program.pump().runFor(10ms);
        // The returned vector is a temporary that the range-for keeps alive until its loop ends. A
        // mismatch is reported with the screen's name and the loop carries on.
        for (const Seen& seen : c.seen(screen)) {
            EXPECT_EQ(input::accessibleOf(seen.control), seen.accessible) << c.screen;
        }
        // The program is shared by the rows, so a screen left up would still be showing beside the
        // next one.
        screen.hide();
    }
}

}  // namespace
