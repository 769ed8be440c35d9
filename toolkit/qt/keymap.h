#pragma once

#include <QKeyEvent>
#include <QKeySequence>
#include <Qt>

#include <cstdint>

namespace toolkit::detail {

// The virtual-key code of a Qt key, 0 for a key the game has no code for.
[[nodiscard]] std::int16_t virtualKeyCode(int qtKey);
// The Qt key of a virtual-key code; the inverse of virtualKeyCode.
[[nodiscard]] int qtKey(std::int16_t virtualKeyCode);
[[nodiscard]] std::int16_t shiftState(Qt::KeyboardModifiers modifiers);
[[nodiscard]] Qt::KeyboardModifiers modifiers(std::int16_t shiftState);

// A key that is one of the game's own already: played back from a record, or pressed by a
// controller's button. The player's own keys are never looked up for it.
class GameKeyEvent final : public QKeyEvent {
public:
    using QKeyEvent::QKeyEvent;
};

}  // namespace toolkit::detail
