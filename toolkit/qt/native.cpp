/*
 * Turns the toolkit's lengths, colours and asset names into Qt's, and paints a backdrop from them.
 * The backdrop keeps its asset's name beside the decoded picture, so the picture can be let go and
 * decoded again at the next paint.
 */
#include "toolkit/qt/native.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <utility>

namespace toolkit::detail {

namespace {

// The picture of an asset, or a null pixmap for no asset.
QPixmap pixmapOf(const std::string& asset)
{
    const Picture picture = asset.empty() ? Picture() : Picture::fromAsset(asset);
    return picture.isNull() ? QPixmap() : picture.data()->pixmap;
}

}  // namespace

int toPixels(Twips twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

QString assetPath(const std::string& asset)
{
    return QStringLiteral(":/assets/") + QString::fromStdString(asset);
}

QColor toQColor(const Colour& colour)
{
    const QPalette palette = QApplication::palette();
    switch (colour.kind) {
        case Colour::Kind::ButtonFace:
            return palette.color(QPalette::Button);
        case Colour::Kind::ButtonText:
            return palette.color(QPalette::ButtonText);
        case Colour::Kind::Highlight3D:
            return palette.color(QPalette::Light);
        case Colour::Kind::Rgb:
            break;
    }
    return {colour.red, colour.green, colour.blue};
}

// picture_ is decoded from asset_ because the parameter has been moved from by then; asset_ must
// stay declared before picture_.
Backdrop::Backdrop(QWidget* parent, const Colour& background, std::string picture)
    : QWidget(parent),
      background_(toQColor(background)),
      asset_(std::move(picture)),
      picture_(pixmapOf(asset_))
{
    // Qt no longer clears the area before a paint, so paintEvent must cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Backdrop::paintEvent(QPaintEvent* /*event*/)
{
    // Null after letGoOfPicture(), or when there is no asset; in the latter case the colour alone
    // is drawn.
    if (picture_.isNull()) {
        picture_ = pixmapOf(asset_);
    }
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    if (!picture_.isNull()) {
        painter.drawPixmap(0, 0, picture_);
    }
}

}  // namespace toolkit::detail
