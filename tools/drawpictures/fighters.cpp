#include "fighters.h"

#include "canvas.h"
#include "cast.h"
#include "shapes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

namespace art {

namespace {

// Where the fight shows the frames. Positions are in twips, 15 to the pixel, measured from the
// arena's inner top-left corner; the arena's inside is 389 x 197 pixels and clips whatever lies
// outside it. A fighter keeps its top-left corner when its frame changes, so each frame's
// picture decides where the figure stands.
constexpr double kTwipsPerPixel = 15;
constexpr int kArenaColumns = 389;
constexpr int kArenaRows = 197;
constexpr double kHeroStartLeft = 4920;  // where the hero stands when the fight opens
constexpr double kHeroTop = 1800;        // the hero's height when he stands
constexpr double kJumpRise = 400;
constexpr double kDuckDrop = 200;
constexpr double kPunchLunge = 250;  // the hero's lunge towards the opponent
constexpr double kOpponentStartLeft = 120;
constexpr double kOpponentTop = 1920;       // the opponent's height, which never changes
constexpr double kOpponentPunchStep = 250;  // the opponent steps back as it punches

// The floor both fighters stand on: the lowest arena row that the hero's standing frame reaches
// (73 rows from row 120), so no lower line could show his boots. The opponent's frames, which
// start at row 128, reach it too, all but its punch (64 rows), which ends one row above it.
constexpr int kFloorRow = 192;

int pixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

// Where the fight shows a frame: its top-left corner, and how far above the floor the feet
// are there (a jump lifts them with the frame).
struct Spot {
    double left;
    double top;
    double lift = 0;
};

// The figure is drawn with its pelvis at this point of the drawing canvas.
constexpr QPoint kPelvis(120, 150);

QImage renderPose(const Character& c, const Pose& q, double scale, bool faceLeft)
{
    PixelCanvas canvas(QSize(240, 240));
    canvas.xf.translate(kPelvis.x(), kPelvis.y());
    if (faceLeft)
        canvas.xf.scale(-1, 1);
    canvas.xf.scale(scale, scale);
    canvas.px = 1.0 / scale;
    drawSide(canvas, c.build, c.look, q);
    return canvas.resolve();
}

QRect coverage(const QImage& img, int threshold)
{
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) >= threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The part of a frame that lies inside the arena when the frame is shown at `spot`.
QRect insideArena(QSize frame, const Spot& spot)
{
    const QRect arena(-pixels(spot.left), -pixels(spot.top), kArenaColumns, kArenaRows);
    return arena.intersected(QRect(QPoint(0, 0), frame));
}

[[noreturn]] void doesNotFit(const QString& name, QRect figure, QSize room)
{
    throw std::runtime_error(QString("%1: figure %2x%3 does not fit the %4x%5 it may take")
                                 .arg(name)
                                 .arg(figure.width())
                                 .arg(figure.height())
                                 .arg(room.width())
                                 .arg(room.height())
                                 .toStdString());
}

// Draws one fighter's frames so that they line up with each other and with the floor.
class Framer {
public:
    Framer(Character character, double scale, bool faceLeft)
        : character_(std::move(character)), scale_(scale), faceLeft_(faceLeft)
    {
    }

    // The frame the fighter rests in: the figure hugs the frame's left edge, where the most of
    // it stays in view (the hero is pushed out over the arena's right edge; the opponent's
    // front stays clear of the hero's idle canvas, which starts at the hero's left edge).
    // Every later frame keeps the pelvis in the same column, as far as its pose lets it.
    Sprite resting(const QString& file, const Pose& pose, QSize size, const Spot& spot)
    {
        pelvisColumn_.reset();
        return frame(file, pose, size, spot);
    }

    // A frame whose figure, shown at `spot`, has its feet on the floor (or as near as the
    // frame reaches, or lifted as the spot says) and lies wholly inside the arena, a pixel
    // clear of the frame's sides so that its corners stay background.
    Sprite frame(const QString& file, const Pose& pose, QSize size, const Spot& spot)
    {
        const QImage drawn = renderPose(character_, pose, scale_, faceLeft_);
        const QRect figure = coverage(drawn, kSpriteAlpha);
        const QPoint at = place(file, figure, size, spot);
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, drawn, figure);
        p.end();
        if (std::getenv("SKYLANTERN_ART_VERBOSE"))
            std::fprintf(stderr, "%s: figure %dx%d at %d,%d in %dx%d\n", qPrintable(file),
                         figure.width(), figure.height(), at.x(), at.y(), size.width(),
                         size.height());
        return {file, out};
    }

private:
    // Where the figure's top-left corner goes in the frame.
    QPoint place(const QString& file, QRect figure, QSize size, const Spot& spot)
    {
        const QRect inside = insideArena(size, spot);
        const QRect room(QPoint(std::max(inside.left(), 1), inside.top()),
                         QPoint(std::min(inside.right(), size.width() - 2), inside.bottom()));
        const int feetRow =
            std::min(kFloorRow - pixels(spot.lift) - pixels(spot.top), room.bottom());
        const QSize above(room.width(), feetRow - room.top() + 1);
        if (figure.isEmpty() || figure.width() > above.width() || figure.height() > above.height())
            doesNotFit(file, figure, above);
        // The resting frame asks for column 0 and so hugs the left edge of its room.
        const int wanted = pelvisColumn_ ? *pelvisColumn_ - (kPelvis.x() - figure.left()) : 0;
        const int x = std::clamp(wanted, room.left(), room.right() - figure.width() + 1);
        if (!pelvisColumn_)
            pelvisColumn_ = x + kPelvis.x() - figure.left();
        return {x, feetRow - figure.height() + 1};
    }

    Character character_;
    double scale_;
    bool faceLeft_;
    std::optional<int> pelvisColumn_;
};

// The idle canvas: black but for the standing hero, in the same place as in his standing
// frame, so that he does not move when one replaces the other.
Sprite idleCanvas(const Sprite& standing)
{
    QImage canvas(256, 224, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.drawImage(0, 0, standing.image);
    p.end();
    return {"fight/hero_idle.bmp", canvas};
}

// Tamo is drawn facing +x and mirrored so that he faces left on screen.
constexpr double kTamoScale = 0.72;
constexpr double kKorvaxScale = 0.6;

Pose tamoStance()
{
    Pose q;
    q.lean = 6;
    q.headTilt = -4;
    q.armNear = {38, 152, 0};
    q.armFar = {22, 128, 0};
    q.legNear = {20, -2, 90};
    q.legFar = {-18, -10, 88};
    q.face = Face::Fierce;
    q.ribbon = -70;
    return q;
}

}  // namespace

std::vector<Sprite> heroSprites()
{
    Framer framer(tamo(), kTamoScale, true);
    const Spot standing{kHeroStartLeft, kHeroTop};
    const Sprite stand =
        framer.resting("fight/hero_standing.bmp", tamoStance(), {55, 73}, standing);
    std::vector<Sprite> out{idleCanvas(stand), stand};

    Pose jump;
    jump.lean = -2;
    jump.armNear = {160, 172, 0};
    jump.armFar = {146, 166, 0};
    jump.legNear = {104, 8, 105};
    jump.legFar = {58, -40, 60};
    jump.face = Face::Shout;
    jump.ribbon = -150;
    out.push_back(framer.frame("fight/hero_jump.bmp", jump, {47, 85},
                               {kHeroStartLeft, kHeroTop - kJumpRise, kJumpRise}));

    Pose duck;
    duck.lean = 24;
    duck.headTilt = -14;
    duck.armNear = {62, 162, 0};
    duck.armFar = {42, 150, 0};
    duck.legNear = {78, -4, 90};
    duck.legFar = {18, -84, 170};
    duck.face = Face::Fierce;
    duck.ribbon = -80;
    out.push_back(framer.frame("fight/hero_duck.bmp", duck, {78, 69},
                               {kHeroStartLeft, kHeroTop + kDuckDrop}));

    Pose punch;
    punch.lean = 14;
    punch.headTilt = -10;
    punch.armNear = {88, 90, 0};
    punch.armFar = {-22, 100, 0};
    punch.legNear = {36, 4, 90};
    punch.legFar = {-36, -38, 80};
    punch.face = Face::Shout;
    punch.ribbon = -95;
    out.push_back(framer.frame("fight/hero_punch.bmp", punch, {78, 74},
                               {kHeroStartLeft - kPunchLunge, kHeroTop}));

    Pose block;
    block.lean = -5;
    block.headTilt = 8;
    block.armNear = {100, 178, 0};
    block.armFar = {58, 158, 0};
    block.legNear = {16, -6, 90};
    block.legFar = {-18, -12, 88};
    block.face = Face::Fierce;
    block.ribbon = -60;
    out.push_back(framer.frame("fight/hero_block.bmp", block, {60, 79}, standing));

    Pose kick;
    kick.lean = -30;
    kick.headTilt = 18;
    kick.armNear = {48, 160, 0};
    kick.armFar = {-118, -150, 0};
    kick.legNear = {128, 126, 200};
    kick.legFar = {-12, -6, 90};
    kick.face = Face::Shout;
    kick.ribbon = -60;
    out.push_back(framer.frame("fight/hero_kick.bmp", kick, {77, 89}, standing));

    Pose hurt;
    hurt.lean = -22;
    hurt.headTilt = -18;
    hurt.armNear = {52, 72, 0};
    hurt.armFar = {30, 58, 0};
    hurt.legNear = {26, 14, 100};
    hurt.legFar = {-8, -16, 90};
    hurt.face = Face::Hurt;
    hurt.openHands = true;
    hurt.ribbon = 30;
    out.push_back(framer.frame("fight/hero_hurt.bmp", hurt, {66, 73}, standing));
    return out;
}

std::vector<Sprite> korvaxSprites()
{
    Framer framer(korvax(), kKorvaxScale, false);
    const Spot standing{kOpponentStartLeft, kOpponentTop};
    std::vector<Sprite> out;

    Pose idle;
    idle.lean = 10;
    idle.headTilt = -8;
    idle.armNear = {30, 118, 0};
    idle.armFar = {18, 104, 0};
    idle.legNear = {24, 2, 92};
    idle.legFar = {-22, -14, 88};
    idle.face = Face::Fierce;
    out.push_back(framer.resting("fight/opponent_idle.bmp", idle, {66, 68}, standing));

    Pose step;
    step.lean = 10;
    step.headTilt = -8;
    step.armNear = {-16, 60, 0};
    step.armFar = {28, 112, 0};
    step.legNear = {30, 8, 92};
    step.legFar = {-24, -40, 60};
    step.face = Face::Fierce;
    out.push_back(framer.frame("fight/opponent_step.bmp", step, {57, 69}, standing));

    Pose kick;
    kick.lean = -36;
    kick.headTilt = 24;
    kick.armNear = {58, 132, 0};
    kick.armFar = {-84, -60, 0};
    kick.legNear = {94, 92, 180};
    kick.legFar = {-10, -4, 90};
    kick.face = Face::Shout;
    out.push_back(framer.frame("fight/opponent_kick.bmp", kick, {86, 68}, standing));

    Pose punch;
    punch.lean = 32;
    punch.headTilt = -22;
    punch.armNear = {80, 84, 0};
    punch.armFar = {-48, -20, 0};
    punch.legNear = {62, 4, 90};
    punch.legFar = {-62, -68, 75};
    punch.face = Face::Shout;
    out.push_back(framer.frame("fight/opponent_punch.bmp", punch, {93, 64},
                               {kOpponentStartLeft - kOpponentPunchStep, kOpponentTop}));

    Pose hurt;
    hurt.lean = -31;
    hurt.headTilt = -6;
    hurt.armNear = {50, 84, 0};
    hurt.armFar = {26, 66, 0};
    hurt.legNear = {50, 12, 100};
    hurt.legFar = {14, -36, 90};
    hurt.face = Face::Hurt;
    hurt.openHands = true;
    out.push_back(framer.frame("fight/opponent_hurt.bmp", hurt, {62, 65}, standing));
    return out;
}

Sprite pipSprite(const QString& file, const QColor& base)
{
    // Drawn pixel by pixel: a rounded bar bevelled like a button, its left and top rim lit
    // and its right and bottom rim dark, with a highlight stripe. Each pip covers the dark
    // right rim of its left-hand neighbour with its own lit rim, so the row reads as a chain.
    const int W = 9, H = 15;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QColor rim = scaled(base, 0.38);
    const QColor light = mix(base, Qt::white, 0.45);
    const QColor glint = mix(base, Qt::white, 0.8);
    const QColor deep = scaled(base, 0.7);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool corner = (y == 0 || y == H - 1) && (x == 0 || x == W - 1);
            if (corner)
                continue;
            QColor c;
            if (x == 0 || y == 0)
                c = light;
            else if (x == W - 1 || y == H - 1)
                c = rim;
            else if (x == W - 2 || y == H - 2)
                c = deep;
            else if (x == 2 && y >= 2 && y <= 7)
                c = glint;
            else if (y <= 4)
                c = light;
            else
                c = mix(base, deep, double(y - 5) / double(H - 7));
            img.setPixel(x, y, c.rgba());
        }
    }
    return {file, img};
}

Sprite fireballSprite()
{
    QImage img(37, 23, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF head(27.0, 11.5);
    auto flame = [&](double tailX, double r, double wobble, const QColor& c) {
        QPainterPath f = smoothClosed({{tailX, 11.5 - wobble},
                                       {tailX + (head.x() - tailX) * 0.35, 11.5 - r * 0.55},
                                       {head.x() - r * 0.2, head.y() - r},
                                       {head.x() + r * 0.85, head.y() - r * 0.5},
                                       {head.x() + r, head.y() + r * 0.1},
                                       {head.x() + r * 0.7, head.y() + r * 0.75},
                                       {head.x() - r * 0.2, head.y() + r},
                                       {tailX + (head.x() - tailX) * 0.4, 11.5 + r * 0.6},
                                       {tailX + 2, 11.5 + wobble * 0.6}},
                                      0.9);
        p.fillPath(f, c);
    };
    // flame tongues trailing behind
    Dice dice(7);
    for (int i = 0; i < 5; ++i) {
        const double y = 11.5 + (i - 2) * 3.2;
        const double x0 = 2 + dice.uniform(0, 7);
        QPainterPath t = smoothClosed(
            {{x0, y}, {18, y - 2.2}, {26, 11.5 - 3}, {26, 11.5 + 3}, {18, y + 2.2}}, 0.8);
        p.fillPath(t, QColor(196, 36, 18));
    }
    flame(0.5, 10.5, 1.5, QColor(206, 44, 20));
    flame(6, 8.6, 1.0, QColor(244, 112, 26));
    flame(13, 6.6, 0.6, QColor(255, 188, 52));
    flame(19, 4.6, 0.3, QColor(255, 236, 140));
    p.fillPath(ellipse(head + QPointF(1.5, 0), 3.2, 2.8), QColor(255, 255, 236));
    p.end();
    return {"fight/fireball.bmp", img};
}

}  // namespace art
