/*
 * Builds the names and the version that this game's replays use, each once, on the first call that
 * asks for it, and hands out references to the same object from then on.
 */
#include "app/replay_vocabulary.h"

#include "toolkit/keys.h"

namespace app {

namespace {

replay::Vocabulary makeVocabulary()
{
    replay::Vocabulary vocabulary{
        .screens = {"title", "selection", "briefing", "challenge", "fight", "closing"},
        // Buttons by caption, then the picture boxes of the focus orders by their place.
        .controls = {"START", "Restart", "Continue", "Enter", "Tamo", "Hanuvel", "Piret", "Ostrel",
                     "Yes", "No", "Fight", "Quit", "box0", "box1", "box2"},
        .menus = {{"Game", {"Enter", "Exit", "Begin"}},
                  {"Character", {"Tamo", "Hanuvel", "Piret", "Ostrel"}}},
        .keyCodes = {},
    };
    // Taken from the toolkit's own list, so no second list of keys has to be kept in step here.
    for (const std::int16_t code : toolkit::key::allCodes()) {
        vocabulary.keyCodes.insert(code);
    }
    return vocabulary;
}

}  // namespace

const replay::Vocabulary& replayVocabulary()
{
    static const replay::Vocabulary vocabulary = makeVocabulary();
    return vocabulary;
}

const replay::Version& gameVersion()
{
    // SKYLANTERN_VERSION must be text parseVersion() accepts, as the result is dereferenced at
    // once.
    static const replay::Version version = *replay::parseVersion(SKYLANTERN_VERSION);
    return version;
}

}  // namespace app
