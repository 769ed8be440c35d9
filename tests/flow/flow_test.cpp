#include "app/flow.h"
#include "fight/screen.h"
#include "screens/char.h"
#include "screens/main.h"
#include "screens/surprise.h"
#include "screens/tamo.h"
#include "screens/tobe.h"
#include "toolkit/clock.h"
#include "toolkit/program.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <chrono>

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
        app::defineScreens(program);
        app::start(program);
    }

    template <typename ScreenType>
    ScreenType& screen(const std::string& name)
    {
        return dynamic_cast<ScreenType&>(*program.screens().find(name));
    }
    Screen& screen(const std::string& name) { return *program.screens().find(name); }

    void press(const std::string& name, std::int16_t keyCode, std::int16_t shiftState = 0)
    {
        if (screen(name).isVisible()) {
            input::activate(screen(name));
        }
        input::press(screen(name), keyCode, shiftState);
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
        const std::vector<std::string> order{"main", "char", "Tamo", "Surprise", "fight1"};
        for (const std::string& current : order) {
            if (current == name) {
                return;
            }
            if (current == "main")
                click(screen<screens::main_>("main").Command1);
            if (current == "char")
                click(screen<screens::char_>("char").Command1);
            if (current == "Tamo")
                click(screen<screens::Tamo>("Tamo").Command1);
            if (current == "Surprise")
                click(screen<screens::Surprise>("Surprise").Command1);
        }
    }

    VirtualClock clock;
    Program program{clock, [] {}};
};

struct Command {
    const char* what;
    const char* from;
    std::function<void(Flow&)> act;
    std::vector<std::string> visibleAfter;
    bool ends;
};

TEST(ScreenFlow, everyCommandLeadsWhereItShould)
{
    const std::vector<Command> commands{
        {"title: Enter",
         "main",
         [](Flow& f) { f.click(f.screen<screens::main_>("main").Command1); },
         {"char"},
         false},
        {"title: F2", "main", [](Flow& f) { f.press("main", key::F2); }, {"char"}, false},
        {"title: Game > Enter",
         "main",
         [](Flow& f) { input::choose(f.screen("main"), "Game", "Enter"); },
         {"char"},
         false},
        {"title: Del", "main", [](Flow& f) { f.press("main", key::Delete); }, {}, true},
        {"title: Game > Exit",
         "main",
         [](Flow& f) { input::choose(f.screen("main"), "Game", "Exit"); },
         {},
         true},
        {"selection: Tamo",
         "char",
         [](Flow& f) { f.click(f.screen<screens::char_>("char").Command1); },
         {"Tamo"},
         false},
        {"selection: Character > Tamo",
         "char",
         [](Flow& f) { input::choose(f.screen("char"), "Character", "Tamo"); },
         {"Tamo"},
         false},
        {"selection: Game > Exit",
         "char",
         [](Flow& f) { input::choose(f.screen("char"), "Game", "Exit"); },
         {},
         true},
        {"selection: Del has no shortcut there",
         "char",
         [](Flow& f) { f.press("char", key::Delete); },
         {"char"},
         false},
        {"selection: Hanuvel, Piret, Ostrel do nothing",
         "char",
         [](Flow& f) {
             auto& s = f.screen<screens::char_>("char");
             f.click(s.Command2);
             f.click(s.Command3);
             f.click(s.Command4);
             for (const char* item : {"Hanuvel", "Piret", "Ostrel"}) {
                 input::choose(s, "Character", item);
             }
         },
         {"char"},
         false},
        {"briefing: Yes",
         "Tamo",
         [](Flow& f) { f.click(f.screen<screens::Tamo>("Tamo").Command1); },
         {"Surprise"},
         false},
        {"briefing: Ctrl+B",
         "Tamo",
         [](Flow& f) { f.press("Tamo", key::B, shift::Ctrl); },
         {"Surprise"},
         false},
        {"briefing: Game > Begin",
         "Tamo",
         [](Flow& f) { input::choose(f.screen("Tamo"), "Game", "Begin"); },
         {"Surprise"},
         false},
        {"briefing: No does nothing",
         "Tamo",
         [](Flow& f) { f.click(f.screen<screens::Tamo>("Tamo").Command2); },
         {"Tamo"},
         false},
        {"briefing: Del", "Tamo", [](Flow& f) { f.press("Tamo", key::Delete); }, {}, true},
        {"briefing: Game > Exit",
         "Tamo",
         [](Flow& f) { input::choose(f.screen("Tamo"), "Game", "Exit"); },
         {},
         true},
        {"challenge: Fight",
         "Surprise",
         [](Flow& f) { f.click(f.screen<screens::Surprise>("Surprise").Command1); },
         {"fight1"},
         false},
        {"fight: Continue",
         "fight1",
         [](Flow& f) {
             auto& fight = f.screen<fight::fight1>("fight1");
             fight.Command3.show();
             f.click(fight.Command3);
         },
         {"tobe"},
         false},
        {"closing: Quit",
         "tobe",
         [](Flow& f) { f.click(f.screen<screens::tobe>("tobe").Command1); },
         {},
         true},
        {"closing: Enter presses the focused Quit",
         "tobe",
         [](Flow& f) { f.press("tobe", key::Return); },
         {},
         true},
        {"closing: space presses the focused Quit",
         "tobe",
         [](Flow& f) { f.press("tobe", key::Space); },
         {},
         true},
    };
    for (const Command& command : commands) {
        Flow flow;
        flow.walkTo(command.from);
        if (std::string(command.from) == "tobe") {
            auto& fight = flow.screen<fight::fight1>("fight1");
            fight.Command3.show();
            flow.click(fight.Command3);
        }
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
    EXPECT_EQ(flow.program.screens().created(), std::vector<std::string>{"main"});
    flow.walkTo("Surprise");
    const std::vector<std::string> created{"main", "char", "Tamo", "Surprise"};
    EXPECT_EQ(flow.program.screens().created(), created);
    EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"Surprise"});
}

// The way on from each screen is its place in the order: a name given twice is refused while
// the screens are defined, and the last screen leads nowhere.
TEST(ScreenFlow, eachScreenLeadsToTheNextInOrderAndTheLastNowhere)
{
    VirtualClock clock;
    Program program(clock, [] {});
    const auto plain = [](Program& p) { return std::make_unique<Screen>(p, WindowStyle{}); };
    EXPECT_THROW(program.screens().defineInOrder({{"a", plain}, {"b", plain}, {"a", plain}}),
                 std::invalid_argument);
    program.screens().defineInOrder({{"a", plain}, {"b", plain}});
    Screen& first = program.screens().showFirst();
    first.moveOn();
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"b"});
    program.screens().find("b")->moveOn();
    EXPECT_EQ(program.screens().visible(), std::vector<std::string>{"b"});
    EXPECT_THROW(program.screens().show("c"), std::invalid_argument);
}

TEST(ScreenFlow, aHiddenScreensShortcutsDoNothing)
{
    Flow flow;
    flow.walkTo("char");
    flow.press("main", key::F2);
    flow.press("main", key::Delete);
    EXPECT_FALSE(flow.program.hasEnded());
    EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"char"});
}

TEST(ScreenFlow, closingAnyScreensWindowEndsTheProgram)
{
    for (const char* name : {"main", "char", "Tamo", "Surprise", "fight1"}) {
        Flow flow;
        flow.walkTo(name);
        input::closeWindow(flow.screen(name));
        EXPECT_TRUE(flow.program.hasEnded()) << name;
        EXPECT_TRUE(flow.program.screens().visible().empty()) << name;
    }
}

TEST(ScreenFlow, enterAndSpaceDoNothingUntilTabMovesTheFocusToAButton)
{
    for (std::int16_t keyCode : {key::Return, key::Space}) {
        Flow flow;
        flow.press("main", keyCode);
        EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"main"});
        flow.press("main", key::Tab);
        flow.press("main", keyCode);
        EXPECT_EQ(flow.program.screens().visible(), std::vector<std::string>{"char"});
    }
}

}  // namespace
