/*
 * Checks the translation between Qt's keys and virtual key codes in both directions, and the bits
 * that stand for the modifiers.
 */
#include "toolkit/qt/keymap.h"
#include "toolkit/keys.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyCodes, qtKeysBecomeTheDesktopsVirtualKeyCodes)
{
    struct Case {
        int qtKey;
        std::int16_t code;
    };
    // Several keys may share a code, as Return and Enter do, and a key without one gives 0.
    const Case cases[] = {
        {Qt::Key_Space, 32},  {Qt::Key_Left, 37},   {Qt::Key_Up, 38},     {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},   {Qt::Key_B, 66},      {Qt::Key_N, 78},      {Qt::Key_V, 86},
        {Qt::Key_0, 48},      {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},  {Qt::Key_Escape, 27},
        {Qt::Key_Shift, 16},  {Qt::Key_F2, 113},    {Qt::Key_Delete, 46}, {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9}, {Qt::Key_Eacute, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolkit::detail::virtualKeyCode(c.qtKey), c.code) << c.qtKey;
    }
}

// The trip starts from the code because a shared code, such as 9 for Tab and Backtab, can lead
// back to just one key.
TEST(KeyCodes, everyNamedCodeMapsBackToAKeyWithThatCode)
{
    for (std::int16_t code : {8, 9, 13, 16, 17, 18, 27, 32, 37, 38, 39, 40, 46, 66, 113, 123}) {
        EXPECT_EQ(toolkit::detail::virtualKeyCode(toolkit::detail::qtKey(code)), code);
    }
}

TEST(KeyCodes, shiftStateBitsFollowTheModifiers)
{
    using toolkit::detail::shiftState;
    EXPECT_EQ(shiftState(Qt::NoModifier), 0);
    EXPECT_EQ(shiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(shiftState(Qt::ControlModifier | Qt::AltModifier), 6);
}

}  // namespace
