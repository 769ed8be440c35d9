#pragma once

#include "toolkit/screen.h"

namespace screens {

// The character selection screen: four characters, of whom only Tamo leads on.
class SelectionScreen final : public toolkit::Screen {
public:
    explicit SelectionScreen(toolkit::Program& program);

    toolkit::PictureBox lineUp;
    toolkit::CommandButton tamoButton;
    toolkit::CommandButton hanuvelButton;
    toolkit::CommandButton piretButton;
    toolkit::CommandButton ostrelButton;
};

}  // namespace screens
