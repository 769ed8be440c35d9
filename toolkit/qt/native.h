#pragma once

// The toolkit's own view of the Qt widgets behind its controls. Only toolkit sources include
// this header.

#include "toolkit/controls.h"
#include "toolkit/geometry.h"
#include "toolkit/picture.h"
#include "toolkit/screen.h"

#include <QColor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace toolkit {

struct Picture::Data {
    QPixmap pixmap;
};

namespace detail {

struct Native {
    QPointer<QWidget> widget;
    ~Native() { delete widget; }
};

[[nodiscard]] int toPixels(Twips twips);
// Where an asset, such as "fight/hero_idle.bmp", lies among the embedded resources.
[[nodiscard]] QString assetPath(const std::string& asset);
[[nodiscard]] QColor toQColor(const Colour& colour);

// A plain area with a background colour and an optional picture at its top-left corner.
class Backdrop final : public QWidget {
public:
    Backdrop(QWidget* parent, const Colour& background, std::string picture);

    // Lets go of the decoded picture, to be decoded again should it be drawn again.
    void letGoOfPicture() { picture_ = QPixmap(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    std::string asset_;
    QPixmap picture_;
};

}  // namespace detail

struct Menu::Native {
    explicit Native(Screen& owner) : screen(owner) {}
    Screen& screen;
    QPointer<QMenu> menu;
};

// The top-level window of a screen.
struct Screen::Window final : public QMainWindow {
    Window(Screen& screen, const WindowStyle& style);

    Screen& screen;
    QSize clientSize;
    bool keyPreview = false;
    KeyDownHandler keyDown;
    const KeyTranslation* translation = nullptr;

    // The largest the window may grow, in pixels: the same number of device pixels a side on
    // any screen, however it is scaled.
    [[nodiscard]] QSize largestSize() const;

    // The native window, with the key preview watching it.
    void makeNativeWindow();
    // Gives back the native window and the picture of the window's contents, then makes a
    // native window afresh, hidden and not yet drawn.
    void remakeNativeWindow();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool keyGoesDown(const QKeyEvent& key);
    [[nodiscard]] std::int16_t gameKeyOf(const QKeyEvent& key) const;
    [[nodiscard]] std::string namedControlAt(QPoint point) const;
    template <typename Hear>
    void tellListeners(Hear hear);
};

}  // namespace toolkit
