#include "toolkit/panel.h"

#include "toolkit/qt/native.h"
#include "toolkit/screen.h"

#include <QCloseEvent>

namespace toolkit {

using detail::toPixels;

namespace {
// Between the screen's window frame and the panel's.
constexpr int kGapInPixels = 8;
}  // namespace

struct Panel::Window final : public QWidget {
    Window(const std::string& caption, QSize clientSize)
        : QWidget(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus)
    {
        setWindowTitle(QString::fromStdString(caption));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(clientSize);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, detail::toQColor(Colour::buttonFace()));
        setPalette(palette);
        setAutoFillBackground(true);
    }

    void showBeside(const QWidget& screen)
    {
        const QRect frame = screen.frameGeometry();
        move(frame.right() + 1 + kGapInPixels, frame.top());
        show();
    }

    void showOnceShown(QWidget& screen)
    {
        waitingFor_ = &screen;
        screen.installEventFilter(this);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        hide();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == waitingFor_ && event->type() == QEvent::Show) {
            waitingFor_->removeEventFilter(this);
            showBeside(*waitingFor_);
            waitingFor_ = nullptr;
        }
        return false;
    }

private:
    QWidget* waitingFor_ = nullptr;
};

Panel::Panel(const std::string& caption, Twips clientWidth, Twips clientHeight)
    : Container(std::make_unique<detail::Native>()),
      window_(
          std::make_unique<Window>(caption, QSize(toPixels(clientWidth), toPixels(clientHeight))))
{
    inside().widget = window_.get();
}

Panel::~Panel()
{
    // The window is this panel's own: the container must not delete it a second time.
    inside().widget = nullptr;
}

// A screen shown for the first time has its size and place only once it shows: the panel then
// waits for it.
void Panel::showBeside(const Screen& screen)
{
    Screen::Window& beside = screen.window();
    if (beside.isVisible()) {
        window_->showBeside(beside);
    } else {
        window_->showOnceShown(beside);
    }
}

void Panel::hide() { window_->hide(); }

bool Panel::isVisible() const { return window_->isVisible(); }

}  // namespace toolkit
