#pragma once

#include "toolkit/screen.h"

namespace screens {

// The villain's challenge, and the way into the fight.
class ChallengeScreen final : public toolkit::Screen {
public:
    explicit ChallengeScreen(toolkit::Program& program);

    toolkit::PictureBox villainPortrait;
    toolkit::Label challenge;
    toolkit::CommandButton fightButton;
};

}  // namespace screens
