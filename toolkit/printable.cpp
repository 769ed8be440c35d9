/*
 * Copies text byte by byte, writing each control byte as a four-character hex escape.
 */
#include "toolkit/printable.h"

namespace toolkit {

namespace {

constexpr unsigned char kFirstPrintable = ' ';
constexpr unsigned char kDelete = 0x7f;
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr int kBitsPerHexDigit = 4;
constexpr unsigned kLowHexDigit = 0xf;

bool isControl(unsigned char byte) { return byte < kFirstPrintable || byte == kDelete; }

}  // namespace

std::string printable(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isControl(byte)) {
            // The high half of the byte gives the first digit, the low half the second: 0x1b gives
            // 1 and 11, written \x1b.
            result +=
                {'\\', 'x', kHexDigits[byte >> kBitsPerHexDigit], kHexDigits[byte & kLowHexDigit]};
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace toolkit
