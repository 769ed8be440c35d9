/*
 * Turns points, angles, colours and seeds into outlines, blended colours and repeatable random
 * numbers, without painting anything itself. Angles assume screen coordinates, where y grows
 * downwards. Only a Dice keeps state between calls, so the order of its draws decides which
 * numbers come out.
 */
#include "shapes.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

QPointF dirv(double deg)
{
    const double r = deg * std::numbers::pi / 180.0;
    return {std::sin(r), std::cos(r)};
}

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// With y pointing down, 90 degrees takes (1, 0) to (0, 1), so a positive turn lowers the angle
// that dirv counts.
QPointF rotated(QPointF v, double deg)
{
    const double r = deg * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor scaled(const QColor& c, double f)
{
    auto s = [f](int x) { return std::clamp(int(std::lround(x * f)), 0, 255); };
    return QColor(s(c.red()), s(c.green()), s(c.blue()), c.alpha());
}

QPainterPath capsule(QPointF a, QPointF b, double ra, double rb)
{
    // One clean outline: an arc round each end joined by the outer tangents.
    // (Built from points so that later unions of limbs stay seamless.)
    QPainterPath p;
    const QPointF d = b - a;
    const double len = length(d);
    // With one disc inside the other there are no outer tangents, so the larger disc is the whole
    // outline. Coinciding centres end here too.
    if (len <= std::abs(ra - rb) + 1e-6) {
        const bool aBig = ra >= rb;
        p.addEllipse(aBig ? a : b, aBig ? ra : rb, aBig ? ra : rb);
        return p;
    }
    const double theta = std::atan2(d.y(), d.x());
    // Angle from the axis to the tangent points: radii 5 and 3 at distance 4 give acos(0.5), 60
    // degrees, so b gets a 120 degree arc and a the other 240.
    const double phi = std::acos(std::clamp((ra - rb) / len, -1.0, 1.0));
    QPolygonF poly;
    auto arc = [&poly](QPointF c, double r, double from, double to) {
        const int steps =
            std::max(4, int(std::ceil(std::abs(to - from) / (std::numbers::pi / 16))));
        for (int i = 0; i <= steps; ++i) {
            const double t = from + (to - from) * i / steps;
            poly << c + QPointF(std::cos(t), std::sin(t)) * r;
        }
    };
    arc(b, rb, theta + phi, theta - phi);
    arc(a, ra, theta - phi, theta + phi - 2 * std::numbers::pi);
    p.addPolygon(poly);
    p.closeSubpath();
    return p;
}

QPainterPath smoothClosed(const std::vector<QPointF>& pts, double tension)
{
    QPainterPath p;
    const int n = int(pts.size());
    if (n < 3)
        return p;
    // The second n is needed because -1 % n is -1 in C++; at(-1) is the last point.
    auto at = [&](int i) { return pts[size_t((i % n + n) % n)]; };
    p.moveTo(at(0));
    for (int i = 0; i < n; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        const QPointF c1 = p1 + (p2 - p0) * (tension / 6.0);
        const QPointF c2 = p2 - (p3 - p1) * (tension / 6.0);
        p.cubicTo(c1, c2, p2);
    }
    p.closeSubpath();
    return p;
}

QPainterPath ellipse(QPointF c, double rx, double ry)
{
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

std::uint32_t Dice::next()
{
    // xorshift32
    std::uint32_t x = state_;
    // Zero would map to itself for ever, which is why the constructor swaps a zero seed for 1.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    return x;
}

double Dice::uniform(double lo, double hi)
{
    return lo + (hi - lo) * (double(next() >> 8) / double(1u << 24));
}

// hi must not be below lo: with hi = lo - 1 the divisor is zero.
int Dice::range(int lo, int hi) { return lo + int(next() % std::uint32_t(hi - lo + 1)); }

}  // namespace art
