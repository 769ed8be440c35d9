/*
 * Checks how the five story screens look when first shown, and that two keys leave a fresh screen
 * alone. The layout test walks a table: it shows a screen through the fixture, compares the
 * window, then the controls, then the focus, and hides it again. Controls and focus are given as
 * functions of the shown screen, since they are references into it. The key test builds its own
 * program for each combination of screen and key, so that nothing carries over between presses.
 */
#include "app/flow.h"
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

// One story screen, shown on its own in virtual time.
class StoryScreens : public ::testing::Test {
protected:
    // The screens have to be defined before show() can look one up by name.
    StoryScreens() { app::defineScreens(program); }

    // Activates the window as well as showing it, since the layout test goes on to ask where the
    // focus is, then gives the pump 10 ms of virtual time to settle.
    Screen& show(const std::string& name)
    {
        Screen& screen = program.screens().show(name);
        input::activate(screen);
        program.pump().runFor(10ms);
        return screen;
    }

    // Members are built in order of declaration and destroyed in reverse, so the clock must stay
    // above the program that is given it.
    VirtualClock clock;
    Program program{clock, [] {}};
};

// The name serves just to label failures. The rectangle is left, top, width and height in twips,
// 1440 to the inch: {1560, 120, 3735, 5415} ends at 1560 + 3735 = 5295 across and 120 + 5415 =
// 5535 down.
struct Expected {
    const char* name;
    const Control& control;
    TwipRect rect;
    std::string text;
};

// Tries the two kinds of control that carry a caption here. Anything else, such as a picture,
// gives an empty string, which is why the pictures in the table expect "".
std::string textOf(const Control& control)
{
    if (const auto* label = dynamic_cast<const Label*>(&control)) {
        return label->caption();
    }
    if (const auto* button = dynamic_cast<const CommandButton*>(&control)) {
        return button->caption();
    }
    return {};
}

// Uses EXPECT throughout, so one run reports every mismatch. It looks at just the controls it is
// given: a control added to a screen is not checked until it is added to the table too.
void expectLayout(const std::vector<Expected>& controls)
{
    for (const Expected& e : controls) {
        EXPECT_EQ(e.control.left(), e.rect.left) << e.name;
        EXPECT_EQ(e.control.top(), e.rect.top) << e.name;
        EXPECT_EQ(e.control.width(), e.rect.width) << e.name;
        EXPECT_EQ(e.control.height(), e.rect.height) << e.name;
        EXPECT_TRUE(e.control.isVisible()) << e.name;
        EXPECT_EQ(textOf(e.control), e.text) << e.name;
    }
}

// The menus are written as one string: items after a colon and parted by commas, shortcuts in
// brackets, menus parted by " | ", and an empty string for a window without any.
struct Window {
    std::string caption;
    input::Size client;
    bool minimiseBox;
    bool maximiseBox;
    std::string menus;
};

void expectWindow(const Screen& screen, const Window& window)
{
    // Needs no label, as a failure prints both captions; the checks below are labelled with the
    // expected one.
    EXPECT_EQ(screen.caption(), window.caption);
    EXPECT_EQ(input::clientSize(screen), window.client) << window.caption;
    EXPECT_EQ(input::hasMinimiseBox(screen), window.minimiseBox) << window.caption;
    EXPECT_EQ(input::hasMaximiseBox(screen), window.maximiseBox) << window.caption;
    EXPECT_EQ(input::menuBar(screen), window.menus) << window.caption;
}

// Each story screen's window, controls, texts, menus and first focus, as the player sees them
// when it is shown.
TEST_F(StoryScreens, everyScreenIsLaidOutAsDesigned)
{
    struct Layout {
        const char* screen;
        Window window;
        std::function<std::vector<Expected>(Screen&)> controls;
        // The lambdas for this spell out their return type, because a deduced one would drop the
        // reference and try to return a copy of the control.
        std::function<const Control&(Screen&)> focused;
    };
    const std::vector<Layout> layouts{
        {"title",
         {"Sky Lantern Second Legend", {486, 417}, true, false, "Game: Enter (F2), Exit (Del)"},
         [](Screen& screen) -> std::vector<Expected> {
             // The first focus is expected on the artwork and not on the Enter button, which fits
             // the key test below, where Return and Space leave this screen as it is.
             auto& s = dynamic_cast<screens::TitleScreen&>(screen);
             return {{"artwork", s.artwork, {1560, 120, 3735, 5415}, ""},
                     {"title", s.title, {120, 120, 3375, 615}, "Sky Lantern"},
                     {"enterButton", s.enterButton, {2400, 5520, 2055, 615}, "Enter"}};
         },
         [](Screen& s) -> const Control& {
             return dynamic_cast<screens::TitleScreen&>(s).artwork;
         }},
        {"selection",
         {"Pick your Character",
          {478, 286},
          true,
          false,
          "Game: Exit | Character: Tamo, Hanuvel, Piret, Ostrel"},
         [](Screen& screen) -> std::vector<Expected> {
             auto& s = dynamic_cast<screens::SelectionScreen&>(screen);
             return {{"lineUp", s.lineUp, {720, 0, 5535, 3495}, ""},
                     {"tamoButton", s.tamoButton, {840, 3600, 1335, 495}, "Tamo"},
                     {"hanuvelButton", s.hanuvelButton, {2280, 3600, 1335, 495}, "Hanuvel"},
                     {"piretButton", s.piretButton, {3720, 3600, 1095, 495}, "Piret"},
                     {"ostrelButton", s.ostrelButton, {5040, 3600, 1095, 495}, "Ostrel"}};
         },
         [](Screen& s) -> const Control& {
             return dynamic_cast<screens::SelectionScreen&>(s).lineUp;
         }},
        {"briefing",
         {"Tamo", {403, 288}, false, false, "Game: Begin (Ctrl+B), Exit (Del)"},
         [](Screen& screen) -> std::vector<Expected> {
             auto& s = dynamic_cast<screens::BriefingScreen&>(screen);
             // Rectangles may overlap: the briefing text runs from 2160 to 2160 + 2175 = 4335
             // down, so the buttons, from 3720 to 4215, lie within its height. The text is
             // compared exactly, with its double spaces and the blank at its end.
             return {
                 {"heroFigure", s.heroFigure, {240, 120, 1935, 4215}, ""},
                 {"speakerPortrait", s.speakerPortrait, {2040, 120, 3840, 3360}, ""},
                 {"briefing",
                  s.briefing,
                  {2160, 2160, 3855, 2175},
                  "Okay Tamo now that you are back to earth I need to tell you something there is "
                  "a very powerful force thats  stronger than even Zorb's.  I need you to "
                  "investegate and see who knows what.  I also know that this force knows about "
                  "time travel and could destroy you in the past.  This is all I've heard Do you "
                  "accept this mission. "},
                 {"yesButton", s.yesButton, {2640, 3720, 1335, 495}, "Yes"},
                 {"noButton", s.noButton, {3960, 3720, 1455, 495}, "No"},
             };
         },
         [](Screen& s) -> const Control& {
             return dynamic_cast<screens::BriefingScreen&>(s).heroFigure;
         }},
        {"challenge",
         {"Surprise", {329, 307}, true, true, ""},
         [](Screen& screen) -> std::vector<Expected> {
             auto& s = dynamic_cast<screens::ChallengeScreen&>(screen);
             return {
                 {"villainPortrait", s.villainPortrait, {120, 120, 2655, 4095}, ""},
                 {"challenge",
                  s.challenge,
                  {2880, 120, 1935, 3255},
                  "I would watch out for that power if I were you.  Then then again Im not you. "
                  "Oh Well I guess you will have to DIE!!"},
                 {"fightButton", s.fightButton, {3000, 3600, 1695, 615}, "Fight"},
             };
         },
         [](Screen& s) -> const Control& {
             return dynamic_cast<screens::ChallengeScreen&>(s).villainPortrait;
         }},
        {"closing",
         {" Sorry", {209, 187}, true, true, ""},
         [](Screen& screen) -> std::vector<Expected> {
             // The blank at the start of this window's caption is part of what is compared. Here
             // the first focus is on a button, unlike on the other four screens.
             auto& s = dynamic_cast<screens::ClosingScreen&>(screen);
             return {
                 {"toBeContinued", s.toBeContinued, {120, 0, 2895, 1215}, "To be continued"},
                 {"closingText",
                  s.closingText,
                  {360, 1080, 2415, 975},
                  "Sorry this all I have so far, but be sure to check at skylantern.example.org "
                  "for updates"},
                 {"quitButton", s.quitButton, {600, 2400, 1935, 375}, "Quit"},
             };
         },
         [](Screen& s) -> const Control& {
             return dynamic_cast<screens::ClosingScreen&>(s).quitButton;
         }},
    };
    for (const Layout& layout : layouts) {
        Screen& screen = show(layout.screen);
        expectWindow(screen, layout.window);
        expectLayout(layout.controls(screen));
        EXPECT_TRUE(input::hasFocus(layout.focused(screen))) << layout.screen;
        // Hidden before the next row, so that one story screen at a time is up and active.
        screen.hide();
    }
    // The hero's figure on the briefing screen has no border: its inside is its whole width.
    EXPECT_EQ(dynamic_cast<screens::BriefingScreen&>(show("briefing")).heroFigure.scaleWidth(),
              1935);
}

// A plain TEST under a suite name of its own, since GoogleTest does not let TEST and TEST_F share
// one.
TEST(StoryScreen, enterAndSpaceDoNothingOnAFreshScreen)
{
    // The closing screen is not among these: its first focus is the Quit button, where a key press
    // would count as pressing it.
    for (const char* name : {"title", "selection", "briefing", "challenge"}) {
        for (std::int16_t keyCode : {key::Return, key::Space}) {
            // A new clock and program for each of the 4 x 2 = 8 combinations, so an earlier key
            // press cannot affect a later check.
            VirtualClock clock;
            Program program(clock, [] {});
            app::defineScreens(program);
            Screen& screen = program.screens().show(name);
            input::activate(screen);
            input::press(screen, keyCode);
            program.pump().runFor(10ms);
            // The list must hold exactly this one name, so the test fails if the key moves on to
            // another screen, opens a second one or closes this one.
            EXPECT_EQ(program.screens().visible(), std::vector<std::string>{name}) << name;
            EXPECT_FALSE(program.hasEnded()) << name;
        }
    }
}

}  // namespace
