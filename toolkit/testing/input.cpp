/*
 * Drives a screen as a player would and reads back what it shows. Input goes in as Qt key and
 * mouse events or as calls on the widgets; the reading side looks at geometry, focus,
 * accessibility, menus and a grabbed picture. Controls are reached through their native widget,
 * screens through their window, and an answer through the popup now shown. Helpers that report
 * trouble do so as a GoogleTest failure and return, so the test runs on after them.
 */
#include "toolkit/testing/input.h"

#include "toolkit/panel.h"
#include "toolkit/pump.h"
#include "toolkit/qt/answer_popup.h"
#include "toolkit/qt/keymap.h"
#include "toolkit/qt/native.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace toolkit::testing {

namespace {
QWidget* widgetOf(const Control& control) { return control.native().widget; }
}  // namespace

void activate(Screen& screen)
{
    Screen::Window& window = screen.window();
    window.activateWindow();
    // Activation comes from the window system some time after it is asked for, so events are
    // handled here until it arrives or the wait runs out.
    if (!QTest::qWaitForWindowActive(&window)) {
        ADD_FAILURE() << "the window \"" << screen.caption() << "\" never became active";
    }
}

void press(Screen& screen, std::int16_t keyCode, std::int16_t shiftState)
{
    // Sent to the QWindow, not to a widget, so Qt picks the receiver by focus and shortcuts get
    // their turn. The handle is null until the window exists natively, as it does once shown.
    QTest::keyClick(screen.window().windowHandle(), static_cast<Qt::Key>(detail::qtKey(keyCode)),
                    detail::modifiers(shiftState));
}

void pressLater(Screen& screen, std::int16_t keyCode, std::int16_t shiftState)
{
    QWindow* window = screen.window().windowHandle();
    const auto key = static_cast<Qt::Key>(detail::qtKey(keyCode));
    // Events posted with equal priority keep their order, so the press arrives before the release.
    // Qt's queue owns each event and deletes it after delivery, hence a new one for each.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QCoreApplication::postEvent(window,
                                    new QKeyEvent(type, key, detail::modifiers(shiftState)));
    }
}

void press(const Panel& panel, std::int16_t keyCode, std::int16_t shiftState)
{
    QWidget* window = panel.inside().widget;
    // On failure ASSERT_TRUE returns from this function, so no key is sent to an inactive panel.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the panel never took the focus";
    QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(detail::qtKey(keyCode)),
                    detail::modifiers(shiftState));
}

void click(const Control& control)
{
    QWidget* widget = widgetOf(control);
    QWidget* window = widget->window();
    // The click is given in the window's coordinates: for a control 80 by 20 at (100, 50) the
    // centre is (39, 9) within it and (139, 59) in the window. Whatever widget lies on top at that
    // point gets the click.
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
}

// The window receives a close event and may refuse it; the result is not passed on.
void closeWindow(Screen& screen) { screen.window().close(); }

bool hasFocus(const Control& control)
{
    QWidget* widget = widgetOf(control);
    // A window remembers its focus widget while inactive, so this can be true when isActive() is
    // false.
    return widget->window()->focusWidget() == widget;
}

void focus(const Control& control) { widgetOf(control)->setFocus(Qt::TabFocusReason); }

bool isActive(const Screen& screen) { return QApplication::activeWindow() == &screen.window(); }

std::string layoutOf(const Screen& screen)
{
    const QWidget& window = screen.window();
    QString layout;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Popups and dialogs parented to the window are windows themselves, and their geometry is
        // in screen coordinates rather than a parent's.
        if (widget->isWindow()) {
            continue;
        }
        // The place is relative to the widget's parent, so a line may read: QPushButton "enter"
        // 10,20 80x25 shown. A child of a hidden parent counts as hidden too.
        const QRect place = widget->geometry();
        layout +=
            QStringLiteral("%1 \"%2\" %3,%4 %5x%6 %7\n")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                .arg(place.x())
                .arg(place.y())
                .arg(place.width())
                .arg(place.height())
                .arg(widget->isVisible() ? "shown" : "hidden");
    }
    layout += QStringLiteral("tab order:");
    // The focus chain is a ring that also holds widgets Tab passes over, so those are filtered
    // out, and the walk ends when it comes round to the window.
    for (const QWidget* widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) != 0) {
            layout += QStringLiteral(" \"%1\"").arg(widget->objectName());
        }
    }
    return layout.toStdString();
}

std::string shownAnswer()
{
    const detail::AnswerPopup* popup = detail::AnswerPopup::shown();
    return popup != nullptr ? popup->text().toStdString() : std::string();
}

bool answerStandsAt(const Control& control)
{
    const detail::AnswerPopup* popup = detail::AnswerPopup::shown();
    if (popup == nullptr) {
        return false;
    }
    const QWidget* widget = widgetOf(control);
    // The popup's geometry is in screen coordinates, so the control's rectangle is brought into
    // them before the two are compared.
    const QRect at(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QRect answer = popup->geometry();
    constexpr int kNear = 4;  // pixels between the control and its answer, at most
    // QRect's bottom() is the last row inside: a control at y 100, 20 high, has its bottom at 119.
    // An answer below may then start at rows 120 to 123, and one above may end at rows 96 to 99.
    const bool below = answer.top() > at.bottom() && answer.top() - at.bottom() <= kNear;
    const bool above = answer.bottom() < at.top() && at.top() - answer.bottom() <= kNear;
    return answer.left() == at.left() && (below || above);
}

void waitOnTheWall(std::chrono::milliseconds length)
{
    QTest::qWait(static_cast<int>(length.count()));
}

namespace {
std::string roleName(QAccessible::Role role)
{
    switch (role) {
        case QAccessible::PushButton:
            return "push button";
        case QAccessible::StaticText:
            return "label";
        case QAccessible::Graphic:
            return "image";
        case QAccessible::Pane:
            return "panel";
        case QAccessible::Notification:
            return "notification";
        default:
            // Roles without a name here keep their number, so two of them still compare as
            // different.
            return "role " + std::to_string(static_cast<int>(role));
    }
}

Accessible accessibleOf(QWidget* widget)
{
    // Qt caches the interface and owns it, so it is not deleted here.
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (accessible == nullptr) {
        ADD_FAILURE() << "assistive technology cannot see " << widget->objectName().toStdString();
        return {};
    }
    return {roleName(accessible->role()), accessible->text(QAccessible::Name).toStdString()};
}
}  // namespace

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it
// must stay in the namespace of Accessible.
void PrintTo(const Accessible& accessible, std::ostream* out)
{
    *out << accessible.role << " \"" << accessible.name << '"';
}

Accessible accessibleOf(const Control& control) { return accessibleOf(widgetOf(control)); }

Accessible accessibleAnswer()
{
    detail::AnswerPopup* popup = detail::AnswerPopup::shown();
    if (popup == nullptr) {
        ADD_FAILURE() << "no answer is up";
        return {};
    }
    return accessibleOf(popup);
}

// An event filter on the screen's window. It owns neither the window nor the pump: the window must
// outlive it, as the destructor takes the filter off again, and the pump must last while keys
// arrive.
struct KeyLog::Watcher final : public QObject {
    Watcher(QWindow* window, const EventPump& pump) : window(window), pump(pump)
    {
        window->installEventFilter(this);
    }
    ~Watcher() override { window->removeEventFilter(this); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The time is that of delivery: a key from pressLater() is stamped when a pump handles
            // it, not when it was posted.
            keys.push_back({pump.now(), detail::virtualKeyCode(key->key()),
                            event->type() == QEvent::KeyPress, key->isAutoRepeat()});
        }
        // False lets the event go on to the window; the log consumes nothing.
        return false;
    }

    QWindow* window;
    const EventPump& pump;
    std::vector<Key> keys;
};

KeyLog::KeyLog(Screen& screen, const EventPump& pump)
    : watcher_(std::make_unique<Watcher>(screen.window().windowHandle(), pump))
{
}

KeyLog::~KeyLog() = default;

// A live view, not a copy: later keys are added to it and clear() empties it.
const std::vector<KeyLog::Key>& KeyLog::keys() const { return watcher_->keys; }

void KeyLog::clear() { watcher_->keys.clear(); }

struct Grab::Image {
    QImage image;
};

namespace {
// A window in virtual time is drawn only when asked for a picture: drawing is let on for that.
QImage pictureOf(Screen& screen)
{
    Screen::Window& window = screen.window();
    // Put back after the grab, so that a window held from drawing is held again.
    const bool drawn = window.updatesEnabled();
    window.setUpdatesEnabled(true);
    // Only the central widget is grabbed, which leaves out the menu bar and puts (0, 0) at the
    // client area's corner.
    QImage picture = window.centralWidget()->grab().toImage();
    window.setUpdatesEnabled(drawn);
    return picture;
}
}  // namespace

Grab::Grab(Screen& screen) : image_(new Image{pictureOf(screen)}) {}

Grab::~Grab() { delete image_; }

Rgb Grab::pixel(int x, int y) const
{
    // A point outside the picture does not fail the test: Qt warns and returns an invalid colour,
    // which reads as 0, 0, 0.
    const QColor colour = image_->image.pixelColor(x, y);
    return {colour.red(), colour.green(), colour.blue()};
}

// Counted in the picture's own pixels: at a device pixel ratio of 2, a client area 300 wide gives
// 600 here and 300 from clientSize().
int Grab::width() const { return image_->image.width(); }

int Grab::height() const { return image_->image.height(); }

// Qt picks the format from the path's suffix; a failed write is not reported.
void Grab::save(const std::string& path) const { image_->image.save(QString::fromStdString(path)); }

Size clientSize(const Screen& screen)
{
    const QWidget* client = screen.window().centralWidget();
    return {client->width(), client->height()};
}

void resizeClientArea(Screen& screen, Size size)
{
    Screen::Window& window = screen.window();
    // What the window holds around its client area: 320 by 262 around 320 by 240 leaves 22 rows,
    // so asking for 400 by 300 makes the window 400 by 322.
    const QSize frame = window.size() - window.centralWidget()->size();
    window.resize(QSize(size.width, size.height) + frame);
}

bool hasMinimiseBox(const Screen& screen)
{
    return screen.window().windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool hasMaximiseBox(const Screen& screen)
{
    return screen.window().windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

namespace {
QMenuBar* menuBarOf(const Screen& screen)
{
    // Null when the window has no menu bar. Unlike QMainWindow's menuBar(), menuWidget() does not
    // create one on being asked.
    return qobject_cast<QMenuBar*>(screen.window().menuWidget());
}
}  // namespace

std::string menuBar(const Screen& screen)
{
    QString text;
    const QMenuBar* bar = menuBarOf(screen);
    if (bar == nullptr) {
        return {};
    }
    for (const QAction* menuAction : bar->actions()) {
        if (!text.isEmpty()) {
            text += QStringLiteral(" | ");
        }
        text += menuAction->text() + QStringLiteral(":");
        QString separator = QStringLiteral(" ");
        for (const QAction* item : menuAction->menu()->actions()) {
            // Texts are taken as they were set, with any & that marks a mnemonic; choose()
            // compares with the same form.
            text += separator + item->text();
            if (!item->shortcut().isEmpty()) {
                text += QStringLiteral(" (") + item->shortcut().toString() + QStringLiteral(")");
            }
            separator = QStringLiteral(", ");
        }
    }
    return text.toStdString();
}

void choose(Screen& screen, const std::string& menu, const std::string& item)
{
    const QMenuBar* bar = menuBarOf(screen);
    for (const QAction* menuAction : bar != nullptr ? bar->actions() : QList<QAction*>()) {
        if (menuAction->text().toStdString() != menu) {
            continue;
        }
        for (QAction* action : menuAction->menu()->actions()) {
            if (action->text().toStdString() == item) {
                // Directly connected handlers run inside trigger() and may change the menus, so
                // nothing of them is touched afterwards.
                action->trigger();
                return;
            }
        }
    }
    ADD_FAILURE() << "\"" << screen.caption() << "\" has no menu item " << menu << " > " << item;
}

}  // namespace toolkit::testing
