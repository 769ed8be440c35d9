#pragma once

#include "toolkit/screen.h"

namespace screens {

// The title screen: the title artwork with the game's name over it, and the way in.
class main_ final : public toolkit::Screen {
public:
    explicit main_(toolkit::Program& program);

    toolkit::PictureBox Picture1;
    toolkit::Label Label1;
    toolkit::CommandButton Command1;
};

}  // namespace screens
