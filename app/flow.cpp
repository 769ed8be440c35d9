/*
 * Connects the screens, the fight's sounds and practice to the program. defineScreens only hands
 * over factories, so the fight's wiring runs when its screen is created, not at the call. From
 * then on each fight event goes first to the sound effects, if it has a sound, and then to
 * practice, if there is one. The two checks for missing assets share one helper and differ only in
 * the test they pass.
 */
#include "app/flow.h"

#include "app/fight_sounds.h"
#include "assets/sounds.h"
#include "fight/screen.h"
#include "practice/practice.h"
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
// Keeps the names that fail `isThere`, in the order given; an empty result means that none is
// missing.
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

template <typename ScreenType>
toolkit::Screens::Factory factory()
{
    return [](toolkit::Program& program) { return std::make_unique<ScreenType>(program); };
}

// The fight, heard through the program's sound effects and watched by practice, where there is;
// played with the player's own keys, where there are.
toolkit::Screens::Factory fightWatchedBy(practice::Practice* practice,
                                         const toolkit::KeyTranslation* playersKeys)
{
    // The pointers are copied into the factory and used when it runs, so practice and the
    // translation must still exist then. The event listener keeps the practice pointer and a
    // reference to the program for as long as events come.
    return [practice, playersKeys](toolkit::Program& program) {
        auto screen = std::make_unique<fight::FightScreen>(program);
        if (playersKeys != nullptr) {
            screen->translateKeysBy(*playersKeys);
        }
        screen->setEventListener([&program, practice](fight::Event event) {
            // A match's start and restart have no sound here, but practice still hears of them
            // below.
            if (const char* sound = soundOf(event)) {
                program.playSound(sound);
            }
            if (practice != nullptr) {
                practice->hear(event);
            }
        });
        if (practice != nullptr) {
            practice->watch(*screen);
        }
        return screen;
    };
}
}  // namespace

void defineScreens(toolkit::Program& program, practice::Practice* practice,
                   const toolkit::KeyTranslation* playersKeys)
{
    program.screens().defineInOrder({
        {"title", factory<screens::TitleScreen>()},
        {"selection", factory<screens::SelectionScreen>()},
        {"briefing", factory<screens::BriefingScreen>()},
        {"challenge", factory<screens::ChallengeScreen>()},
        {"fight", fightWatchedBy(practice, playersKeys)},
        {"closing", factory<screens::ClosingScreen>()},
    });
}

void playSoundsThrough(toolkit::Program& program, toolkit::SoundEffects& effects)
{
    program.setSoundEffects(effects, sounds::kButtonClick);
}

void start(toolkit::Program& program) { program.screens().showFirst(); }

std::vector<std::string> missingPictures(std::span<const char* const> names)
{
    return failing(names, toolkit::isEmbeddedAsset);
}

std::vector<std::string> missingSounds(std::span<const char* const> names)
{
    return failing(names, toolkit::isSoundAsset);
}

}  // namespace app
