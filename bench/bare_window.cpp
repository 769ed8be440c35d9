// The least a Qt Widgets program with a game's first window does: a main window with a title, a
// menu bar with one menu and one action, a picture of many colours and a button, then the event
// loop. startup_bench starts it beside the game and gives every start-up and memory figure as a
// ratio to it.

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;
constexpr int kFullChannel = 255;

// Red and blue across, green down: thousands of colours, written a row at a time, as cheaply as
// a picture can be had.
QPixmap manyColours()
{
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPictureHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const int green = y * kFullChannel / (kPictureHeight - 1);
        for (int x = 0; x < kPictureWidth; ++x) {
            const int red = x * kFullChannel / (kPictureWidth - 1);
            row[x] = qRgb(red, green, kFullChannel - red);
        }
    }
    return QPixmap::fromImage(picture);
}

}  // namespace
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lantern Bare Window"));
    window.menuBar()->addMenu(QStringLiteral("Game"))->addAction(QStringLiteral("Exit"), [] {
        QApplication::quit();
    });
    auto* clientArea = new QWidget(&window);
    auto* layout = new QVBoxLayout(clientArea);
    auto* picture = new QLabel(clientArea);
    picture->setPixmap(manyColours());
    layout->addWidget(picture);
    layout->addWidget(new QPushButton(QStringLiteral("Start"), clientArea));
    window.setCentralWidget(clientArea);
    window.show();
    return QApplication::exec();
}
