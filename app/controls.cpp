/*
 * Keeps the keys each fight action answers to and derives from them the translation the fight
 * screen reads. A requested key passes through refusal, which compares it with reserved keys and
 * with what the other actions hold. Single changes are checked before keys_ is touched, while
 * chooseAll puts a whole set of choices in place first and takes back those that fail. Each
 * successful change ends in translate, because translation_ would otherwise lag behind keys_.
 */
#include "app/controls.h"

#include "toolkit/key_names.h"

#include <algorithm>

namespace app {

namespace key = toolkit::key;
namespace shift = toolkit::shift;

namespace {

// A reserved key with the shift state it is used with; `use` is worded to follow the key's name in
// a message.
struct TakenKey {
    toolkit::Shortcut key;
    const char* use;
};

// Keys that mean something else: the story screens' menu shortcuts, practice's keys, the
// volume's, and the keys that move the focus and press the focused button.
constexpr std::array<TakenKey, 14> kTakenKeys{{
    {{key::F2, shift::None}, "is the title's menu shortcut"},
    {{key::Delete, shift::None}, "is the menus' Exit shortcut"},
    {{key::B, shift::Ctrl}, "is the briefing's menu shortcut"},
    {{key::P, shift::None}, "pauses practice"},
    {{key::Pause, shift::None}, "pauses practice"},
    {{key::S, shift::None}, "steps practice"},
    {{key::S, shift::Shift}, "steps practice"},
    {{key::Minus, shift::None}, "slows practice"},
    {{key::Plus, shift::None}, "speeds practice up"},
    {{key::F3, shift::None}, "opens the practice panel"},
    {{kQuieterKey, shift::None}, "turns the sound down"},
    {{kLouderKey, shift::None}, "turns the sound up"},
    {{key::Tab, shift::None}, "moves the focus"},
    {{key::Return, shift::None}, "presses the focused button"},
}};

bool isModifier(std::int16_t keyCode)
{
    return keyCode == key::Shift || keyCode == key::Control || keyCode == key::Alt;
}

}  // namespace

Controls::Controls() { restoreDefaults(); }

std::optional<std::string> Controls::setKey(std::size_t action, toolkit::Shortcut key)
{
    return setKeys(action, {key});
}

std::optional<std::string> Controls::addKey(std::size_t action, toolkit::Shortcut key)
{
    if (auto refused = refusal(action, key)) {
        return refused;
    }
    Keys& keys = keys_.at(action);
    // refusal passes over the action's own keys, so adding one again succeeds but must not store
    // it twice.
    if (std::find(keys.begin(), keys.end(), key.keyCode) == keys.end()) {
        keys.push_back(key.keyCode);
    }
    translate();
    return std::nullopt;
}

std::optional<std::string> Controls::setKeys(std::size_t action,
                                             const std::vector<toolkit::Shortcut>& keys)
{
    std::string refused;
    // The new list is built apart from keys_, so a refusal partway through leaves the old keys and
    // translation as they were.
    const std::optional<Keys> chosen = keysFrom(keys, action, refused);
    if (!chosen) {
        return refused;
    }
    keys_.at(action) = *chosen;
    translate();
    return std::nullopt;
}

void Controls::restoreDefaults()
{
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        keys_.at(action) = {kActions.at(action).gameKey};
    }
    translate();
}

std::vector<Refusal> Controls::chooseAll(const Choice& choice)
{
    const auto refusal = [this](std::size_t action, const std::vector<toolkit::Shortcut>& keys) {
        std::string reason;
        return keysFrom(keys, action, reason) ? std::nullopt : std::optional(reason);
    };
    // Each check reads keys_ as hold has just filled it, so punch may take V while kick takes
    // Space; setKeys, one action at a time, would refuse V as kick's. Until translate runs below,
    // translation_ still describes the old keys.
    std::vector<Refusal> refusals = settleChoices(
        choice, [this](const Choice& settling) { hold(settling); }, refusal);
    translate();
    return refusals;
}

// Each action holds the keys chosen for it, or its own where none are.
void Controls::hold(const Choice& choice)
{
    // Nothing is checked here: while choices settle, keys_ may give one key to two actions, or an
    // action none, until keysFrom refuses such a choice.
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        keys_.at(action) = {kActions.at(action).gameKey};
        if (choice.at(action)) {
            keys_.at(action).clear();
            for (const toolkit::Shortcut key : *choice.at(action)) {
                keys_.at(action).push_back(key.keyCode);
            }
        }
    }
}

// The keys as the action's, unless one is refused: then nothing, and `refused` says why.
std::optional<Controls::Keys> Controls::keysFrom(const std::vector<toolkit::Shortcut>& keys,
                                                 std::size_t action, std::string& refused) const
{
    Keys chosen;
    for (const toolkit::Shortcut key : keys) {
        if (auto reason = refusal(action, key)) {
            refused = *reason;
            return std::nullopt;
        }
        // Only the key code is kept, as refusal lets through no key with a shift state; a key
        // given twice counts once.
        if (std::find(chosen.begin(), chosen.end(), key.keyCode) == chosen.end()) {
            chosen.push_back(key.keyCode);
        }
    }
    if (chosen.empty()) {
        refused = "an action needs a key";
        return std::nullopt;
    }
    return chosen;
}

std::optional<std::string> Controls::refusal(std::size_t action, toolkit::Shortcut key) const
{
    const std::string name = toolkit::keyName(key);
    // Zero means no key in translation_, so no action may hold it.
    if (key.keyCode == 0) {
        return "the game cannot tell that key from others";
    }
    for (const TakenKey& taken : kTakenKeys) {
        // Both parts must match: Ctrl+B is reserved for the briefing, while plain B passes this
        // test and can be Block's key.
        if (taken.key.keyCode == key.keyCode && taken.key.shiftState == key.shiftState) {
            return name + " " + taken.use;
        }
    }
    // The key code is checked too, so that a modifier pressed by itself is refused whatever shift
    // state comes with it.
    if (key.shiftState != shift::None || isModifier(key.keyCode)) {
        return name + ": Shift, Ctrl and Alt go with no action";
    }
    // Only keys held now count. Once kick has moved off V, its default, punch may take V.
    for (std::size_t other = 0; other < kActions.size(); ++other) {
        const Keys& keys = keys_.at(other);
        if (other != action && std::find(keys.begin(), keys.end(), key.keyCode) != keys.end()) {
            return name + " is already " + kActions.at(other).caption + "'s key";
        }
    }
    return std::nullopt;
}

// Each chosen key stands for its action's own; a rules' key that no action holds any more stands
// for no key at all. The defaults translate nothing.
void Controls::translate()
{
    // Rebuilt from nothing, since entries for keys given up would otherwise still act.
    translation_.clear();
    // Example: with punch on K alone, K becomes Space, and Space, which no action holds now,
    // becomes 0. With punch on V and kick on Space, V becomes Space and Space becomes V, and
    // neither becomes 0.
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        for (const std::int16_t key : keys_.at(action)) {
            if (key != kActions.at(action).gameKey) {
                translation_[key] = kActions.at(action).gameKey;
            }
        }
    }
    for (const Action& action : kActions) {
        const bool held = std::any_of(keys_.begin(), keys_.end(), [&action](const Keys& keys) {
            return std::find(keys.begin(), keys.end(), action.gameKey) != keys.end();
        });
        if (!held) {
            translation_[action.gameKey] = 0;
        }
    }
}

std::vector<std::string> keyNames(const Controls::Keys& keys)
{
    std::vector<std::string> names;
    for (const std::int16_t key : keys) {
        names.push_back(toolkit::keyName({key, shift::None}));
    }
    return names;
}

}  // namespace app
