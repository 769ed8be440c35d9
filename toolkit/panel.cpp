#include "toolkit/panel.h"

#include "toolkit/qt/native.h"
#include "toolkit/screen.h"

#include "toolkit/qt/keymap.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <utility>

namespace toolkit {

using detail::toPixels;

namespace {
// Between the screen's window frame and the panel's.
constexpr int kGapInPixels = 8;
}  // namespace

struct Panel::Window final : public QWidget {
    Window(const std::string& caption, QSize clientSize, PanelFocus focus)
        : QWidget(nullptr, focus == PanelFocus::Takes ? Qt::WindowFlags(Qt::Window)
                                                      : Qt::Window | Qt::WindowDoesNotAcceptFocus)
    {
        setWindowTitle(QString::fromStdString(caption));
        setAttribute(Qt::WA_ShowWithoutActivating, focus == PanelFocus::Never);
        setFocusPolicy(focus == PanelFocus::Takes ? Qt::StrongFocus : Qt::NoFocus);
        setFixedSize(clientSize);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, detail::toQColor(Colour::buttonFace()));
        setPalette(palette);
        setAutoFillBackground(true);
    }

    // From now on the panel stands beside `screen`: it shows once the screen shows, follows it
    // when it moves or resizes, and goes when it goes.
    void standBeside(QWidget& screen)
    {
        if (beside_ != &screen) {
            if (beside_ != nullptr) {
                beside_->removeEventFilter(this);
            }
            beside_ = &screen;
            screen.installEventFilter(this);
        }
        showBeside = true;
        if (screen.isVisible()) {
            placeAndShow();
        }
    }

    bool showBeside = false;  // whether the panel is to show while its screen does
    std::function<void(Shortcut key)> keyHandler;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (keyHandler && !event->isAutoRepeat()) {
            keyHandler(
                {detail::virtualKeyCode(event->key()), detail::shiftState(event->modifiers())});
        }
    }

    // Tab is a key like the others here: nothing in the panel takes the focus from it.
    bool focusNextPrevChild(bool /*next*/) override { return false; }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        showBeside = false;
        hide();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != beside_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                if (showBeside && beside_->isVisible()) {
                    placeAndShow();
                }
                break;
            case QEvent::Hide:
                hide();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void placeAndShow()
    {
        const QRect frame = beside_->frameGeometry();
        move(frame.right() + 1 + kGapInPixels, frame.top());
        show();
    }

    QWidget* beside_ = nullptr;
};

Panel::Panel(const std::string& caption, Twips clientWidth, Twips clientHeight, PanelFocus focus)
    : Container(std::make_unique<detail::Native>()),
      window_(std::make_unique<Window>(caption,
                                       QSize(toPixels(clientWidth), toPixels(clientHeight)), focus))
{
    inside().widget = window_.get();
}

Panel::~Panel()
{
    // The window is this panel's own: the container must not delete it a second time.
    inside().widget = nullptr;
}

void Panel::showBeside(const Screen& screen) { window_->standBeside(screen.window()); }

void Panel::showInFront()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Panel::setKeyHandler(std::function<void(Shortcut key)> handler)
{
    window_->keyHandler = std::move(handler);
}

void Panel::hide()
{
    window_->showBeside = false;
    window_->hide();
}

bool Panel::isVisible() const { return window_->isVisible(); }

}  // namespace toolkit
