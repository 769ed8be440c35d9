// Story screen pictures (full colour, drawn at their final size).
#pragma once

#include <QImage>

namespace art {

QImage titlePicture();    // 249 x 364, night sky with lanterns
QImage lineupPicture();   // 364 x 243, the four fighters
QImage tamoFigure();      // 107 x 275, transparent background (alpha)
QImage speakerPicture();  // 256 x 224, the lantern keeper on black
QImage korvaxPortrait();  // 188 x 269
QImage closingPicture();  // 208 x 188, dawn

}  // namespace art
