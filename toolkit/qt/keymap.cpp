/*
 * Translates keys and modifiers both ways between Qt's codes and the game's virtual-key codes,
 * with one constant table as its only data. Letters, digits and Space have the same code on both
 * sides, function keys differ by a fixed offset, and the table settles the rest. Some codes stand
 * for two Qt keys, so the table's order decides which Qt key such a code turns back into.
 */
#include "toolkit/qt/keymap.h"

#include "toolkit/keys.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace toolkit::detail {

namespace {
// Keys whose Qt code differs from their virtual-key code.
constexpr std::array<std::pair<int, std::int16_t>, 26> kNamedKeys{{
    {Qt::Key_Backspace, key::Backspace},
    {Qt::Key_Tab, key::Tab},
    {Qt::Key_Backtab, key::Tab},
    {Qt::Key_Return, key::Return},
    {Qt::Key_Enter, key::Return},
    {Qt::Key_Shift, key::Shift},
    {Qt::Key_Control, key::Control},
    {Qt::Key_Alt, key::Alt},
    {Qt::Key_Pause, key::Pause},
    {Qt::Key_CapsLock, key::CapsLock},
    {Qt::Key_Escape, key::Escape},
    {Qt::Key_PageUp, key::PageUp},
    {Qt::Key_PageDown, key::PageDown},
    {Qt::Key_End, key::End},
    {Qt::Key_Home, key::Home},
    {Qt::Key_Left, key::Left},
    {Qt::Key_Up, key::Up},
    {Qt::Key_Right, key::Right},
    {Qt::Key_Down, key::Down},
    {Qt::Key_Insert, key::Insert},
    {Qt::Key_Delete, key::Delete},
    {Qt::Key_NumLock, key::NumLock},
    {Qt::Key_ScrollLock, key::ScrollLock},
    {Qt::Key_Plus, key::Plus},
    {Qt::Key_Equal, key::Plus},
    {Qt::Key_Minus, key::Minus},
}};
}  // namespace

std::int16_t virtualKeyCode(int qtKey)
{
    const bool letterOrDigit =
        (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9);
    if (letterOrDigit || qtKey == Qt::Key_Space) {
        return static_cast<std::int16_t>(qtKey);  // Qt uses the same codes for these
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // Both runs are consecutive, so the distance carries over: Key_F3 is 2 past Key_F1 and
        // becomes key::F1 + 2.
        return static_cast<std::int16_t>(key::F1 + (qtKey - Qt::Key_F1));
    }
    for (const auto& [qt, code] : kNamedKeys) {
        if (qt == qtKey) {
            return code;
        }
    }
    return 0;
}

int qtKey(std::int16_t virtualKeyCode)
{
    if (virtualKeyCode >= key::F1 && virtualKeyCode <= key::F24) {
        return Qt::Key_F1 + (virtualKeyCode - key::F1);
    }
    // The first match wins: key::Tab gives Key_Tab, not Key_Backtab, and key::Plus gives Key_Plus,
    // not Key_Equal. Reordering such a pair changes the key that recorded input and menu shortcuts
    // use.
    for (const auto& [qt, code] : kNamedKeys) {
        if (code == virtualKeyCode) {
            return qt;
        }
    }
    // Letters, digits and Space need no change; a code found nowhere comes back as it is too, with
    // no error.
    return virtualKeyCode;
}

std::int16_t shiftState(Qt::KeyboardModifiers modifiers)
{
    // Only these three modifiers count: Meta or the keypad flag leaves no trace in the state.
    std::int16_t state = shift::None;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        state |= shift::Shift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        state |= shift::Ctrl;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        state |= shift::Alt;
    }
    return state;
}

Qt::KeyboardModifiers modifiers(std::int16_t shiftState)
{
    Qt::KeyboardModifiers result;
    result.setFlag(Qt::ShiftModifier, (shiftState & shift::Shift) != 0);
    result.setFlag(Qt::ControlModifier, (shiftState & shift::Ctrl) != 0);
    result.setFlag(Qt::AltModifier, (shiftState & shift::Alt) != 0);
    return result;
}

}  // namespace toolkit::detail

namespace toolkit::key {

std::vector<std::int16_t> allCodes()
{
    std::vector<std::int16_t> codes{key::Space};
    for (int qt = Qt::Key_0; qt <= Qt::Key_9; ++qt) {
        codes.push_back(detail::virtualKeyCode(qt));
    }
    for (int qt = Qt::Key_A; qt <= Qt::Key_Z; ++qt) {
        codes.push_back(detail::virtualKeyCode(qt));
    }
    for (int qt = Qt::Key_F1; qt <= Qt::Key_F24; ++qt) {
        codes.push_back(detail::virtualKeyCode(qt));
    }
    for (const auto& [qt, code] : detail::kNamedKeys) {
        codes.push_back(code);
    }
    // The table adds Tab, Return and Plus twice each, and unique drops only equal neighbours, so
    // the sort must come first.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

}  // namespace toolkit::key
