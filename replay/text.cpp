/*
 * Takes a line's raw text apart and makes text for messages. Numbers are checked character by
 * character before they are converted, and quoting cuts the length first and escapes afterwards.
 * The pieces that split returns are views into the caller's text, which must outlive them.
 */
#include "replay/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace replay::text {

namespace {

// The most characters of a piece of a file that a message quotes.
constexpr std::size_t kMaxQuoted = 40;
constexpr std::string_view kEllipsis = "...";

// Printable ASCII: the space up to the tilde.
constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isPrintable(char c) { return c >= kFirstPrintable && c <= kLastPrintable; }

std::string escaped(char c)
{
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    constexpr int kBitsPerHexDigit = 4;
    constexpr unsigned kLowHexDigit = 0xf;
    const auto byte = static_cast<unsigned char>(c);
    // Shifting the unsigned byte keeps the index within 0 to 15 even where char is signed: a
    // newline, 0x0a, gives the four characters \x0a.
    return {'\\', 'x', kHexDigits[byte >> kBitsPerHexDigit], kHexDigits[byte & kLowHexDigit]};
}

}  // namespace

std::string milliseconds(std::chrono::milliseconds time) { return std::to_string(time.count()); }

std::optional<std::uint64_t> wholeNumber(std::string_view text)
{
    const bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
    // A lone "0" passes, while "007" and an empty text do not.
    if (!digitsOnly || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    // With only digits left, overflow is the one way the conversion can fail.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string_view::npos;
         end = text.find(separator, start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // What follows the last separator is a piece too: "a,,b" split at commas gives "a", "" and
    // "b", and an empty text gives one empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string quoted(std::string_view text)
{
    std::string result = "'";
    // The limit counts bytes before escaping, so 40 unprintable ones still make 160 characters.
    for (const char c : text.substr(0, kMaxQuoted)) {
        result += isPrintable(c) ? std::string(1, c) : escaped(c);
    }
    if (text.size() > kMaxQuoted) {
        result += kEllipsis;
    }
    return result + "'";
}

}  // namespace replay::text
