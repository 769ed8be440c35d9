/*
 * Turns 32-bit pictures into 256-colour ones and writes pictures as BMP, GIF or JPEG. A palette
 * comes either from median cut over the counted colours of a set of images or from a list of
 * allowed colours. The reduction step then gives each pixel an index into that palette, and the
 * BMP and GIF writers take the indexed result, while JPEG takes the full-colour image. Reserved
 * colours sit at the front of a built palette, so the reserved count given to the reduction has to
 * match the list used to build it. Colours are counted and matched un-premultiplied, with alpha
 * used only to decide whether a pixel takes part.
 */
#include "output.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_map>

namespace out {

namespace {

// One distinct colour as red, green, blue, with n the number of pixels that have it.
struct Entry {
    int c[3];
    std::uint64_t n;
};

// A run of the entry list being split. The bounds and count hold only after measure has run for
// the current lo and hi, so both halves are measured again after a cut.
struct Box {
    size_t lo, hi;  // [lo, hi) into the entry list
    int minv[3], maxv[3];
    std::uint64_t count;
};

// The bounds start inverted, 255 and 0, so the first entry sets both. An empty range would keep
// them inverted, but medianCut leaves at least one entry in each box.
void measure(const std::vector<Entry>& e, Box& b)
{
    for (int k = 0; k < 3; ++k) {
        b.minv[k] = 255;
        b.maxv[k] = 0;
    }
    b.count = 0;
    for (size_t i = b.lo; i < b.hi; ++i) {
        for (int k = 0; k < 3; ++k) {
            b.minv[k] = std::min(b.minv[k], e[i].c[k]);
            b.maxv[k] = std::max(b.maxv[k], e[i].c[k]);
        }
        b.count += e[i].n;
    }
}

// Channel weights roughly follow how sensitive the eye is to each.
constexpr int kWeight[3] = {3, 4, 2};

// Compares spans after weighting, and a tie goes to the earlier channel. Spans of 40 red, 30 green
// and 60 blue all weigh 120, so red is chosen.
int longestAxis(const Box& b)
{
    int best = 0, bestLen = -1;
    for (int k = 0; k < 3; ++k) {
        const int len = (b.maxv[k] - b.minv[k]) * kWeight[k];
        if (len > bestLen) {
            bestLen = len;
            best = k;
        }
    }
    return best;
}

// Ranks boxes for splitting. A box with a single entry cannot be cut and gets -1, below any real
// score. The power of 0.3 damps the pixel count: a thousand times the pixels raise the score only
// about eightfold, so small areas of distinct colour still get palette entries.
double score(const Box& b)
{
    if (b.hi - b.lo < 2)
        return -1.0;
    const int k = longestAxis(b);
    const double range = double(b.maxv[k] - b.minv[k]) * kWeight[k];
    return range * std::pow(double(b.count), 0.3);
}

// Takes the list by value because the splitting sorts ranges of it in place. Returns at most
// wanted colours.
std::vector<QRgb> medianCut(std::vector<Entry> e, int wanted)
{
    std::vector<QRgb> result;
    if (e.empty() || wanted <= 0)
        return result;
    // Few enough colours are kept exactly, with no averaging.
    if (int(e.size()) <= wanted) {
        for (const Entry& x : e)
            result.push_back(qRgb(x.c[0], x.c[1], x.c[2]));
        return result;
    }
    std::vector<Box> boxes(1);
    boxes[0].lo = 0;
    boxes[0].hi = e.size();
    measure(e, boxes[0]);
    // Each pass replaces one box by two, until there are enough or no box has two entries left to
    // part.
    while (int(boxes.size()) < wanted) {
        size_t pick = 0;
        double best = -1.0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const double s = score(boxes[i]);
            if (s > best) {
                best = s;
                pick = i;
            }
        }
        if (best < 0)
            break;
        Box b = boxes[pick];
        const int k = longestAxis(b);
        // The other two channels break ties, so distinct colours have one fixed order and the same
        // counts give the same palette.
        std::stable_sort(e.begin() + long(b.lo), e.begin() + long(b.hi),
                         [k](const Entry& x, const Entry& y) {
                             if (x.c[k] != y.c[k])
                                 return x.c[k] < y.c[k];
                             const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
                             if (x.c[k1] != y.c[k1])
                                 return x.c[k1] < y.c[k1];
                             return x.c[k2] < y.c[k2];
                         });
        std::uint64_t acc = 0;
        size_t cut = b.lo + 1;
        // Looks for the weighted median: the cut falls after the entry where at least half the
        // pixels are reached. Stopping before the last entry keeps the right half from being
        // empty. Counts 8, 1, 1 cut after the first entry; counts 1, 1, 8 never reach half before
        // the end and cut after the second.
        for (size_t i = b.lo; i < b.hi - 1; ++i) {
            acc += e[i].n;
            cut = i + 1;
            if (acc * 2 >= b.count)
                break;
        }
        Box left = b, right = b;
        left.hi = cut;
        right.lo = cut;
        measure(e, left);
        measure(e, right);
        boxes[pick] = left;
        boxes.push_back(right);
    }
    // Each box gives the mean of its colours weighted by pixel count, so a common shade pulls the
    // result towards itself.
    for (const Box& b : boxes) {
        double sum[3] = {0, 0, 0};
        for (size_t i = b.lo; i < b.hi; ++i)
            for (int k = 0; k < 3; ++k)
                sum[k] += double(e[i].c[k]) * double(e[i].n);
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = std::clamp(int(std::lround(sum[k] / double(b.count))), 0, 255);
        result.push_back(qRgb(c[0], c[1], c[2]));
    }
    return result;
}

// Forces alpha to 255, so one colour at several opacities counts as one and can equal an opaque
// reserved colour.
QRgb plainColour(QRgb premultiplied)
{
    const QRgb c = qUnpremultiply(premultiplied);
    return qRgb(qRed(c), qGreen(c), qBlue(c));
}

// Squared distance with the channel weights, good only for comparing. The largest value, black
// against white, is 65025 * 9 = 585225, well within int.
int distance(int r, int g, int b, QRgb p)
{
    const int dr = r - qRed(p), dg = g - qGreen(p), db = b - qBlue(p);
    return dr * dr * kWeight[0] + dg * dg * kWeight[1] + db * db * kWeight[2];
}

// How many pixels of each colour the images have, counting only pixels whose alpha reaches
// the threshold, by their un-premultiplied colour.
std::map<QRgb, std::uint64_t> colourCounts(const std::vector<QImage>& images, int alphaThreshold)
{
    // An ordered map makes the walk over the colours, and so the palette, repeatable.
    std::map<QRgb, std::uint64_t> counts;
    for (const QImage& source : images) {
        const QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            // The floor of 1 leaves out fully transparent pixels even at threshold 0, as they
            // carry no colour.
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(line[x]) >= std::max(alphaThreshold, 1))
                    ++counts[plainColour(line[x])];
        }
    }
    return counts;
}

}  // namespace

QImage Indexed::toImage() const
{
    QImage img(width, height, QImage::Format_Indexed8);
    // Clear the row padding too: it ends up in BMP files.
    std::memset(img.bits(), 0, size_t(img.sizeInBytes()));
    img.setColorTable(palette);
    // Rows are copied one by one because QImage pads each line to a multiple of four bytes: a
    // width of 107 takes 108.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + size_t(y) * size_t(width), width, img.scanLine(y));
    return img;
}

QVector<QRgb> buildPalette(const std::vector<QImage>& images, const std::vector<QRgb>& reserved,
                           int alphaThreshold)
{
    // Reserved colours are left out before the cut, so they neither use up boxes nor pull the
    // averages.
    std::vector<Entry> entries;
    for (const auto& [c, n] : colourCounts(images, alphaThreshold))
        if (std::find(reserved.begin(), reserved.end(), c) == reserved.end())
            entries.push_back({{qRed(c), qGreen(c), qBlue(c)}, n});

    QVector<QRgb> palette(reserved.begin(), reserved.end());
    // Averaging can still land on a reserved colour. Such a colour moves in steps of 3 towards the
    // middle of each channel until it is free: 0,0,0 becomes 3,3,3 and 255,255,255 becomes
    // 252,252,252.
    for (QRgb c : medianCut(std::move(entries), 256 - int(reserved.size()))) {
        // A chosen colour must never collide with a reserved one (black is
        // the sprite background, white the see-through colour).
        while (std::find(reserved.begin(), reserved.end(), c) != reserved.end())
            c = qRgb(std::clamp(qRed(c) + (qRed(c) > 127 ? -3 : 3), 0, 255),
                     std::clamp(qGreen(c) + (qGreen(c) > 127 ? -3 : 3), 0, 255),
                     std::clamp(qBlue(c) + (qBlue(c) > 127 ? -3 : 3), 0, 255));
        palette.push_back(c);
    }
    for (int i = 0; palette.size() < 256; ++i) {
        // 37 and 216 share no factor, so the greys run through all values from 20 to 235 before
        // one repeats, beginning 20, 57, 94. A reserved grey is passed over without using up a
        // slot.
        const int v = 20 + (i * 37) % 216;
        const QRgb g = qRgb(v, v, v);
        if (std::find(reserved.begin(), reserved.end(), g) == reserved.end())
            palette.push_back(g);
    }
    return palette;
}

std::vector<QRgb> usedColours(const Indexed& picture)
{
    // Sized by the palette, so each pixel index has to be below the palette's size; 256 entries
    // cover every byte value.
    std::vector<bool> used(size_t(picture.palette.size()), false);
    for (const std::uint8_t index : picture.pixels)
        used[index] = true;
    std::vector<QRgb> colours;
    for (qsizetype i = 0; i < picture.palette.size(); ++i)
        if (used[size_t(i)])
            colours.push_back(picture.palette[i]);
    return colours;
}

QVector<QRgb> paletteWithin(const std::vector<QImage>& images, const std::vector<QRgb>& allowed,
                            QRgb background, int alphaThreshold)
{
    std::vector<QRgb> offered;
    // The alpha of an allowed colour is ignored in this test, while the background is expected to
    // be opaque.
    std::copy_if(allowed.begin(), allowed.end(), std::back_inserter(offered),
                 [background](QRgb c) { return qRgb(qRed(c), qGreen(c), qBlue(c)) != background; });
    std::vector<bool> chosen(offered.size(), false);
    // The pixel count plays no part here: a single pixel is enough to choose a colour. On equal
    // distance the earlier allowed colour wins.
    for (const auto& [c, n] : colourCounts(images, alphaThreshold)) {
        const auto nearest = std::min_element(offered.begin(), offered.end(), [c](QRgb a, QRgb b) {
            return distance(qRed(c), qGreen(c), qBlue(c), a)
                   < distance(qRed(c), qGreen(c), qBlue(c), b);
        });
        chosen[size_t(nearest - offered.begin())] = true;
    }
    QVector<QRgb> palette{background};
    // The background already takes entry 0, so at most 255 chosen colours fit and later ones are
    // left out.
    for (size_t i = 0; i < offered.size() && palette.size() < 256; ++i)
        if (chosen[i])
            palette.push_back(offered[i]);
    while (palette.size() < 256)
        palette.push_back(palette.back());
    return palette;
}

// Works row by row: background pixels first drop out, exact reserved colours come next, and the
// rest go through the nearest-colour search, with optional dithering.
Indexed reduce(const QImage& source, const QVector<QRgb>& palette, const ReduceOptions& o)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Indexed res;
    res.width = img.width();
    res.height = img.height();
    res.palette = palette;
    // Filled with the background index up front, so skipped pixels need no write of their own.
    res.pixels.assign(size_t(res.width) * size_t(res.height), std::uint8_t(o.backgroundIndex));

    // When art may not use reserved entries the search starts behind them, so the palette must
    // hold more than reservedCount entries.
    const int first = o.reservedForArt ? 0 : o.reservedCount;
    // Remembers answers for this call only, since they depend on the palette and on first.
    std::unordered_map<QRgb, std::uint8_t> cache;
    auto nearest = [&](int r, int g, int b) -> std::uint8_t {
        const QRgb key = qRgb(r, g, b);
        if (auto it = cache.find(key); it != cache.end())
            return it->second;
        int best = first, bestD = distance(r, g, b, palette[first]);
        for (int i = first + 1; i < palette.size(); ++i) {
            const int d = distance(r, g, b, palette[i]);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        cache.emplace(key, std::uint8_t(best));
        return std::uint8_t(best);
    };

    // Error rows for dithering: current and next, with one pixel of padding.
    std::vector<float> err0(size_t(res.width + 2) * 3, 0.f), err1(err0.size(), 0.f);
    for (int y = 0; y < res.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Rows alternate in direction, which keeps the dithering error from drifting to one side.
        const bool forward = (y % 2) == 0;
        // After the swap this row holds error that is already used up.
        std::fill(err1.begin(), err1.end(), 0.f);
        for (int i = 0; i < res.width; ++i) {
            const int x = forward ? i : res.width - 1 - i;
            const QRgb px = line[x];
            std::uint8_t& outPx = res.pixels[size_t(y) * size_t(res.width) + size_t(x)];
            // A background pixel neither takes nor passes on error, so dithering does not bleed
            // across it. A threshold of 0 turns this test off.
            if (o.alphaThreshold > 0 && qAlpha(px) < o.alphaThreshold)
                continue;  // background
            const QRgb c = plainColour(px);
            if (o.reservedForArt && o.reservedCount > 0) {
                const auto end = palette.begin() + o.reservedCount;
                if (auto it = std::find(palette.begin(), end, c); it != end) {
                    outPx = std::uint8_t(it - palette.begin());
                    continue;  // exact reserved colours stay clean, no error
                }
            }
            float want[3] = {float(qRed(c)), float(qGreen(c)), float(qBlue(c))};
            if (o.dither)
                for (int k = 0; k < 3; ++k)
                    want[k] += err0[size_t(x + 1) * 3 + size_t(k)];
            int q[3];
            for (int k = 0; k < 3; ++k)
                q[k] = std::clamp(int(std::lround(want[k])), 0, 255);
            const std::uint8_t idx = nearest(q[0], q[1], q[2]);
            outPx = idx;
            if (!o.dither)
                continue;
            const QRgb got = palette[idx];
            // Measured from the unclamped wish, so the part lost to the 0 to 255 clamp is passed
            // on too.
            const float e[3] = {want[0] - float(qRed(got)), want[1] - float(qGreen(got)),
                                want[2] - float(qBlue(got))};
            const int ahead = forward ? 1 : -1;
            for (int k = 0; k < 3; ++k) {
                // The limit of 48 stops error from piling up where the palette has no close
                // colour. An error of 16 is shared as 7 ahead, 3 below behind, 5 below and 1 below
                // ahead. Column x is stored at x + 1, so shares falling outside the picture land
                // in the padding.
                const float ek = std::clamp(e[k], -48.f, 48.f);
                err0[size_t(x + 1 + ahead) * 3 + size_t(k)] += ek * 7.f / 16.f;
                err1[size_t(x + 1 - ahead) * 3 + size_t(k)] += ek * 3.f / 16.f;
                err1[size_t(x + 1) * 3 + size_t(k)] += ek * 5.f / 16.f;
                err1[size_t(x + 1 + ahead) * 3 + size_t(k)] += ek * 1.f / 16.f;
            }
        }
        std::swap(err0, err1);
    }
    return res;
}

bool writeBmp(const QString& path, const Indexed& picture)
{
    // Qt stores an 8-bit picture as 8 bits per pixel only when the colour
    // table is larger than 16 entries; ours always has 256.
    QImage img = picture.toImage();
    // 2835 dots per metre is about 72 per inch.
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    return img.save(path, "BMP");
}

// An index without gif89 is refused before the file is opened, so an existing file stays
// untouched.
bool writeGif(const QString& path, const Indexed& picture, bool gif89, int transparentIndex)
{
    if (transparentIndex >= 0 && !gif89)
        return false;
    int error = 0;
    const QByteArray name = QFile::encodeName(path);
    GifFileType* gif = EGifOpenFileName(name.constData(), false, &error);
    if (!gif)
        return false;
    // The version has to be set before the screen descriptor, which writes it at the head of the
    // file.
    EGifSetGifVersion(gif, gif89);

    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
        map->Colors[i].Red = GifByteType(qRed(picture.palette[i]));
        map->Colors[i].Green = GifByteType(qGreen(picture.palette[i]));
        map->Colors[i].Blue = GifByteType(qBlue(picture.palette[i]));
    }
    bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, 8,
                                transparentIndex >= 0 ? transparentIndex : 0, map)
              == GIF_OK;
    // The extension applies to the image that follows it, so it must precede the image descriptor.
    if (ok && transparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparentIndex;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
    }
    // No local colour map is given, so the image uses the global one.
    ok = ok && EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(size_t(picture.width));
    for (int y = 0; ok && y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            row[size_t(x)] = picture.at(x, y);
        ok = EGifPutLine(gif, row.data(), picture.width) == GIF_OK;
    }
    // Closes even after a failure, to release the handle, and counts as part of success because
    // the end of the file is written here.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    // The library works with its own copy of the map, so this one is ours to free.
    GifFreeMapObject(map);
    QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return ok && closed;
}

bool writeJpeg(const QString& path, const QImage& picture, int quality)
{
    // JPEG has no alpha channel, so it is dropped before saving.
    QImage img = picture.convertToFormat(QImage::Format_RGB32);
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    return img.save(path, "JPG", quality);
}

}  // namespace out
