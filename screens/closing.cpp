/*
 * Builds the closing screen: two labels, a picture given to the screen itself, and a button that
 * ends the program. Nothing here calls moveOn(), and no menu is added.
 */
#include "screens/closing.h"

#include "assets/pictures.h"
#include "toolkit/program.h"

namespace screens {

using namespace toolkit;

// The first label reaches down to 1215 and the second starts at 1080, so they overlap by 135; both
// are transparent, which keeps one from blotting out the other's text.
ClosingScreen::ClosingScreen(Program& program)
    : Screen(program, {.caption = " Sorry",
                       .clientWidth = 3135,
                       .clientHeight = 2805,
                       .minimiseBox = true,
                       .maximiseBox = true,
                       .picture = pictures::story::kClosingArtwork}),
      toBeContinued(*this, {120, 0, 2895, 1215}, "To be continued",
                    {.transparent = true, .alignment = Alignment::Centre, .pointSize = 24}),
      closingText(*this, {360, 1080, 2415, 975},
                  "Sorry this all I have so far, but be sure to check at skylantern.example.org "
                  "for updates",
                  {.transparent = true, .alignment = Alignment::Centre}),
      quitButton(*this, {600, 2400, 1935, 375}, "Quit", [this] { this->program().end(); })
{
    setFocusOrder({&quitButton});
}

}  // namespace screens
