#include "app/flow.h"
#include "screens/briefing.h"
#include "screens/selection.h"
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

const std::string kHanuvel = "Hanuvel's chapter is not written yet. Tamo is the one to choose.";
const std::string kPiret = "Piret's chapter is still to come. For now, choose Tamo.";
const std::string kOstrel = "Ostrel waits for a later chapter. Tamo is ready now.";
const std::string kNo = "The mission will wait for you, Tamo. Choose Yes when you are ready.";

// A fresh game in virtual time, one of its story screens shown and active.
class Game {
public:
    Game() { app::defineScreens(program); }

    Screen& show(const std::string& name)
    {
        Screen& screen = program.screens().show(name);
        input::activate(screen);
        settle();
        return screen;
    }
    void settle() { program.pump().runFor(10ms); }
    screens::SelectionScreen& selection()
    {
        return dynamic_cast<screens::SelectionScreen&>(show("selection"));
    }

    VirtualClock clock;
    Program program{clock, [] {}};
};

// A button that answers, and the menu item that does the same ("" for none).
struct Answering {
    const char* screen;
    std::function<const CommandButton&(Screen&)> button;
    std::string answer;
    const char* menuItem;
};

const std::vector<Answering>& answering()
{
    static const std::vector<Answering> buttons{
        {"selection",
         [](Screen& s) -> const CommandButton& {
             return dynamic_cast<screens::SelectionScreen&>(s).hanuvelButton;
         },
         kHanuvel, "Hanuvel"},
        {"selection",
         [](Screen& s) -> const CommandButton& {
             return dynamic_cast<screens::SelectionScreen&>(s).piretButton;
         },
         kPiret, "Piret"},
        {"selection",
         [](Screen& s) -> const CommandButton& {
             return dynamic_cast<screens::SelectionScreen&>(s).ostrelButton;
         },
         kOstrel, "Ostrel"},
        {"briefing",
         [](Screen& s) -> const CommandButton& {
             return dynamic_cast<screens::BriefingScreen&>(s).noButton;
         },
         kNo, ""},
    };
    return buttons;
}

enum class Way { Click, Space, Enter, Menu };

// Every way of pressing each button gives its answer at the button, for the eye and for a screen
// reader alike, and changes nothing of the screen: the same screen, the same controls in the same
// places, shown and hidden as before, the same tab order, and the window still active with the
// focus where the press itself put it.
TEST(Answers, everyWayOfPressingAButtonGivesItsAnswerAndLeavesTheScreenAsItWas)
{
    for (const Answering& a : answering()) {
        for (const Way way : {Way::Click, Way::Space, Way::Enter, Way::Menu}) {
            if (way == Way::Menu && *a.menuItem == '\0') {
                continue;
            }
            Game game;
            Screen& screen = game.show(a.screen);
            const CommandButton& button = a.button(screen);
            const std::string layout = input::layoutOf(screen);
            const std::string what =
                button.caption() + " by way " + std::to_string(static_cast<int>(way));

            switch (way) {
                case Way::Click:
                    input::click(button);
                    break;
                case Way::Space:
                case Way::Enter:
                    input::focus(button);
                    input::press(screen, way == Way::Space ? key::Space : key::Return);
                    break;
                case Way::Menu:
                    input::choose(screen, "Character", a.menuItem);
                    break;
            }
            game.settle();

            EXPECT_EQ(input::shownAnswer(), a.answer) << what;
            EXPECT_TRUE(input::answerStandsAt(button)) << what;
            EXPECT_EQ(input::accessibleAnswer(), (input::Accessible{"notification", a.answer}))
                << what;
            EXPECT_EQ(game.program.screens().visible(), std::vector<std::string>{a.screen}) << what;
            EXPECT_EQ(input::layoutOf(screen), layout) << what;
            EXPECT_TRUE(input::isActive(screen)) << what;
            EXPECT_EQ(input::hasFocus(button), way != Way::Menu) << what;
        }
    }
}

// The answer goes at the player's next key press or click, whatever it is, and that input does
// what it always does: Tab still moves the focus on, another button that answers answers.
TEST(Answers, theNextKeyOrClickTakesTheAnswerAway)
{
    using Selection = screens::SelectionScreen;
    struct Input {
        const char* what;
        std::function<void(Selection&)> give;
        std::string answerAfter;
        std::function<const Control&(Selection&)> focusAfter;
    };
    const std::vector<Input> inputs{
        {"a key that does nothing", [](Selection& s) { input::press(s, key::A); }, "",
         [](Selection& s) -> const Control& { return s.hanuvelButton; }},
        {"Tab", [](Selection& s) { input::press(s, key::Tab); }, "",
         [](Selection& s) -> const Control& { return s.piretButton; }},
        {"a click on the line-up", [](Selection& s) { input::click(s.lineUp); }, "",
         [](Selection& s) -> const Control& { return s.lineUp; }},
        {"a click on another button that answers",
         [](Selection& s) { input::click(s.ostrelButton); }, kOstrel,
         [](Selection& s) -> const Control& { return s.ostrelButton; }},
    };
    for (const Input& i : inputs) {
        Game game;
        Selection& s = game.selection();
        input::focus(s.hanuvelButton);
        input::press(s, key::Space);
        game.settle();
        ASSERT_EQ(input::shownAnswer(), kHanuvel) << i.what;

        i.give(s);
        game.settle();
        EXPECT_EQ(input::shownAnswer(), i.answerAfter) << i.what;
        EXPECT_TRUE(input::hasFocus(i.focusAfter(s))) << i.what;
    }
}

// Left alone, the answer stays for a few seconds on the wall's clock, then goes by itself.
TEST(Answers, anAnswerGoesByItselfAfterAFewSeconds)
{
    Game game;
    screens::SelectionScreen& s = game.selection();
    input::click(s.piretButton);
    game.settle();
    input::waitOnTheWall(kAnswerShownFor - 1s);
    EXPECT_EQ(input::shownAnswer(), kPiret);
    input::waitOnTheWall(1s + 500ms);
    EXPECT_EQ(input::shownAnswer(), "");
    EXPECT_TRUE(input::isActive(s));
}

}  // namespace
