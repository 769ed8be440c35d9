/*
 * Paints the pictures with QPainter and returns each as a new premultiplied ARGB image. Scenes are
 * built from back to front: sky, stars and lights, hills and lanterns, then the figures over them.
 * Figures are described in their own units, and the transform of a SmoothCanvas places and scales
 * them, with px set to the size of one picture pixel in those units. Scattered details draw from
 * Dice objects with fixed seeds, so adding or reordering draws changes all that follow from the
 * same object. One figure is measured after a trial drawing to choose its final scale, and the
 * line-up figures are measured to check that they fit.
 */
#include "scenes.h"

#include "canvas.h"
#include "cast.h"
#include "fighters.h"
#include "figure.h"
#include "shapes.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace art {

namespace {

// ---------------------------------------------------------------- helpers

void fillSky(QPainter& p, const QRect& r, std::initializer_list<std::pair<double, QColor>> stops)
{
    // The gradient runs straight down, with stop 0 at the top row and 1 at the bottom row. QRect's
    // bottom is its last row, so a picture 364 high ends at y 363.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    for (const auto& [at, c] : stops)
        g.setColorAt(at, c);
    p.fillRect(r, g);
}

void softLight(QPainter& p, QPointF c, double r, QColor col)
{
    QRadialGradient g(c, r);
    // The rim keeps the same red, green and blue and loses only its alpha, so the light fades out
    // without shifting in hue on the way.
    QColor edge = col;
    edge.setAlpha(0);
    g.setColorAt(0, col);
    g.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // Leaves the painter with neither pen nor brush, so callers set their own before drawing
    // shapes.
    p.setBrush(Qt::NoBrush);
}

// A paper sky lantern: wide rounded top, narrower open bottom with the flame.
void lantern(QPainter& p, QPointF c, double h, double glow, double tilt = 0)
{
    // The halo is painted first so that the body covers its middle. Its alpha grows with glow, 0.8
    // giving 88, and is held at 255 for large values. A glow of 0 or less draws no halo.
    if (glow > 0)
        softLight(p, c + QPointF(0, h * 0.1), h * 2.4,
                  QColor(255, 168, 70, int(std::clamp(110 * glow, 0.0, 255.0))));
    // From here on the origin is the lantern's centre, so the tilt turns it about itself.
    p.save();
    p.translate(c);
    p.rotate(tilt);
    const double w = h * 0.74;
    // Under 5 pixels high there is no room for ribs and flame, so a plain rounded block stands in.
    // The early return needs its own restore, or the shift and tilt would stay on the painter.
    if (h < 5) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 214, 130));
        p.drawRoundedRect(QRectF(-w / 2, -h / 2, w, h), w * 0.3, w * 0.3);
        p.restore();
        return;
    }
    const QPainterPath body = smoothClosed({{-w * 0.5, -h * 0.3},
                                            {-w * 0.3, -h * 0.5},
                                            {w * 0.3, -h * 0.5},
                                            {w * 0.5, -h * 0.3},
                                            {w * 0.36, h * 0.32},
                                            {w * 0.28, h * 0.5},
                                            {-w * 0.28, h * 0.5},
                                            {-w * 0.36, h * 0.32}},
                                           0.8);
    QLinearGradient g(QPointF(0, -h * 0.5), QPointF(0, h * 0.5));
    g.setColorAt(0, QColor(236, 96, 40));
    g.setColorAt(0.55, QColor(255, 172, 70));
    g.setColorAt(1, QColor(255, 228, 140));
    p.fillPath(body, g);
    // The inner save and restore confine the clip to the ribs. The outline is stroked afterwards,
    // since the clip would cut off its outer half.
    p.save();
    p.setClipPath(body);
    // Line widths follow the height but stop at 0.6, so they stay visible on small lanterns.
    QPen rib(QColor(180, 70, 30, 150), std::max(0.6, h * 0.04));
    p.setPen(rib);
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(i * w * 0.22, -h * 0.5), QPointF(i * w * 0.17, h * 0.5));
    p.drawLine(QPointF(-w * 0.6, h * 0.3), QPointF(w * 0.6, h * 0.3));
    p.restore();
    p.strokePath(body, QPen(QColor(150, 56, 26), std::max(0.6, h * 0.045)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 220));
    p.drawEllipse(QPointF(0, h * 0.42), w * 0.14, h * 0.08);
    p.restore();
}

void hills(QPainter& p, double width, std::initializer_list<QPointF> ridge, double bottom,
           const QBrush& fill)
{
    // The ridge points steer the curve rather than lie on it: it passes through the midpoints
    // between neighbours and touches only the first and last points. From (0, 270) and (40, 258)
    // it goes through (20, 264). The list needs at least one point. The outline reaches 2 pixels
    // beyond the sides and bottom, so no smoothed edge shows at the border.
    QPainterPath path;
    std::vector<QPointF> pts(ridge);
    path.moveTo(-2, bottom + 2);
    path.lineTo(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) {
        const QPointF a = pts[i - 1], b = pts[i];
        const QPointF m((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        path.quadTo(a, m);
    }
    path.lineTo(pts.back());
    path.lineTo(width + 2, bottom + 2);
    path.closeSubpath();
    p.fillPath(path, fill);
}

void stars(QPainter& p, const QRectF& area, int count, std::uint32_t seed, int maxAlpha)
{
    // The seed belongs to the call, so each star field is independent of the others.
    Dice d(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF at(d.uniform(area.left(), area.right()),
                         d.uniform(area.top(), area.bottom()));
        const double r = d.uniform(0.35, 1.0);
        // Each star gets 35 to 100 percent of maxAlpha; for 230 that is from 80 up to 230.
        const int a = int(d.uniform(0.35, 1.0) * maxAlpha);
        p.setBrush(QColor(255, 246, 220, a));
        p.drawEllipse(at, r, r);
    }
    p.setBrush(Qt::NoBrush);
}

// Every part in one colour, for figures seen against a bright sky.
Look silhouette(Look l, const QColor& c)
{
    // Works on the copy passed by value, so the character's own look is not changed.
    for (QColor* col :
         {&l.line,       &l.skin,      &l.skinShade,  &l.hair,       &l.hairShade,  &l.top,
          &l.topShade,   &l.belt,      &l.beltShade,  &l.pants,      &l.pantsShade, &l.boots,
          &l.bootsShade, &l.eyes,      &l.metal,      &l.metalShade, &l.plate,      &l.plateShade,
          &l.horn,       &l.hornShade, &l.robeColour, &l.robeShade})
        *col = c;
    // These parts are recoloured only if they have some opacity. Setting them regardless would
    // make a part appear that the look leaves fully transparent.
    for (QColor* col : {&l.trim, &l.wraps, &l.band, &l.beard})
        if (col->alpha() > 0)
            *col = c;
    return l;
}

// Pelvis to soles for a side-view figure standing nearly straight.
double sideFeetDepth(const Build& b) { return b.thigh + b.shin + b.footH; }

// A leg swung out by legOut degrees reaches less far down, by the cosine: 6 degrees leave about
// 99.5 percent of its length. This must agree with how drawFront lays out the legs, or figures
// would float or sink.
double frontFeetDepth(const Build& b, const FrontPose& q)
{
    return 1 + (b.thigh + b.shin) * std::cos(q.legOut * M_PI / 180.0) + b.footH * 1.15;
}

// Draws a front-view character standing with its feet at `feet`.
void standFront(QPainter& p, const Character& ch, const FrontPose& q, QPointF feet, double scale,
                double outline)
{
    // The shift comes before the scale, so it is in picture pixels. The depth is in figure units
    // and is multiplied by the scale to lift the origin that far above the feet.
    SmoothCanvas c(p, outline);
    c.xf.translate(feet.x(), feet.y() - frontFeetDepth(ch.build, q) * scale);
    c.xf.scale(scale, scale);
    // One picture pixel in figure units, which lets line widths given in px come out the same at
    // every scale.
    c.px = 1.0 / scale;
    drawFront(c, ch.build, ch.look, q);
}

// Finds the smallest rectangle around the pixels with at least the given alpha. The bounds start
// inverted, and x1 still at -1 means that no pixel qualified, which gives a null rectangle.
QRect coverage(const QImage& img, int threshold)
{
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) >= threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // Both corners belong to the rectangle, so pixels 10 to 19 give a width of 10.
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Head and shoulders: a robe or armour bust, then the head on top.
struct BustStyle {
    double shoulders = 2.3;  // half width in head widths
    double collar = 0.5;     // V depth
    bool cape = false;
    // Read only when cape is set.
    QColor capeColour, capeShade;
};

// The origin is the centre of the head, with y pointing down, and all sizes follow from the head's
// radii. Parts overlap in the order they are drawn: cape, back hair, neck, body, collar, pauldrons
// and lastly the head.
void drawBust(Canvas& c, const Character& ch, const BustStyle& s, Face face, double glance)
{
    const Build& b = ch.build;
    const Look& l = ch.look;
    const double rx = b.headRx, ry = b.headRy;
    const double sw = rx * s.shoulders;
    const double top = ry * 1.45;  // where the shoulders start
    const double bottom = ry * 5.0;
    if (s.cape) {
        // high collar behind the head
        c.part(smoothClosed({{-sw * 0.55, top + ry * 0.3},
                             {-rx * 1.55, -ry * 0.1},
                             {-rx * 1.2, ry * 0.9},
                             {0, ry * 1.3},
                             {rx * 1.2, ry * 0.9},
                             {rx * 1.55, -ry * 0.1},
                             {sw * 0.55, top + ry * 0.3}},
                            0.7),
               Ink{s.capeColour, s.capeShade, l.line}, rx * 0.3);
    }
    drawFrontBackHair(c, b, l);
    c.part(capsule({0, 0}, {0, top + ry * 0.2}, b.neckW * 0.5, b.neckW * 0.55),
           Ink{l.skin, l.skinShade, l.line}, rx * 0.15);
    const QPainterPath body = smoothClosed({{-rx * 0.7, top - ry * 0.1},
                                            {rx * 0.7, top - ry * 0.1},
                                            {sw * 0.8, top + ry * 0.15},
                                            {sw, top + ry * 0.7},
                                            {sw * 1.08, bottom},
                                            {-sw * 1.08, bottom},
                                            {-sw, top + ry * 0.7},
                                            {-sw * 0.8, top + ry * 0.15}},
                                           0.7);
    c.part(body, Ink{l.top, l.topShade, l.line}, rx * 0.6);
    // The opening is a triangle of skin, cut to the body's outline so that it cannot stick out
    // above the shoulders. A collar of 0.45 puts its tip 0.99 head radii below the shoulder line;
    // 0 leaves out both the opening and its trim.
    if (s.collar > 0) {
        QPainterPath v;
        v.moveTo(-rx * 0.75, top - ry * 0.15);
        v.lineTo(0, top + ry * s.collar * 2.2);
        v.lineTo(rx * 0.75, top - ry * 0.15);
        v.closeSubpath();
        c.flat(v.intersected(body), Ink{l.skin, l.skinShade, l.line}, rx * 0.2);
        // A fully transparent trim means there is none. The third line runs from the tip of the V
        // to the lower edge, like the closing of a robe.
        if (l.trim.alpha() > 0) {
            c.line({-rx * 0.8, top - ry * 0.15}, {0, top + ry * s.collar * 2.2}, l.trim, c.px * 4);
            c.line({rx * 0.8, top - ry * 0.15}, {0, top + ry * s.collar * 2.2}, l.trim, c.px * 4);
            c.line({0, top + ry * s.collar * 2.2}, {-rx * 0.5, bottom}, l.trim, c.px * 4);
        }
    }
    if (l.pauldrons) {
        // The left and right plates share one set of points, mirrored by the sign of sd.
        for (int side = -1; side <= 1; side += 2) {
            const double sd = side;
            QPainterPath plate = smoothClosed({{sd * sw * 0.45, top + ry * 0.05},
                                               {sd * sw * 0.9, top - ry * 0.1},
                                               {sd * sw * 1.2, top + ry * 0.5},
                                               {sd * sw * 1.25, top + ry * 1.4},
                                               {sd * sw * 0.75, top + ry * 1.2},
                                               {sd * sw * 0.5, top + ry * 0.6}},
                                              0.8);
            // spikes
            for (int i = 0; i < 2; ++i) {
                // Two spikes for each side, at 0.72 and 0.97 of the half shoulder width, the outer
                // one set lower.
                const QPointF base(sd * sw * (0.72 + 0.25 * i), top + ry * (0.05 + 0.15 * i));
                QPainterPath sp;
                sp.moveTo(base + QPointF(-rx * 0.18, ry * 0.05));
                sp.lineTo(base + QPointF(sd * rx * 0.15, -ry * 0.75));
                sp.lineTo(base + QPointF(rx * 0.18, ry * 0.05));
                sp.closeSubpath();
                // Joined into one path, so the outline runs around plate and spikes together
                // instead of crossing at their bases.
                plate = plate.united(sp);
            }
            c.part(plate, Ink{l.plate, l.plateShade, l.line}, rx * 0.25);
        }
        // Two lines from the shoulders meet in the middle of the chest.
        c.line({-sw * 0.4, top + ry * 1.0}, {0, top + ry * 1.6}, l.plate, c.px * 3);
        c.line({sw * 0.4, top + ry * 1.0}, {0, top + ry * 1.6}, l.plate, c.px * 3);
    }
    // Drawn last so that the chin and front hair lie over the collar and plates.
    drawFrontHead(c, b, l, face, glance, false);
}

// The selection screen shows the line-up in a picture box whose inside is 229 pixels high, so
// the picture's last rows are never seen: everyone stands above them.
constexpr int kLineupShownRows = 229;
// The soles stand this far above the box's lower edge.
constexpr double kLineupFeetClearance = 5;
// The terrace's front edge lies this far above the soles.
constexpr double kTerraceDepth = 30;

// Draws one character of the line-up on a layer of its own, makes sure the picture box shows all
// of it, and lays it on the picture.
void lineUp(QPainter& p, const Character& ch, const FrontPose& q, QPointF feet, double scale)
{
    // The layer has the size of the target, so the same coordinates serve both. On the picture
    // itself the figure could not be told apart from the background when it is measured.
    QImage layer(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    standFront(lp, ch, q, feet, scale, 1.1);
    lp.end();
    // A threshold of 1 counts even the faintest smoothed edge as part of the figure.
    const QRect drawn = coverage(layer, 1);
    // The shown rows are 0 to 228, so a lowest pixel in row 229 or below stops the run with an
    // exception rather than giving a picture with cut-off feet.
    if (drawn.top() < 0 || drawn.bottom() >= kLineupShownRows)
        throw std::runtime_error("line-up: a character reaches outside the rows the screen shows");
    p.drawImage(0, 0, layer);
}

}  // namespace

// ---------------------------------------------------------------- pictures

QImage titlePicture()
{
    const int W = 249, H = 364;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A new QImage has undefined contents, so this opaque fill must cover the whole picture before
    // anything is blended onto it.
    fillSky(p, img.rect(),
            {{0.0, QColor(8, 10, 28)},
             {0.16, QColor(14, 16, 44)},
             {0.45, QColor(38, 32, 86)},
             {0.7, QColor(96, 56, 112)},
             {0.86, QColor(196, 106, 98)},
             {1.0, QColor(236, 150, 96)}});
    // The title is written over the top of the picture: only faint stars there.
    stars(p, QRectF(0, 0, W, 48), 10, 11, 70);
    // A denser and brighter field below the title, from y 48 to 218.
    stars(p, QRectF(0, 48, W, 170), 70, 12, 230);
    // moon with a soft halo
    softLight(p, QPointF(64, 112), 56, QColor(230, 230, 255, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(244, 238, 214));
    p.drawEllipse(QPointF(64, 112), 22, 22);
    // Darker spots laid over the moon's disc.
    p.setBrush(QColor(222, 214, 186));
    p.drawEllipse(QPointF(57, 106), 5, 4);
    p.drawEllipse(QPointF(71, 120), 4, 3);
    p.drawEllipse(QPointF(70, 103), 2.5, 2);

    // far lanterns drifting up, smaller and dimmer the further they are
    Dice d(2024);
    struct Far {
        QPointF at;
        double h;
    };
    std::vector<Far> far;
    for (int i = 0; i < 34; ++i) {
        const double y = d.uniform(62, 250);
        // Height grows with y, so lanterns lower in the sky look nearer: about 2.6 pixels high at
        // y 62 and 7.5 at y 250. The smaller ones fall under the limit of 5 and are drawn as plain
        // blocks.
        far.push_back({QPointF(d.uniform(6, W - 6), y), 2.5 + (y - 60) / 190.0 * 5.0});
    }
    // The tilts come from the same dice after all positions have been drawn, so merging the two
    // loops would change the scene.
    for (const Far& f : far)
        lantern(p, f.at, f.h, 0.35, d.uniform(-8, 8));

    // distant hills and the town's roofs
    hills(p, W, {{0, 270}, {40, 258}, {90, 266}, {140, 252}, {200, 262}, {249, 250}}, H,
          QColor(70, 44, 84));
    {
        // Separate dice keep the houses in place when the number of lanterns changes.
        Dice r(77);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 9; ++i) {
            const double x = 8 + i * 27 + r.uniform(-4, 4), w = r.uniform(14, 22),
                         h = r.uniform(8, 16);
            const double base = 282;
            QPainterPath roof;
            roof.moveTo(x - w * 0.65, base - h);
            // A quadratic curve rises only half as far as its control point: for w 20 the control
            // point is 9 pixels above the eaves and the roof's peak 4.5.
            roof.quadTo(x, base - h - w * 0.45, x + w * 0.65, base - h);
            roof.lineTo(x + w * 0.5, base - h + 2);
            roof.lineTo(x + w * 0.5, base + 10);
            roof.lineTo(x - w * 0.5, base + 10);
            roof.lineTo(x - w * 0.5, base - h + 2);
            roof.closeSubpath();
            p.fillPath(roof, QColor(44, 26, 58));
            p.setBrush(QColor(255, 196, 110));
            p.drawRect(QRectF(x - 2, base - h + 4, 3, 3));
            p.setBrush(Qt::NoBrush);
        }
    }
    // Each nearer ridge is darker and covers the foot of what stands behind it.
    hills(p, W, {{0, 300}, {60, 292}, {110, 300}, {160, 296}, {249, 290}}, H, QColor(36, 22, 48));
    // the cliff where the hero stands
    hills(p, W, {{0, 336}, {70, 330}, {120, 318}, {160, 306}, {205, 300}, {249, 304}}, H,
          QColor(16, 10, 24));

    // near lanterns
    lantern(p, QPointF(38, 214), 13, 0.8, -6);
    lantern(p, QPointF(214, 150), 10, 0.7, 5);
    lantern(p, QPointF(112, 176), 8, 0.6, -3);

    // Tamo, a dark shape against the glow, has just let his lantern go
    {
        const Character t = tamo();
        // The figure is drawn twice from the same build and pose, in this dark colour and in a
        // warm one for the rim.
        const Look dark = silhouette(t.look, QColor(14, 9, 22));
        Pose q;
        q.lean = -10;
        q.headTilt = -24;
        q.armNear = {150, 162, 0};
        q.armFar = {88, 112, 0};
        q.legNear = {16, 4, 90};
        q.legFar = {-14, -8, 90};
        q.face = Face::Calm;
        q.openHands = true;
        q.ribbon = -100;
        const double s = 1.12;
        SmoothCanvas c(p, 1.0);
        // Puts the soles at y 302, on the cliff, whatever the leg lengths of the build.
        c.xf.translate(186, 302 - sideFeetDepth(t.build) * s);
        // The negative x scale mirrors the side view.
        c.xf.scale(-s, s);
        c.px = 1.0 / s;
        // Maps the hand from figure units to picture pixels, mirroring included, so the released
        // lantern follows if the pose or scale changes.
        const QPointF hand = c.xf.map(sideHand(t.build, q));
        lantern(p, hand + QPointF(-10, -20), 22, 1.3, -4);
        // warm rim where the lantern light catches him
        const QTransform at = c.xf;
        // The extra shift is applied after the figure's own transform, so it is in picture pixels:
        // 1.2 left and 0.9 up, towards the lantern. The dark figure drawn next hides all of the
        // warm copy except a thin edge on that side.
        c.xf = at * QTransform::fromTranslate(-1.2, -0.9);
        drawSide(c, t.build, silhouette(t.look, QColor(226, 132, 70)), q);
        // Back to the unshifted place, or the dark figure would cover the rim exactly.
        c.xf = at;
        drawSide(c, t.build, dark, q);
    }
    p.end();
    return img;
}

QImage lineupPicture()
{
    // The picture is 243 rows high although only the first 229 are shown.
    const int W = 364, H = 243;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, img.rect(),
            {{0.0, QColor(22, 24, 60)},
             {0.55, QColor(70, 52, 110)},
             {0.8, QColor(180, 100, 110)},
             {1.0, QColor(230, 150, 110)}});
    stars(p, QRectF(0, 0, W, 110), 50, 31, 200);
    Dice d(99);
    for (int i = 0; i < 16; ++i)
        lantern(p, QPointF(d.uniform(8, W - 8), d.uniform(14, 120)), d.uniform(3, 7), 0.4,
                d.uniform(-8, 8));
    // Comes to 229 - 5 = 224, which puts the terrace's edge at y 194.
    const double feetY = kLineupShownRows - kLineupFeetClearance;
    // stone terrace they stand on
    const double terrace = feetY - kTerraceDepth;
    p.fillRect(QRectF(0, terrace, W, H - terrace), QColor(64, 48, 74));
    p.fillRect(QRectF(0, terrace, W, 3), QColor(110, 86, 112));
    // Joints between the stones, 48 pixels apart from x 10 to x 346.
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRectF(i * 48 + 10, terrace + 3, 1.2, H - terrace - 3), QColor(50, 36, 60));

    const double s = 1.86;
    // Four equal columns of 91 pixels, with the figures centred at 45.5, 136.5, 227.5 and 318.5.
    const double col = W / 4.0;
    // The pools of light use the same centres and are all painted before the first figure, so none
    // falls over a neighbour.
    for (int i = 0; i < 4; ++i)
        softLight(p, QPointF(col * (i + 0.5), 140), 58, QColor(255, 200, 140, 40));
    {
        // Each figure gets a fresh pose, so whatever is not set here has its default and nothing
        // carries over from the one before.
        FrontPose q;
        q.armLeft = {16, -150};
        q.armRight = {10, 5};
        q.face = Face::Fierce;
        lineUp(p, tamo(), q, QPointF(col * 0.5, feetY), s);
    }
    {
        FrontPose q;
        q.armLeft = {30, -34};
        q.armRight = {30, -34};
        q.legOut = 6;
        q.face = Face::Calm;
        lineUp(p, hanuvel(), q, QPointF(col * 1.5, feetY), s);
    }
    {
        FrontPose q;
        q.armLeft = {8, 4};
        q.armRight = {38, -48};
        q.face = Face::Kind;
        q.headTurn = -1;
        lineUp(p, piret(), q, QPointF(col * 2.5, feetY), s);
    }
    {
        FrontPose q;
        q.armLeft = {10, -62};
        q.armRight = {10, -62};
        q.legOut = 2;
        q.face = Face::Calm;
        lineUp(p, ostrel(), q, QPointF(col * 3.5, feetY), s);
    }
    p.end();
    return img;
}

QImage tamoFigure()
{
    const int W = 107, H = 275;
    const Character t = tamo();
    FrontPose q;
    q.armLeft = {6, 2};
    q.armRight = {6, 2};
    q.legOut = 2;
    q.face = Face::Calm;
    // Both passes share the character and pose, so proportions measured in the trial also hold for
    // the final drawing.
    auto render = [&](double scale, QSize size, QPointF feet) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        standFront(p, t, q, feet, scale, 1.2);
        p.end();
        return img;
    };
    // Measure once at a trial size, then draw as large as the frame allows.
    const QImage trial = render(2.0, QSize(400, 400), QPointF(200, 380));
    // Measured at the kSpriteAlpha threshold, so fainter edge pixels do not make the figure count
    // as larger.
    const QRect r = coverage(trial, kSpriteAlpha);
    // The tighter of the two directions decides, after 3 pixels are kept free in each. A trial box
    // of 50 by 136 allows factors of 2.08 and 2, so the scale becomes 2.0 * 2 = 4.
    const double scale = 2.0 * std::min(double(W - 3) / r.width(), double(H - 3) / r.height());
    // How far the drawn shape's middle lies from the feet position, converted from the trial scale
    // to the final one. A middle at 206 with scale 4 gives 12, and the feet move 12 pixels left to
    // centre the figure.
    const double centreOffset = (r.center().x() - 200) * scale / 2.0;
    return render(scale, QSize(W, H),
                  QPointF(W / 2.0 - centreOffset, H - 2 - (380 - r.bottom()) * scale / 2.0));
}

QImage speakerPicture()
{
    const int W = 256, H = 224;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    // The bust stands on opaque black, with no scenery behind it.
    img.fill(QColor(0, 0, 0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Character m = mentor();
    // Changes this local character only: a longer beard and the old look for the close view.
    m.look.beardLength = 2.1;
    m.look.old = true;
    SmoothCanvas c(p, 2.0);
    const double s = 4.2;
    // This point is the centre of the head, so the shoulders extend downwards from it.
    c.xf.translate(128, 72);
    c.xf.scale(s, s);
    c.px = 1.0 / s;
    BustStyle style;
    style.shoulders = 2.5;
    style.collar = 0.45;
    drawBust(c, m, style, Face::Kind, 0);
    p.end();
    return img;
}

QImage korvaxPortrait()
{
    const int W = 188, H = 269;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, img.rect(),
            {{0.0, QColor(20, 6, 12)}, {0.5, QColor(60, 10, 20)}, {1.0, QColor(24, 4, 10)}});
    // Centred on the same x as the bust, so the red glow surrounds the head.
    softLight(p, QPointF(85, 110), 110, QColor(200, 40, 30, 110));
    {
        Dice d(666);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 60; ++i) {
            const QPointF at(d.uniform(0, W), d.uniform(0, H));
            const double r = d.uniform(0.4, 1.3);
            // Red and blue stay fixed while green varies from 90 to 190, which spreads the sparks
            // from red to amber.
            p.setBrush(QColor(255, int(d.uniform(90, 190)), 60, int(d.uniform(80, 220))));
            p.drawEllipse(at, r, r);
        }
        p.setBrush(Qt::NoBrush);
    }
    const Character k = korvax();
    SmoothCanvas c(p, 2.0);
    const double s = 5.0;
    // Places the head 9 pixels left of the picture's middle at 94.
    c.xf.translate(85, 118);
    c.xf.scale(s, s);
    c.px = 1.0 / s;
    BustStyle style;
    style.shoulders = 2.2;
    // No open collar, so neither the skin triangle nor its trim is drawn.
    style.collar = 0;
    // The cape needs both of the following colours, as the style gives them no defaults of its
    // own.
    style.cape = true;
    style.capeColour = QColor(40, 16, 28);
    style.capeShade = QColor(24, 8, 16);
    drawBust(c, k, style, Face::Snarl, 0);
    p.end();
    return img;
}

QImage closingPicture()
{
    const int W = 208, H = 188;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    fillSky(p, img.rect(),
            {{0.0, QColor(206, 222, 240)},
             {0.45, QColor(236, 232, 236)},
             {0.75, QColor(252, 226, 200)},
             {1.0, QColor(252, 206, 168)}});
    // A wide, pale light low on the right, behind the hills that are painted after it.
    softLight(p, QPointF(150, 150), 70, QColor(255, 236, 190, 150));
    // a few lanterns far away, drifting off at the edges
    lantern(p, QPointF(16, 40), 7, 0.25, -5);
    lantern(p, QPointF(190, 30), 6, 0.25, 6);
    lantern(p, QPointF(28, 120), 5, 0.2, 3);
    // At 4.5 pixels this lantern is below the limit for the detailed shape and appears as a plain
    // block.
    lantern(p, QPointF(184, 96), 4.5, 0.2, -4);
    lantern(p, QPointF(8, 82), 3.5, 0.15, 0);
    hills(p, W, {{0, 172}, {50, 166}, {110, 170}, {160, 160}, {208, 156}}, H,
          QColor(214, 196, 206));
    // The nearer ridge, a little darker than the one behind.
    hills(p, W, {{0, 182}, {70, 178}, {140, 180}, {180, 170}, {208, 168}}, H,
          QColor(196, 176, 190));
    {
        const Character t = tamo();
        Pose q;
        q.lean = -4;
        q.headTilt = -16;
        q.armNear = {16, 8, 0};
        q.armFar = {8, 4, 0};
        q.legNear = {6, 0, 90};
        q.legFar = {-6, -4, 90};
        q.face = Face::Calm;
        q.ribbon = -70;
        const double s = 0.42;
        // A thinner outline than in the larger pictures, to suit a figure drawn at less than half
        // its unit size.
        SmoothCanvas c(p, 0.8);
        // The soles rest at y 171, just inside the upper edge of the nearer ridge, so the figure
        // does not seem to hover.
        c.xf.translate(192, 171 - sideFeetDepth(t.build) * s);
        c.xf.scale(-s, s);
        c.px = 1.0 / s;
        // One pass in a soft, muted colour is enough here, as this figure has no lit rim.
        drawSide(c, t.build, silhouette(t.look, QColor(96, 82, 110)), q);
    }
    p.end();
    return img;
}

}  // namespace art
