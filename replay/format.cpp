/*
 * Turns a version such as 0.1.0 into its numbers and back, refusing text with too few or too many
 * parts.
 */
#include "replay/format.h"

#include "replay/text.h"

#include <limits>

namespace replay {

namespace {

constexpr char kVersionSeparator = '.';

}  // namespace

std::optional<Version> parseVersion(std::string_view text)
{
    const auto pieces = text::split(text, kVersionSeparator);
    Version version;
    if (pieces.size() != version.numbers.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto number = text::wholeNumber(pieces[i]);
        // Tested before the cast below, since 2147483648 would not fit an int.
        if (!number || *number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        version.numbers[i] = static_cast<int>(*number);
    }
    return version;
}

std::string toString(const Version& version)
{
    std::string result;
    for (const int number : version.numbers) {
        // The separator goes before each number but the first, so none trails at the end.
        if (!result.empty()) {
            result += kVersionSeparator;
        }
        result += std::to_string(number);
    }
    return result;
}

}  // namespace replay
