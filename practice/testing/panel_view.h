#pragma once

// What the tests see of the practice panel beyond what the game needs of it: the lines it shows
// and its Controls button.

#include "practice/panel.h"

#include <string>

namespace practice::testing {

class PanelView {
public:
    explicit PanelView(const Panel& panel) : panel_(panel) {}

    // What the panel shows, a line each.
    [[nodiscard]] std::string clockLine() const { return panel_.clock_.caption(); }
    [[nodiscard]] std::string hitsLine() const { return panel_.hits_.caption(); }
    [[nodiscard]] std::string armedLine() const { return panel_.armed_.caption(); }
    [[nodiscard]] std::string inputsLines() const { return panel_.inputs_.caption(); }
    [[nodiscard]] const toolkit::CommandButton& controlsButton() const { return panel_.controls_; }

private:
    const Panel& panel_;
};

}  // namespace practice::testing
