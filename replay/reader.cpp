/*
 * Reads a replay file line by line into events and stops for good at the first thing wrong. The
 * Reader's constructor checks the two header lines; next() then takes one line into a fixed buffer
 * and hands it to parseLine, which splits it into words, finds the event's kind in a table and
 * lets that entry read the arguments. An event that parses must still be admitted by the timeline.
 * Either refusal goes to fail(), whose stored error makes later calls of next() return nothing.
 * problemWith runs the same parser over an event written out as a line.
 */
#include "replay/reader.h"

#include "replay/text.h"
#include "replay/words.h"
#include "replay/writer.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

namespace replay {

namespace {

using Pieces = std::span<const std::string_view>;

constexpr char kDeleteCharacter = '\x7f';

bool isControlCharacter(char c)
{
    // Compared as unsigned, because where char is signed the bytes from 0x80 up are negative and
    // would pass for control characters.
    return static_cast<unsigned char>(c) < static_cast<unsigned char>(' ') || c == kDeleteCharacter;
}

bool isLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// "1, 2, 4, 8 or 16".
template <typename T, std::size_t N, typename Format>
std::string choices(const std::array<T, N>& values, Format format)
{
    std::string result;
    for (std::size_t i = 0; i < N; ++i) {
        // The first value gets no separator, the last " or ", those between a comma: two values
        // give "1 or 100". The first test comes first, so a single value stands bare.
        result += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + format(values[i]);
    }
    return result;
}

std::optional<Milliseconds> timeIn(std::string_view text)
{
    const auto number = text::wholeNumber(text);
    // The bound is tested before the cast to the signed count. 31536000000, exactly 365 days,
    // still passes; one more does not.
    if (!number || *number > static_cast<std::uint64_t>(kLatestTime.count())) {
        return std::nullopt;
    }
    return Milliseconds(static_cast<Milliseconds::rep>(*number));
}

// Expects text that timeIn refused: that is why a whole number reaching the second test can be
// called too late without comparing it again.
std::string whyNotATime(std::string_view text)
{
    if (text.starts_with('-') && text::wholeNumber(text.substr(1))) {
        return "negative time " + text::quoted(text);
    }
    if (text::wholeNumber(text)) {
        return "time " + text::quoted(text) + " is beyond a year of game time ("
               + text::milliseconds(kLatestTime) + ")";
    }
    return text::quoted(text) + " is not a time in milliseconds";
}

// The arguments after an event's kind, read against the game's vocabulary. The first thing
// wrong is kept as the problem, and what the reading returns from then on counts for nothing.
class Arguments {
public:
    // Keeps a view of the words and a reference to the vocabulary, so both must outlive this
    // object. Except for repeat, the methods index the words unchecked; parseLine compares their
    // number with the kind's limits first.
    Arguments(Pieces pieces, const Vocabulary& vocabulary, Milliseconds time)
        : pieces_(pieces), vocabulary_(vocabulary), time_(time)
    {
    }

    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    std::string screen(std::size_t i)
    {
        return known(vocabulary_.screens, pieces_[i]) ? std::string(pieces_[i])
                                                      : complain("unknown screen", i);
    }

    int keyCode(std::size_t i)
    {
        const auto code = text::wholeNumber(pieces_[i]);
        // The range test comes before the cast, so a huge number cannot wrap into a known code. 0
        // and 256 are refused even if the vocabulary lists them.
        if (!code || *code == 0 || *code > kMaxKeyCode
            || !vocabulary_.keyCodes.contains(static_cast<int>(*code))) {
            complain("unknown key code", i);
            return 0;
        }
        return static_cast<int>(*code);
    }

    int shiftState(std::size_t i)
    {
        const auto state = text::wholeNumber(pieces_[i]);
        // Zero is a valid state, no shift key held; Shift with Alt is 1 + 4 = 5.
        if (!state || *state > kMaxShiftState) {
            complain("unknown shift state", i, "(0 to " + std::to_string(kMaxShiftState) + ")");
            return 0;
        }
        return static_cast<int>(*state);
    }

    // An optional last word.
    bool repeat(std::size_t i)
    {
        // A key line has three or four arguments, so index 3 may lie past the end. That means the
        // key was not repeated and is no error.
        if (i >= pieces_.size()) {
            return false;
        }
        if (pieces_[i] != word::Repeat) {
            complain("unknown key flag", i, "(only " + text::quoted(word::Repeat) + ")");
        }
        return true;
    }

    std::optional<std::string> control(std::size_t i, Motion motion)
    {
        // The word for no control is tested before the vocabulary, so it never counts as an
        // unknown name. A release over nothing gives an empty result without complaint; a press is
        // refused.
        if (pieces_[i] == word::NoControl) {
            if (motion == Motion::Down) {
                complain("a press names its control, not", i);
            }
            return std::nullopt;
        }
        return known(vocabulary_.controls, pieces_[i]) ? std::string(pieces_[i])
                                                       : complain("unknown control", i);
    }

    std::string menu(std::size_t i)
    {
        return vocabulary_.menus.contains(pieces_[i]) ? std::string(pieces_[i])
                                                      : complain("unknown menu", i);
    }

    // An item of the menu named just before it.
    std::string item(std::size_t i)
    {
        // Looks one word back, so i must be at least 1. If the menu itself is unknown, menu() has
        // complained already and this second complaint is dropped.
        const auto menu = vocabulary_.menus.find(pieces_[i - 1]);
        if (menu == vocabulary_.menus.end() || !known(menu->second, pieces_[i])) {
            return complain("unknown item", i, "in menu " + text::quoted(pieces_[i - 1]));
        }
        return std::string(pieces_[i]);
    }

    int slowdown(std::size_t i)
    {
        const auto slowdown = text::wholeNumber(pieces_[i]);
        // A value between the listed ones is refused, not rounded: 3 brings a complaint ending in
        // "(1, 2, 4, 8 or 16)". The 1 returned then is a placeholder that parseLine discards.
        if (!slowdown
            || std::find(kSlowdowns.begin(), kSlowdowns.end(), *slowdown) == kSlowdowns.end()) {
            complain("unknown speed", i,
                     "(" + choices(kSlowdowns, [](int s) { return std::to_string(s); }) + ")");
            return 1;
        }
        return static_cast<int>(*slowdown);
    }

    Milliseconds stepLength(std::size_t i)
    {
        const auto length = text::wholeNumber(pieces_[i]);
        // Without a number this matches no step, so text such as "x" gets the same complaint as an
        // unlisted length, and past the check length is known to hold a value.
        const auto listed = [&](Milliseconds step) {
            return length && static_cast<std::uint64_t>(step.count()) == *length;
        };
        if (std::find_if(kStepLengths.begin(), kStepLengths.end(), listed) == kStepLengths.end()) {
            complain("unknown step", i, "(" + choices(kStepLengths, text::milliseconds) + " ms)");
            return {};
        }
        return Milliseconds(static_cast<Milliseconds::rep>(*length));
    }

    std::uint64_t digest(std::size_t i)
    {
        const std::string_view digits = pieces_[i];
        std::uint64_t digest = 0;
        // Sixteen digits of four bits fill the 64-bit digest exactly, so the conversion below can
        // neither overflow nor stop early, and its result needs no test. from_chars would take
        // capitals too, hence the separate test for lower case.
        if (digits.size() != kDigestDigits
            || !std::all_of(digits.begin(), digits.end(), isLowerHexDigit)) {
            complain("checkpoint digest", i,
                     "is not " + std::to_string(kDigestDigits) + " lowercase hex digits");
            return digest;
        }
        std::from_chars(digits.data(), digits.data() + digits.size(), digest, kDigestBase);
        return digest;
    }

    // The moment a rewind went back to: no later than the rewind itself.
    Milliseconds rewoundTo(std::size_t i)
    {
        const auto to = timeIn(pieces_[i]);
        if (!to) {
            // value_or keeps a problem found earlier, the same rule as in complain.
            problem_ = problem_.value_or(whyNotATime(pieces_[i]));
            return {};
        }
        // The same moment is allowed: a rewind at 5000 may go to 5000 but not to 5001.
        if (*to > time_) {
            problem_ = problem_.value_or("rewound to " + text::milliseconds(*to)
                                         + ", later than the rewind itself ("
                                         + text::milliseconds(time_) + ")");
        }
        return *to;
    }

private:
    static bool known(const Vocabulary::Names& names, std::string_view name)
    {
        return names.contains(name);
    }

    // Keeps the first problem; returns an empty name to stand in for the one refused.
    std::string complain(std::string_view what, std::size_t i, const std::string& why = {})
    {
        // With both the screen and the key code wrong, the screen is reported, as it is read
        // first.
        if (!problem_) {
            problem_ =
                std::string(what) + " " + text::quoted(pieces_[i]) + (why.empty() ? "" : " " + why);
        }
        return {};
    }

    // Index 0 is the first word after the event's kind, not the time.
    Pieces pieces_;
    const Vocabulary& vocabulary_;
    // The moment of the line itself, which rewoundTo compares with.
    Milliseconds time_;
    std::optional<std::string> problem_;
};

// How each kind of event reads its arguments: how many it takes, and what they are.
struct KindOfEvent {
    std::string_view word;
    // Both limits count the words after the kind. The read function may index any word below
    // fewest freely; one from there up to most has to be tested for, as repeat does.
    std::size_t fewest;
    std::size_t most;
    std::string_view usage;
    Action (*read)(Arguments&);
};

// The braces in each read function evaluate left to right, so words are read in the order they
// stand and the leftmost problem is the one kept. Parentheses would not promise that order. The
// usage text is shown to the player on a wrong count, so it has to change along with the limits
// and indices.
const std::array<KindOfEvent, 12> kKinds{{
    {word::KeyDown, 3, 4, "<screen> <key code> <shift state> [repeat]",
     [](Arguments& a) -> Action {
         return Key{Motion::Down, a.screen(0), a.keyCode(1), a.shiftState(2), a.repeat(3)};
     }},
    {word::KeyUp, 3, 4, "<screen> <key code> <shift state> [repeat]",
     [](Arguments& a) -> Action {
         return Key{Motion::Up, a.screen(0), a.keyCode(1), a.shiftState(2), a.repeat(3)};
     }},
    {word::Press, 2, 2, "<screen> <control>",
     [](Arguments& a) -> Action {
         return Mouse{Motion::Down, a.screen(0), a.control(1, Motion::Down)};
     }},
    {word::Release, 2, 2, "<screen> <control or ->",
     [](Arguments& a) -> Action {
         return Mouse{Motion::Up, a.screen(0), a.control(1, Motion::Up)};
     }},
    {word::Menu, 3, 3, "<screen> <menu> <item>",
     [](Arguments& a) -> Action {
         return MenuChoice{a.screen(0), a.menu(1), a.item(2)};
     }},
    {word::Close, 1, 1, "<screen>", [](Arguments& a) -> Action { return Close{a.screen(0)}; }},
    {word::Pause, 0, 0, "", [](Arguments&) -> Action { return Pause{}; }},
    {word::Resume, 0, 0, "", [](Arguments&) -> Action { return Resume{}; }},
    {word::Speed, 1, 1, "<slowdown>", [](Arguments& a) -> Action { return Speed{a.slowdown(0)}; }},
    {word::Step, 1, 1, "<ms>", [](Arguments& a) -> Action { return Step{a.stepLength(0)}; }},
    {word::Checkpoint, 1, 1, "<digest>",
     [](Arguments& a) -> Action { return Checkpoint{a.digest(0)}; }},
    {word::Rewound, 1, 1, "<ms>", [](Arguments& a) -> Action { return Rewound{a.rewoundTo(0)}; }},
}};

const KindOfEvent* kindNamed(std::string_view word)
{
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(),
                                   [&](const KindOfEvent& kind) { return kind.word == word; });
    // Points into the constant table, so the caller owns nothing; null means no such kind.
    return kind == kKinds.end() ? nullptr : &*kind;
}

std::string usageOf(const KindOfEvent& kind)
{
    // A kind without arguments gets no trailing space.
    return std::string(kind.word) + (kind.usage.empty() ? "" : " ") + std::string(kind.usage);
}

// The number in "skylantern replay 1", or nothing for any other line.
std::optional<std::uint64_t> formatVersionIn(std::string_view line)
{
    // The separator is part of the prefix, so a number run straight onto the magic words does not
    // match.
    const std::string prefix = std::string(word::Magic) + word::Separator;
    return line.starts_with(prefix) ? text::wholeNumber(line.substr(prefix.size())) : std::nullopt;
}

// The version in "game 0.1.0", or nothing for any other line.
std::optional<Version> gameVersionIn(std::string_view line)
{
    const std::string prefix = std::string(word::Game) + word::Separator;
    return line.starts_with(prefix) ? parseVersion(line.substr(prefix.size())) : std::nullopt;
}

constexpr auto kUnreadable = "the file cannot be read";

}  // namespace

LineReading parseLine(std::string_view line, const Vocabulary& vocabulary)
{
    const auto refuse = [](std::string what) { return LineReading{std::nullopt, std::move(what)}; };
    // Comes before the split, so a carriage return left by another system's line ending is named
    // as such and does not end up inside the last word.
    const auto control = std::find_if(line.begin(), line.end(), isControlCharacter);
    if (control != line.end()) {
        return refuse("control character " + text::quoted(std::string_view(&*control, 1))
                      + ": a line holds printable text and ends in a newline alone");
    }
    const auto pieces = text::split(line, word::Separator);
    // A space at either end of the line, or two in a row, leaves an empty word. Refusing these
    // keeps one spelling for a line.
    if (std::any_of(pieces.begin(), pieces.end(), [](auto piece) { return piece.empty(); })) {
        return refuse(line.empty() ? "empty line"
                                   : "the words of a line are separated by single spaces");
    }
    const auto time = timeIn(pieces[0]);
    if (!time) {
        return refuse(whyNotATime(pieces[0]));
    }
    if (pieces.size() == 1) {
        return refuse("no event after the time");
    }
    const KindOfEvent* kind = kindNamed(pieces[1]);
    if (kind == nullptr) {
        return refuse("unknown event " + text::quoted(pieces[1]));
    }
    // Drops the time and the kind. A line of just those two words leaves an empty span, which is
    // what a pause needs.
    const Pieces arguments = Pieces(pieces).subspan(2);
    if (arguments.size() < kind->fewest) {
        return refuse("missing arguments: " + usageOf(*kind));
    }
    if (arguments.size() > kind->most) {
        // The index most is the first word too many: a press takes two, so its third, at index 2,
        // is quoted.
        return refuse("extra argument " + text::quoted(arguments[kind->most]) + ": "
                      + usageOf(*kind));
    }
    Arguments reading(arguments, vocabulary, *time);
    // The read function returns an event even when a word was refused, with placeholders in it, so
    // the problem must be looked at before the event is used.
    Event event{*time, kind->read(reading)};
    if (reading.problem()) {
        return refuse(*reading.problem());
    }
    return {std::move(event), {}};
}

// Writes the event as a line and reads it back; nothing returned means it survives the trip. It
// judges the event alone: whether it may follow the ones before it is for the timeline in
// parseEvent.
std::optional<std::string> problemWith(const Event& event, const Vocabulary& vocabulary)
{
    const std::string line = lineOf(event);
    const LineReading reading = parseLine(line, vocabulary);
    if (!reading.event) {
        return reading.problem + " in " + text::quoted(line);
    }
    // Catches a value that makes a valid line but with another meaning, which parsing alone would
    // let through.
    if (*reading.event != event) {
        return "the line " + text::quoted(line) + " reads as another event";
    }
    return std::nullopt;
}

std::string Error::message() const { return "line " + std::to_string(line) + ": " + what; }

// The stream must outlive the reader, which reads on from it in next(). A bad header leaves the
// error set, so next() then returns nothing from the first call.
Reader::Reader(std::istream& file, const Vocabulary& vocabulary, const Version& game)
    : file_(file), vocabulary_(vocabulary)
{
    readHeader(game);
}

std::optional<Event> Reader::next()
{
    // Nothing is returned both at the end and after a failure; the stored error tells them apart.
    // Neither state is ever left, so the stream is not touched again.
    if (ended_ || error_) {
        return std::nullopt;
    }
    switch (readLine()) {
        case LineRead::Whole:
            return parseEvent();
        case LineRead::End:
            ended_ = true;
            return std::nullopt;
        case LineRead::Cut:
            // A last line without its newline is refused even if its words would parse, since a
            // cut number can look whole: 1200 cut to 12. Its own kind sets this apart from wrong
            // content.
            fail("the file ends inside this line, before its newline", Error::Kind::Cut);
            return std::nullopt;
        case LineRead::TooLong:
            fail("longer than " + std::to_string(kMaxLineLength) + " bytes");
            return std::nullopt;
        case LineRead::Unreadable:
            fail(kUnreadable);
            return std::nullopt;
    }
    return std::nullopt;
}

// Reads up to the next newline into the buffer, and no further than one byte past the longest
// line: an endless line costs no more than a short one.
Reader::LineRead Reader::readLine()
{
    // Counted before the read, so that a failure names the line being attempted.
    ++lineNumber_;
    if (!file_.good()) {
        return LineRead::Unreadable;
    }
    file_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    // The count includes the newline, which getline takes from the stream but does not store.
    const auto count = static_cast<std::size_t>(file_.gcount());
    if (file_.bad()) {
        return LineRead::Unreadable;
    }
    // Must come before the test of fail(): at the end of the file with nothing left, getline sets
    // both flags, and a clean end would pass for a line too long.
    if (file_.eof()) {
        return count == 0 ? LineRead::End : LineRead::Cut;
    }
    if (file_.fail()) {
        return LineRead::TooLong;
    }
    // A line of 10 bytes gives a count of 11, an empty one a count of 1. The view points into the
    // buffer, so the next call overwrites what it shows.
    line_ = std::string_view(buffer_.data(), count - 1);
    return LineRead::Whole;
}

void Reader::readHeader(const Version& game)
{
    const auto first = readLine();
    if (first == LineRead::Unreadable || first == LineRead::End) {
        fail(first == LineRead::End ? "the file is empty" : kUnreadable);
        return;
    }
    // A first line that is cut or too long is not examined and gets the same answer as a wrong
    // one.
    const auto format = first == LineRead::Whole ? formatVersionIn(line_) : std::nullopt;
    if (!format) {
        fail("not a replay file: it does not begin with " + text::quoted(word::Magic));
        return;
    }
    if (*format != kFormatVersion) {
        // Skips the magic words and the one separator after them, to quote the number as written.
        // line_ still shows the first line, as the second is not read yet.
        fail("unknown format version " + text::quoted(line_.substr(word::Magic.size() + 1))
             + " (this game reads version " + std::to_string(kFormatVersion) + ")");
        return;
    }

    const auto second = readLine();
    if (second == LineRead::Unreadable) {
        fail(kUnreadable);
        return;
    }
    const auto written = second == LineRead::Whole ? gameVersionIn(line_) : std::nullopt;
    if (!written) {
        fail("expected the game's version, as in 'game 0.1.0'");
        return;
    }
    // Arrays compare from the first number on, as numbers and not as text: 0.10.0 is newer than
    // 0.9.5. Files from the same or an older version pass.
    if (written->numbers > game.numbers) {
        fail("written by game version " + toString(*written) + ", newer than this game ("
             + toString(game) + ")");
        return;
    }
    // Set last, so a header is stored only when both lines were accepted.
    header_ = Header{kFormatVersion, *written};
}

std::optional<Event> Reader::parseEvent()
{
    LineReading reading = parseLine(line_, vocabulary_);
    if (!reading.event) {
        fail(std::move(reading.problem));
        return std::nullopt;
    }
    // The timeline is asked only about events that parse, in file order.
    if (auto problem = timeline_.admit(*reading.event)) {
        fail(std::move(*problem));
        return std::nullopt;
    }
    // The event is a member of reading, so without the move it would be copied.
    return std::move(reading.event);
}

void Reader::fail(std::string what, Error::Kind kind)
{
    error_ = Error{kind, lineNumber_, std::move(what)};
}

}  // namespace replay
