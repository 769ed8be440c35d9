#include "app/flow.h"

#include "fight/screen.h"
#include "screens/briefing.h"
#include "screens/challenge.h"
#include "screens/closing.h"
#include "screens/selection.h"
#include "screens/title.h"
#include "toolkit/picture.h"
#include "toolkit/program.h"
#include "toolkit/sound.h"

#include <memory>

namespace app {

namespace {
std::vector<std::string> failing(std::span<const char* const> names,
                                 bool (*isThere)(const std::string&))
{
    std::vector<std::string> missing;
    for (const char* name : names) {
        if (!isThere(name)) {
            missing.emplace_back(name);
        }
    }
    return missing;
}

bool isPicture(const std::string& name) { return !toolkit::Picture::fromAsset(name).isNull(); }

template <typename ScreenType>
toolkit::Screens::Factory factory()
{
    return [](toolkit::Program& program) { return std::make_unique<ScreenType>(program); };
}
}  // namespace

void defineScreens(toolkit::Program& program)
{
    program.screens().defineInOrder({
        {"title", factory<screens::TitleScreen>()},
        {"selection", factory<screens::SelectionScreen>()},
        {"briefing", factory<screens::BriefingScreen>()},
        {"challenge", factory<screens::ChallengeScreen>()},
        {"fight", factory<fight::FightScreen>()},
        {"closing", factory<screens::ClosingScreen>()},
    });
}

void start(toolkit::Program& program) { program.screens().showFirst(); }

std::vector<std::string> missingPictures(std::span<const char* const> names)
{
    return failing(names, isPicture);
}

std::vector<std::string> missingSounds(std::span<const char* const> names)
{
    return failing(names, toolkit::isSoundAsset);
}

}  // namespace app
