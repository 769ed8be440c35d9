#include "fighters.h"

#include "canvas.h"
#include "cast.h"
#include "shapes.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace art {

namespace {

QImage renderPose(const Character& c, const Pose& q, double scale, bool faceLeft)
{
    PixelCanvas canvas(QSize(240, 240));
    canvas.xf.translate(120, 150);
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

// Crops the drawn figure and stands it on the bottom edge of the frame,
// centred left to right.
QImage place(const QImage& drawn, QSize frame, const QString& name)
{
    const QRect r = coverage(drawn, kSpriteAlpha);
    if (r.isEmpty() || r.width() > frame.width() - 2 || r.height() > frame.height())
        throw std::runtime_error(QString("%1: figure %2x%3 does not fit %4x%5")
                                     .arg(name)
                                     .arg(r.width())
                                     .arg(r.height())
                                     .arg(frame.width())
                                     .arg(frame.height())
                                     .toStdString());
    const int x = (frame.width() - r.width()) / 2;
    const int y = frame.height() - r.height();
    QImage out(frame, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(x, y), drawn, r);
    p.end();
    if (std::getenv("SKYLANTERN_ART_VERBOSE"))
        std::fprintf(stderr, "%s: figure %dx%d in %dx%d\n", qPrintable(name), r.width(), r.height(),
                     frame.width(), frame.height());
    return out;
}

Sprite frameOf(const Character& c, const Pose& q, double scale, bool faceLeft, const QString& file,
               QSize size)
{
    return {file, place(renderPose(c, q, scale, faceLeft), size, file)};
}

// Tamo is drawn facing +x and mirrored so that he faces left on screen.
constexpr double kTamoScale = 0.72;
constexpr double kKorvaxScale = 0.66;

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
    const Character c = tamo();
    const double s = kTamoScale;
    std::vector<Sprite> out;

    Pose idle;
    idle.lean = 3;
    idle.armNear = {18, 118, 0};
    idle.armFar = {8, 100, 0};
    idle.legNear = {12, 2, 90};
    idle.legFar = {-10, -6, 90};
    idle.face = Face::Calm;
    idle.ribbon = -60;
    {
        Sprite sp = frameOf(c, idle, s, true, "fight/hero_idle.bmp", QSize(64, 80));
        QImage big(256, 224, QImage::Format_ARGB32_Premultiplied);
        big.fill(Qt::transparent);
        QPainter p(&big);
        p.drawImage(0, 0, sp.image);
        p.end();
        out.push_back({sp.file, big});
    }

    out.push_back(frameOf(c, tamoStance(), s, true, "fight/hero_stand.bmp", QSize(55, 73)));

    Pose jump;
    jump.lean = -2;
    jump.armNear = {160, 172, 0};
    jump.armFar = {146, 166, 0};
    jump.legNear = {104, 8, 105};
    jump.legFar = {58, -40, 60};
    jump.face = Face::Shout;
    jump.ribbon = -150;
    out.push_back(frameOf(c, jump, s, true, "fight/hero_jump.bmp", QSize(47, 85)));

    Pose duck;
    duck.lean = 24;
    duck.headTilt = -14;
    duck.armNear = {62, 162, 0};
    duck.armFar = {42, 150, 0};
    duck.legNear = {78, -4, 90};
    duck.legFar = {18, -84, 170};
    duck.face = Face::Fierce;
    duck.ribbon = -80;
    out.push_back(frameOf(c, duck, s, true, "fight/hero_duck.bmp", QSize(78, 69)));

    Pose punch;
    punch.lean = 14;
    punch.headTilt = -10;
    punch.armNear = {88, 90, 0};
    punch.armFar = {-22, 100, 0};
    punch.legNear = {36, 4, 90};
    punch.legFar = {-36, -38, 80};
    punch.face = Face::Shout;
    punch.ribbon = -95;
    out.push_back(frameOf(c, punch, s, true, "fight/hero_punch.bmp", QSize(78, 74)));

    Pose block;
    block.lean = -5;
    block.headTilt = 8;
    block.armNear = {100, 178, 0};
    block.armFar = {58, 158, 0};
    block.legNear = {16, -6, 90};
    block.legFar = {-18, -12, 88};
    block.face = Face::Fierce;
    block.ribbon = -60;
    out.push_back(frameOf(c, block, s, true, "fight/hero_block.bmp", QSize(60, 79)));

    Pose kick;
    kick.lean = -30;
    kick.headTilt = 18;
    kick.armNear = {48, 160, 0};
    kick.armFar = {-118, -150, 0};
    kick.legNear = {128, 126, 200};
    kick.legFar = {-12, -6, 90};
    kick.face = Face::Shout;
    kick.ribbon = -60;
    out.push_back(frameOf(c, kick, s, true, "fight/hero_kick.bmp", QSize(77, 89)));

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
    out.push_back(frameOf(c, hurt, s, true, "fight/hero_hurt.bmp", QSize(66, 73)));
    return out;
}

std::vector<Sprite> korvaxSprites()
{
    const Character c = korvax();
    const double s = kKorvaxScale;
    std::vector<Sprite> out;

    Pose idle;
    idle.lean = 10;
    idle.headTilt = -8;
    idle.armNear = {30, 118, 0};
    idle.armFar = {18, 104, 0};
    idle.legNear = {24, 2, 92};
    idle.legFar = {-22, -14, 88};
    idle.face = Face::Fierce;
    out.push_back(frameOf(c, idle, s, false, "fight/korvax_idle.bmp", QSize(66, 68)));

    Pose step;
    step.lean = 10;
    step.headTilt = -8;
    step.armNear = {-16, 60, 0};
    step.armFar = {28, 112, 0};
    step.legNear = {30, 8, 92};
    step.legFar = {-24, -40, 60};
    step.face = Face::Fierce;
    out.push_back(frameOf(c, step, s, false, "fight/korvax_step.bmp", QSize(57, 69)));

    Pose kick;
    kick.lean = -36;
    kick.headTilt = 24;
    kick.armNear = {58, 132, 0};
    kick.armFar = {-84, -60, 0};
    kick.legNear = {94, 92, 180};
    kick.legFar = {-10, -4, 90};
    kick.face = Face::Shout;
    out.push_back(frameOf(c, kick, s, false, "fight/korvax_kick.bmp", QSize(86, 68)));

    Pose punch;
    punch.lean = 32;
    punch.headTilt = -22;
    punch.armNear = {80, 84, 0};
    punch.armFar = {-48, -20, 0};
    punch.legNear = {62, 4, 90};
    punch.legFar = {-62, -68, 75};
    punch.face = Face::Shout;
    out.push_back(frameOf(c, punch, s, false, "fight/korvax_punch.bmp", QSize(93, 64)));

    Pose hurt;
    hurt.lean = -31;
    hurt.headTilt = -6;
    hurt.armNear = {50, 84, 0};
    hurt.armFar = {26, 66, 0};
    hurt.legNear = {50, 12, 100};
    hurt.legFar = {14, -36, 90};
    hurt.face = Face::Hurt;
    hurt.openHands = true;
    out.push_back(frameOf(c, hurt, s, false, "fight/korvax_hurt.bmp", QSize(62, 65)));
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
