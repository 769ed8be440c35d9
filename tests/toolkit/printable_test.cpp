// Names from outside the game reach the terminal with their control characters written out: a
// file named with an escape sequence cannot take over the player's terminal.

#include "toolkit/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, writesOutControlCharactersAndKeepsEveryOtherByte)
{
    const struct Case {
        std::string text;
        std::string printed;
    } cases[] = {
        {"win.replay", "win.replay"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"line\nbreak\ttab\r", "line\\x0abreak\\x09tab\\x0d"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"delete\x7f", "delete\\x7f"},
        {"caf\xc3\xa9 and bad\xff", "caf\xc3\xa9 and bad\xff"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolkit::printable(c.text), c.printed) << c.printed;
    }
}

}  // namespace
