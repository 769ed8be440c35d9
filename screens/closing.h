#pragma once

#include "toolkit/screen.h"

namespace screens {

// The closing screen after a hero win.
class ClosingScreen final : public toolkit::Screen {
public:
    explicit ClosingScreen(toolkit::Program& program);

    toolkit::Label toBeContinued;
    toolkit::Label closingText;
    toolkit::CommandButton quitButton;
};

}  // namespace screens
