/*
 * Turns events into lines of text and hands them to a sink. An event passes through problemWith,
 * then the timeline, then lineOf, whose describe overloads spell out its action, and reaches the
 * sink through writeLine. The flag intact_ links these steps: a refusal or a line the sink does
 * not take clears it, and nothing sets it again, so no later line goes out.
 */
#include "replay/writer.h"

#include "replay/reader.h"
#include "replay/text.h"
#include "replay/words.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace replay {

namespace {

// The words after the time, each piece preceded by its separator.
class Words {
public:
    // The kind goes in without a separator before it; lineOf puts in the one that follows the
    // time.
    explicit Words(std::string_view kind) : text_(kind) {}

    Words& operator<<(std::string_view piece)
    {
        text_ += word::Separator;
        text_ += piece;
        return *this;
    }
    Words& operator<<(long long number) { return *this << std::to_string(number); }

    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

std::string digestText(std::uint64_t digest)
{
    std::array<char, kDigestDigits> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), digest, kDigestBase).ptr;
    const auto length = static_cast<std::size_t>(end - digits.begin());
    // to_chars writes no leading zeros, and a digest of 0 comes out as a single digit, so zeros
    // fill the front until the text is kDigestDigits long.
    return std::string(kDigestDigits - length, '0') + std::string(digits.begin(), end);
}

std::string describe(const Key& key)
{
    Words words(key.motion == Motion::Down ? word::KeyDown : word::KeyUp);
    words << key.screen << key.code << key.shift;
    if (key.repeat) {
        words << word::Repeat;
    }
    return words.text();
}

std::string describe(const Mouse& mouse)
{
    Words words(mouse.motion == Motion::Down ? word::Press : word::Release);
    return (words << mouse.screen << mouse.control.value_or(std::string(word::NoControl))).text();
}

std::string describe(const MenuChoice& choice)
{
    return (Words(word::Menu) << choice.screen << choice.menu << choice.item).text();
}

std::string describe(const Close& close) { return (Words(word::Close) << close.screen).text(); }

std::string describe(const Pause&) { return std::string(word::Pause); }

std::string describe(const Resume&) { return std::string(word::Resume); }

std::string describe(const Speed& speed) { return (Words(word::Speed) << speed.slowdown).text(); }

std::string describe(const Step& step) { return (Words(word::Step) << step.length.count()).text(); }

std::string describe(const Checkpoint& checkpoint)
{
    return (Words(word::Checkpoint) << digestText(checkpoint.digest)).text();
}

std::string describe(const Rewound& rewound)
{
    return (Words(word::Rewound) << rewound.to.count()).text();
}

}  // namespace

std::string lineOf(const Event& event)
{
    // The type held in the action picks the overload, so a new kind of action does not compile
    // until there is a describe that accepts it.
    const auto action =
        std::visit([](const auto& action) { return describe(action); }, event.action);
    return text::milliseconds(event.time) + word::Separator + action;
}

bool TextSink::take(std::string_view line)
{
    text_ += line;
    return true;
}

Writer::Writer(LineSink& sink, const Version& game, const Vocabulary& vocabulary)
    : sink_(sink), vocabulary_(vocabulary)
{
    // Both header lines go out in one call: the first ends with the LineEnd put in here, the
    // second with the one writeLine adds.
    writeLine(std::string(word::Magic) + word::Separator + std::to_string(kFormatVersion)
              + word::LineEnd + std::string(word::Game) + word::Separator + toString(game));
}

std::optional<std::string> Writer::write(const Event& event)
{
    // An empty result does not prove that the event was written: after a refusal or a lost line
    // every call ends here, and intact() tells the difference.
    if (!intact_) {
        return std::nullopt;
    }
    std::optional<std::string> refused = problemWith(event, vocabulary_);
    // admit() moves the timeline on when it accepts, so it is asked last, when no other check can
    // still refuse the event.
    if (!refused) {
        refused = timeline_.admit(event);
    }
    if (refused) {
        intact_ = false;
        return refused;
    }
    writeLine(lineOf(event));
    return std::nullopt;
}

// The whole line goes to the sink in one piece.
void Writer::writeLine(const std::string& line)
{
    // Once intact_ is false the && stops before take(), so the sink sees no further line.
    intact_ = intact_ && sink_.take(line + word::LineEnd);
}

}  // namespace replay
