#pragma once

#include "toolkit/screen.h"

namespace screens {

// The mission briefing: the hero's figure, the speaker's portrait and the briefing text.
class Tamo final : public toolkit::Screen {
public:
    explicit Tamo(toolkit::Program& program);

    toolkit::PictureBox Picture1;
    toolkit::Label Label1;  // created before the portrait, so it lies on top of it
    toolkit::ImageBox Image1;
    toolkit::CommandButton Command1;
    toolkit::CommandButton Command2;
};

}  // namespace screens
