// Feeds arbitrary bytes to the replay reader, built with libFuzzer, AddressSanitizer and
// UndefinedBehaviorSanitizer. Whatever a file holds, the reader must end without a fault, and:
// - every event it accepts writes back as the very bytes it was read from, so the reader takes
//   nothing the writer would put another way, and what the writer writes the reader takes;
// - an error names the line it stopped on, in one line of printable text, however unprintable
//   the file.
//
//   replay_fuzz -dict=bench/replay_fuzz.dict -max_total_time=1800 CORPUS_DIR

#include "replay/format.h"
#include "replay/reader.h"
#include "replay/writer.h"

#include "game_vocabulary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The two lines of the header.
constexpr std::int64_t kHeaderLines = 2;

void require(bool holds, std::string_view what)
{
    if (!holds) {
        std::fprintf(stderr, "replay_fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
        std::abort();
    }
}

bool isPrintableLine(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

void checkMessage(const replay::Error& error)
{
    require(isPrintableLine(error.message()), "an error message holds unprintable bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const replay::Vocabulary vocabulary = replay::testing::gameVocabulary();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream file(bytes);
    replay::Reader reader(file, vocabulary, replay::testing::kGameVersion);
    if (!reader.header()) {
        const auto& error = reader.error();
        require(error.has_value(), "a refused header without an error");
        checkMessage(*error);
        require(error->line >= 1 && error->line <= kHeaderLines, "a header error outside it");
        return 0;
    }

    replay::TextSink written;
    replay::Writer writer(written, reader.header()->game, vocabulary);
    std::int64_t events = 0;
    while (const auto event = reader.next()) {
        require(!writer.write(*event), "the writer refuses an event the reader took");
        ++events;
    }
    require(bytes.starts_with(written.text()), "the events read write back otherwise");
    if (const auto& error = reader.error()) {
        checkMessage(*error);
        require(error->line == kHeaderLines + events + 1, "an error names another line");
    } else {
        require(written.text() == bytes, "a file read to its end writes back otherwise");
    }
    return 0;
}
