#include "toolkit/controls.h"

#include "toolkit/program.h"
#include "toolkit/qt/accessible.h"
#include "toolkit/qt/answer_popup.h"
#include "toolkit/qt/native.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace toolkit {

using detail::Native;
using detail::toPixels;
using detail::toQColor;

namespace {

std::unique_ptr<Native> wrap(QWidget* widget)
{
    auto native = std::make_unique<Native>();
    native->widget = widget;
    return native;
}

// An image box's widget: its picture at its own size, opaque; it never reacts to the mouse.
class PictureView final : public QWidget {
public:
    explicit PictureView(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPicture(const Picture& picture)
    {
        picture_ = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        if (picture_.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_.data()->pixmap);
    }

private:
    Picture picture_;
};

// A push button that Enter presses as well as space, on every screen.
class PushButton final : public QPushButton {
public:
    PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
    {
        setAutoDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// The classic sunken border of a picture box, two rings of one pixel each: dark grey above and
// left with white below and right outside, black above and left with light grey below and
// right inside.
constexpr int kBorderWidth = 2;
const QColor kOuterShade(0x80, 0x80, 0x80);
const QColor kOuterLight(0xff, 0xff, 0xff);
const QColor kInnerShade(0x00, 0x00, 0x00);
const QColor kInnerLight(0xdf, 0xdf, 0xdf);

// One ring of the border: the top row and left column but their far ends in the shade, the
// bottom row and right column in full in the light.
void paintRing(QPainter& painter, const QRect& ring, const QColor& shade, const QColor& light)
{
    painter.fillRect(ring.left(), ring.top(), ring.width() - 1, 1, shade);
    painter.fillRect(ring.left(), ring.top(), 1, ring.height() - 1, shade);
    painter.fillRect(ring.left(), ring.bottom(), ring.width(), 1, light);
    painter.fillRect(ring.right(), ring.top(), 1, ring.height(), light);
}

// A picture box's frame: its background, and its border when it has one. The border is painted
// in logical pixels, so on a scaled screen it grows with everything else and still meets the
// inside, which starts right within it.
class PictureFrame final : public QWidget {
public:
    PictureFrame(QWidget* parent, bool border, const Colour& background)
        : QWidget(parent), border_(border)
    {
        if (border) {
            setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
        }
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, toQColor(background));
        setPalette(palette);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        if (!border_) {
            return;
        }
        QPainter painter(this);
        paintRing(painter, rect(), kOuterShade, kOuterLight);
        paintRing(painter, rect().adjusted(1, 1, -1, -1), kInnerShade, kInnerLight);
    }

private:
    bool border_;
};

}  // namespace

// ---- Control

Control::Control(Container& container, Kind kind, TwipRect rect, std::unique_ptr<Native> native)
    : container_(container), rect_(rect), native_(std::move(native))
{
    place();
    container_.adopt(*this, kind == Kind::Windowed);
}

Control::~Control() { container_.forget(*this); }

void Control::setLeft(Twips left)
{
    rect_.left = left;
    place();
}

void Control::setTop(Twips top)
{
    rect_.top = top;
    place();
}

void Control::setVisible(bool visible)
{
    visible_ = visible;
    native_->widget->setVisible(visible);
}

void Control::setAccessibleName(const std::string& name)
{
    native_->widget->setAccessibleName(QString::fromStdString(name));
}

void Control::showAnswer(const std::string& text) const
{
    const QWidget& widget = *native_->widget;
    detail::AnswerPopup::of(widget).answerAt(widget, QString::fromStdString(text));
}

void Control::resize(Twips width, Twips height)
{
    rect_.width = width;
    rect_.height = height;
    place();
}

void Control::place()
{
    native_->widget->setGeometry(toPixels(rect_.left), toPixels(rect_.top), toPixels(rect_.width),
                                 toPixels(rect_.height));
}

// ---- Container

Container::Container(std::unique_ptr<Native> inside) : inside_(std::move(inside)) {}

Container::~Container() = default;

void Container::adopt(Control& control, bool windowed)
{
    (windowed ? windowed_ : lightweight_).push_back(&control);
    restack();
}

void Container::forget(const Control& control)
{
    std::erase(windowed_, &control);
    std::erase(lightweight_, &control);
}

void Container::restack()
{
    const auto raise = [](Control* control) { control->native().widget->raise(); };
    std::for_each(lightweight_.rbegin(), lightweight_.rend(), raise);
    std::for_each(windowed_.rbegin(), windowed_.rend(), raise);
}

// ---- PictureBox

PictureBox::PictureBox(Container& container, TwipRect rect, const PictureBoxStyle& style)
    : Control(container, Kind::Windowed, rect,
              wrap(new PictureFrame(container.inside().widget, style.border, style.background))),
      Container(std::make_unique<Native>()),
      border_(style.border)
{
    QWidget* frame = native().widget;
    auto* backdrop = new detail::Backdrop(frame, style.background, style.picture);
    backdrop->setGeometry(frame->contentsRect());
    inside().widget = backdrop;
    detail::presentAs(*frame, style.picture.empty() ? QAccessible::Pane : QAccessible::Graphic);
}

Twips PictureBox::scaleWidth() const { return border_ ? width() - 4 * kTwipsPerPixel : width(); }

// ---- ImageBox

ImageBox::ImageBox(Container& container, Twips left, Twips top, const Picture& picture)
    : Control(container, Kind::Lightweight, {left, top, 0, 0},
              wrap(new PictureView(container.inside().widget)))
{
    detail::presentAs(*native().widget, QAccessible::Graphic);
    setPicture(picture);
}

// The same picture again changes nothing on the screen: the box is neither redrawn nor placed.
void ImageBox::setPicture(const Picture& picture)
{
    if (picture == picture_) {
        return;
    }
    picture_ = picture;
    static_cast<PictureView*>(native().widget.data())->setPicture(picture);
    resize(static_cast<Twips>(picture.widthInPixels()) * kTwipsPerPixel,
           static_cast<Twips>(picture.heightInPixels()) * kTwipsPerPixel);
}

// ---- Label

namespace {
QLabel* makeLabel(QWidget* parent, const std::string& caption, const LabelStyle& style)
{
    auto* label = new QLabel(QString::fromStdString(caption), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(
        Qt::AlignTop | (style.alignment == Alignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft));
    QFont font(QString::fromStdString(style.fontFamily));
    font.setPointSizeF(style.pointSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(style.colour));
    palette.setColor(QPalette::Window, toQColor(Colour::buttonFace()));
    label->setPalette(palette);
    label->setAutoFillBackground(!style.transparent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}
}  // namespace

Label::Label(Container& container, TwipRect rect, const std::string& caption,
             const LabelStyle& style)
    : Control(container, Kind::Lightweight, rect,
              wrap(makeLabel(container.inside().widget, caption, style)))
{
}

std::string Label::caption() const
{
    return static_cast<QLabel*>(native().widget.data())->text().toStdString();
}

void Label::setCaption(const std::string& caption)
{
    static_cast<QLabel*>(native().widget.data())->setText(QString::fromStdString(caption));
}

// Qt tells assistive technology each time a widget comes up; a screen reader speaks what comes
// up in the role of a notification.
void Label::announceWhenShown() { detail::presentAs(*native().widget, QAccessible::Notification); }

// ---- CommandButton

CommandButton::CommandButton(Container& container, TwipRect rect, const std::string& caption,
                             std::function<void()> onClick)
    : Control(container, Kind::Windowed, rect,
              wrap(new PushButton(QString::fromStdString(caption), container.inside().widget)))
{
    auto* button = static_cast<QPushButton*>(native().widget.data());
    button->setObjectName(QString::fromStdString(caption));
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, button, [button] {
        if (auto* window = dynamic_cast<Screen::Window*>(button->window())) {
            window->screen.program().playButtonClick();
        }
    });
    if (onClick) {
        QObject::connect(button, &QPushButton::clicked, button,
                         [action = std::move(onClick)] { action(); });
    }
}

std::string CommandButton::caption() const
{
    return static_cast<QPushButton*>(native().widget.data())->text().toStdString();
}

}  // namespace toolkit
