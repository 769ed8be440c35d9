#pragma once

#include "toolkit/geometry.h"
#include "toolkit/picture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

namespace detail {
struct Native;
}

class Container;

// How long a control's answer stays up, on the wall's clock, unless the player goes on first.
inline constexpr std::chrono::milliseconds kAnswerShownFor{6000};

// A control placed in twips inside its container's inner area.
//
// Drawing order inside one container: windowed controls (picture boxes, buttons) lie above
// lightweight ones (labels, image boxes); within each kind, a control created earlier lies
// above one created later, so a screen creates its controls in its table's order.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    [[nodiscard]] Twips left() const { return rect_.left; }
    [[nodiscard]] Twips top() const { return rect_.top; }
    [[nodiscard]] Twips width() const { return rect_.width; }
    [[nodiscard]] Twips height() const { return rect_.height; }
    void setLeft(Twips left);
    void setTop(Twips top);

    [[nodiscard]] bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // The name assistive technology, such as a screen reader, gives the control: what a picture
    // shows. Buttons and labels go by their captions unless named here.
    void setAccessibleName(const std::string& name);
    // A short answer in a tooltip-style popup at the control, which assistive technology hears
    // too. It goes after kAnswerShownFor, or at the player's next key press or click; the
    // screen's controls, their places and the focus stay as they are.
    void showAnswer(const std::string& text) const;

    [[nodiscard]] detail::Native& native() const { return *native_; }

protected:
    enum class Kind { Lightweight, Windowed };
    Control(Container& container, Kind kind, TwipRect rect, std::unique_ptr<detail::Native> native);
    void resize(Twips width, Twips height);

private:
    void place();

    Container& container_;
    TwipRect rect_;
    bool visible_ = true;
    std::unique_ptr<detail::Native> native_;
};

// Something controls are placed in: a screen's client area or a picture box's inside.
class Container {
public:
    virtual ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    [[nodiscard]] detail::Native& inside() const { return *inside_; }

protected:
    explicit Container(std::unique_ptr<detail::Native> inside);

private:
    friend class Control;
    void adopt(Control& control, bool windowed);
    void forget(const Control& control);
    void restack();

    std::unique_ptr<detail::Native> inside_;
    std::vector<Control*> windowed_;     // creation order
    std::vector<Control*> lightweight_;  // creation order
};

struct PictureBoxStyle {
    bool border = true;  // a fixed single border, drawn sunken, two pixels wide
    Colour background = Colour::buttonFace();
    std::string picture;  // asset shown once at natural size from the inner top-left corner
};

// A bordered container with a background and an optional picture, clipped at its edges.
// It takes the keyboard focus when it is in its screen's focus order. Assistive technology sees
// it as an image when it shows a picture, else as a panel of the controls in it.
class PictureBox final : public Control, public Container {
public:
    PictureBox(Container& container, TwipRect rect, const PictureBoxStyle& style = {});
    // Inner width in twips, border excluded.
    [[nodiscard]] Twips scaleWidth() const;

private:
    bool border_;
};

// Shows a picture at its own size, opaque, without a border; takes exactly that size. Assistive
// technology sees it as an image.
class ImageBox final : public Control {
public:
    ImageBox(Container& container, Twips left, Twips top, const Picture& picture = {});
    // The box becomes the picture's size; its top-left corner stays.
    void setPicture(const Picture& picture);
    [[nodiscard]] const Picture& picture() const { return picture_; }

private:
    Picture picture_;
};

enum class Alignment { Left, Centre };

struct LabelStyle {
    Colour colour = Colour::buttonText();
    bool transparent = false;
    Alignment alignment = Alignment::Left;
    std::string fontFamily = "MS Sans Serif";
    double pointSize = 8;
};

// A caption drawn from the label's top-left corner, wrapped at spaces within its width and
// clipped to its rectangle; a transparent label draws only its glyphs.
class Label final : public Control {
public:
    Label(Container& container, TwipRect rect, const std::string& caption,
          const LabelStyle& style = {});
    [[nodiscard]] std::string caption() const;
    void setCaption(const std::string& caption);
    // From now on assistive technology hears the caption each time the label comes up, as a
    // screen reader speaks a notification: how a player who cannot see it learns of a banner.
    void announceWhenShown();
};

// A push button: a click, or space or Enter while it has the focus, runs its action.
class CommandButton final : public Control {
public:
    CommandButton(Container& container, TwipRect rect, const std::string& caption,
                  std::function<void()> onClick = {});
    [[nodiscard]] std::string caption() const;
};

}  // namespace toolkit
