// The characters: their builds and colours.
#pragma once

#include "figure.h"

namespace art {

struct Character {
    Build build;
    Look look;
};

Character tamo();    // the hero, in blue
Character korvax();  // the villain, in red and black
Character hanuvel();
Character piret();
Character ostrel();
Character mentor();  // the old lantern keeper who sends Tamo out

}  // namespace art
