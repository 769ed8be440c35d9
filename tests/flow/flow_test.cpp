/*
 * Plays the game from its first screen in virtual time and checks which screen each command leads
 * to, when screens and their windows come and go, and what ends the program. A small driver
 * defines the game's screens, starts it, and runs the pump briefly after a key or click, so that a
 * test can look at the outcome at once. Cases that may end the program or leave a screen get a
 * game of their own. One test orders plain screens of its own instead, and the last ones check
 * what start-up relies on: the longest screen side, and the search for missing pictures and
 * sounds.
 */
#include "app/flow.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "screens/briefing.h"
#include "screens/challenge.h"
#include "screens/closing.h"
#include "screens/selection.h"
#include "screens/title.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/qt/native.h"
#include "toolkit/recorded_input.h"
#include "toolkit/testing/input.h"

#include <QImage>
#include <QPointer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using namespace toolkit;
namespace input = toolkit::testing;

// The game from its start, in virtual time, with the end of the program recorded.
class Flow {
public:
    Flow()
    {
        // The screens are defined first because start shows the first of them: after this
        // constructor the title exists and is visible.
        app::defineScreens(program);
        app::start(program);
    }

    template <typename ScreenType>
    ScreenType& screen(const std::string& name)
    {
        // A screen is found only once it has been shown, so the caller must have walked to it
        // first; find gives null before that. A wrong ScreenType throws std::bad_cast.
        return dynamic_cast<ScreenType&>(*program.screens().find(name));
    }
    Screen& screen(const std::string& name) { return *program.screens().find(name); }

    void press(const std::string& name, std::int16_t keyCode, std::int16_t shiftState = 0)
    {
        // A hidden screen is sent the key without being activated, which lets a test check that
        // its shortcuts are dead.
        if (screen(name).isVisible()) {
            input::activate(screen(name));
        }
        input::press(screen(name), keyCode, shiftState);
        // Ten virtual milliseconds let the pump handle what the key set off before the test looks.
        program.pump().runFor(10ms);
    }
    void click(const Control& control)
    {
        input::click(control);
        program.pump().runFor(10ms);
    }
    // Walks forward with the first button of each screen until `name` is shown.
    void walkTo(const std::string& name)
    {
        const std::vector<std::string> order{"title", "selection", "briefing", "challenge",
                                             "fight"};
        // The name is compared before the click, so the walk stops on the wanted screen: for
        // "briefing" it clicks Enter on the title and Tamo on the selection, then returns. It
        // starts from the title, so it needs a game that has not moved yet. The fight has no click
        // here, and a name outside the order, such as "closing", leaves the game at the fight.
        for (const std::string& current : order) {
            if (current == name) {
                return;
            }
            if (current == "title")
                click(screen<screens::TitleScreen>("title").enterButton);
            if (current == "selection")
                click(screen<screens::SelectionScreen>("selection").tamoButton);
            if (current == "briefing")
                click(screen<screens::BriefingScreen>("briefing").yesButton);
            if (current == "challenge")
                click(screen<screens::ChallengeScreen>("challenge").fightButton);
        }
    }

    // Declared before the program, which is given the clock when it is constructed and must be
    // destroyed first.
    VirtualClock clock;
    Program program{clock, [] {}};
};

// One row of the table: the screen to start from, what the player does there, and what must hold
// afterwards.
struct Command {
    const char* what;
    const char* from;
    std::function<void(Flow&)> act;
    // Compared with the whole list of visible screens, so a screen left showing behind the new one
    // fails the row. It is empty where the command ends the program.
    std::vector<std::string> visibleAfter;
    bool ends;
};

TEST(ScreenFlow, everyCommandLeadsWhereItShould)
{
    const std::vector<Command> commands{
        {"title: Enter",
         "title",
         [](Flow& f) { f.click(f.screen<screens::TitleScreen>("title").enterButton); },
         {"selection"},
         false},
        {"title: F2", "title", [](Flow& f) { f.press("title", key::F2); }, {"selection"}, false},
        {"title: Game > Enter",
         "title",
         [](Flow& f) { input::choose(f.screen("title"), "Game", "Enter"); },
         {"selection"},
         false},
        {"title: Del", "title", [](Flow& f) { f.press("title", key::Delete); }, {}, true},
        {"title: Game > Exit",
         "title",
         [](Flow& f) { input::choose(f.screen("title"), "Game", "Exit"); },
         {},
         true},
        {"selection: Tamo",
         "selection",
         [](Flow& f) { f.click(f.screen<screens::SelectionScreen>("selection").tamoButton); },
         {"briefing"},
         false},
        {"selection: Character > Tamo",
         "selection",
         [](Flow& f) { input::choose(f.screen("selection"), "Character", "Tamo"); },
         {"briefing"},
         false},
        {"selection: Game > Exit",
         "selection",
         [](Flow& f) { input::choose(f.screen("selection"), "Game", "Exit"); },
         {},
         true},
        {"selection: Del has no shortcut there",
         "selection",
         [](Flow& f) { f.press("selection", key::Delete); },
         {"selection"},
         false},
        {"selection: Hanuvel, Piret, Ostrel answer, and the screen stays",
         "selection",
         [](Flow& f) {
             auto& s = f.screen<screens::SelectionScreen>("selection");
             f.click(s.hanuvelButton);
             f.click(s.piretButton);
             f.click(s.ostrelButton);
             // All six answers share one row, since none of them may change the visible screen.
             for (const char* item : {"Hanuvel", "Piret", "Ostrel"}) {
                 input::choose(s, "Character", item);
             }
         },
         {"selection"},
         false},
        {"briefing: Yes",
         "briefing",
         [](Flow& f) { f.click(f.screen<screens::BriefingScreen>("briefing").yesButton); },
         {"challenge"},
         false},
        {"briefing: Ctrl+B",
         "briefing",
         [](Flow& f) { f.press("briefing", key::B, shift::Ctrl); },
         {"challenge"},
         false},
        {"briefing: Game > Begin",
         "briefing",
         [](Flow& f) { input::choose(f.screen("briefing"), "Game", "Begin"); },
         {"challenge"},
         false},
        {"briefing: No answers, and the screen stays",
         "briefing",
         [](Flow& f) { f.click(f.screen<screens::BriefingScreen>("briefing").noButton); },
         {"briefing"},
         false},
        {"briefing: Del", "briefing", [](Flow& f) { f.press("briefing", key::Delete); }, {}, true},
        {"briefing: Game > Exit",
         "briefing",
         [](Flow& f) { input::choose(f.screen("briefing"), "Game", "Exit"); },
         {},
         true},
        {"challenge: Fight",
         "challenge",
         [](Flow& f) { f.click(f.screen<screens::ChallengeScreen>("challenge").fightButton); },
         {"fight"},
         false},
        {"fight: Continue",
         "fight",
         [](Flow& f) {
             const fight::testing::FightView fight(f.screen<fight::FightScreen>("fight"));
             // Shown directly, so that no match has to be played before it can be clicked.
             fight.continueButton.show();
             f.click(fight.continueButton);
         },
         {"closing"},
         false},
        {"closing: Quit",
         "closing",
         [](Flow& f) { f.click(f.screen<screens::ClosingScreen>("closing").quitButton); },
         {},
         true},
        {"closing: Enter presses the focused Quit",
         "closing",
         [](Flow& f) { f.press("closing", key::Return); },
         {},
         true},
        {"closing: space presses the focused Quit",
         "closing",
         [](Flow& f) { f.press("closing", key::Space); },
         {},
         true},
    };
    for (const Command& command : commands) {
        // A fresh game for each row, since a row may end the program or leave its screen.
        Flow flow;
        flow.walkTo(command.from);
        // The walk goes no farther than the fight, so the last step to the closing screen is made
        // here.
        if (std::string(command.from) == "closing") {
            const fight::testing::FightView fight(flow.screen<fight::FightScreen>("fight"));
            fight.continueButton.show();
            flow.click(fight.continueButton);
        }
        // Checked before the command, and fatal: a row that did not begin on its own screen would
        // say nothing about the command.
        ASSERT_EQ(flow.program.screens().visible(), std::vector<std::string>{command.from})
            << command.what;
        command.act(flow);
        EXPECT_EQ(flow.program.screens().visible(), command.visibleAfter) << command.what;
        EXPECT_EQ(flow.program.hasEnded(), command.ends) << command.what;
    }
}

TEST(ScreenFlow, screensAreCreatedOnFirstShowAndHiddenNotDestroyed)
{
    Flow flow;
    const auto created = [&flow] {
        std::vector<std::string> names;
        // The result follows this list and not the order of creation.
        for (const char* name :
             {"title", "selection", "briefing", "challenge", "fight", "closing"}) {
            if (flow.program.screens().find(name) != nullptr) {
                names.emplace_back(name);
            }
        }
        return names;
    };
    EXPECT_EQ(created(), std::vector<std::string>{"title"});
    flow.walkTo("challenge");
    // The three screens already left are still found though only the challenge is visible, while
    // the fight and the closing screen do not exist yet.
    EXPECT_EQ(created(), (std::vector<std::string>{"title", "selection", "briefing", "challenge"}));
    EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"challenge"});
}

// The story never goes back to a screen it has left, so what its window holds goes back; but
// only once the click that left it has been handled, for a click played from a record is handed
// to that very window. Keys sent to it later still find a window, and do nothing; shown again,
// it looks as it did.
TEST(ScreenFlow, aScreenLeftGivesBackItsWindowOnceTheClickThatLeftItIsHandled)
{
    Flow flow;
    Screen& title = flow.screen("title");
    // Taken while the title is still untouched, to compare with how it looks when shown again.
    const QImage looked = title.window().grab().toImage();
    // A QPointer turns null when its object is destroyed, which tells the end of this window apart
    // from the making of another.
    const QPointer<QWindow> shownWindow(title.window().windowHandle());
    bool thereAfterTheClick = false;
    // The click is made from inside the pump, as one played from a record would be, and the window
    // is looked at in the same callback, before the pump can go on to give it back.
    flow.program.pump().at(flow.program.pump().now(), [&] {
        // A failed assertion leaves only this callback; the flag then stays false and fails the
        // test below.
        ASSERT_TRUE(recorded::pressMouse(title, "Enter"));
        ASSERT_TRUE(recorded::releaseMouse(title, "Enter"));
        thereAfterTheClick = !shownWindow.isNull();
    });
    flow.program.pump().runFor(10ms);

    EXPECT_TRUE(thereAfterTheClick);
    EXPECT_TRUE(shownWindow.isNull());
    // The first window is gone by now, so a handle here belongs to a new one, made for whatever is
    // still sent to the hidden title.
    ASSERT_NE(title.window().windowHandle(), nullptr);
    EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"selection"});
    flow.press("title", key::F2);
    EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"selection"});

    title.show();
    EXPECT_EQ(title.window().grab().toImage(), looked);
}

// The way on from each screen is its place in the order: a name given twice is refused while
// the screens are defined, and the last screen leads nowhere.
TEST(ScreenFlow, eachScreenLeadsToTheNextInOrderAndTheLastNowhere)
{
    VirtualClock clock;
    Program program(clock, [] {});
    // Bare screens are enough, as only their names and order matter here.
    const auto plain = [](Program& p) { return std::make_unique<Screen>(p, WindowStyle{}); };
    EXPECT_THROW(program.screens().defineInOrder({{"a", plain}, {"b", plain}, {"a", plain}}),
                 std::invalid_argument);
    // The same program accepts both names now, so the refused order must not have left them taken.
    program.screens().defineInOrder({{"a", plain}, {"b", plain}});
    Screen& first = program.screens().showFirst();
    first.moveOn();
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"b"});
    // With nothing after it, the last screen stays visible instead of being hidden with no
    // successor.
    program.screens().find("b")->moveOn();
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"b"});
    EXPECT_THROW(program.screens().show("c"), std::invalid_argument);
}

TEST(ScreenFlow, aHiddenScreensShortcutsDoNothing)
{
    Flow flow;
    flow.walkTo("selection");
    // On a visible title these two keys would move on to the selection and end the program.
    flow.press("title", key::F2);
    flow.press("title", key::Delete);
    EXPECT_FALSE(flow.program.hasEnded());
    EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"selection"});
}

TEST(ScreenFlow, closingAnyScreensWindowEndsTheProgram)
{
    for (const char* name : {"title", "selection", "briefing", "challenge", "fight"}) {
        Flow flow;
        flow.walkTo(name);
        input::closeWindow(flow.screen(name));
        EXPECT_TRUE(flow.program.hasEnded()) << name;
        // Ending the program must also take down the window that was closed, leaving no screen
        // visible.
        EXPECT_TRUE(flow.program.screens().visible().empty()) << name;
    }
}

TEST(ScreenFlow, enterAndSpaceDoNothingUntilTabMovesTheFocusToAButton)
{
    for (std::int16_t keyCode : {key::Return, key::Space}) {
        Flow flow;
        // Nothing has the focus on a new title, so the key has no button to press. After Tab the
        // same key presses the focused button, Enter, and the selection appears. The closing
        // screen differs: its Quit has the focus from the start.
        flow.press("title", keyCode);
        EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"title"});
        flow.press("title", key::Tab);
        flow.press("title", keyCode);
        EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"selection"});
    }
}

// Start-up refuses a scale at which the longest screen would not fit a window: that screen's
// side is the one it knows.
TEST(StartUp, theLongestScreenSideIsTheLongestSideOfAnyScreen)
{
    Flow flow;
    int longest = 0;
    for (const char* name : {"title", "selection", "briefing", "challenge", "fight", "closing"}) {
        // Showing a screen by name creates it without walking there, so the closing screen is
        // measured like the others.
        const input::Size client = input::clientSize(flow.program.screens().show(name));
        longest = std::max({longest, client.width, client.height});
    }
    // The client sizes are in pixels and the limit in twips, hence the factor. Equality is asked
    // for, so a limit larger than the longest side fails as well as a smaller one.
    EXPECT_EQ(longest * kTwipsPerPixel, app::kLongestScreenSide);
}

// Start-up refuses to run with a picture missing, rather than show a blank where it goes.
TEST(StartUp, everyPictureOfTheGameIsThereAndAMissingOneIsNamed)
{
    EXPECT_EQ(app::missingPictures(pictures::kAll), std::vector<std::string>{});
    // One name that is there and one that is not, so the answer must pick out the missing one and
    // not merely report that something is wrong.
    const std::array<const char*, 2> names{pictures::fight::kHeroIdle, "fight/no_such_frame.bmp"};
    EXPECT_EQ(app::missingPictures(names), std::vector<std::string>{"fight/no_such_frame.bmp"});
}

// The same for the sound effects: one that is not there, or is no WAV file the mixer plays, is
// named. That each of the game's own is there is the sound files' own test.
TEST(StartUp, aMissingOrStrangeSoundIsNamed)
{
    // A sound that plays, a file that exists but is a picture, and a name with no file. The last
    // two must come back in the order they were given.
    const std::array<const char*, 3> names{sounds::kHeroPunch, pictures::fight::kHeroIdle,
                                           "sounds/no_such_effect.wav"};
    EXPECT_EQ(app::missingSounds(names),
              (std::vector<std::string>{pictures::fight::kHeroIdle, "sounds/no_such_effect.wav"}));
}

}  // namespace
