// Where the character code draws. Two kinds:
//  - SmoothCanvas paints straight into a QPainter with antialiasing and
//    drawn outlines (large story pictures);
//  - PixelCanvas renders at four times the size without antialiasing,
//    remembers which body part covers every sample, and then builds crisp
//    pixel art with one-pixel outlines (fight sprites).
#pragma once

#include "shapes.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <map>
#include <vector>

namespace art {

class Canvas {
public:
    virtual ~Canvas() = default;

    // Figure units to output pixels. Drawing code edits it like a painter's
    // world transform (save a copy, translate, rotate, put it back).
    QTransform xf;
    double px = 1.0;  // one output pixel in figure units

    // A body part: filled, cel shaded (shadow towards the lower right of the
    // picture, `shade` in figure units) and outlined.
    virtual void part(const QPainterPath& path, const Ink& ink, double shade) = 0;
    // Like part, but its outline is left out inside `noLine`, where it joins
    // the same limb drawn earlier (a forearm crossing in front of the body).
    virtual void joined(const QPainterPath& path, const Ink& ink, double shade,
                        const QPainterPath& noLine)
    {
        Q_UNUSED(noLine);
        part(path, ink, shade);
    }
    // Like part, but without an outline of its own where it lies on the part
    // below it (belts, collars, trouser tops).
    virtual void flat(const QPainterPath& path, const Ink& ink, double shade) = 0;
    // Redraws the outer line of a part after flat pieces were laid over it.
    virtual void outline(const QPainterPath& path, const QColor& c) = 0;
    // A small flat feature drawn on top (eyes, brows, seams).
    virtual void detail(const QPainterPath& path, const QColor& c) = 0;
    // Soft light around a point (glowing eyes); pixel art keeps only a dot.
    virtual void glow(QPointF centre, double radius, const QColor& c) = 0;

    void line(QPointF a, QPointF b, const QColor& c, double width);
    void curve(const QPainterPath& open, const QColor& c, double width);
};

class SmoothCanvas final : public Canvas {
public:
    SmoothCanvas(QPainter& painter, double outlinePixels);
    void part(const QPainterPath& path, const Ink& ink, double shade) override;
    void joined(const QPainterPath& path, const Ink& ink, double shade,
                const QPainterPath& noLine) override;
    void flat(const QPainterPath& path, const Ink& ink, double shade) override;
    void outline(const QPainterPath& path, const QColor& c) override;
    void detail(const QPainterPath& path, const QColor& c) override;
    void glow(QPointF centre, double radius, const QColor& c) override;

private:
    QPainter& p_;
    double outline_;
};

class PixelCanvas final : public Canvas {
public:
    // `size` is the output size in pixels.
    explicit PixelCanvas(QSize size);
    void part(const QPainterPath& path, const Ink& ink, double shade) override;
    void flat(const QPainterPath& path, const Ink& ink, double shade) override;
    void outline(const QPainterPath& path, const QColor& c) override;
    void detail(const QPainterPath& path, const QColor& c) override;
    void glow(QPointF centre, double radius, const QColor& c) override;

    // The finished pixel art on a transparent background.
    QImage resolve() const;

private:
    static constexpr int kSub = 4;
    struct Info {
        QColor line;  // outline colour where this part lies over another one
        bool detail;
        bool lined;
    };
    int newId(const Info& info);
    void paint(const QPainterPath& path, const Ink& ink, double shade, bool lined);
    QSize size_;
    QImage colour_;
    QImage ids_;
    std::vector<Info> info_;  // index = id - 1
    QColor silhouette_ = QColor(20, 20, 30);
};

}  // namespace art
