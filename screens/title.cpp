/*
 * Builds the title screen in its constructor, with the artwork and the button on the screen itself
 * and the game's name inside the artwork. The button and F2 both run moveOn(), so either way in
 * does the same.
 */
#include "screens/title.h"

#include "assets/pictures.h"
#include "toolkit/program.h"

namespace screens {

using namespace toolkit;

// The title label takes artwork as its parent, so the header must keep artwork declared before
// title: members are built in declaration order.
TitleScreen::TitleScreen(Program& program)
    : Screen(program, {.caption = "Sky Lantern Second Legend",
                       .clientWidth = 7290,
                       .clientHeight = 6255,
                       .minimiseBox = true,
                       .maximiseBox = false}),
      artwork(*this, {1560, 120, 3735, 5415}, {.picture = pictures::story::kTitleArtwork}),
      title(artwork, {120, 120, 3375, 615}, "Sky Lantern",
            {.colour = Colour::highlight3D(),
             .transparent = true,
             .alignment = Alignment::Centre,
             .fontFamily = "MS Serif",
             .pointSize = 24}),
      enterButton(*this, {2400, 5520, 2055, 615}, "Enter", [this] { moveOn(); })
{
    artwork.setAccessibleName("A figure raising a sky lantern under the full moon");
    Menu& game = addMenu("Game");
    game.addItem("Enter", [this] { moveOn(); }, {key::F2});
    game.addItem("Exit", [this] { this->program().end(); }, {key::Delete});
    setFocusOrder({&artwork, &enterButton});
}

}  // namespace screens
