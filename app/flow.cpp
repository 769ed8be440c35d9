#include "app/flow.h"

#include "fight/screen.h"
#include "screens/char.h"
#include "screens/main.h"
#include "screens/surprise.h"
#include "screens/tamo.h"
#include "screens/tobe.h"
#include "toolkit/program.h"

#include <memory>

namespace app {

namespace {
template <typename ScreenType>
toolkit::Screens::Factory factory()
{
    return [](toolkit::Program& program) { return std::make_unique<ScreenType>(program); };
}
}  // namespace

void defineScreens(toolkit::Program& program)
{
    program.screens().defineInOrder({
        {"main", factory<screens::main_>()},
        {"char", factory<screens::char_>()},
        {"Tamo", factory<screens::Tamo>()},
        {"Surprise", factory<screens::Surprise>()},
        {"fight1", factory<fight::fight1>()},
        {"tobe", factory<screens::tobe>()},
    });
}

void start(toolkit::Program& program) { program.screens().showFirst(); }

}  // namespace app
