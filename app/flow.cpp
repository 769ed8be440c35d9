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
    toolkit::Screens& screens = program.screens();
    screens.define("main", factory<screens::main_>());
    screens.define("char", factory<screens::char_>());
    screens.define("Tamo", factory<screens::Tamo>());
    screens.define("Surprise", factory<screens::Surprise>());
    screens.define("fight1", factory<fight::fight1>());
    screens.define("tobe", factory<screens::tobe>());
}

void start(toolkit::Program& program) { program.screens().show("main"); }

}  // namespace app
