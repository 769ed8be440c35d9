#pragma once

#include "toolkit/screen.h"

namespace screens {

// The closing screen after a hero win.
class tobe final : public toolkit::Screen {
public:
    explicit tobe(toolkit::Program& program);

    toolkit::Label Label1;
    toolkit::Label Label2;
    toolkit::CommandButton Command1;
};

}  // namespace screens
