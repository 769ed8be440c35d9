#pragma once

#include <cstdint>
#include <vector>

namespace toolkit {

// Key-down events carry the desktop's virtual-key codes: letters are their capitals' codes
// whatever the case, digits their characters' codes.
namespace key {
inline constexpr std::int16_t Backspace = 8;
inline constexpr std::int16_t Tab = 9;
inline constexpr std::int16_t Return = 13;
inline constexpr std::int16_t Shift = 16;
inline constexpr std::int16_t Control = 17;
inline constexpr std::int16_t Alt = 18;
inline constexpr std::int16_t Pause = 19;
inline constexpr std::int16_t CapsLock = 20;
inline constexpr std::int16_t Escape = 27;
inline constexpr std::int16_t Space = 32;
inline constexpr std::int16_t PageUp = 33;
inline constexpr std::int16_t PageDown = 34;
inline constexpr std::int16_t End = 35;
inline constexpr std::int16_t Home = 36;
inline constexpr std::int16_t Left = 37;
inline constexpr std::int16_t Up = 38;
inline constexpr std::int16_t Right = 39;
inline constexpr std::int16_t Down = 40;
inline constexpr std::int16_t Insert = 45;
inline constexpr std::int16_t Delete = 46;
inline constexpr std::int16_t A = 65;
inline constexpr std::int16_t B = 66;
inline constexpr std::int16_t N = 78;
inline constexpr std::int16_t P = 80;
inline constexpr std::int16_t R = 82;
inline constexpr std::int16_t S = 83;
inline constexpr std::int16_t V = 86;
inline constexpr std::int16_t Z = 90;
inline constexpr std::int16_t F1 = 112;
inline constexpr std::int16_t F2 = 113;
inline constexpr std::int16_t F3 = 114;
inline constexpr std::int16_t F12 = 123;
inline constexpr std::int16_t F24 = 135;
inline constexpr std::int16_t NumLock = 144;
inline constexpr std::int16_t ScrollLock = 145;
inline constexpr std::int16_t Plus = 187;   // the + key, = below it on some keyboards
inline constexpr std::int16_t Minus = 189;  // the - key

// Every code a key event may carry, each once, in ascending order: the keys the toolkit knows.
// Keys it does not know come with code 0.
[[nodiscard]] std::vector<std::int16_t> allCodes();
}  // namespace key

// The shift state of a key event, as bits.
namespace shift {
inline constexpr std::int16_t None = 0;
inline constexpr std::int16_t Shift = 1;
inline constexpr std::int16_t Ctrl = 2;
inline constexpr std::int16_t Alt = 4;
}  // namespace shift

// A menu item's shortcut: a virtual-key code and the shift state that must go with it.
struct Shortcut {
    std::int16_t keyCode = 0;
    std::int16_t shiftState = shift::None;
};

}  // namespace toolkit
