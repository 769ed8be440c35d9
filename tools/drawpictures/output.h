// Palette building, colour reduction and the file writers.
#pragma once

#include <QImage>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

namespace out {

// A 256-colour picture: one palette index per pixel, rows top to bottom.
struct Indexed {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    QVector<QRgb> palette;  // always 256 entries

    std::uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    QImage toImage() const;
};

// Builds a 256-entry palette: `reserved` colours first (in order), then up to
// 256 - reserved.size() colours chosen by median cut from the pixels of
// `images`. Pixels whose alpha is below `alphaThreshold` are skipped, and so
// are pixels exactly equal to a reserved colour. Unused slots get greys that
// never repeat a reserved colour.
QVector<QRgb> buildPalette(const std::vector<QImage>& images, const std::vector<QRgb>& reserved,
                           int alphaThreshold);

// The colours of a picture's palette that its pixels use, in palette order.
std::vector<QRgb> usedColours(const Indexed& picture);

// A 256-entry palette taken from `allowed` alone: `background` first, then, in the order of
// `allowed`, each colour that is the nearest allowed one to some pixel of `images` (pixels whose
// alpha is below `alphaThreshold` are skipped); the remaining entries repeat the last of them.
// `background` itself is never offered for a pixel.
QVector<QRgb> paletteWithin(const std::vector<QImage>& images, const std::vector<QRgb>& allowed,
                            QRgb background, int alphaThreshold);

struct ReduceOptions {
    int alphaThreshold = 0;      // below it a pixel is background
    int backgroundIndex = 0;     // index written for background pixels
    int reservedCount = 0;       // palette[0 .. reservedCount) are reserved
    bool reservedForArt = true;  // may non-background pixels use reserved entries?
    bool dither = false;         // Floyd-Steinberg error diffusion
};

// Reduces a picture to the palette. Semi-transparent pixels at or above the
// threshold keep their own (un-premultiplied) colour, so outlines stay crisp.
Indexed reduce(const QImage& image, const QVector<QRgb>& palette, const ReduceOptions& options);

bool writeBmp(const QString& path, const Indexed& picture);
// gif89 selects the version stamp; transparentIndex >= 0 adds a Graphic
// Control Extension marking it (only allowed with gif89).
bool writeGif(const QString& path, const Indexed& picture, bool gif89, int transparentIndex);
bool writeJpeg(const QString& path, const QImage& picture, int quality);

}  // namespace out
