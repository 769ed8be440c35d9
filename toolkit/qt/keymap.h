#pragma once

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

}  // namespace toolkit::detail
