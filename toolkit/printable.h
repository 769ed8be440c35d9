#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// `text` as it may be printed on a terminal: every control character, the escape that starts a
// terminal's own commands among them, written as \xNN, and every other byte as it is. For names
// that come from outside the game (a file's name, a value on the command line) in a message.
[[nodiscard]] std::string printable(std::string_view text);

}  // namespace toolkit
