#pragma once

// The popup in which a control answers the player. Only toolkit sources include this header.

#include <QLabel>
#include <QTimer>

namespace toolkit::detail {

// A short answer in a tooltip-style popup at a control, which assistive technology hears as a
// notification. It goes by itself after a while, or at the player's next key press or click
// anywhere in the game; it never takes the focus, so the screen under it stays as it was.
class AnswerPopup final : public QLabel {
public:
    // The popup of the window the control lies in, made on the window's first answer.
    static AnswerPopup& of(const QWidget& control);
    // The popup showing an answer, or nullptr when none is up.
    static AnswerPopup* shown();

    // Shows the text just below the control (above it where the screen ends below), in place
    // of any answer already up.
    void answerAt(const QWidget& control, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AnswerPopup(QWidget* window);
    void fitText(const QString& text);
    void placeAt(const QWidget& control);
    void dismiss();

    QTimer expiry_;
};

}  // namespace toolkit::detail
