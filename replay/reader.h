#pragma once

#include "replay/format.h"
#include "replay/timeline.h"

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace replay {

// Why a file stopped being read before its end.
struct Error {
    enum class Kind {
        // A line breaks the format, or the file cannot be read.
        Broken,
        // The last line stops short of its newline: the file ends inside it, as a recording
        // stopped in the middle of writing a line leaves it. Every line before it is whole.
        Cut,
    };
    Kind kind = Kind::Broken;
    // Lines count from 1.
    std::int64_t line = 0;
    std::string what;

    // "line 12: times go backwards (8921 after 9000)".
    [[nodiscard]] std::string message() const;
};

// What a whole line of a file holds, its newline left out: its event, or what is wrong with it.
struct LineReading {
    std::optional<Event> event;
    std::string problem;
};

// Reads one line by the format's grammar and the game's vocabulary, every rule but those of the
// file's times (Timeline): the kinds of events, their arguments, the names, numbers and digests.
[[nodiscard]] LineReading parseLine(std::string_view line, const Vocabulary& vocabulary);

// Why the line that `event` makes is not one parseLine reads back as `event`, or nothing: the
// check of every event the game writes, so that it writes no line its reader refuses.
[[nodiscard]] std::optional<std::string> problemWith(const Event& event,
                                                     const Vocabulary& vocabulary);

// Reads a replay file a line at a time, checking each against the format and the game's
// vocabulary: it never holds more than one line, however long or broken the file. It reports
// the first thing wrong and stops there; every event it returned before is sound.
//
// The caller opens the file. A directory opens as a stream on Linux and fails at the first
// read, which the reader reports as a file that cannot be read.
class Reader {
public:
    // Reads the header at once. `game` is the running game's version: a file written by a later
    // one is refused, as are files of a later format. The file and the vocabulary must outlive
    // the reader.
    Reader(std::istream& file, const Vocabulary& vocabulary, const Version& game);

    // The header, or nothing when it was wrong; error() says why.
    [[nodiscard]] const std::optional<Header>& header() const { return header_; }

    // The next event, or nothing at the end of the file or at the first thing wrong.
    std::optional<Event> next();

    // What stopped the reading early; nothing while all is well and at a whole file's end.
    [[nodiscard]] const std::optional<Error>& error() const { return error_; }

private:
    enum class LineRead { Whole, End, Cut, TooLong, Unreadable };

    LineRead readLine();
    void readHeader(const Version& game);
    std::optional<Event> parseEvent();
    void fail(std::string what, Error::Kind kind = Error::Kind::Broken);

    std::istream& file_;
    const Vocabulary& vocabulary_;
    // The line just read, in a buffer with room for one byte past the longest line allowed.
    std::array<char, kMaxLineLength + 1> buffer_{};
    std::string_view line_;
    std::int64_t lineNumber_ = 0;
    std::optional<Header> header_;
    std::optional<Error> error_;
    bool ended_ = false;
    Timeline timeline_;
};

}  // namespace replay
