/*
 * Turns the settings file's button choices into the key each controller button presses. Names are
 * read and checked action by action, then settleChoices weighs all the choices together through
 * two callbacks that share one table of what each action holds. The settled table is last written
 * over the game's own controller keys. A wrong name or a clash does not stop the reading: it
 * becomes a line for the caller, and the action falls back to its default button.
 */
#include "app/buttons.h"

#include "app/choices.h"
#include "app/controls.h"
#include "app/devices.h"
#include "toolkit/settings_file.h"

#include <algorithm>
#include <array>
#include <optional>

namespace app {

namespace {

constexpr const char* kButtonsGroup = "buttons/";

// The buttons an action may take, and where each one's key is kept.
struct Button {
    const char* name;
    // A pointer to member, so that one table serves both to check a name and to set that button's
    // key.
    std::int16_t toolkit::ControllerKeys::*key;
};
constexpr std::array<Button, 10> kButtons{{
    {"a", &toolkit::ControllerKeys::south},
    {"b", &toolkit::ControllerKeys::east},
    {"x", &toolkit::ControllerKeys::west},
    {"y", &toolkit::ControllerKeys::north},
    {"dpup", &toolkit::ControllerKeys::up},
    {"dpdown", &toolkit::ControllerKeys::down},
    {"dpleft", &toolkit::ControllerKeys::left},
    {"dpright", &toolkit::ControllerKeys::right},
    {"leftshoulder", &toolkit::ControllerKeys::leftShoulder},
    {"rightshoulder", &toolkit::ControllerKeys::rightShoulder},
}};

const Button* buttonNamed(const std::string& name)
{
    const auto* found = std::find_if(kButtons.begin(), kButtons.end(),
                                     [&name](const Button& button) { return name == button.name; });
    return found != kButtons.end() ? found : nullptr;
}

using Names = std::vector<std::string>;
using Choice = std::array<std::optional<Names>, kActions.size()>;

// Each action's buttons as the file names them; a name that is no button an action may take
// is a line, and the action keeps its own.
Choice buttonsInFile(const toolkit::SettingsFile& file, std::vector<std::string>& lines)
{
    Choice choice;
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        const std::string key = kButtonsGroup + std::string(kActions.at(action).setting);
        const auto names = file.valueOf(key);
        if (!names) {
            continue;
        }
        // One wrong name gives up the action's whole list, and only the first is reported: of a,
        // foo and bar, the line names foo, and a is not taken either.
        const auto wrong = std::find_if(names->begin(), names->end(), [](const std::string& name) {
            return buttonNamed(name) == nullptr;
        });
        if (wrong != names->end()) {
            lines.push_back(key + ": '" + *wrong
                            + "' is no button an action may take (a, b, x, y, dpup, dpdown, "
                              "dpleft, dpright, leftshoulder, rightshoulder); the default holds");
        } else {
            choice.at(action) = *names;
        }
    }
    return choice;
}

// The action that holds a button, besides `action`, in what each action would hold.
std::optional<std::size_t> otherHolder(const std::array<Names, kActions.size()>& held,
                                       std::size_t action, const std::string& button)
{
    for (std::size_t other = 0; other < kActions.size(); ++other) {
        if (other != action
            && std::find(held.at(other).begin(), held.at(other).end(), button)
                   != held.at(other).end()) {
            return other;
        }
    }
    return std::nullopt;
}

}  // namespace

// As with keys, the choices are settled all at once, so that two actions can trade buttons.
toolkit::ControllerKeys readButtons(const toolkit::SettingsFile& file,
                                    std::vector<std::string>& lines)
{
    std::vector<std::string> wrong;
    std::array<Names, kActions.size()> held;
    // Rewrites every entry of held, which refusal then reads. The last round of settleChoices
    // refuses nothing, so held is left as the final answer.
    const auto hold = [&held](const Choice& choice) {
        for (std::size_t action = 0; action < kActions.size(); ++action) {
            held.at(action) = choice.at(action).value_or(Names{kActions.at(action).button});
        }
    };
    // Example: the file gives only punch a button, b. Kick still holds b by default, so punch is
    // refused and returns to a. Had the file also given kick a, both choices would stand.
    const auto refusal = [&held](std::size_t action,
                                 const Names& buttons) -> std::optional<std::string> {
        for (const std::string& button : buttons) {
            if (const auto other = otherHolder(held, action, button)) {
                return button + " is already " + kActions.at(*other).caption + "'s button";
            }
        }
        return std::nullopt;
    };
    for (const Refusal& refused : settleChoices(buttonsInFile(file, wrong), hold, refusal)) {
        wrong.push_back(kButtonsGroup + std::string(kActions.at(refused.action).setting) + ": "
                        + refused.reason + "; the default holds");
    }
    // Wrong names come before refusals, since buttonsInFile has to finish before settleChoices
    // starts.
    for (const std::string& line : wrong) {
        lines.push_back(file.name() + ": " + line);
    }
    toolkit::ControllerKeys keys = kControllerKeys;
    // Cleared first, or a button taken from an action would still press its old key.
    for (const Button& button : kButtons) {
        keys.*button.key = 0;
    }
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        for (const std::string& name : held.at(action)) {
            // The lookup finds every name here: those from the file passed buttonsInFile, and the
            // defaults in kActions are all in kButtons.
            keys.*buttonNamed(name)->key = kActions.at(action).gameKey;
        }
    }
    return keys;
}

}  // namespace app
