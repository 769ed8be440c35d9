#pragma once

#include "replay/format.h"

#include <ostream>
#include <string>

namespace replay {

// The line of a file that holds `event`, without its end.
[[nodiscard]] std::string lineOf(const Event& event);

// Writes a replay file as the game runs: the header at once, then one line an event, each
// flushed to the system as it is written, so that a crash or a kill of the game loses at most
// the event it was writing. Whether the file took every line, the stream says.
class Writer {
public:
    // Writes the header for a game of version `game`.
    Writer(std::ostream& file, const Version& game);

    // Appends `event`. The game hands over events in the order of their times, with names from
    // its vocabulary, as the reader checks.
    void write(const Event& event);

private:
    void writeLine(const std::string& line);

    std::ostream& file_;
};

}  // namespace replay
