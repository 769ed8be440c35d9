#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

// An action whose choice the game refused, by its place in kActions, and why.
struct Refusal {
    std::size_t action;
    std::string reason;
};

// Settles what the player chose for each action, keys or a controller's buttons, all at once, so
// that two actions can trade what they hold. `hold(choice)` gives every action what it holds
// with `choice`: its own choice, or its defaults where it has none. `refusal(action, chosen)`
// says what is wrong with an action's choice beside what the others now hold, or nothing.
// Checked from the last action: of two that want one key, the later gives way. A refused action
// goes back to its defaults, which may then stand in the way of another's choice, so the check
// starts again until every choice left stands; what each action holds is then settled.
template <typename Chosen, std::size_t Actions, typename Hold, typename Refuse>
std::vector<Refusal> settleChoices(std::array<std::optional<Chosen>, Actions> choice, Hold hold,
                                   Refuse refusal)
{
    std::vector<Refusal> refusals;
    for (bool again = true; again;) {
        again = false;
        hold(choice);
        for (std::size_t action = Actions; action-- > 0 && !again;) {
            if (!choice.at(action)) {
                continue;
            }
            if (std::optional<std::string> reason = refusal(action, *choice.at(action))) {
                refusals.push_back({action, std::move(*reason)});
                choice.at(action).reset();
                again = true;
            }
        }
    }
    return refusals;
}

}  // namespace app
