#pragma once

#include "toolkit/screen.h"

namespace screens {

// The character selection screen: four characters, of whom only Tamo leads on.
class char_ final : public toolkit::Screen {
public:
    explicit char_(toolkit::Program& program);

    toolkit::PictureBox Picture1;
    toolkit::CommandButton Command1;
    toolkit::CommandButton Command2;
    toolkit::CommandButton Command3;
    toolkit::CommandButton Command4;
};

}  // namespace screens
