#pragma once

#include "replay/format.h"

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
class Writer {
public:
    // Writes the header for a game of version `game`.
    Writer(LineSink& sink, const Version& game);

    // Appends `event`. The game hands over events in the order of their times, with names from
    // its vocabulary, as the reader checks.
    void write(const Event& event);

    // Whether the sink took every line so far.
    [[nodiscard]] bool intact() const { return intact_; }

private:
    void writeLine(const std::string& line);

    LineSink& sink_;
    bool intact_ = true;
};

}  // namespace replay
