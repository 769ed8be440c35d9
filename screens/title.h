#pragma once

#include "toolkit/screen.h"

namespace screens {

// The title screen: the title artwork with the game's name over it, and the way in.
class TitleScreen final : public toolkit::Screen {
public:
    explicit TitleScreen(toolkit::Program& program);

    toolkit::PictureBox artwork;
    toolkit::Label title;  // in the artwork
    toolkit::CommandButton enterButton;
};

}  // namespace screens
