#include "app/recorded_action.h"

#include "toolkit/program.h"
#include "toolkit/recorded_input.h"
#include "toolkit/screen.h"

#include <cstdint>
#include <string>
#include <variant>

namespace app {

namespace {

namespace recorded = toolkit::recorded;

// Each input on the screen it names, once that screen is found.
class Input {
public:
    explicit Input(toolkit::Program& program) : program_(program) {}

    bool operator()(const replay::Key& key) const
    {
        return on(key.screen, [&key](toolkit::Screen& screen) {
            const auto code = static_cast<std::int16_t>(key.code);
            const auto shift = static_cast<std::int16_t>(key.shift);
            if (key.motion == replay::Motion::Down) {
                recorded::pressKey(screen, code, shift, key.repeat);
            } else {
                recorded::releaseKey(screen, code, shift, key.repeat);
            }
            return true;
        });
    }
    bool operator()(const replay::Mouse& mouse) const
    {
        // A press is always over a control; a release over none is let go outside the window.
        return on(mouse.screen, [&mouse](toolkit::Screen& screen) {
            if (mouse.motion == replay::Motion::Down) {
                return mouse.control && recorded::pressMouse(screen, *mouse.control);
            }
            return recorded::releaseMouse(screen, mouse.control.value_or(""));
        });
    }
    bool operator()(const replay::MenuChoice& choice) const
    {
        return on(choice.screen, [&choice](toolkit::Screen& screen) {
            return recorded::choose(screen, choice.menu, choice.item);
        });
    }
    bool operator()(const replay::Close& close) const
    {
        return on(close.screen, [](toolkit::Screen& screen) {
            recorded::close(screen);
            return true;
        });
    }
    template <typename NoInput>
    bool operator()(const NoInput& /*noInput*/) const
    {
        return true;
    }

private:
    template <typename Give>
    bool on(const std::string& screenName, Give give) const
    {
        toolkit::Screen* screen = program_.screens().find(screenName);
        return screen != nullptr && give(*screen);
    }

    toolkit::Program& program_;
};

}  // namespace

bool giveRecordedInput(toolkit::Program& program, const replay::Action& action)
{
    return std::visit(Input(program), action);
}

}  // namespace app
