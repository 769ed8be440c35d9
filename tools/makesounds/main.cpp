// skylantern_makesounds OUTPUT_FOLDER [--sheet FILE.png]
//
// Synthesises every sound effect the game embeds and writes them below OUTPUT_FOLDER as
// sounds/NAME.wav. The output is the same, byte for byte, on every run. --sheet also draws
// each effect's waveform and spectrum into one picture, to look at what they sound like.

#include "effects.h"
#include "sheet.h"
#include "wav.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const bool sheetWanted = arguments.size() == 4 && arguments[2] == QStringLiteral("--sheet");
    if (arguments.size() != 2 && !sheetWanted) {
        std::fprintf(stderr, "usage: skylantern_makesounds OUTPUT_FOLDER [--sheet FILE.png]\n");
        return 2;
    }
    const QDir folder(QDir(arguments[1]).filePath(QStringLiteral("sounds")));
    QDir().mkpath(folder.path());
    const std::vector<effects::Effect> all = effects::all();
    bool ok = true;
    for (const auto& effect : all) {
        const QString path = folder.filePath(QString::fromStdString(effect.name) + ".wav");
        if (!wav::write(path.toStdString(), effect.samples)) {
            std::fprintf(stderr, "error: could not write %s\n", qPrintable(path));
            ok = false;
        }
    }
    if (sheetWanted && !sheet::write(arguments[3], all)) {
        std::fprintf(stderr, "error: could not write %s\n", qPrintable(arguments[3]));
        ok = false;
    }
    return ok ? 0 : 1;
}
