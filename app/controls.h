#pragma once

#include "app/choices.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One of the fight's actions: its name in the settings file, its caption in the Controls window,
// the key the rules know it by and the controller's button that does it unless the player
// chooses another, by the name SDL's mapping database gives the button.
struct Action {
    const char* setting;
    const char* caption;
    std::int16_t gameKey;
    const char* button;
};

inline constexpr std::array<Action, 8> kActions{{
    {"stepLeft", "Step left", toolkit::key::Left, "dpleft"},
    {"stepRight", "Step right", toolkit::key::Right, "dpright"},
    {"jump", "Jump", toolkit::key::Up, "dpup"},
    {"duck", "Duck", toolkit::key::Down, "dpdown"},
    {"punch", "Punch", toolkit::key::Space, "a"},
    {"kick", "Kick", toolkit::key::V, "b"},
    {"block", "Block", toolkit::key::B, "x"},
    {"fireball", "Fireball", toolkit::key::N, "y"},
}};

// The two keys that turn the sound down and up, on every screen. Nothing else in the game uses
// them, and every keyboard has them in the same place whatever its layout, without Shift.
inline constexpr std::int16_t kQuieterKey = toolkit::key::PageDown;
inline constexpr std::int16_t kLouderKey = toolkit::key::PageUp;

// The keys the player fights with: one or more for each action, the rules' own by default. A key
// the player chose reaches the fight as the action's own key, so the rules, and every record of
// a game, see the keys they always have; a rules' key the player moved elsewhere does nothing
// of its own any more.
class Controls {
public:
    using Keys = std::vector<std::int16_t>;

    Controls();

    // The action's keys, by its place in kActions.
    [[nodiscard]] const Keys& keysOf(std::size_t action) const { return keys_.at(action); }
    // How the fight screen reads the player's keys; it follows every change.
    [[nodiscard]] const toolkit::KeyTranslation& translation() const { return translation_; }

    // Makes `key` the action's only key, or one more of them. Refused, in words, for a key that
    // another action, a menu's shortcut, practice or the volume already uses, or that the game
    // cannot tell apart.
    [[nodiscard]] std::optional<std::string> setKey(std::size_t action, toolkit::Shortcut key);
    [[nodiscard]] std::optional<std::string> addKey(std::size_t action, toolkit::Shortcut key);
    // Gives the action these keys, each refused as setKey would; nothing changes when any is.
    [[nodiscard]] std::optional<std::string> setKeys(std::size_t action,
                                                     const std::vector<toolkit::Shortcut>& keys);
    void restoreDefaults();

    // The keys chosen for some actions, by their places in kActions.
    using Choice = std::array<std::optional<std::vector<toolkit::Shortcut>>, kActions.size()>;
    // Gives each action the keys chosen for it and the others their defaults, all at once, so
    // that two actions can trade keys. An action whose keys are refused keeps its defaults.
    [[nodiscard]] std::vector<Refusal> chooseAll(const Choice& choice);

private:
    [[nodiscard]] std::optional<std::string> refusal(std::size_t action,
                                                     toolkit::Shortcut key) const;
    void hold(const Choice& choice);
    void translate();
    [[nodiscard]] std::optional<Keys> keysFrom(const std::vector<toolkit::Shortcut>& keys,
                                               std::size_t action, std::string& refused) const;

    std::array<Keys, kActions.size()> keys_;
    toolkit::KeyTranslation translation_;
};

// An action's keys by their names, as the settings file and the Controls window write them.
[[nodiscard]] std::vector<std::string> keyNames(const Controls::Keys& keys);

}  // namespace app
