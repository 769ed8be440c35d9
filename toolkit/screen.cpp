#include "toolkit/screen.h"

#include "toolkit/program.h"
#include "toolkit/qt/display.h"
#include "toolkit/qt/keymap.h"
#include "toolkit/qt/native.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace toolkit {

using detail::toPixels;

namespace {

Qt::WindowFlags flagsFor(const WindowStyle& style)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    flags.setFlag(Qt::WindowMinimizeButtonHint, style.minimiseBox);
    flags.setFlag(Qt::WindowMaximizeButtonHint, style.maximiseBox);
    return flags;
}
}  // namespace

// ---- Window

Screen::Window::Window(Screen& owner, const WindowStyle& style) : screen(owner)
{
    setWindowFlags(flagsFor(style));
    setWindowTitle(QString::fromStdString(style.caption));
    auto* clientArea = new detail::Backdrop(this, style.background, style.picture);
    setCentralWidget(clientArea);
    clientSize = QSize(toPixels(style.clientWidth), toPixels(style.clientHeight));
    owner.inside().widget = clientArea;
    setMaximumSize(largestSize());
    makeNativeWindow();
}

void Screen::Window::makeNativeWindow()
{
    winId();  // creates the native window, so key preview can watch it
    windowHandle()->installEventFilter(this);
}

void Screen::Window::remakeNativeWindow()
{
    destroy();
    makeNativeWindow();
}

void Screen::Window::closeEvent(QCloseEvent* event)
{
    event->accept();
    tellListeners([this](InputListener& listener) { listener.windowClosed(screen); });
    screen.program().end();
}

// kLargestWindowSide device pixels, in the window's own pixels; no more than Qt lets a widget
// be, however small the device pixel ratio.
QSize Screen::Window::largestSize() const
{
    const double side = std::min(detail::kLargestWindowSide / devicePixelRatioF(),
                                 static_cast<double>(QWIDGETSIZE_MAX));
    return {static_cast<int>(side), static_cast<int>(side)};
}

// Window managers keep to the largest size; another client may stretch the window past it all
// the same, and then the window shrinks back before anything paints it at that size. Moving to
// a screen of another scale changes the largest size in pixels.
void Screen::Window::resizeEvent(QResizeEvent* event)
{
    const QSize largest = largestSize();
    setMaximumSize(largest);
    if (event->size() != event->size().boundedTo(largest)) {
        resize(event->size().boundedTo(largest));
        return;
    }
    QMainWindow::resizeEvent(event);
}

bool Screen::Window::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress:
            return keyGoesDown(*static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            tellListeners([&](InputListener& listener) {
                listener.keyReleased(screen, gameKeyOf(*key), detail::shiftState(key->modifiers()),
                                     key->isAutoRepeat());
            });
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const std::string control = namedControlAt(mouse->position().toPoint());
            const bool pressed = event->type() == QEvent::MouseButtonPress;
            tellListeners([&](InputListener& listener) {
                if (pressed) {
                    listener.mousePressed(screen, control);
                } else {
                    listener.mouseReleased(screen, control);
                }
            });
            break;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The listeners hear the key first; then, with key preview on, the screen's handler, before
// the focused control. Returns whether the key is spent.
bool Screen::Window::keyGoesDown(const QKeyEvent& key)
{
    const std::int16_t keyCode = gameKeyOf(key);
    const std::int16_t shiftState = detail::shiftState(key.modifiers());
    tellListeners([&](InputListener& listener) {
        listener.keyPressed(screen, keyCode, shiftState, key.isAutoRepeat());
    });
    if (!keyPreview || !keyDown) {
        return false;
    }
    const QWidget* focused = focusWidget();
    const bool usedUp = keyDown(keyCode, shiftState);
    // A key whose handler hid the focused control is spent too: the focus has moved on by
    // itself, and the key must not press whatever control it moved to.
    const bool hidTheFocus = focused != nullptr && !focused->isVisible();
    return usedUp || hidTheFocus;
}

// The key as the game knows it: the one it stands for, when the player chose it for one of the
// game's own.
std::int16_t Screen::Window::gameKeyOf(const QKeyEvent& key) const
{
    const std::int16_t keyCode = detail::virtualKeyCode(key.key());
    if (translation == nullptr || dynamic_cast<const detail::GameKeyEvent*>(&key) != nullptr) {
        return keyCode;
    }
    const auto found = translation->find(keyCode);
    return found != translation->end() ? found->second : keyCode;
}

// The name of the control under a point of the window: a button's caption, or the name the
// focus order gave a picture box; nothing over anything else.
std::string Screen::Window::namedControlAt(QPoint point) const
{
    for (const QWidget* widget = childAt(point); widget != nullptr && widget != this;
         widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty()) {
            return widget->objectName().toStdString();
        }
    }
    return {};
}

template <typename Hear>
void Screen::Window::tellListeners(Hear hear)
{
    screen.program().tellInputListeners(hear);
}

void Screen::Window::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        tellListeners([this](InputListener& listener) { listener.focusLost(screen); });
    }
}

// ---- Menu

Menu::Menu(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Menu::~Menu() = default;

void Menu::addItem(const std::string& caption, std::function<void()> onChoose, Shortcut shortcut)
{
    Screen& screen = native_->screen;
    const std::string menu = native_->menu->title().toStdString();
    QAction* action = native_->menu->addAction(QString::fromStdString(caption));
    if (shortcut.keyCode != 0) {
        action->setShortcut(
            QKeySequence(QKeyCombination(detail::modifiers(shortcut.shiftState),
                                         static_cast<Qt::Key>(detail::qtKey(shortcut.keyCode)))));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(action, &QAction::triggered, action,
                     [&screen, menu, caption, choose = std::move(onChoose)] {
                         screen.program().tellInputListeners([&](InputListener& listener) {
                             listener.menuChosen(screen, menu, caption);
                         });
                         choose();
                     });
}

// ---- Screen

// In virtual time nobody watches: the windows keep their controls as they are but are drawn
// only when asked for a picture of them.
Screen::Screen(Program& program, const WindowStyle& style)
    : Container(std::make_unique<detail::Native>()),
      program_(program),
      window_(std::make_unique<Window>(*this, style))
{
    window_->setUpdatesEnabled(!program.pump().isVirtual());
}

Screen::~Screen() = default;

void Screen::show()
{
    if (!window_->testAttribute(Qt::WA_Resized)) {
        const QWidget* menuBar = window_->menuWidget();
        const int menuHeight = menuBar != nullptr ? menuBar->sizeHint().height() : 0;
        window_->resize(window_->clientSize + QSize(0, menuHeight));
    }
    if (program_.pump().isCatchingUp()) {
        window_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Screen::comeIntoView()
{
    if (!window_->testAttribute(Qt::WA_DontShowOnScreen)) {
        return;
    }
    const bool shown = window_->isVisible();
    window_->hide();
    window_->setAttribute(Qt::WA_DontShowOnScreen, false);
    window_->setUpdatesEnabled(!program_.pump().isVirtual());
    if (shown) {
        show();
    }
}

void Screen::takePlaceOf(const Screen& other) { window_->move(other.window_->pos()); }

void Screen::hide() { window_->hide(); }

void Screen::giveBackWindow()
{
    if (window_->isVisible()) {
        return;
    }
    window_->remakeNativeWindow();
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        if (auto* backdrop = dynamic_cast<detail::Backdrop*>(widget)) {
            backdrop->letGoOfPicture();
        }
    }
}

bool Screen::isVisible() const { return window_->isVisible(); }

std::string Screen::caption() const { return window_->windowTitle().toStdString(); }

Menu& Screen::addMenu(const std::string& title)
{
    auto native = std::make_unique<Menu::Native>(*this);
    native->menu = window_->menuBar()->addMenu(QString::fromStdString(title));
    menus_.push_back(std::make_unique<Menu>(std::move(native)));
    return *menus_.back();
}

void Screen::setFocusOrder(std::initializer_list<Control*> controls)
{
    QWidget* previous = nullptr;
    int box = 0;
    for (Control* control : controls) {
        QWidget* widget = control->native().widget;
        if (widget->objectName().isEmpty()) {
            widget->setObjectName(QStringLiteral("box%1").arg(box++));
        }
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous == nullptr) {
            widget->setFocus(Qt::OtherFocusReason);
        } else {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

void Screen::setKeyPreview(bool on) { window_->keyPreview = on; }

void Screen::setKeyDownHandler(KeyDownHandler handler) { window_->keyDown = std::move(handler); }

void Screen::translateKeysBy(const KeyTranslation& translation)
{
    window_->translation = &translation;
}

void Screen::moveOn() { program_.screens().moveOn(*this); }

}  // namespace toolkit
