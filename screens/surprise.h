#pragma once

#include "toolkit/screen.h"

namespace screens {

// The villain's challenge, and the way into the fight.
class Surprise final : public toolkit::Screen {
public:
    explicit Surprise(toolkit::Program& program);

    toolkit::PictureBox Picture1;
    toolkit::Label Label1;
    toolkit::CommandButton Command1;
};

}  // namespace screens
