#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading and quoting the pieces of a line.
namespace replay::text {

// A time as the file writes it: its count of milliseconds.
std::string milliseconds(std::chrono::milliseconds time);

// A whole number in plain decimal: digits only, without a sign or leading zeros. One too large
// to hold comes back as the largest value, beyond every bound of the format.
std::optional<std::uint64_t> wholeNumber(std::string_view text);

// The pieces of `text` between each `separator`, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);

// `text` in single quotes for a message: shortened when long, and every byte that is not
// printable ASCII written as \xNN, so that nothing a file holds reaches a terminal raw.
std::string quoted(std::string_view text);

}  // namespace replay::text
