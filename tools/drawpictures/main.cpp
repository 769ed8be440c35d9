// skylantern_drawpictures OUTPUT_FOLDER [--sheet FILE.png]
//
// Draws every picture the game embeds and writes them below OUTPUT_FOLDER
// (story/ and fight/). The output is the same, byte for byte, on every run.
// --sheet also writes an enlarged overview of all fighter frames.

#include "fighters.h"
#include "output.h"
#include "scenes.h"
#include "shapes.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

// Set once in main before drawAll runs, because target resolves every picture path against it.
QString g_root;
// Starts true and is only ever cleared, by report, so one failed write anywhere decides the exit
// code at the end of main.
bool g_ok = true;

// Creates the parent folder as a side effect, so the writers can open the file straight away. With
// the root "out", "fight/hero_pip.bmp" gives "out/fight/hero_pip.bmp" and makes "out/fight".
QString target(const QString& file)
{
    const QString path = QDir(g_root).filePath(file);
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

// A failed write does not stop the run: the remaining pictures are still attempted, and main
// returns 1 afterwards.
void report(bool ok, const QString& file)
{
    if (!ok) {
        std::fprintf(stderr, "error: could not write %s\n", qPrintable(file));
        g_ok = false;
    }
}

constexpr QRgb kBlack = 0xff000000u;

std::vector<QImage> imagesOf(const std::vector<art::Sprite>& sprites)
{
    std::vector<QImage> images;
    for (const auto& s : sprites)
        images.push_back(s.image);
    return images;
}

// Fighter frames share one palette per fighter; index 0 is the black
// background and no other entry is pure black.
QVector<QRgb> spritePalette(const std::vector<art::Sprite>& sprites)
{
    return out::buildPalette(imagesOf(sprites), {kBlack}, art::kSpriteAlpha);
}

// Korvax's frames are painted only with colours his portrait shows, so that the
// challenge screen and the fight show one character.
QVector<QRgb> portraitPalette(const std::vector<art::Sprite>& sprites, const out::Indexed& portrait)
{
    // Takes the portrait already reduced to its palette, so the limit is the colours it really
    // uses.
    return out::paletteWithin(imagesOf(sprites), out::usedColours(portrait), kBlack,
                              art::kSpriteAlpha);
}

std::vector<out::Indexed> reduceSprites(const std::vector<art::Sprite>& sprites,
                                        const QVector<QRgb>& palette)
{
    // These options must agree with the palettes built above: the same alpha threshold, and index
    // 0 as both the background and the single reserved entry.
    out::ReduceOptions o;
    o.alphaThreshold = art::kSpriteAlpha;
    o.backgroundIndex = 0;
    o.reservedCount = 1;
    o.reservedForArt = false;
    std::vector<out::Indexed> result;
    // Keeps the order of the sprites, since writeSprites pairs each result with its file name by
    // index.
    for (const auto& s : sprites)
        result.push_back(out::reduce(s.image, palette, o));
    return result;
}

out::Indexed korvaxPortrait()
{
    const QImage pic = art::korvaxPortrait();
    const QVector<QRgb> pal = out::buildPalette({pic}, {}, 0);
    out::ReduceOptions o;
    o.dither = true;
    return out::reduce(pic, pal, o);
}

// An overview of all fighter frames, enlarged without smoothing, one row per
// fighter (pips and fireball join Korvax's row). The idle frame shows only
// its drawn corner.
void writeSheet(const QString& path, const std::vector<std::pair<QString, QImage>>& frames)
{
    const int scale = 3, gap = 12;
    std::vector<std::vector<QImage>> rows(2);
    for (const auto& [file, image] : frames) {
        // The file path alone picks the row: any path containing "hero", fight/hero_pip.bmp
        // included, goes to row 0 and the others to row 1.
        const bool hero = file.contains("hero");
        rows[hero ? 0 : 1].push_back(file.endsWith("hero_idle.bmp") ? image.copy(0, 0, 64, 80)
                                                                    : image);
    }
    // First pass: measures the sheet before it is created. A row of two 64x80 images needs 12 + 2
    // * (192 + 12) = 420 pixels across and 240 + 12 down.
    int width = 0, height = gap;
    for (const auto& row : rows) {
        int rowWidth = gap, rowHeight = 0;
        for (const QImage& img : row) {
            rowWidth += img.width() * scale + gap;
            rowHeight = std::max(rowHeight, img.height() * scale);
        }
        width = std::max(width, rowWidth);
        height += rowHeight + gap;
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(70, 90, 110));
    QPainter p(&sheet);
    // Second pass: steps through the rows with the same scale and gap as the measuring pass; if
    // the two differ, images run off the sheet.
    int y = gap;
    for (const auto& row : rows) {
        int x = gap, rowHeight = 0;
        for (const QImage& img : row) {
            const QImage big =
                img.scaled(img.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            p.drawImage(x, y, big);
            x += big.width() + gap;
            rowHeight = std::max(rowHeight, big.height());
        }
        y += rowHeight + gap;
    }
    // Finishes the drawing before the image is saved.
    p.end();
    report(sheet.save(path, "PNG"), path);
}

void drawAll(const QString& sheetPath)
{
    // Made first because its colours limit Korvax's frames; the same reduced image is written as
    // the villain portrait further down.
    const out::Indexed portrait = korvaxPortrait();

    // Fight screen
    std::vector<std::pair<QString, QImage>> sheet;
    // The sheet collects the reduced images rather than the source art, so it shows the colours
    // that end up in the files.
    auto writeSprites = [&](const std::vector<art::Sprite>& group, const QVector<QRgb>& palette) {
        const auto reduced = reduceSprites(group, palette);
        for (size_t i = 0; i < group.size(); ++i) {
            report(out::writeBmp(target(group[i].file), reduced[i]), group[i].file);
            sheet.emplace_back(group[i].file, reduced[i].toImage());
        }
    };
    const auto hero = art::heroSprites();
    writeSprites(hero, spritePalette(hero));
    const auto korvax = art::korvaxSprites();
    writeSprites(korvax, portraitPalette(korvax, portrait));
    // Each of these is a group of its own and gets its own palette.
    for (const art::Sprite& single :
         {art::pipSprite("fight/opponent_pip.bmp", QColor(226, 44, 44)),
          art::pipSprite("fight/hero_pip.bmp", QColor(52, 120, 236)), art::fireballSprite()})
        writeSprites({single}, spritePalette({single}));

    // Story screens
    report(out::writeJpeg(target("story/title.jpg"), art::titlePicture(), 90), "story/title.jpg");
    report(out::writeJpeg(target("story/lineup.jpg"), art::lineupPicture(), 90),
           "story/lineup.jpg");
    {
        // White is the see-through colour; the figure itself never uses it.
        const QImage fig = art::tamoFigure();
        const QVector<QRgb> pal =
            out::buildPalette({fig}, {qRgb(255, 255, 255)}, art::kSpriteAlpha);
        out::ReduceOptions o;
        o.alphaThreshold = art::kSpriteAlpha;
        o.backgroundIndex = 0;
        o.reservedCount = 1;
        o.reservedForArt = false;
        o.dither = true;
        // The final 0 is the index of the white entry, matching backgroundIndex; the opaque GIFs
        // below pass -1.
        report(out::writeGif(target("story/hero_figure.gif"), out::reduce(fig, pal, o), true, 0),
               "story/hero_figure.gif");
    }
    {
        const QImage pic = art::speakerPicture();
        const QVector<QRgb> pal = out::buildPalette({pic}, {qRgb(0, 0, 0)}, 0);
        out::ReduceOptions o;
        o.reservedCount = 1;
        o.dither = true;
        report(out::writeBmp(target("story/speaker.bmp"), out::reduce(pic, pal, o)),
               "story/speaker.bmp");
    }
    report(out::writeGif(target("story/villain_portrait.gif"), portrait, true, -1),
           "story/villain_portrait.gif");
    {
        const QImage pic = art::closingPicture();
        const QVector<QRgb> pal = out::buildPalette({pic}, {}, 0);
        out::ReduceOptions o;
        o.dither = true;
        report(out::writeGif(target("story/closing.gif"), out::reduce(pic, pal, o), false, -1),
               "story/closing.gif");
    }

    if (!sheetPath.isEmpty())
        writeSheet(sheetPath, sheet);
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed;
    // offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString sheetPath;
    // The option may stand before or after the folder, and is removed with its value so that only
    // the folder remains. For "out --sheet a.png", i is 1 and args shrinks to "out". In "out
    // --sheet" the value is missing, so both words stay and the size check below prints the usage.
    if (int i = int(args.indexOf("--sheet")); i >= 0 && i + 1 < args.size()) {
        sheetPath = args[i + 1];
        args.remove(i, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: skylantern_drawpictures OUTPUT_FOLDER [--sheet FILE.png]\n");
        return 2;
    }
    g_root = args[0];
    // An exception abandons the pictures not yet drawn, unlike a failed write, but files already
    // written stay in place.
    try {
        drawAll(sheetPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return g_ok ? 0 : 1;
}
