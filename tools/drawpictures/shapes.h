// Small drawing helpers shared by the fighters and the story pictures.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace art {

// Unit vector for an angle in degrees: 0 points down, 90 points forward (+x),
// 180 points up, -90 points backwards.
QPointF dirv(double deg);

double length(QPointF v);
QPointF rotated(QPointF v, double deg);

QColor mix(const QColor& a, const QColor& b, double t);
QColor scaled(const QColor& c, double f);

// A limb segment: two discs joined by their tangents.
QPainterPath capsule(QPointF a, QPointF b, double ra, double rb);
// Closed Catmull-Rom curve through the points.
QPainterPath smoothClosed(const std::vector<QPointF>& pts, double tension = 1.0);
QPainterPath ellipse(QPointF c, double rx, double ry);

// How a body part is coloured: lit fill, shadow side and outline.
struct Ink {
    QColor fill;
    QColor shade;
    QColor line;
};

// Fixed-seed generator so every run draws the same stars and sparks.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    std::uint32_t next();
    double uniform(double lo, double hi);
    int range(int lo, int hi);  // inclusive
private:
    std::uint32_t state_;
};

}  // namespace art
