// Fight screen sprites.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace art {

// Pixels with less coverage than this are left as background.
constexpr int kSpriteAlpha = 100;

struct Sprite {
    QString file;  // path below the assets folder
    QImage image;  // premultiplied ARGB, transparent background, final size
};

std::vector<Sprite> heroSprites();    // Tamo, facing left
std::vector<Sprite> korvaxSprites();  // Korvax, facing right
Sprite pipSprite(const QString& file, const QColor& base);
Sprite fireballSprite();

}  // namespace art
