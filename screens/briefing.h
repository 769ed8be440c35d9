#pragma once

#include "toolkit/screen.h"

namespace screens {

// The mission briefing: the hero's figure, the speaker's portrait and the briefing text.
class BriefingScreen final : public toolkit::Screen {
public:
    explicit BriefingScreen(toolkit::Program& program);

    toolkit::PictureBox heroFigure;
    toolkit::Label briefing;  // created before the portrait, so it lies on top of it
    toolkit::ImageBox speakerPortrait;
    toolkit::CommandButton yesButton;
    toolkit::CommandButton noButton;
};

}  // namespace screens
