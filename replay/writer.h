#pragma once

#include "replay/format.h"
#include "replay/timeline.h"

#include <optional>
#include <string>
#include <string_view>

namespace replay {

// The line of a file that holds `event`, without its end.
[[nodiscard]] std::string lineOf(const Event& event);

// Where a replay's lines go, each whole and with its end, in the order they are written.
class LineSink {
public:
    LineSink() = default;
    virtual ~LineSink() = default;
    LineSink(const LineSink&) = delete;
    LineSink& operator=(const LineSink&) = delete;

    // Takes `line`, or says that it could not.
    [[nodiscard]] virtual bool take(std::string_view line) = 0;
};

// The lines of a replay kept in memory, as the text of its file.
class TextSink final : public LineSink {
public:
    [[nodiscard]] bool take(std::string_view line) override;
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Writes a replay as the game runs: the header at once, then one line an event, each handed to
// the sink whole as it is written, so that a file that passes each on to the system loses at
// most the event being written when the game crashes or is killed.
//
// It writes only what its reader reads back: each event is checked against the format's own
// rules, the reader's, before its line is written. Once an event is refused or a line lost, the
// lines after it would make a file that says something else, and the writer writes no more.
class Writer {
public:
    // Writes the header for a game of version `game`, whose names are `vocabulary`; the
    // vocabulary must outlive the writer.
    Writer(LineSink& sink, const Version& game, const Vocabulary& vocabulary);

    // Appends `event`, or says why the format cannot hold it next and writes nothing.
    [[nodiscard]] std::optional<std::string> write(const Event& event);

    // Whether every event so far was written and taken by the sink.
    [[nodiscard]] bool intact() const { return intact_; }

private:
    void writeLine(const std::string& line);

    LineSink& sink_;
    const Vocabulary& vocabulary_;
    Timeline timeline_;
    bool intact_ = true;
};

}  // namespace replay
