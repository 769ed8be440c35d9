#pragma once

#include "replay/format.h"

// The game's names as the tests and the fuzzer read files with: its screens, the captions of its
// controls, its menus and a handful of keys, so that a file can also name a key the game does
// not know.
namespace replay::testing {

inline const Version kGameVersion{{0, 1, 0}};

inline Vocabulary gameVocabulary()
{
    return {
        .screens = {"title", "selection", "briefing", "challenge", "fight", "closing"},
        .controls = {"START", "Restart", "Continue", "Enter", "Tamo", "Hanuvel", "Piret", "Ostrel",
                     "Yes", "No", "Fight", "Quit"},
        .menus = {{"Game", {"Enter", "Exit", "Begin"}},
                  {"Character", {"Tamo", "Hanuvel", "Piret", "Ostrel"}}},
        // Space, the arrows, B, N, P, S, V, F2, F3, +, -.
        .keyCodes = {32, 37, 38, 39, 40, 66, 78, 80, 83, 86, 113, 114, 187, 189},
    };
}

}  // namespace replay::testing
