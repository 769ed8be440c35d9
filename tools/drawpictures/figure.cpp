/*
 * Paints a fighter as layered Qt paths, in profile facing right or from the front. drawSide and
 * drawFront turn the sizes in Build and the angles of a pose into joint positions around the hips,
 * which sit at the origin with y growing downwards, and hand them to the part helpers through a
 * Kit. Later shapes cover earlier ones, so the order of calls decides what is in front, and moving
 * a call changes the picture. Head helpers draw around the head's centre and rely on the canvas
 * transform being set first, which Placed does and then undoes. sideHand repeats the arm
 * arithmetic without drawing.
 */
#include "figure.h"

#include "canvas.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace art {

namespace {

// Degrees times this give the radians that std::sin and std::cos take; radians divided by it give
// degrees, as in screenAngle.
constexpr double kDeg = std::numbers::pi / 180.0;

// Optional colours in Look are switched off by full transparency. A default-constructed QColor has
// alpha 255 and so counts as present, which means an unwanted band, beard, trim or wrap needs an
// explicitly transparent colour.
bool has(const QColor& c) { return c.alpha() > 0; }

// Bundles what a part helper needs. It holds references only, so the canvas, Build and Look must
// outlive it; the drawing functions create one on the stack for each call.
struct Kit {
    Canvas& c;
    const Build& b;
    const Look& l;

    double px() const { return c.px; }
    // The factor applies to fill and shade but not to the line colour, so a limb dimmed with 0.8
    // keeps the same outline colour as the rest of the figure.
    Ink ink(const QColor& fill, const QColor& shade, double f = 1.0) const
    {
        return {scaled(fill, f), scaled(shade, f), l.line};
    }
};

// Restores the canvas transform when it goes out of scope.
struct Placed {
    // A reference to the caller's canvas, so the changed transform is seen by whatever is drawn
    // while this object lives.
    Canvas& c;
    QTransform saved;
    // The old transform is copied before it is changed. Translating first and rotating second
    // makes a local point turn about its own origin and then move to the given position; swapped,
    // the position itself would swing around the parent's origin.
    Placed(Canvas& canvas, QPointF at, double deg = 0) : c(canvas), saved(canvas.xf)
    {
        c.xf.translate(at.x(), at.y());
        c.xf.rotate(deg);
    }
    // Puts back the whole saved matrix instead of applying the inverse, so no rounding error
    // builds up. Nested objects unwind correctly because C++ destroys them in reverse order.
    ~Placed() { c.xf = saved; }
};

// Smallest turn between two directions, from 0 to 180 degrees, whatever full turns the inputs
// carry. For 350 and 10 the difference is 340, which folds to 20; for 370 and 10 the remainder is
// 0.
double angleGap(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// The ellipse is built around the origin and then mapped, so rx lies along the direction deg and
// ry across it. A positive angle turns clockwise on screen because y points down.
QPainterPath orientedEllipse(QPointF c, double rx, double ry, double deg)
{
    QPainterPath e;
    e.addEllipse(QPointF(0, 0), rx, ry);
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(deg);
    return t.map(e);
}

// Converts a direction vector to the angle that QTransform::rotate expects: (1, 0) gives 0 and (0,
// 1), straight down, gives 90. Limb angles go through their vector first because they cannot be
// assumed to use the same zero.
double screenAngle(QPointF d) { return std::atan2(d.y(), d.x()) / kDeg; }

// addPolygon leaves the last edge open when the first point is not repeated, so the subpath is
// closed here to give the outline its final side.
QPainterPath polygonPath(std::initializer_list<QPointF> pts)
{
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(pts)));
    p.closeSubpath();
    return p;
}

// ---------------------------------------------------------------- side view

void sideArm(const Kit& k, QPointF shoulder, const Limb& a, bool far, bool openHand)
{
    const Build& b = k.b;
    const Look& l = k.l;
    // Limbs on the far side are inked at 0.8 of their colours, which sets them apart from the near
    // ones although both have the same size.
    const double f = far ? 0.8 : 1.0;
    const QPointF elbow = shoulder + dirv(a.upper) * b.upperArm;
    const QPointF wrist = elbow + dirv(a.lower) * b.foreArm;
    const Ink skin = k.ink(l.skin, l.skinShade, f);
    const Ink cloth = k.ink(l.top, l.topShade, f);
    // Sleeves are chosen separately for the two segments: sleeves colours the upper arm and
    // longSleeves the forearm. Short sleeves therefore give a cloth upper arm and a skin forearm,
    // which then have to be drawn as two parts.
    const Ink upperInk = l.sleeves ? cloth : skin;
    const Ink foreInk = l.longSleeves ? cloth : skin;

    const QPainterPath upper = capsule(shoulder, elbow, b.armW * 0.58, b.foreW * 0.52);
    const QPainterPath fore = capsule(elbow, wrist, b.foreW * 0.5, b.foreW * 0.42);
    // A gently bent arm in one colour is drawn as a single union, so no outline crosses the elbow.
    // Upper at 100 and lower at 130 differ by 30 and merge; from 60 degrees on, the forearm is a
    // separate shape laid over the upper arm, so its edge stays visible where the two overlap.
    if (upperInk.fill == foreInk.fill && angleGap(a.upper, a.lower) < 60) {
        k.c.part(upper.united(fore), upperInk, b.foreW * 0.25);
    } else {
        k.c.part(upper, upperInk, b.armW * 0.25);
        k.c.part(fore, foreInk, b.foreW * 0.25);
    }
    if (has(l.wraps)) {
        // The wrap is measured back from the wrist. With a forearm of 20 it starts 10 units back
        // for gloves and 6.4 units back for plain wraps.
        const QPointF from = wrist - dirv(a.lower) * b.foreArm * (l.gloves ? 0.5 : 0.32);
        k.c.flat(capsule(from, wrist, b.foreW * 0.55, b.foreW * 0.5),
                 k.ink(l.wraps, scaled(l.wraps, 0.72), f), b.foreW * 0.22);
    }
    // Gloves have no colour of their own and borrow the wrap colour, so a Look that sets gloves
    // needs a visible wraps colour as well.
    const QColor hand = l.gloves ? l.wraps : l.skin;
    const QColor handShade = l.gloves ? scaled(l.wraps, 0.72) : l.skinShade;
    const QPointF d = dirv(a.lower);
    // Both hands lie along the forearm and reach back 0.3 fist radii behind the wrist, which hides
    // the joint. An open hand is centred 1.0 radius out with a half length of 1.3 and so ends at
    // 2.3 radii; a fist is centred at 0.75 with 1.05 and ends at 1.8.
    const QPainterPath handShape = openHand
                                       ? orientedEllipse(wrist + d * b.fistR * 1.0, b.fistR * 1.3,
                                                         b.fistR * 0.62, screenAngle(d))
                                       : orientedEllipse(wrist + d * b.fistR * 0.75, b.fistR * 1.05,
                                                         b.fistR * 0.98, screenAngle(d));
    k.c.part(handShape, k.ink(hand, handShade, f), b.fistR * 0.35);
    if (l.pauldrons) {
        const QPointF u = dirv(a.upper);
        const double deg = screenAngle(u);
        const QPointF centre = shoulder + u * b.armW * 0.05;
        // The plate turns with the upper arm, and it is painted after the arm so that it covers
        // the shoulder joint.
        QPainterPath plate = orientedEllipse(centre, b.armW * 0.62, b.armW * 0.78, deg);
        // two broad spikes rising from the plate and swept back, as on his portrait
        for (const auto& [direction, reach] : {std::pair{-160.0, 1.45}, {-125.0, 1.25}}) {
            // The spike directions are fixed and do not follow the arm, so the spikes keep
            // pointing the same way while the plate turns beneath them. Their base corners lie 0.4
            // arm widths from the centre, inside the plate's smaller radius of 0.62, so the union
            // shows no gap at the root.
            const QPointF spike = dirv(direction);
            plate = plate.united(polygonPath({centre + rotated(spike, 90) * b.armW * 0.4,
                                              centre + spike * b.armW * reach,
                                              centre + rotated(spike, -90) * b.armW * 0.4}));
        }
        k.c.part(plate, k.ink(l.plate, l.plateShade, f), b.armW * 0.3);
    }
}

void sideLeg(const Kit& k, QPointF hip, const Limb& g, bool far)
{
    const Build& b = k.b;
    const Look& l = k.l;
    const double f = far ? 0.8 : 1.0;
    // Leg angles are used as they stand, not relative to the body's lean or to each other: the
    // shin takes its own angle and not a bend measured from the thigh.
    const QPointF knee = hip + dirv(g.upper) * b.thigh;
    const QPointF ankle = knee + dirv(g.lower) * b.shin;
    const Ink pants = k.ink(l.pants, l.pantsShade, f);
    const QPainterPath thigh = capsule(hip, knee, b.thighW * 0.5, b.shinW * 0.56);
    const QPainterPath shin = capsule(knee, ankle, b.shinW * 0.54, b.shinW * 0.46);
    // Same idea as in the arm, with a limit of 50 degrees and no colour test, since thigh and shin
    // share the pants ink. For a sharp bend the order is the reverse of the arm's: the thigh goes
    // on last and overlaps the shin at the knee.
    if (angleGap(g.upper, g.lower) < 50) {
        k.c.part(thigh.united(shin), pants, b.shinW * 0.28);
    } else {
        k.c.part(shin, pants, b.shinW * 0.28);
        k.c.part(thigh, pants, b.thighW * 0.28);
    }
    // The foot has an angle of its own, so it can stay flat while the shin tilts. fd runs from
    // heel to toe and dn is a quarter turn from it, towards the sole; the boot points below are
    // written along these two axes.
    const QPointF fd = dirv(g.end);
    const QPointF dn = dirv(g.end - 90);
    const double L = b.footLen, h = b.footH;
    // The boot shaft begins 0.3 of the shin above the ankle and is slightly wider than the leg
    // there, so it covers the trouser end.
    const QPointF top = ankle - dirv(g.lower) * b.shin * 0.3;
    QPainterPath boot = capsule(top, ankle, b.shinW * 0.56, b.shinW * 0.5);
    // Outline points of the foot run from 0.36 L behind the ankle to 0.95 L in front of it. With a
    // footLen of 10 that is 3.6 back and 9.5 forward, about 13 units in all, so footLen is a scale
    // and not the finished length. Joining the foot to the shaft keeps an outline from crossing
    // the ankle.
    boot = boot.united(
        smoothClosed({ankle - fd * 0.32 * L - dn * 0.2 * h, ankle - fd * 0.36 * L + dn * 0.95 * h,
                      ankle - fd * 0.1 * L + dn * 1.05 * h, ankle + fd * 0.8 * L + dn * 1.0 * h,
                      ankle + fd * 0.95 * L + dn * 0.45 * h, ankle + fd * 0.5 * L - dn * 0.15 * h,
                      ankle + fd * 0.15 * L - dn * 0.55 * h},
                     0.7));
    k.c.part(boot, k.ink(l.boots, l.bootsShade, f), b.shinW * 0.28);
}

// Body outline in upright coordinates: hips at the origin, front towards positive x, shoulders
// near -T. The lean is not handled here but by the transform around sideTorso. The lowest points
// sit a few fixed units below zero so that the body overlaps the tops of the legs; those offsets
// do not grow with Build.
QPainterPath sideBody(const Build& b)
{
    const double T = b.torso, d = b.chestDepth, w = b.waistDepth;
    return smoothClosed({{-w * 0.5, 3},
                         {-w * 0.52, -T * 0.35},
                         {-d * 0.5, -T * 0.76},
                         {-d * 0.36, -T * 0.98},
                         {d * 0.08, -T * 1.03},
                         {d * 0.5, -T * 0.8},
                         {w * 0.52, -T * 0.38},
                         {w * 0.56, 2},
                         {w * 0.1, 6.5}},
                        1.0);
}

void sideTorso(const Kit& k)
{
    const Build& b = k.b;
    const Look& l = k.l;
    const double T = b.torso, d = b.chestDepth, w = b.waistDepth;
    // The whole body is first painted in the top's colour, and the pants, trim and belt are then
    // laid over it, clipped to this same path so that they follow its edge.
    const QPainterPath body = sideBody(b);
    k.c.part(body, k.ink(l.top, l.topShade), d * 0.22);
    QPainterPath below;
    // The rectangle is much larger than needed on purpose; the intersection with the body leaves
    // just the part below -0.05 T.
    below.addRect(QRectF(-d, -T * 0.05, 2 * d, T));
    k.c.flat(below.intersected(body), k.ink(l.pants, l.pantsShade), w * 0.2);
    if (has(l.trim)) {
        // Line widths are multiples of px and not of the body size, so thin details do not grow or
        // shrink with the figure's proportions.
        k.c.line({d * 0.1, -T * 1.0}, {d * 0.42, -T * 0.72}, l.trim, k.px() * 1.1);
        k.c.line({d * 0.42, -T * 0.72}, {w * 0.5, -T * 0.2}, l.trim, k.px() * 1.0);
    }
    if (l.pauldrons) {
        // armour plates: a lighter chest plate edge
        k.c.line({d * 0.1, -T * 0.95}, {d * 0.45, -T * 0.55}, l.plate, k.px() * 1.0);
        k.c.line({-d * 0.1, -T * 0.5}, {w * 0.5, -T * 0.42}, l.plate, k.px() * 1.0);
    }
    // The body's edge is drawn again at this point because the pants and the lines above are
    // painted across it.
    k.c.outline(body, l.line);
    QPainterPath band;
    // The belt hides the seam between top and pants. With T = 50 it runs from -8.5 to -1.5 while
    // the pants start at -2.5, so the two overlap by one unit; moving either needs the other
    // checked.
    band.addRect(QRectF(-d, -T * 0.17, 2 * d, T * 0.14));
    k.c.flat(band.intersected(body), k.ink(l.belt, l.beltShade), T * 0.04);
    k.c.outline(band.intersected(body), scaled(l.beltShade, 0.6));
    // The buckle is centred at -0.1 T, the middle of the belt's height, and sits at the front edge
    // of the waist.
    k.c.part(orientedEllipse({w * 0.5, -T * 0.1}, T * 0.065, T * 0.06, 0),
             k.ink(l.belt, l.beltShade), T * 0.02);
}

void sideHairBack(const Kit& k, double ribbonLocal)
{
    const Build& b = k.b;
    const Look& l = k.l;
    const double rx = b.headRx, ry = b.headRy;
    const Ink hair = k.ink(l.hair, l.hairShade);
    // Only the ponytail among the hair shapes here follows the ribbon angle; long hair is a fixed
    // shape that moves just with the head. Both are painted before torso and head, which hide
    // their roots.
    if (l.hairStyle == HairStyle::Ponytail) {
        const QPointF root(-0.75 * rx, -0.45 * ry);
        k.c.part(capsule(root, root + dirv(ribbonLocal) * ry * 2.0, rx * 0.32, rx * 0.12), hair,
                 rx * 0.1);
    } else if (l.hairStyle == HairStyle::Long) {
        k.c.part(smoothClosed({{-0.2 * rx, -0.9 * ry},
                               {-1.05 * rx, -0.3 * ry},
                               {-1.15 * rx, 1.5 * ry},
                               {-0.5 * rx, 1.7 * ry},
                               {-0.1 * rx, 0.6 * ry}},
                              0.8),
                 hair, rx * 0.2);
    }
    if (has(l.band)) {
        const QPointF knot(-0.95 * rx, -0.5 * ry);
        const Ink band = k.ink(l.band, scaled(l.band, 0.7));
        // Two ribbon tails leave the same knot, 24 degrees apart. The first is longer, 1.75 head
        // radii against 1.3, and the second is painted over it.
        for (int i = 0; i < 2; ++i) {
            const QPointF d = dirv(ribbonLocal + (i ? 18 : -6));
            // A vector at right angles to the ribbon, used to give the tail its width: widest
            // around the middle and ending in a single point at full length.
            const QPointF n(-d.y(), d.x());
            const double len = rx * (i ? 1.3 : 1.75);
            k.c.part(smoothClosed({knot + n * ry * 0.12, knot + d * len * 0.5 + n * ry * 0.14,
                                   knot + d * len, knot + d * len * 0.5 - n * ry * 0.04,
                                   knot - n * ry * 0.1},
                                  0.6),
                     band, rx * 0.08);
        }
    }
}

void sideHead(const Kit& k, Face face)
{
    const Build& b = k.b;
    const Look& l = k.l;
    const double rx = b.headRx, ry = b.headRy, px = k.px();
    Canvas& c = k.c;
    // Skull, jaw and nose are merged before painting so that the profile gets one continuous
    // outline. The nose tip reaches 1.14 rx, well past the skull's front at 0.96 rx.
    const QPainterPath cranium = ellipse({-0.04 * rx, -0.04 * ry}, rx, 0.96 * ry);
    QPainterPath head = cranium.united(smoothClosed({{0.2 * rx, -0.1 * ry},
                                                     {0.95 * rx, 0.05 * ry},
                                                     {0.98 * rx, 0.45 * ry},
                                                     {0.78 * rx, 0.86 * ry},
                                                     {0.25 * rx, 0.97 * ry},
                                                     {-0.35 * rx, 0.6 * ry}},
                                                    0.9));
    head = head.united(
        polygonPath({{0.84 * rx, -0.18 * ry}, {1.14 * rx, 0.2 * ry}, {0.86 * rx, 0.3 * ry}}));

    // Horns sit behind the head: thick at the helmet, they rise above it and curve forward at
    // the tips, as on his portrait.
    if (l.hairStyle == HairStyle::Helmet && l.horns) {
        // The far horn is painted first, shifted back by 0.6 rx and dimmed to 0.75, so that the
        // near one overlaps it. Both come before the head, which covers their bases.
        for (int far = 1; far >= 0; --far) {
            const QPointF o = far ? QPointF(-0.6 * rx, 0.15 * ry) : QPointF(0, 0);
            const QPainterPath horn = smoothClosed(
                {o + QPointF(-0.75 * rx, -0.5 * ry), o + QPointF(-0.85 * rx, -1.35 * ry),
                 o + QPointF(-0.45 * rx, -2.0 * ry), o + QPointF(0.2 * rx, -2.4 * ry),
                 o + QPointF(0.75 * rx, -2.45 * ry), o + QPointF(0.45 * rx, -2.05 * ry),
                 o + QPointF(0.05 * rx, -1.75 * ry), o + QPointF(-0.05 * rx, -1.3 * ry),
                 o + QPointF(0.15 * rx, -0.9 * ry)},
                0.8);
            c.part(horn, k.ink(l.horn, l.hornShade, far ? 0.75 : 1.0), rx * 0.15);
        }
    }

    c.part(head, k.ink(l.skin, l.skinShade), rx * 0.2);
    // The ear must follow the head and precede the hair. The hairline then covers it down to
    // roughly 0.2 ry and leaves the lobe showing; a helmet would cover it, so it is skipped there.
    if (l.hairStyle != HairStyle::Helmet)
        c.part(ellipse({-0.14 * rx, 0.1 * ry}, 0.18 * rx, 0.26 * ry), k.ink(l.skin, l.skinShade),
               rx * 0.06);

    // goatee only matters when a beard colour is set. It picks a small shape on the chin instead
    // of one running along the jaw towards the ear.
    if (has(l.beard) && l.goatee) {
        c.part(smoothClosed({{0.45 * rx, 0.7 * ry},
                             {0.9 * rx, 0.72 * ry},
                             {0.95 * rx, 1.3 * ry},
                             {0.5 * rx, 1.0 * ry}},
                            0.8),
               k.ink(l.beard, scaled(l.beard, 0.7)), rx * 0.1);
    } else if (has(l.beard)) {
        const QPainterPath beard = smoothClosed({{-0.2 * rx, 0.25 * ry},
                                                 {0.45 * rx, 0.55 * ry},
                                                 {1.0 * rx, 0.62 * ry},
                                                 {0.85 * rx, 1.22 * ry},
                                                 {0.2 * rx, 1.15 * ry},
                                                 {-0.4 * rx, 0.6 * ry}},
                                                0.8);
        c.part(beard, k.ink(l.beard, scaled(l.beard, 0.7)), rx * 0.1);
    }

    // Hair, helmet and headband are cut from an ellipse about 7 percent larger than the skull, so
    // they stand out beyond the skin. For a radius of 10 the hair reaches 10.7.
    const QPainterPath bigCranium = ellipse({-0.04 * rx, -0.06 * ry}, rx * 1.07, 0.96 * ry * 1.07);
    const Ink hair = k.ink(l.hair, l.hairShade);
    switch (l.hairStyle) {
        case HairStyle::TopKnot:
        case HairStyle::Bun:
        case HairStyle::Ponytail:
        case HairStyle::Long: {
            // Only the jagged lower edge of this polygon is seen as the hairline. Its other
            // corners lie outside the enlarged skull, so there the ellipse supplies the rounded
            // edge. The last points run down behind the ear to the nape.
            QPainterPath hp = bigCranium.intersected(polygonPath({{1.4 * rx, -1.6 * ry},
                                                                  {1.3 * rx, -0.62 * ry},
                                                                  {0.9 * rx, -0.42 * ry},
                                                                  {0.66 * rx, -0.6 * ry},
                                                                  {0.46 * rx, -0.38 * ry},
                                                                  {0.22 * rx, -0.42 * ry},
                                                                  {0.1 * rx, 0.22 * ry},
                                                                  {-0.36 * rx, 0.16 * ry},
                                                                  {-0.52 * rx, 0.75 * ry},
                                                                  {-1.6 * rx, 0.85 * ry},
                                                                  {-1.6 * rx, -1.6 * ry}}));
            // The knot is added after the clipping because it rises to -1.38 ry, above the
            // ellipse's top at about -1.09 ry, and would otherwise be cut off.
            if (l.hairStyle == HairStyle::TopKnot || l.hairStyle == HairStyle::Bun)
                hp = hp.united(ellipse({-0.32 * rx, -1.08 * ry}, 0.4 * rx, 0.3 * ry));
            c.part(hp, hair, rx * 0.18);
            break;
        }
        case HairStyle::Helmet: {
            // Built like the hair, with a lower edge that leaves the face open from the brow down
            // and drops towards the neck.
            const QPainterPath helm = bigCranium.intersected(polygonPath({{1.4 * rx, -1.6 * ry},
                                                                          {1.3 * rx, -0.3 * ry},
                                                                          {0.6 * rx, -0.3 * ry},
                                                                          {0.3 * rx, -0.22 * ry},
                                                                          {0.0 * rx, 0.15 * ry},
                                                                          {-0.3 * rx, 0.45 * ry},
                                                                          {-1.6 * rx, 0.5 * ry},
                                                                          {-1.6 * rx, -1.6 * ry}}));
            c.part(helm, k.ink(l.metal, l.metalShade), rx * 0.2);
            c.line({0.2 * rx, -0.22 * ry}, {1.0 * rx, -0.3 * ry}, scaled(l.metal, 1.5), px * 1.0);
            break;
        }
        case HairStyle::Bald:
            c.detail(ellipse({0.1 * rx, -0.62 * ry}, 0.3 * rx, 0.14 * ry),
                     mix(l.skin, Qt::white, 0.35));
            break;
    }

    if (has(l.band)) {
        // The stripe slopes down towards the back of the head. Clipping it to the enlarged skull
        // lets it lie on top of the hair without sticking out.
        const QPainterPath stripe = polygonPath({{-1.3 * rx, -0.42 * ry},
                                                 {1.3 * rx, -0.62 * ry},
                                                 {1.3 * rx, -0.36 * ry},
                                                 {-1.3 * rx, -0.14 * ry}});
        c.part(stripe.intersected(bigCranium), k.ink(l.band, scaled(l.band, 0.72)), ry * 0.06);
    }

    // Face
    const QPointF eye(0.55 * rx, 0.0 * ry);
    const QColor dark = l.line;
    // Brows take the hair colour except where there is none to use: a helmet lends its metal shade
    // and a bald head a darker skin shade.
    const QColor browC = l.hairStyle == HairStyle::Helmet ? l.metalShade
                         : l.hairStyle == HairStyle::Bald ? scaled(l.skinShade, 0.55)
                                                          : scaled(l.hair, 0.8);
    const QColor mouthC = QColor(110, 30, 36);
    // px sets a floor under the eye size so that it does not vanish on a small figure. With rx = 4
    // and px = 1, 0.12 rx is 0.48, so 0.6 is used.
    const double eyeW = std::max(0.12 * rx, px * 0.6), eyeH = std::max(0.18 * ry, px * 0.9);
    // Glowing eyes put a halo first and a flat ellipse over it, in the same colour; other eyes are
    // one dark spot. Here l.eyes is used for the glowing kind only.
    auto drawEye = [&]() {
        if (l.glowEyes) {
            c.glow(eye, rx * 0.5, l.eyes);
            c.detail(ellipse(eye + QPointF(0.05 * rx, 0), std::max(0.22 * rx, px * 1.0),
                             std::max(0.1 * ry, px * 0.6)),
                     l.eyes);
        } else {
            c.detail(ellipse(eye, eyeW, eyeH), dark);
        }
    };
    switch (face) {
        case Face::Hurt:
            // Glowing eyes stay lit when hurt. Ordinary ones are squeezed shut, as two strokes
            // meeting in a point towards the nose.
            if (l.glowEyes) {
                drawEye();
            } else {
                c.line(eye + QPointF(-0.2 * rx, -0.12 * ry), eye + QPointF(0.12 * rx, 0.0), dark,
                       px * 0.9);
                c.line(eye + QPointF(0.12 * rx, 0.0), eye + QPointF(-0.2 * rx, 0.12 * ry), dark,
                       px * 0.9);
            }
            // Brow slope carries most of the expression: here it rises towards the nose, for the
            // fierce faces it falls from -0.38 to -0.16 ry, and for calm and kind ones it is
            // almost level.
            c.line({0.3 * rx, -0.24 * ry}, {0.75 * rx, -0.4 * ry}, browC, px);
            c.detail(ellipse({0.8 * rx, 0.58 * ry}, std::max(0.14 * rx, px * 0.6),
                             std::max(0.16 * ry, px * 0.8)),
                     mouthC);
            break;
        case Face::Shout:
        case Face::Snarl:
        case Face::Fierce:
            // The three aggressive faces share eye and brow and differ at the mouth alone: open
            // for a shout, a short rising line for the other two.
            drawEye();
            c.line({0.25 * rx, -0.38 * ry}, {0.85 * rx, -0.16 * ry}, browC, px * 1.1);
            if (face == Face::Shout)
                c.detail(ellipse({0.8 * rx, 0.58 * ry}, std::max(0.15 * rx, px * 0.6),
                                 std::max(0.16 * ry, px * 0.8)),
                         mouthC);
            else
                c.line({0.62 * rx, 0.58 * ry}, {0.92 * rx, 0.52 * ry}, scaled(l.skinShade, 0.7),
                       px * 0.8);
            break;
        case Face::Calm:
        case Face::Kind:
            drawEye();
            c.line({0.3 * rx, -0.3 * ry}, {0.8 * rx, -0.26 * ry}, browC, px);
            c.line({0.62 * rx, 0.58 * ry}, {0.92 * rx, 0.54 * ry}, scaled(l.skinShade, 0.7),
                   px * 0.8);
            break;
    }
}

// ---------------------------------------------------------------- front view

void frontHairBack(const Kit& k)
{
    const Build& b = k.b;
    const Look& l = k.l;
    const double rx = b.headRx, ry = b.headRy;
    const Ink hair = k.ink(l.hair, l.hairShade);
    // Hair that hangs behind the head. It has to be painted before the body or it would lie over
    // the shoulders, which is why it is separate from frontHairTop. A topknot or bun adds nothing
    // here.
    if (l.hairStyle == HairStyle::Long)
        k.c.part(smoothClosed({{-0.9 * rx, -0.8 * ry},
                               {0.9 * rx, -0.8 * ry},
                               {1.25 * rx, 0.4 * ry},
                               {1.35 * rx, 1.9 * ry},
                               {0.6 * rx, 2.1 * ry},
                               {-0.6 * rx, 2.1 * ry},
                               {-1.35 * rx, 1.9 * ry},
                               {-1.25 * rx, 0.4 * ry}},
                              0.9),
                 hair, rx * 0.25);
    // The ponytail falls to one side, at positive x, as one straight behind the head would mostly
    // be hidden.
    if (l.hairStyle == HairStyle::Ponytail)
        k.c.part(smoothClosed({{0.55 * rx, -0.75 * ry},
                               {1.25 * rx, -0.2 * ry},
                               {1.5 * rx, 0.9 * ry},
                               {1.35 * rx, 2.3 * ry},
                               {1.0 * rx, 2.9 * ry},
                               {0.95 * rx, 1.6 * ry},
                               {0.85 * rx, 0.3 * ry}},
                              0.9),
                 hair, rx * 0.2);
    // The two ribbon tails are fixed shapes on the same side as the ponytail; the front view has
    // no ribbon angle to follow.
    if (has(l.band)) {
        const Ink band = k.ink(l.band, scaled(l.band, 0.7));
        const QPointF knot(0.95 * rx, -0.45 * ry);
        k.c.part(smoothClosed(
                     {knot, knot + QPointF(0.7 * rx, 0.2 * ry), knot + QPointF(1.1 * rx, 0.8 * ry),
                      knot + QPointF(0.55 * rx, 0.45 * ry), knot + QPointF(0.0, 0.14 * ry)},
                     0.6),
                 band, rx * 0.08);
        k.c.part(smoothClosed(
                     {knot, knot + QPointF(0.5 * rx, 0.4 * ry), knot + QPointF(0.75 * rx, 1.2 * ry),
                      knot + QPointF(0.3 * rx, 0.62 * ry), knot + QPointF(-0.05 * rx, 0.16 * ry)},
                     0.6),
                 band, rx * 0.08);
    }
}

void frontHairTop(const Kit& k)
{
    const Build& b = k.b;
    const Look& l = k.l;
    const double rx = b.headRx, ry = b.headRy;
    const Ink hair = k.ink(l.hair, l.hairShade);
    const QPainterPath cranium = ellipse({0, -0.08 * ry}, 1.07 * rx, 1.0 * ry);
    switch (l.hairStyle) {
        case HairStyle::TopKnot:
        case HairStyle::Bun:
        case HairStyle::Ponytail:
        case HairStyle::Long: {
            // The polygon starts with an oversized box around the upper head, then follows the
            // hairline from right to left, and is closed at the left side. Each style must keep
            // that direction, otherwise the edge would cross itself and the clipped area would
            // break up.
            QPolygonF cap;
            cap << QPointF(-1.5 * rx, -1.6 * ry) << QPointF(1.5 * rx, -1.6 * ry)
                << QPointF(1.5 * rx, 0.05 * ry);
            if (l.hairStyle == HairStyle::TopKnot) {
                cap << QPointF(0.95 * rx, 0.0) << QPointF(0.86 * rx, -0.36 * ry)
                    << QPointF(0.64 * rx, -0.38 * ry) << QPointF(0.5 * rx, -0.58 * ry)
                    << QPointF(0.3 * rx, -0.4 * ry) << QPointF(0.1 * rx, -0.6 * ry)
                    << QPointF(-0.1 * rx, -0.42 * ry) << QPointF(-0.32 * rx, -0.6 * ry)
                    << QPointF(-0.5 * rx, -0.4 * ry) << QPointF(-0.7 * rx, -0.54 * ry)
                    << QPointF(-0.86 * rx, -0.36 * ry) << QPointF(-0.95 * rx, 0.0);
            } else if (l.hairStyle == HairStyle::Bun) {
                // combed back from a high forehead
                cap << QPointF(0.97 * rx, 0.0) << QPointF(0.82 * rx, -0.5 * ry)
                    << QPointF(0.4 * rx, -0.7 * ry) << QPointF(0.0, -0.66 * ry)
                    << QPointF(-0.4 * rx, -0.7 * ry) << QPointF(-0.82 * rx, -0.5 * ry)
                    << QPointF(-0.97 * rx, 0.0);
            } else if (l.hairStyle == HairStyle::Ponytail) {
                // An uneven hairline, higher at positive x and sweeping down to the other side.
                cap << QPointF(0.95 * rx, 0.1 * ry) << QPointF(0.75 * rx, -0.4 * ry)
                    << QPointF(0.1 * rx, -0.52 * ry) << QPointF(-0.55 * rx, -0.2 * ry)
                    << QPointF(-0.92 * rx, 0.15 * ry);
            } else {
                // Long hair starts lower at the temples, at 0.6 ry, so that it runs into the side
                // locks added below.
                cap << QPointF(1.0 * rx, 0.6 * ry) << QPointF(0.75 * rx, -0.2 * ry)
                    << QPointF(0.3 * rx, -0.55 * ry) << QPointF(0.0, -0.64 * ry)
                    << QPointF(-0.3 * rx, -0.55 * ry) << QPointF(-0.75 * rx, -0.2 * ry)
                    << QPointF(-1.0 * rx, 0.6 * ry);
            }
            cap << QPointF(-1.5 * rx, 0.05 * ry);
            QPainterPath capPath;
            capPath.addPolygon(cap);
            capPath.closeSubpath();
            // The ellipse rounds off the box, leaving a cap slightly wider than the face. The knot
            // and the locks reach outside it and so can be joined only after this step.
            QPainterPath hp = cranium.intersected(capPath);
            if (l.hairStyle == HairStyle::TopKnot || l.hairStyle == HairStyle::Bun)
                hp = hp.united(ellipse({0, -1.14 * ry}, 0.34 * rx, 0.26 * ry));
            if (l.hairStyle == HairStyle::Long)
                hp = hp.united(smoothClosed({{-1.05 * rx, 0.0},
                                             {-0.85 * rx, 0.3 * ry},
                                             {-0.95 * rx, 1.2 * ry},
                                             {-1.2 * rx, 1.1 * ry},
                                             {-1.15 * rx, 0.2 * ry}},
                                            0.8))
                         .united(smoothClosed({{1.05 * rx, 0.0},
                                               {0.85 * rx, 0.3 * ry},
                                               {0.95 * rx, 1.2 * ry},
                                               {1.2 * rx, 1.1 * ry},
                                               {1.15 * rx, 0.2 * ry}},
                                              0.8));
            k.c.part(hp, hair, rx * 0.15);
            if (l.hairStyle == HairStyle::Bun)
                for (int i = -2; i <= 2; ++i) {
                    // Five comb strokes gather towards the bun. The outermost starts at 0.44 rx
                    // from the middle and ends at 0.16 rx; the middle one is straight.
                    QPainterPath comb;
                    comb.moveTo(i * 0.22 * rx, -0.68 * ry);
                    comb.quadTo(i * 0.3 * rx, -0.95 * ry, i * 0.08 * rx, -1.05 * ry);
                    k.c.curve(comb, l.hairShade, k.px() * 1.0);
                }
            // This is the tie around the knot itself; the headband across the forehead is painted
            // further down for every style.
            if (l.hairStyle == HairStyle::TopKnot && has(l.band))
                k.c.line({-0.22 * rx, -0.94 * ry}, {0.22 * rx, -0.94 * ry}, l.band, k.px() * 1.2);
            break;
        }
        case HairStyle::Helmet: {
            // Horns are mirrored through s and painted before the helmet, whose edge then covers
            // their roots.
            if (l.horns) {
                for (int side = -1; side <= 1; side += 2) {
                    const double s = side;
                    k.c.part(smoothClosed({{s * 0.7 * rx, -0.75 * ry},
                                           {s * 1.35 * rx, -0.95 * ry},
                                           {s * 1.85 * rx, -1.5 * ry},
                                           {s * 1.9 * rx, -2.1 * ry},
                                           {s * 1.55 * rx, -1.5 * ry},
                                           {s * 1.05 * rx, -1.25 * ry},
                                           {s * 0.55 * rx, -1.1 * ry}},
                                          0.8),
                             k.ink(l.horn, l.hornShade), rx * 0.1);
                }
            }
            QPolygonF cap;
            // The lower edge forms the face opening. It drops to 0.25 ry in the middle as a
            // pointed nose guard, stays near brow level over the eyes and comes down to 0.75 ry as
            // cheek pieces.
            cap << QPointF(-1.5 * rx, -1.6 * ry) << QPointF(1.5 * rx, -1.6 * ry)
                << QPointF(1.5 * rx, 0.7 * ry) << QPointF(0.95 * rx, 0.75 * ry)
                << QPointF(0.8 * rx, -0.05 * ry) << QPointF(0.12 * rx, -0.18 * ry)
                << QPointF(0.0, 0.25 * ry) << QPointF(-0.12 * rx, -0.18 * ry)
                << QPointF(-0.8 * rx, -0.05 * ry) << QPointF(-0.95 * rx, 0.75 * ry)
                << QPointF(-1.5 * rx, 0.7 * ry);
            QPainterPath capPath;
            capPath.addPolygon(cap);
            capPath.closeSubpath();
            // The helmet ellipse is larger than the one for hair, 1.12 rx against 1.07, which
            // makes it look like something worn over the head.
            k.c.part(ellipse({0, -0.05 * ry}, 1.12 * rx, 1.05 * ry).intersected(capPath),
                     k.ink(l.metal, l.metalShade), rx * 0.18);
            k.c.line({0, -1.0 * ry}, {0, -0.22 * ry}, scaled(l.metal, 1.45), k.px() * 1.2);
            break;
        }
        case HairStyle::Bald:
            k.c.detail(ellipse({-0.25 * rx, -0.7 * ry}, 0.35 * rx, 0.15 * ry),
                       mix(l.skin, Qt::white, 0.3));
            break;
    }
    if (has(l.band)) {
        QPainterPath stripe;
        stripe.addRect(QRectF(-1.5 * rx, -0.6 * ry, 3 * rx, 0.22 * ry));
        // Clipped to an ellipse 0.02 wider than the hair in each radius, so the band wraps just
        // outside it.
        k.c.part(stripe.intersected(ellipse({0, -0.08 * ry}, 1.09 * rx, 1.02 * ry)),
                 k.ink(l.band, scaled(l.band, 0.72)), ry * 0.05);
    }
}

void frontFace(const Kit& k, Face face, double glance)
{
    const Build& b = k.b;
    const Look& l = k.l;
    Canvas& c = k.c;
    const double rx = b.headRx, ry = b.headRy, px = k.px();
    // Chooses between two drawing styles by the ratio of head radius to px. With rx = 9, a px of
    // 0.5 gives 18 and full eyes, nose and creases; a px of 1 gives exactly 9, which is not
    // enough, and the simple marks are used.
    const bool detailed = rx / px > 9;
    const QColor dark = l.line;
    const QColor browC = l.hairStyle == HairStyle::Helmet ? QColor(30, 20, 30)
                         : l.hairStyle == HairStyle::Bald ? scaled(l.skinShade, 0.5)
                                                          : scaled(l.hair, 0.85);
    const bool fierce = face == Face::Fierce || face == Face::Shout || face == Face::Snarl;
    for (int side = -1; side <= 1; side += 2) {
        const double s = side;
        const QPointF e(s * 0.38 * rx, 0.04 * ry);
        // Glowing eyes are tested first, so they replace the hurt, detailed and simple eyes and
        // ignore glance.
        if (l.glowEyes) {
            c.glow(e, rx * 0.4, l.eyes);
            QPainterPath slit;
            slit.moveTo(e + QPointF(-s * 0.22 * rx, -0.07 * ry));
            slit.quadTo(e + QPointF(0, -0.11 * ry), e + QPointF(s * 0.22 * rx, 0.03 * ry));
            slit.quadTo(e + QPointF(0, 0.09 * ry), e + QPointF(-s * 0.22 * rx, -0.07 * ry));
            c.detail(slit, mix(l.eyes, Qt::white, 0.4));
        } else if (face == Face::Hurt) {
            c.line(e + QPointF(-0.16 * rx, 0), e + QPointF(0.16 * rx, 0), dark, px);
        } else if (detailed) {
            // Half the control point's height is what a quadratic curve reaches. With h = 0.11 the
            // eye opens 0.11 ry upwards and 0.088 ry downwards; the fierce value narrows it to
            // 0.085 and 0.068.
            const double h = fierce ? 0.085 : 0.11;
            QPainterPath white;
            white.moveTo(e + QPointF(-0.2 * rx, 0));
            white.quadTo(e + QPointF(0, -h * 2 * ry), e + QPointF(0.2 * rx, 0));
            white.quadTo(e + QPointF(0, h * 1.6 * ry), e + QPointF(-0.2 * rx, 0));
            c.detail(white, QColor(246, 242, 236));
            // glance slides iris and pupil sideways. At 1 the iris moves 0.07 rx and its edge
            // reaches 0.165 rx, still within the eye's half width of 0.2; larger values are cut
            // off by the intersection with the white.
            const QPointF iris = e + QPointF(glance * 0.07 * rx, 0);
            c.detail(ellipse(iris, 0.095 * rx, 0.095 * rx).intersected(white), l.eyes);
            c.detail(ellipse(iris, 0.045 * rx, 0.045 * rx).intersected(white), QColor(20, 16, 24));
            // The glint is offset the same way in both eyes instead of being mirrored, so the
            // light appears to come from one side.
            c.detail(ellipse(iris + QPointF(-0.03 * rx, -0.03 * rx), 0.02 * rx, 0.02 * rx),
                     Qt::white);
            QPainterPath lid;
            // The lid is drawn last because it must cover the upper edges of white and iris, and
            // it reaches a little beyond both corners.
            lid.moveTo(e + QPointF(-0.22 * rx, 0.01 * ry));
            lid.quadTo(e + QPointF(0, -h * 2.1 * ry), e + QPointF(0.22 * rx, 0.01 * ry));
            c.curve(lid, dark, px * 1.3);
        } else {
            c.detail(ellipse(e + QPointF(glance * 0.05 * rx, 0), std::max(0.09 * rx, px * 0.6),
                             std::max(0.13 * ry, px * 0.8)),
                     dark);
        }
        // Brow ends before the mood is applied, in being the one near the nose. Fierce moves them
        // from -0.16 and -0.2 to -0.08 and -0.26 ry, a scowl; hurt lifts the inner end to -0.24, a
        // worried look; kind almost levels them.
        QPointF in(s * 0.14 * rx, -0.16 * ry), out(s * 0.62 * rx, -0.2 * ry);
        if (fierce) {
            in += QPointF(0, 0.08 * ry);
            out += QPointF(0, -0.06 * ry);
        }
        if (face == Face::Hurt)
            in += QPointF(0, -0.08 * ry);
        if (face == Face::Kind) {
            in += QPointF(0, -0.02 * ry);
            out += QPointF(0, 0.03 * ry);
        }
        c.line(in, out, browC, px * (detailed ? 1.8 : 1.1));
    }
    // Age lines need the detailed style, since on a small head they would run together into a
    // smudge.
    if (detailed && l.old) {
        const QColor crease = mix(l.skin, l.skinShade, 0.8);
        // Two forehead creases, the second 0.12 ry above the first, both arched slightly upwards.
        for (int i = 0; i < 2; ++i) {
            QPainterPath w;
            w.moveTo(-0.4 * rx, (-0.52 - 0.12 * i) * ry);
            w.quadTo(0, (-0.58 - 0.12 * i) * ry, 0.4 * rx, (-0.52 - 0.12 * i) * ry);
            c.curve(w, crease, px * 1.0);
        }
        for (int s = -1; s <= 1; s += 2) {
            c.line({s * 0.62 * rx, 0.02 * ry}, {s * 0.74 * rx, -0.04 * ry}, crease, px);
            c.line({s * 0.62 * rx, 0.08 * ry}, {s * 0.74 * rx, 0.12 * ry}, crease, px);
            QPainterPath bag;
            bag.moveTo(s * 0.24 * rx, 0.17 * ry);
            bag.quadTo(s * 0.38 * rx, 0.24 * ry, s * 0.52 * rx, 0.16 * ry);
            c.curve(bag, crease, px);
        }
    }
    if (detailed) {
        // The nose is a single curve to one side of the middle, which suggests shading without a
        // full outline.
        QPainterPath nose;
        nose.moveTo(0.05 * rx, 0.12 * ry);
        nose.quadTo(0.14 * rx, 0.36 * ry, 0.02 * rx, 0.42 * ry);
        c.curve(nose, l.skinShade, px * 1.2);
        c.line({-0.1 * rx, 0.44 * ry}, {0.06 * rx, 0.45 * ry}, scaled(l.skinShade, 0.85), px);
    } else {
        c.line({0.02 * rx, 0.3 * ry}, {0.06 * rx, 0.4 * ry}, l.skinShade, px * 0.8);
    }
    const QColor lip = scaled(l.skinShade, 0.65);
    QPainterPath m;
    switch (face) {
        case Face::Kind:
            // With y pointing down, a control point below the corners makes a smile: the corners
            // lie at 0.6 and the middle at 0.65 ry. The fierce mouth below does the opposite, with
            // corners at 0.66 and the middle at 0.63.
            m.moveTo(-0.2 * rx, 0.6 * ry);
            m.quadTo(0, 0.7 * ry, 0.2 * rx, 0.6 * ry);
            c.curve(m, lip, px * (detailed ? 1.4 : 0.9));
            break;
        case Face::Snarl: {
            // a bared-teeth sneer, higher on one side
            QPainterPath mouth = smoothClosed({{-0.3 * rx, 0.62 * ry},
                                               {-0.1 * rx, 0.56 * ry},
                                               {0.15 * rx, 0.54 * ry},
                                               {0.32 * rx, 0.58 * ry},
                                               {0.2 * rx, 0.72 * ry},
                                               {-0.15 * rx, 0.74 * ry}},
                                              0.8);
            c.detail(mouth, QColor(60, 10, 18));
            QPainterPath teeth;
            // The teeth are a plain bar cut to the mouth's shape, with short strokes for the gaps.
            // The lip line follows last and tidies the edges of both.
            teeth.addRect(QRectF(-0.26 * rx, 0.55 * ry, 0.56 * rx, 0.08 * ry));
            c.detail(teeth.intersected(mouth), QColor(236, 226, 200));
            for (int i = -2; i <= 2; ++i)
                c.line({i * 0.1 * rx, 0.56 * ry}, {i * 0.1 * rx, 0.63 * ry}, QColor(150, 130, 110),
                       px * 0.8);
            c.curve(mouth, lip, px * 1.4);
            break;
        }
        case Face::Fierce:
            m.moveTo(-0.2 * rx, 0.66 * ry);
            m.quadTo(0, 0.6 * ry, 0.2 * rx, 0.66 * ry);
            c.curve(m, lip, px * (detailed ? 1.6 : 0.9));
            break;
        case Face::Shout:
        case Face::Hurt:
            // Shouting and being hurt share this open mouth; eyes and brows tell them apart.
            c.detail(ellipse({0, 0.64 * ry}, 0.14 * rx, 0.1 * ry), QColor(90, 20, 30));
            break;
        case Face::Calm:
            c.line({-0.16 * rx, 0.63 * ry}, {0.16 * rx, 0.63 * ry}, lip,
                   px * (detailed ? 1.4 : 0.9));
            break;
    }
}

}  // namespace

// Finds the near hand for a pose, in the same hip-centred coordinates as drawSide and before any
// transform on the canvas. The shoulder formula must match nearShoulder there, or things placed by
// this point would drift off the drawn hand.
QPointF sideHand(const Build& b, const Pose& q)
{
    // The body's own up direction. With no lean it is (0, -1); at 10 degrees it is about (0.17,
    // -0.98), tipped forwards. This equals what a canvas rotation by the same angle does to (0,
    // -1), so joints computed from it fit a torso drawn under that rotation.
    const QPointF upVec(std::sin(q.lean * kDeg), -std::cos(q.lean * kDeg));
    // Up turned by a quarter circle, giving (1, 0) for an upright body: forward is towards
    // positive x.
    const QPointF fwdVec(-upVec.y(), upVec.x());
    const QPointF shoulder = upVec * (b.torso - b.armW * 0.55) + fwdVec * (b.chestDepth * 0.02);
    const QPointF wrist =
        shoulder + dirv(q.armNear.upper) * b.upperArm + dirv(q.armNear.lower) * b.foreArm;
    // One fist radius beyond the wrist, which is exactly the centre of an open hand and slightly
    // past the centre of a closed fist at 0.75.
    return wrist + dirv(q.armNear.lower) * b.fistR;
}

void drawSide(Canvas& c, const Build& b, const Look& l, const Pose& q)
{
    const Kit k{c, b, l};
    const QPointF upVec(std::sin(q.lean * kDeg), -std::cos(q.lean * kDeg));
    const QPointF fwdVec(-upVec.y(), upVec.x());
    const QPointF neckBase = upVec * b.torso;
    // Shoulders and head are moved by the lean, but limb angles are passed on unchanged, so
    // leaning the body shifts an arm without turning it.
    const QPointF shoulder = upVec * (b.torso - b.armW * 0.55);
    const QPointF farShoulder = shoulder - fwdVec * (b.chestDepth * 0.12);
    const QPointF nearShoulder = shoulder + fwdVec * (b.chestDepth * 0.02);
    // Head tilt is added to the lean. A lean of 10 with a tilt of -10 keeps the head upright while
    // the neck still slants.
    const double headDeg = q.lean + q.headTilt;
    const QPointF headUp(std::sin(headDeg * kDeg), -std::cos(headDeg * kDeg));
    const QPointF headFwd(-headUp.y(), headUp.x());
    const QPointF neckTop = neckBase + upVec * b.neck;
    // The centre lies 0.8 of the head's half height above the neck, so the chin overlaps the neck
    // by 0.2 and no gap opens when the head tilts.
    const QPointF headC = neckTop + headUp * (b.headRy * 0.8) + headFwd * (b.headRx * 0.05);

    // From here on the parts go from far to near: far limbs, hanging hair, torso, near leg, neck,
    // head and finally the near arm, which may cross the chest or face.
    sideArm(k, farShoulder, q.armFar, true, q.openHands);
    sideLeg(k, -fwdVec * 1.5, q.legFar, true);
    {
        Placed at(c, headC, headDeg);
        // The canvas is already turned by headDeg here; adding it to the ribbon angle makes up for
        // that, so hair and ribbon keep the pose's direction on screen however the head is tilted.
        sideHairBack(k, q.ribbon + headDeg);
    }
    {
        Placed at(c, QPointF(0, 0), q.lean);
        sideTorso(k);
    }
    sideLeg(k, fwdVec * 1.5, q.legNear, false);
    // The neck runs two units further at both ends, into the torso and into the head, so that
    // their joints stay covered. The head is painted over its upper end.
    c.part(capsule(neckBase - upVec * 2.0, neckTop + upVec * 2.0, b.neckW * 0.5, b.neckW * 0.5),
           k.ink(l.skin, l.skinShade), b.neckW * 0.3);
    {
        Placed at(c, headC, headDeg);
        sideHead(k, q.face);
    }
    sideArm(k, nearShoulder, q.armNear, false, q.openHands);
}

// Paints the hanging hair alone, for a caller that wants something between it and the head. It
// expects the canvas origin at the head's centre, and drawFrontHead should then get backHair as
// false to avoid painting the hair a second time over what came between.
void drawFrontBackHair(Canvas& c, const Build& b, const Look& l) { frontHairBack(Kit{c, b, l}); }

void drawFrontHead(Canvas& c, const Build& b, const Look& l, Face face, double glance,
                   bool backHair)
{
    const Kit k{c, b, l};
    const double rx = b.headRx, ry = b.headRy;
    // Drawn here only on request. drawFront passes false because it has already placed this hair
    // behind the body.
    if (backHair)
        frontHairBack(k);
    if (l.hairStyle != HairStyle::Helmet)
        for (int s = -1; s <= 1; s += 2)
            c.part(ellipse({s * 0.98 * rx, 0.12 * ry}, 0.2 * rx, 0.28 * ry),
                   k.ink(l.skin, l.skinShade), rx * 0.06);
    // The head follows the ears and covers their inner halves. The point list is symmetrical about
    // x = 0, so a change on one side needs its mirror on the other.
    const QPainterPath head = smoothClosed({{0, -1.02 * ry},
                                            {0.78 * rx, -0.8 * ry},
                                            {1.0 * rx, -0.2 * ry},
                                            {0.93 * rx, 0.3 * ry},
                                            {0.62 * rx, 0.78 * ry},
                                            {0, 1.0 * ry},
                                            {-0.62 * rx, 0.78 * ry},
                                            {-0.93 * rx, 0.3 * ry},
                                            {-1.0 * rx, -0.2 * ry},
                                            {-0.78 * rx, -0.8 * ry}},
                                           1.0);
    c.part(head, k.ink(l.skin, l.skinShade), rx * 0.22);
    if (has(l.beard) && l.goatee) {
        c.part(smoothClosed({{-0.3 * rx, 0.8 * ry},
                             {0, 0.86 * ry},
                             {0.3 * rx, 0.8 * ry},
                             {0.12 * rx, 1.2 * ry},
                             {0, 1.45 * ry},
                             {-0.12 * rx, 1.2 * ry}},
                            0.7),
               k.ink(l.beard, scaled(l.beard, 0.75)), rx * 0.08);
        // Moustache halves that run from under the nose down past the corners of the mouth,
        // mirrored by sd.
        for (int sd = -1; sd <= 1; sd += 2)
            c.part(smoothClosed({{0, 0.47 * ry},
                                 {sd * 0.3 * rx, 0.5 * ry},
                                 {sd * 0.42 * rx, 0.85 * ry},
                                 {sd * 0.3 * rx, 0.6 * ry},
                                 {0, 0.53 * ry}},
                                0.7),
                   k.ink(l.beard, scaled(l.beard, 0.75)), rx * 0.04);
    } else if (has(l.beard)) {
        // beardLength stretches only the lower points; the upper edge stays on the cheeks. The tip
        // is at (0.35 + 1.1 bl) ry, so a length of 1 gives 1.45 ry and 2 gives 2.55 ry.
        const double bl = l.beardLength;
        const QPainterPath beard = smoothClosed({{-0.95 * rx, 0.05 * ry},
                                                 {-0.6 * rx, 0.5 * ry},
                                                 {-0.3 * rx, 0.5 * ry},
                                                 {0, 0.48 * ry},
                                                 {0.3 * rx, 0.5 * ry},
                                                 {0.6 * rx, 0.5 * ry},
                                                 {0.95 * rx, 0.05 * ry},
                                                 {0.8 * rx, 0.85 * ry * bl},
                                                 {0.35 * rx, (0.35 + 1.0 * bl) * ry},
                                                 {0, (0.35 + 1.1 * bl) * ry},
                                                 {-0.35 * rx, (0.35 + 1.0 * bl) * ry},
                                                 {-0.8 * rx, 0.85 * ry * bl}},
                                                0.7);
        c.part(beard, k.ink(l.beard, scaled(l.beard, 0.75)), rx * 0.12);
        // Longer beards get strands and a moustache. The strand ends use bl as well, with a
        // smaller factor than the beard's edge, so they stop inside it.
        if (bl > 1.2) {
            // strands
            for (int i = -2; i <= 2; ++i) {
                QPainterPath s;
                s.moveTo(i * 0.25 * rx, 0.75 * ry);
                s.quadTo(i * 0.3 * rx, (0.6 + 0.5 * bl) * ry, i * 0.18 * rx, (0.3 + 0.9 * bl) * ry);
                c.curve(s, scaled(l.beard, 0.8), c.px * 1.1);
            }
            // moustache
            for (int sd = -1; sd <= 1; sd += 2)
                c.part(smoothClosed({{0, 0.46 * ry},
                                     {sd * 0.35 * rx, 0.5 * ry},
                                     {sd * 0.55 * rx, 0.8 * ry},
                                     {sd * 0.3 * rx, 0.62 * ry},
                                     {0, 0.56 * ry}},
                                    0.7),
                       k.ink(l.beard, scaled(l.beard, 0.75)), rx * 0.05);
        }
    }
    // Hair comes after the beard so that it overlaps the sideburns, and the face comes last
    // because a beard covers the area where the mouth is drawn.
    frontHairTop(k);
    frontFace(k, face, glance);
}

void drawFront(Canvas& c, const Build& b, const Look& l, const FrontPose& q)
{
    const Kit k{c, b, l};
    const double T = b.torso;
    // The head's centre above the hips: with T = 50, neck 5 and headRy 10 it is at -63.2. The
    // factor 0.82 lets the chin overlap the neck.
    const QPointF headC(0, -T - b.neck - b.headRy * 0.82);
    {
        Placed at(c, headC);
        frontHairBack(k);
    }

    // Arms: the upper arm tucks in behind the body; a forearm that bends
    // across the body is drawn in front of it afterwards.
    struct ArmGeo {
        QPointF shoulder, elbow, wrist, dl;
        bool oneShape;
    };
    // Computes an arm without drawing, since both arm passes below need the same joints. Side -1
    // is the arm at negative x, on the left of the picture.
    auto armGeo = [&](int side) {
        const double s = side;
        const FrontLimb& a = side < 0 ? q.armLeft : q.armRight;
        ArmGeo g;
        g.shoulder = QPointF(s * b.shoulderHalf, -T * 0.88);
        // An angle of 0 hangs straight down and 90 points straight outwards. s mirrors it, so
        // equal angles give a symmetrical pose and a negative one brings the limb in across the
        // body.
        const QPointF du(s * std::sin(a.upper * kDeg), std::cos(a.upper * kDeg));
        g.dl = QPointF(s * std::sin(a.lower * kDeg), std::cos(a.lower * kDeg));
        g.elbow = g.shoulder + du * b.upperArm;
        g.wrist = g.elbow + g.dl * b.foreArm;
        // A plain difference that does not wrap at 360, unlike angleGap: 350 and 10 count as 340
        // apart. Angles of one arm should therefore be given within the same turn.
        g.oneShape = std::abs(a.upper - a.lower) < 60;
        return g;
    };
    const Ink skin = k.ink(l.skin, l.skinShade);
    const Ink cloth = k.ink(l.top, l.topShade);
    const Ink upperInk = l.sleeves ? cloth : skin, foreInk = l.longSleeves ? cloth : skin;
    for (int side = -1; side <= 1; side += 2) {
        const ArmGeo g = armGeo(side);
        const QPainterPath upper = capsule(g.shoulder, g.elbow, b.armW * 0.6, b.foreW * 0.54);
        // A nearly straight arm in one colour is finished here, behind the body. Otherwise only
        // the upper arm is drawn and the last loop adds the forearm. That loop tests the exact
        // negation of this condition; if the two differ, a forearm is missing or painted twice.
        if (g.oneShape && upperInk.fill == foreInk.fill)
            c.part(upper.united(capsule(g.elbow, g.wrist, b.foreW * 0.52, b.foreW * 0.44)),
                   upperInk, b.foreW * 0.3);
        else
            c.part(upper, upperInk, b.armW * 0.3);
    }

    // Legs
    for (int side = -1; side <= 1; side += 2) {
        const double s = side;
        const QPointF hip(s * b.legSpread, 1);
        // Both legs use one spread angle, mirrored by s. They are painted before the body, so its
        // lower edge hides the tops of the thighs.
        const QPointF d(s * std::sin(q.legOut * kDeg), std::cos(q.legOut * kDeg));
        const QPointF knee = hip + d * b.thigh;
        const QPointF ankle = knee + d * b.shin;
        c.part(capsule(hip, knee, b.thighW * 0.55, b.shinW * 0.55)
                   .united(capsule(knee, ankle, b.shinW * 0.55, b.shinW * 0.48)),
               k.ink(l.pants, l.pantsShade), b.thighW * 0.28);
        const QPointF top = ankle - d * b.shin * 0.34;
        QPainterPath boot = capsule(top, ankle, b.shinW * 0.58, b.shinW * 0.54);
        // The lower points are shifted one unit outwards by s, which turns the toes slightly away
        // from the middle.
        boot = boot.united(smoothClosed({ankle + QPointF(-b.shinW * 0.58, -b.footH * 0.2),
                                         ankle + QPointF(b.shinW * 0.58, -b.footH * 0.2),
                                         ankle + QPointF(b.shinW * 0.62 + s * 1.0, b.footH * 0.8),
                                         ankle + QPointF(s * 1.0, b.footH * 1.15),
                                         ankle + QPointF(-b.shinW * 0.62 + s * 1.0, b.footH * 0.8)},
                                        0.9));
        c.part(boot, k.ink(l.boots, l.bootsShade), b.shinW * 0.3);
    }

    // Neck behind the collar
    c.part(capsule(QPointF(0, -T * 0.9), QPointF(0, -T - b.neck), b.neckW * 0.5, b.neckW * 0.5),
           skin, b.neckW * 0.3);

    const double cw = b.chestHalf, ww = b.waistHalf, hw = b.hipHalf;
    // A closed outline running down the right side and back up the left; each point off the middle
    // has a mirrored partner. It ends at 0.2 T below the hips, far enough to cover the tops of the
    // legs.
    const QPainterPath body = smoothClosed({{0, -T * 1.02},
                                            {cw * 0.75, -T * 1.0},
                                            {cw * 1.05, -T * 0.9},
                                            {cw * 0.98, -T * 0.62},
                                            {ww, -T * 0.3},
                                            {hw, -T * 0.02},
                                            {hw * 0.95, T * 0.16},
                                            {0, T * 0.2},
                                            {-hw * 0.95, T * 0.16},
                                            {-hw, -T * 0.02},
                                            {-ww, -T * 0.3},
                                            {-cw * 0.98, -T * 0.62},
                                            {-cw * 1.05, -T * 0.9},
                                            {-cw * 0.75, -T * 1.0}},
                                           0.9);
    c.part(body, k.ink(l.top, l.topShade), cw * 0.25);
    {
        QPainterPath below;
        below.addRect(QRectF(-2 * cw, -T * 0.05, 4 * cw, T));
        c.flat(below.intersected(body), k.ink(l.pants, l.pantsShade), hw * 0.3);
    }
    if (has(l.trim)) {
        const QPainterPath v =
            polygonPath({{-b.neckW * 0.55, -T * 1.04}, {0, -T * 0.7}, {b.neckW * 0.55, -T * 1.04}});
        // The open collar is made by painting skin over the shirt, clipped so that it cannot rise
        // above the body. The neck was painted before the body and would not show through by
        // itself.
        c.flat(v.intersected(body), skin, 0.5);
        // This collar edge passes the middle and continues down to the belt, while the other stops
        // at the bottom of the V, so one side of the jacket appears to lie over the other.
        c.line({-b.neckW * 0.6, -T * 1.0}, {0.05 * cw, -T * 0.64}, l.trim, c.px * 1.6);
        c.line({b.neckW * 0.6, -T * 1.0}, {0, -T * 0.7}, l.trim, c.px * 1.6);
        c.line({0.05 * cw, -T * 0.64}, {-ww * 0.35, -T * 0.15}, l.trim, c.px * 1.3);
    }
    c.outline(body, l.line);
    // robe is a length in torso heights and 0 means none. With T = 50, a value of 1.2 puts the
    // side hems 60 units below the hips. The skirt comes after legs and body because it has to
    // cover both.
    if (l.robe > 0) {
        const double len = l.robe * T;
        const QPainterPath skirt = smoothClosed({{-ww * 1.05, -T * 0.1},
                                                 {ww * 1.05, -T * 0.1},
                                                 {hw * 1.15, len * 0.4},
                                                 {hw * 1.35, len},
                                                 {0, len * 1.04},
                                                 {-hw * 1.35, len},
                                                 {-hw * 1.15, len * 0.4}},
                                                0.5);
        c.part(skirt, k.ink(l.robeColour, l.robeShade), hw * 0.3);
        c.line({0, 0}, {0, len}, scaled(l.robeShade, 0.85), c.px * 1.1);
    }
    {
        QPainterPath band;
        band.addRect(QRectF(-2 * cw, -T * 0.17, 4 * cw, T * 0.14));
        // The skirt's waist is wider than the body, so with a robe the belt area is widened by an
        // ellipse of 1.1 waist widths; otherwise the skirt would stick out beside the belt. The
        // band still fixes the belt's height.
        const QPainterPath belt = band.intersected(
            body.united(l.robe > 0 ? ellipse({0, -T * 0.1}, ww * 1.1, T * 0.1) : QPainterPath()));
        c.part(belt, k.ink(l.belt, l.beltShade), T * 0.04);
        const QPointF knot(-ww * 0.45, -T * 0.1);
        const Ink bi = k.ink(l.belt, l.beltShade);
        // Both loose ends start at the knot, which is painted after them to cover where they meet.
        c.part(capsule(knot, knot + QPointF(-ww * 0.25, T * 0.32), T * 0.045, T * 0.035), bi,
               T * 0.02);
        c.part(capsule(knot, knot + QPointF(ww * 0.05, T * 0.3), T * 0.045, T * 0.035), bi,
               T * 0.02);
        c.part(ellipse(knot, T * 0.06, T * 0.055), bi, T * 0.02);
    }

    {
        Placed at(c, headC);
        // headTurn is passed on as the glance, so in this view it moves the eyes and leaves the
        // head itself facing forwards.
        drawFrontHead(c, b, l, q.face, q.headTurn, false);
    }

    for (int side = -1; side <= 1; side += 2) {
        const double s = side;
        const FrontLimb& a = side < 0 ? q.armLeft : q.armRight;
        const ArmGeo g = armGeo(side);
        // Runs after the head, so a raised forearm or fist can pass in front of the face. Hands,
        // wraps and shoulder plates are drawn here for straight arms too, although those arms lie
        // behind the body.
        if (!(g.oneShape && upperInk.fill == foreInk.fill)) {
            const QPainterPath fore = capsule(g.elbow, g.wrist, b.foreW * 0.52, b.foreW * 0.44);
            if (upperInk.fill == foreInk.fill) {
                // lower half of the upper arm again, so the elbow bends
                // without a seam
                const QPointF mid = g.shoulder + (g.elbow - g.shoulder) * 0.5;
                // The ellipse is centred on mid, where the repeated half of the upper arm is cut
                // off, and is a little wider than the arm at that point.
                c.joined(capsule(mid, g.elbow, b.armW * 0.57, b.foreW * 0.54).united(fore), foreInk,
                         b.foreW * 0.3, ellipse(mid, b.armW * 0.62, b.armW * 0.62));
            } else {
                c.part(fore, foreInk, b.foreW * 0.3);
            }
        }
        if (has(l.wraps)) {
            const QPointF from = g.wrist - g.dl * b.foreArm * (l.gloves ? 0.5 : 0.32);
            c.flat(capsule(from, g.wrist, b.foreW * 0.56, b.foreW * 0.5),
                   k.ink(l.wraps, scaled(l.wraps, 0.72)), b.foreW * 0.25);
        }
        const QColor hand = l.gloves ? l.wraps : l.skin;
        const QColor handShade = l.gloves ? scaled(l.wraps, 0.72) : l.skinShade;
        // Rotating by -s times the angle lines the fist's longer axis up with the forearm. For the
        // right arm at 30 degrees, turning (0, 1) by -30 gives (0.5, 0.87), which is the forearm's
        // own direction.
        c.part(orientedEllipse(g.wrist + g.dl * b.fistR * 0.8, b.fistR * 0.95, b.fistR * 1.1,
                               -s * a.lower),
               k.ink(hand, handShade), b.fistR * 0.4);
        // Shoulder plates go on last, over arm and body, and are tilted 20 degrees so that their
        // outer ends slope down.
        if (l.pauldrons)
            c.part(orientedEllipse(g.shoulder + QPointF(s * 1.0, -0.5), b.armW * 1.0, b.armW * 0.8,
                                   s * 20),
                   k.ink(l.plate, l.plateShade), b.armW * 0.3);
    }
}

}  // namespace art
