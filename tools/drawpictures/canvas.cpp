/*
 * Turns body parts given as paths in figure units into shaded pictures, by two routes.
 * SmoothCanvas maps a path through xf and paints it at once into the caller's painter. PixelCanvas
 * paints each part and detail twice at four times the size, into a colour image and into a map of
 * ids, and resolve() then reads both, so it has to come after the drawing calls. Ids follow the
 * drawing order, so parts must be drawn from back to front. Lines and curves reach both canvases
 * as filled details.
 */
#include "canvas.h"

#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace art {

namespace {

// Light comes from the upper left of the picture.
QPointF shadowOffset(double pixels) { return QPointF(0.55, 0.83) * pixels; }

QPainterPath strokeOf(const QPainterPath& path, double width)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(path);
}

}  // namespace

void Canvas::line(QPointF a, QPointF b, const QColor& c, double width)
{
    QPainterPath p;
    p.moveTo(a);
    p.lineTo(b);
    curve(p, c, width);
}

void Canvas::curve(const QPainterPath& open, const QColor& c, double width)
{
    // A line is never thinner than 0.9 output pixel, provided the caller sets px to match xf. At a
    // scale of 0.72, px is about 1.39 and the least width 1.25 units, which a PixelCanvas draws
    // 3.6 samples wide.
    detail(strokeOf(open, std::max(width, px * 0.9)), c);
}

// ------------------------------------------------------------------ smooth

SmoothCanvas::SmoothCanvas(QPainter& painter, double outlinePixels)
    : p_(painter), outline_(outlinePixels)
{
    p_.setRenderHint(QPainter::Antialiasing);
}

void SmoothCanvas::part(const QPainterPath& path, const Ink& ink, double shade)
{
    flat(path, ink, shade);
    // Half the outline's width lies inside the shape, so it must follow the fill. Mapping the path
    // before stroking it keeps outline_ the same width whatever scale xf holds.
    p_.strokePath(xf.map(path),
                  QPen(ink.line, outline_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void SmoothCanvas::joined(const QPainterPath& path, const Ink& ink, double shade,
                          const QPainterPath& noLine)
{
    flat(path, ink, shade);
    const QPainterPath m = xf.map(path);
    QPainterPath keep;
    // The stroke reaches half its width beyond the shape; a margin of 4 keeps it inside the clip
    // for outlines up to 8 wide.
    keep.addRect(m.boundingRect().adjusted(-4, -4, 4, 4));
    keep = keep.subtracted(xf.map(noLine));
    p_.save();
    p_.setClipPath(keep, Qt::IntersectClip);
    p_.strokePath(m, QPen(ink.line, outline_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.restore();
}

void SmoothCanvas::flat(const QPainterPath& path, const Ink& ink, double shade)
{
    const QPainterPath m = xf.map(path);
    // The root of the determinant is the length scale of xf. A mirrored figure has a negative
    // determinant, hence abs(): mirrored at 0.72 it is -0.5184, which gives 0.72 again.
    const double scale = std::sqrt(std::abs(xf.determinant()));
    p_.save();
    p_.setClipPath(m, Qt::IntersectClip);
    // The whole shape takes the shadow colour, then a copy moved up and left takes the fill
    // colour, leaving a rim of shadow at the lower right. The clip stops the copy from spilling
    // over the opposite edge. The move comes after xf, so the light keeps its direction when the
    // figure is mirrored or turned.
    p_.fillPath(m, ink.shade);
    p_.fillPath(m.translated(-shadowOffset(std::max(shade * scale, 1.0))), ink.fill);
    p_.restore();
}

void SmoothCanvas::outline(const QPainterPath& path, const QColor& c)
{
    p_.strokePath(xf.map(path), QPen(c, outline_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void SmoothCanvas::detail(const QPainterPath& path, const QColor& c)
{
    p_.fillPath(xf.map(path), c);
}

void SmoothCanvas::glow(QPointF centre, double radius, const QColor& c)
{
    const QPointF m = xf.map(centre);
    const double r = radius * std::sqrt(std::abs(xf.determinant()));
    QRadialGradient g(m, r);
    QColor edge = c;
    edge.setAlpha(0);
    g.setColorAt(0, c);
    g.setColorAt(1, edge);
    QPainterPath e;
    e.addEllipse(m, r, r);
    p_.fillPath(e, g);
}

// ------------------------------------------------------------------- pixel

PixelCanvas::PixelCanvas(QSize size)
    : size_(size),
      colour_(size * kSub, QImage::Format_ARGB32_Premultiplied),
      ids_(size * kSub, QImage::Format_RGB32)
{
    colour_.fill(Qt::transparent);
    // Id 0 stands for the background, so real ids start at 1.
    ids_.fill(QColor(0, 0, 0));
}

int PixelCanvas::newId(const Info& info)
{
    info_.push_back(info);
    return int(info_.size());
}

void PixelCanvas::part(const QPainterPath& path, const Ink& ink, double shade)
{
    paint(path, ink, shade, true);
}

void PixelCanvas::flat(const QPainterPath& path, const Ink& ink, double shade)
{
    paint(path, ink, shade, false);
}

void PixelCanvas::outline(const QPainterPath&, const QColor&)
{
    // Outlines are worked out from the part map in resolve().
}

void PixelCanvas::paint(const QPainterPath& path, const Ink& ink, double shade, bool lined)
{
    // xf comes first and the enlargement second; the other way round, xf's translation would stay
    // at a quarter of the size needed here.
    QTransform t = xf * QTransform::fromScale(kSub, kSub);
    const QPainterPath m = t.map(path);
    const double scale = std::sqrt(std::abs(xf.determinant()));
    const int id = newId({mix(ink.shade, ink.line, 0.55), false, lined});
    // One colour serves the whole figure's silhouette: that of the last part or flat piece drawn.
    silhouette_ = ink.line;
    QPainter c(&colour_);
    c.setClipPath(m);
    c.fillPath(m, ink.shade);
    c.fillPath(m.translated(-shadowOffset(std::max(shade * scale, 1.0) * kSub)), ink.fill);
    c.end();
    QPainter i(&ids_);
    // The id is stored as a colour, so this painter must run without antialiasing: a blended edge
    // would read back as the id of some other part.
    i.fillPath(m, QColor::fromRgb(QRgb(0xff000000u | unsigned(id))));
}

void PixelCanvas::detail(const QPainterPath& path, const QColor& col)
{
    QTransform t = xf * QTransform::fromScale(kSub, kSub);
    const QPainterPath m = t.map(path);
    const int id = newId({col, true, false});
    QPainter c(&colour_);
    c.fillPath(m, col);
    c.end();
    QPainter i(&ids_);
    i.fillPath(m, QColor::fromRgb(QRgb(0xff000000u | unsigned(id))));
}

void PixelCanvas::glow(QPointF, double, const QColor&)
{
    // Too small to show at sprite size; the eye itself is drawn as a detail.
}

QImage PixelCanvas::resolve() const
{
    const int W = size_.width(), H = size_.height();
    std::vector<int> id(size_t(W) * size_t(H), 0);
    QImage out(size_, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Count the parts covering this pixel's 16 samples.
            std::array<int, kSub * kSub> sid{};
            std::array<QRgb, kSub * kSub> scol{};
            int n = 0, covered = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                const QRgb* il = reinterpret_cast<const QRgb*>(ids_.constScanLine(y * kSub + sy));
                const QRgb* cl =
                    reinterpret_cast<const QRgb*>(colour_.constScanLine(y * kSub + sy));
                for (int sx = 0; sx < kSub; ++sx) {
                    const int v = int(il[x * kSub + sx] & 0xffffffu);
                    sid[size_t(n)] = v;
                    scol[size_t(n)] = cl[x * kSub + sx];
                    ++n;
                    if (v)
                        ++covered;
                }
            }
            // Six covered samples leave the pixel transparent, seven make it fully opaque; the
            // finished art has no half-transparent edges.
            if (covered < 7)
                continue;
            // Small features win with a quarter of the pixel; otherwise the
            // part with most samples (the front one on a tie).
            int best = 0, bestCount = 0;
            int bestDetail = 0, bestDetailCount = 0;
            for (int a = 0; a < n; ++a) {
                const int v = sid[size_t(a)];
                if (!v)
                    continue;
                int count = 0;
                for (int b = 0; b < n; ++b)
                    count += sid[size_t(b)] == v;
                if (count > bestCount || (count == bestCount && v > best)) {
                    best = v;
                    bestCount = count;
                }
                if (info_[size_t(v - 1)].detail
                    && (count > bestDetailCount || (count == bestDetailCount && v > bestDetail))) {
                    bestDetail = v;
                    bestDetailCount = count;
                }
            }
            // An eye on 4 samples thus beats a face on the other 12, which would win by count
            // alone.
            if (bestDetail && bestDetailCount >= 4)
                best = bestDetail;
            // Most common colour among the samples of that part.
            QRgb colour = 0;
            int colourCount = 0;
            for (int a = 0; a < n; ++a) {
                if (sid[size_t(a)] != best)
                    continue;
                int count = 0;
                for (int b = 0; b < n; ++b)
                    count += sid[size_t(b)] == best && scol[size_t(b)] == scol[size_t(a)];
                // Taking a colour that occurs, not an average, keeps the edge between fill and
                // shadow crisp. On a tie the first sample in reading order stays.
                if (count > colourCount) {
                    colourCount = count;
                    colour = scol[size_t(a)];
                }
            }
            id[size_t(y) * size_t(W) + size_t(x)] = best;
            out.setPixel(x, y, colour | 0xff000000u);
        }
    }

    // One-pixel outlines: a part's pixel that touches the background becomes
    // the dark silhouette line; one that lies over an earlier part gets that
    // part's own darker line.
    QImage lined = out;
    auto at = [&](int x, int y) {
        // Beyond the image counts as background, so a figure cut off by the border is outlined
        // there too.
        if (x < 0 || y < 0 || x >= W || y >= H)
            return 0;
        return id[size_t(y) * size_t(W) + size_t(x)];
    };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int v = at(x, y);
            if (!v || info_[size_t(v - 1)].detail)
                continue;
            bool edge = false, over = false;
            const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : nb) {
                // Only the later of two touching parts darkens, which keeps the line one pixel
                // wide: where part 5 meets part 3, the pixel of 5 changes and that of 3 does not.
                const int w = at(x + d[0], y + d[1]);
                if (!w)
                    edge = true;
                else if (w < v && !info_[size_t(w - 1)].detail)
                    over = true;
            }
            // The background takes precedence, so even a flat piece, which has no line of its own,
            // gets the silhouette colour at the figure's border.
            if (edge)
                lined.setPixel(x, y, silhouette_.rgba());
            else if (over && info_[size_t(v - 1)].lined)
                lined.setPixel(x, y, info_[size_t(v - 1)].line.rgba());
        }
    }
    return lined;
}

}  // namespace art
