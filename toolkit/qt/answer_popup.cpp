#include "toolkit/qt/answer_popup.h"

#include "toolkit/controls.h"
#include "toolkit/qt/accessible.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

#include <algorithm>

namespace toolkit::detail {

namespace {

// The classic look of a tooltip: black text on pale yellow in a thin black frame.
const QColor kAnswerBackground(0xff, 0xff, 0xe1);
const QColor kAnswerText(0x00, 0x00, 0x00);
constexpr int kFrameWidth = 1;
constexpr int kMargin = 3;
// Longer answers wrap at this width, in pixels.
constexpr int kWidestAnswer = 240;
// Between the control and its answer, in pixels.
constexpr int kGap = 2;

bool isInput(const QEvent& event)
{
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:  // a key that a menu shortcut takes never comes as a press
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

}  // namespace

AnswerPopup::AnswerPopup(QWidget* window) : QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrameWidth);
    setMargin(kMargin);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kAnswerBackground);
    palette.setColor(QPalette::WindowText, kAnswerText);
    setPalette(palette);
    presentAs(*this, QAccessible::Notification);
    // The answer is there for a person to read, so it stays for a person's seconds on the
    // wall's clock, whatever the game's own clock does: the story screens have no game time,
    // and tests that run the game in virtual time still see it go as a player would.
    expiry_.setSingleShot(true);
    expiry_.setInterval(kAnswerShownFor);
    QObject::connect(&expiry_, &QTimer::timeout, this, [this] { dismiss(); });
}

AnswerPopup& AnswerPopup::of(const QWidget& control)
{
    QWidget* window = control.window();
    if (auto* popup = window->findChild<AnswerPopup*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *popup;
    }
    return *new AnswerPopup(window);
}

AnswerPopup* AnswerPopup::shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* popup = dynamic_cast<AnswerPopup*>(widget);
        if (popup != nullptr && popup->isVisible()) {
            return popup;
        }
    }
    return nullptr;
}

void AnswerPopup::answerAt(const QWidget& control, const QString& text)
{
    if (AnswerPopup* other = shown(); other != nullptr && other != this) {
        other->dismiss();
    }
    fitText(text);
    placeAt(control);
    show();
    raise();
    announceShown(*this);
    expiry_.start();
    qApp->installEventFilter(this);
}

bool AnswerPopup::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (isInput(*event)) {
        dismiss();
    }
    return false;
}

// One line as wide as the text, or lines wrapped at the widest an answer goes.
void AnswerPopup::fitText(const QString& text)
{
    setText(text);
    const int frame = 2 * (kFrameWidth + kMargin);
    const int width = std::min(fontMetrics().horizontalAdvance(text) + frame, kWidestAnswer);
    resize(width, heightForWidth(width));
}

void AnswerPopup::placeAt(const QWidget& control)
{
    const QRect area = control.screen()->availableGeometry();
    const QPoint corner = control.mapToGlobal(QPoint(0, 0));
    int top = corner.y() + control.height() + kGap;
    if (top + height() > area.bottom() + 1) {
        top = corner.y() - kGap - height();
    }
    const int left =
        std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - width()));
    move(left, top);
}

void AnswerPopup::dismiss()
{
    qApp->removeEventFilter(this);
    expiry_.stop();
    hide();
}

}  // namespace toolkit::detail
