#include "replay/format.h"
#include "replay/reader.h"
#include "replay/writer.h"

#include "beside_this_program.h"
#include "game_vocabulary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace replay;
using replay::testing::gameVocabulary;
using replay::testing::kGameVersion;

const std::string kHeader = "skylantern replay 1\ngame 0.1.0\n";

// What a reader makes of a file: its header, its events, and what stopped it.
struct Reading {
    std::optional<Header> header;
    std::vector<Event> events;
    // Empty when the reader came to a proper end; the events before a fault are kept beside it.
    std::optional<Error> error;
};

// Drains the reader. The vocabulary is a named local declared before the reader, so it outlives it
// whether or not the reader keeps a reference.
Reading readAll(std::istream& file)
{
    const Vocabulary vocabulary = gameVocabulary();
    Reader reader(file, vocabulary, kGameVersion);
    Reading reading{reader.header(), {}, {}};
    // An empty event means either the end of the file or a fault; only the error, asked for after
    // the loop, tells which.
    while (auto event = reader.next()) {
        reading.events.push_back(*event);
    }
    reading.error = reader.error();
    return reading;
}

// Gives a text in both cases, so that a test can compare it directly, and a missing error shows up
// as "no error" in the failure instead of a dereferenced empty optional.
std::string messageOf(const Reading& reading)
{
    return reading.error ? reading.error->message() : "no error";
}

// The string goes in with its full length, so zero bytes inside it reach the reader too.
Reading readText(const std::string& text)
{
    std::istringstream file(text);
    return readAll(file);
}

// The whole text of a file holding these events, header included. A refused event fails the test
// but does not stop the loop, so the text may then lack events.
std::string written(const Version& game, const std::vector<Event>& events)
{
    TextSink file;
    const Vocabulary vocabulary = gameVocabulary();
    Writer writer(file, game, vocabulary);
    for (const Event& event : events) {
        EXPECT_EQ(writer.write(event), std::nullopt);
    }
    return file.text();
}

// The example in the format's documentation: the fenced block after its heading.
std::string documentedExample()
{
    // If the document cannot be opened, each loop below ends at once and the result is empty,
    // which the caller checks for.
    std::ifstream document(skylantern::testing::besideThisProgram(SKYLANTERN_SOURCE_DIR) / "docs"
                           / "replay-format.md");
    std::string line;
    // The three loops share one stream, and each goes on where the last stopped: past the heading,
    // past the opening fence, then up to the closing fence, which is read but not added.
    while (std::getline(document, line) && line != "## An example") {}
    while (std::getline(document, line) && !line.starts_with("```")) {}
    std::string example;
    while (std::getline(document, line) && !line.starts_with("```")) {
        // getline drops the newline; it is put back because the example is compared byte for byte.
        example += line + "\n";
    }
    return example;
}

// A file with no end: `start`, then `piece(0)`, `piece(1)`, ... Past a limit that no reader
// should come near it ends after all, so that a reader that reads on fails its test instead of
// running forever. Counts the bytes it hands over.
class EndlessFile : public std::streambuf {
public:
    // 16 shifted left by 20 bits: 16,777,216 bytes, far above the 65,536 that the test of endless
    // files allows.
    static constexpr std::uint64_t kLimit = std::uint64_t{16} << 20U;

    EndlessFile(std::string start, std::function<std::string(std::uint64_t)> piece)
        : chunk_(std::move(start)), piece_(std::move(piece))
    {
        serve();
    }

    // Counts whole chunks as they are laid out for reading, so it includes bytes of the current
    // chunk that nobody has read yet.
    [[nodiscard]] std::uint64_t bytesServed() const { return served_; }

protected:
    // The stream calls this once the current chunk is used up. A piece must hold at least one
    // byte, since its first character is returned as the next one. If making the piece throws, the
    // old chunk stays as it was.
    int_type underflow() override
    {
        if (served_ >= kLimit) {
            return traits_type::eof();
        }
        chunk_ = piece_(pieces_++);
        serve();
        // to_int_type keeps a byte such as 0xff distinct from the end-of-file value.
        return traits_type::to_int_type(chunk_.front());
    }

private:
    // The read pointers point into chunk_, so this must follow every change of it; otherwise the
    // stream would read through stale pointers.
    void serve()
    {
        served_ += chunk_.size();
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    }

    std::string chunk_;
    std::function<std::string(std::uint64_t)> piece_;
    std::uint64_t pieces_ = 0;
    std::uint64_t served_ = 0;
};

TEST(ReplayFile, everyKindOfEventReadsBackAsItWasWritten)
{
    // Several entries sit on an edge. Two events share 8921 ms, as equal times are allowed. The
    // digest 0xff needs its leading zeros and the largest one fills all 16 digits. After the
    // rewind from 10200 to 9000, a step at 9000 is in order again, and the last event comes
    // exactly kLongestQuiet after that.
    const std::vector<Event> events{
        {0ms, Key{Motion::Down, "fight", 32, 0, false}},
        {12ms, Key{Motion::Up, "fight", 189, 7, true}},
        {8920ms, Mouse{Motion::Down, "fight", "START"}},
        {8921ms, Mouse{Motion::Up, "fight", "START"}},
        {8921ms, Mouse{Motion::Up, "fight", std::nullopt}},
        {9000ms, MenuChoice{"selection", "Character", "Tamo"}},
        {9400ms, Close{"closing"}},
        {9500ms, Pause{}},
        {9501ms, Resume{}},
        {9502ms, Speed{16}},
        {9503ms, Step{100ms}},
        {10000ms, Checkpoint{0x00000000000000ffU}},
        {10000ms, Checkpoint{std::numeric_limits<std::uint64_t>::max()}},
        {10200ms, Rewound{9000ms}},
        {9000ms, Step{1ms}},
        {9000ms + kLongestQuiet, Rewound{0ms}},
    };
    // Older than kGameVersion, which the reader is given: an older file must be accepted, and its
    // header must report the file's version, not the reader's.
    const Version olderGame{{0, 0, 9}};

    const Reading reading = readText(written(olderGame, events));

    EXPECT_EQ(reading.header, (Header{1, olderGame}));
    EXPECT_EQ(reading.events, events);
    EXPECT_FALSE(reading.error) << messageOf(reading);
}

// The documentation's example reads, and writes back to the very same bytes: what it shows is
// what the game writes.
TEST(ReplayFile, theDocumentedExampleIsWhatTheGameWrites)
{
    const std::string example = documentedExample();
    ASSERT_FALSE(example.empty());

    const Reading reading = readText(example);

    ASSERT_FALSE(reading.error) << messageOf(reading);
    ASSERT_TRUE(reading.header);
    // Written with the version from the example's own header, so the comparison does not depend on
    // kGameVersion.
    EXPECT_EQ(written(reading.header->game, reading.events), example);
}

// What a sink was handed, take by take; it refuses every take from the `refusedFrom`th on.
class Takes final : public LineSink {
public:
    // Without an argument the limit is the largest size_t, which the count of takes does not reach
    // in practice.
    explicit Takes(std::size_t refusedFrom = std::numeric_limits<std::size_t>::max())
        : refusedFrom_(refusedFrom)
    {
    }
    bool take(std::string_view line) override
    {
        // The line is kept before the answer is given, so a refused line is in the list too. With
        // refusedFrom 2, the first take gives 1 < 2, accepted, and the second 2 < 2, refused.
        taken.emplace_back(line);
        return taken.size() < refusedFrom_;
    }
    std::vector<std::string> taken;

private:
    std::size_t refusedFrom_;
};

// The game may be killed at any moment: each line goes to the sink whole, with its end, as soon
// as it is written, for the sink to pass on to the system.
TEST(ReplayFile, everyLineGoesToTheSinkWholeAsSoonAsItIsWritten)
{
    Takes sink;
    const Vocabulary vocabulary = gameVocabulary();
    Writer writer(sink, kGameVersion, vocabulary);
    // The header goes out when the writer is constructed, both of its lines in a single take.
    EXPECT_EQ(sink.taken, std::vector<std::string>{kHeader});

    EXPECT_FALSE(writer.write({6120ms, Mouse{Motion::Down, "fight", "START"}}));
    EXPECT_FALSE(writer.write({6188ms, Mouse{Motion::Up, "fight", "START"}}));
    EXPECT_EQ(sink.taken, (std::vector<std::string>{kHeader, "6120 press fight START\n",
                                                    "6188 release fight START\n"}));
    EXPECT_TRUE(writer.intact());
}

// Once a line is lost, the lines after it would make a file that says something else: the sink
// is given no more, and the writer says so.
TEST(ReplayFile, aLostLineEndsTheWriting)
{
    // The header is the first take, so the first event is the second and gets refused.
    Takes sink(2);
    const Vocabulary vocabulary = gameVocabulary();
    Writer writer(sink, kGameVersion, vocabulary);
    // A line lost by the sink is not a refusal of the event: write still returns nothing, and only
    // intact() tells of the loss.
    EXPECT_FALSE(writer.write({6120ms, Mouse{Motion::Down, "fight", "START"}}));
    EXPECT_FALSE(writer.intact());
    EXPECT_FALSE(writer.write({6188ms, Mouse{Motion::Up, "fight", "START"}}));
    // Still the header and the lost line: the second event never reached the sink.
    EXPECT_EQ(sink.taken.size(), 2U);
    EXPECT_FALSE(writer.intact());
}

// The writer checks each event by its reader's own rules before it writes: what it refuses, the
// reader would refuse as the same line, and what it wrote before reads back whole. Among them
// the rewind that once reached the file while the game it went back to was still being rebuilt,
// earlier than the rewind before it.
TEST(ReplayFile, theWriterRefusesWhatItsReaderWouldRefuseAndWritesNoMore)
{
    struct Case {
        std::vector<Event> written;
        Event refused;
    };
    const Event start{2000ms, Mouse{Motion::Down, "fight", "START"}};
    // Times are judged against the last event, or against the target of a rewind. After a rewind
    // to 21479, 21478 is one millisecond too early. With the start at 2000 and 60000 ms of quiet
    // allowed, 62001 is one too late; after a rewind to 1000 the limit is 61000, so 61001 fails
    // although the rewind itself stood at 30000. The last case fills millisecond 5 to its limit
    // and adds one more event.
    const std::vector<Case> cases{
        {{start, {21500ms, Rewound{21479ms}}}, {2009ms, Rewound{20479ms}}},
        {{start, {21500ms, Rewound{21479ms}}}, {21478ms, Key{Motion::Down, "fight", 32}}},
        {{start}, {1999ms, Key{Motion::Down, "fight", 32}}},
        {{start}, {2001ms, Rewound{2002ms}}},
        {{start}, {62001ms, Checkpoint{0xfeed}}},
        {{start, {30000ms, Rewound{1000ms}}}, {61001ms, Pause{}}},
        {{start}, {2000ms, Key{Motion::Down, "arena", 32}}},
        {{start}, {2000ms, Key{Motion::Down, "fight", 7}}},
        {{start}, {2000ms, Key{Motion::Down, "fight", 32, 8}}},
        {{start}, {2000ms, Mouse{Motion::Down, "fight", std::nullopt}}},
        {{start}, {2000ms, Mouse{Motion::Down, "fight", "two words"}}},
        {{start}, {2000ms, Speed{3}}},
        {{start}, {2000ms, Step{10ms}}},
        {{}, {kLatestTime + 1ms, Pause{}}},
        {std::vector<Event>(kMaxEventsPerMillisecond, Event{5ms, Pause{}}), {5ms, Resume{}}},
    };
    const Vocabulary vocabulary = gameVocabulary();
    for (const Case& c : cases) {
        // Formats the event without the writer's checks, so that the reader can be shown the very
        // line the writer refuses. It carries no newline; that is added below.
        const std::string line = lineOf(c.refused);
        TextSink file;
        Writer writer(file, kGameVersion, vocabulary);
        for (const Event& event : c.written) {
            ASSERT_EQ(writer.write(event), std::nullopt) << line;
        }
        // Taken before the refused write, to show afterwards that not a byte of it reached the
        // file.
        const std::string before = file.text();

        const std::optional<std::string> refused = writer.write(c.refused);

        ASSERT_TRUE(refused) << line;
        EXPECT_FALSE(writer.intact());
        // This pause lies far more than the longest quiet after the last event, so a writer still
        // checking would refuse it; the empty answer shows that it has stopped.
        EXPECT_FALSE(writer.write({kLatestTime, Pause{}})) << "nothing after it";
        EXPECT_EQ(file.text(), before) << line;
        const Reading reading = readText(before + line + "\n");
        EXPECT_EQ(reading.events, c.written);
        ASSERT_TRUE(reading.error) << line;
        // The writer's text only has to contain the first 20 characters of the reader's. That is
        // enough to tell close rules apart: "times go backwards (" against "times go back past t".
        EXPECT_NE(refused->find(reading.error->what.substr(0, 20)), std::string::npos)
            << *refused << " / " << reading.error->what;
        // What was written before the refusal is a complete file by itself, so the error above
        // comes from the added line alone.
        EXPECT_FALSE(readText(before).error) << line;
    }
}

TEST(ReplayFile, aBrokenFileNamesTheLineAndWhatIsWrong)
{
    struct Case {
        std::string file;
        std::string message;
    };
    // Exactly as long as a line may be, so it passes the length check and fails as a time, quoted
    // only up to 40 characters. One more digit makes it fail for its length instead.
    const std::string longest(kMaxLineLength, '1');
    // Texts with zero bytes give their length, 10 and 9, or they would end at the first zero.
    // "\x7f" stands apart from "ELF" because E and F would be read as further hex digits. Some
    // values are near misses: 288 is 32 + 256, so it would pass for the known key 32 if cut to a
    // byte; Exit is a menu item but not a control; Tamo belongs to the other menu.
    const std::vector<Case> cases{
        {"", "line 1: the file is empty"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\n",
                     10),
         "line 1: not a replay file: it does not begin with 'skylantern replay'"},
        {"\xef\xbb\xbfskylantern replay 1\ngame 0.1.0\n",
         "line 1: not a replay file: it does not begin with 'skylantern replay'"},
        {"skylantern repl",
         "line 1: not a replay file: it does not begin with 'skylantern replay'"},
        {"skylantern replay 2\ngame 0.1.0\n",
         "line 1: unknown format version '2' (this game reads version 1)"},
        {"skylantern replay 1\n", "line 2: expected the game's version, as in 'game 0.1.0'"},
        {"skylantern replay 1\ngame 0.1\n",
         "line 2: expected the game's version, as in 'game 0.1.0'"},
        {"skylantern replay 1\ngame 0.01.0\n",
         "line 2: expected the game's version, as in 'game 0.1.0'"},
        {"skylantern replay 1\ngame 0.2.0\n",
         "line 2: written by game version 0.2.0, newer than this game (0.1.0)"},
        {"skylantern replay 1\ngame 1.0.0\n",
         "line 2: written by game version 1.0.0, newer than this game (0.1.0)"},

        {kHeader + "\n", "line 3: empty line"},
        {kHeader + "5 pause\r\n",
         "line 3: control character '\\x0d': a line holds printable text and ends in a newline "
         "alone"},
        {kHeader + std::string("5 pause\0\n", 9),
         "line 3: control character '\\x00': a line holds printable text and ends in a newline "
         "alone"},
        {kHeader + "5  pause\n", "line 3: the words of a line are separated by single spaces"},
        {kHeader + "5 pause \n", "line 3: the words of a line are separated by single spaces"},
        {kHeader + longest + "\n", "line 3: time '" + longest.substr(0, 40)
                                       + "...' is beyond a year of game time "
                                         "(31536000000)"},
        {kHeader + longest + "1\n", "line 3: longer than 1024 bytes"},

        {kHeader + "-5 pause\n", "line 3: negative time '-5'"},
        {kHeader + "007 pause\n", "line 3: '007' is not a time in milliseconds"},
        {kHeader + "5.5 pause\n", "line 3: '5.5' is not a time in milliseconds"},
        {kHeader + "31536000001 pause\n",
         "line 3: time '31536000001' is beyond a year of game time (31536000000)"},
        {kHeader + "99999999999999999999999 pause\n",
         "line 3: time '99999999999999999999999' is beyond a year of game time (31536000000)"},
        {kHeader + "9000 pause\n8921 resume\n", "line 4: times go backwards (8921 after 9000)"},
        {kHeader + "10200 rewound 9000\n8999 pause\n",
         "line 4: times go back past the rewind (8999 before 9000)"},
        {kHeader + "10200 rewound 10201\n",
         "line 3: rewound to 10201, later than the rewind itself (10200)"},
        {kHeader + "10200 rewound -1\n", "line 3: negative time '-1'"},
        {kHeader + "60001 pause\n",
         "line 3: time 60001 comes more than 60000 ms after 0: a file holds an event at least "
         "once a minute of game time"},
        {kHeader + "10200 rewound 9000\n69001 pause\n",
         "line 4: time 69001 comes more than 60000 ms after 9000: a file holds an event at "
         "least once a minute of game time"},

        {kHeader + "5\n", "line 3: no event after the time"},
        {kHeader + "5 jump fight\n", "line 3: unknown event 'jump'"},
        {kHeader + "5 key-down fight 32\n",
         "line 3: missing arguments: key-down <screen> <key code> <shift state> [repeat]"},
        {kHeader + "5 pause now\n", "line 3: extra argument 'now': pause"},
        {kHeader + "5 release fight START -\n",
         "line 3: extra argument '-': release <screen> <control or ->"},
        {kHeader + "5 key-down arena 32 0\n", "line 3: unknown screen 'arena'"},
        {kHeader + "5 close fight\xff\n", "line 3: unknown screen 'fight\\xff'"},
        {kHeader + "5 key-down fight 7 0\n", "line 3: unknown key code '7'"},
        {kHeader + "5 key-down fight 288 0\n", "line 3: unknown key code '288'"},
        {kHeader + "5 key-up fight 32 8\n", "line 3: unknown shift state '8' (0 to 7)"},
        {kHeader + "5 key-up fight 32 0 again\n",
         "line 3: unknown key flag 'again' (only 'repeat')"},
        {kHeader + "5 press fight Exit\n", "line 3: unknown control 'Exit'"},
        {kHeader + "5 press fight -\n", "line 3: a press names its control, not '-'"},
        {kHeader + "5 menu title Help About\n", "line 3: unknown menu 'Help'"},
        {kHeader + "5 menu title Game Tamo\n", "line 3: unknown item 'Tamo' in menu 'Game'"},
        {kHeader + "5 speed 3\n", "line 3: unknown speed '3' (1, 2, 4, 8 or 16)"},
        {kHeader + "5 step 10\n", "line 3: unknown step '10' (1 or 100 ms)"},
        {kHeader + "5 checkpoint 0123456789ABCDEF\n",
         "line 3: checkpoint digest '0123456789ABCDEF' is not 16 lowercase hex digits"},
        {kHeader + "5 checkpoint 0123456789abcde\n",
         "line 3: checkpoint digest '0123456789abcde' is not 16 lowercase hex digits"},
    };
    for (const Case& c : cases) {
        const Reading reading = readText(c.file);
        EXPECT_EQ(messageOf(reading), c.message);
        // This holds for the empty file and for "skylantern repl" as well: a header cut short
        // counts as broken, not as cut.
        EXPECT_TRUE(reading.error && reading.error->kind == Error::Kind::Broken) << c.message;
    }
}

// A recording killed while it wrote a line still plays up to its last whole event, and the
// reader tells the cut line apart from a broken one.
TEST(ReplayFile, aRecordingCutOffInALineGivesEveryWholeEventThenSaysWhereItStops)
{
    const Reading reading =
        readText(kHeader + "8920 press fight START\n8921 release fight START\n" + "8921 rel");

    EXPECT_EQ(reading.events.size(), 2U);
    EXPECT_EQ(messageOf(reading), "line 5: the file ends inside this line, before its newline");
    EXPECT_TRUE(reading.error && reading.error->kind == Error::Kind::Cut);
}

// However long a line or a millisecond goes on, the reader stops within a line of the fault.
TEST(ReplayFile, anEndlessFileIsReadNoFurtherThanTheLineThatBreaksIt)
{
    struct Case {
        std::string what;
        std::function<std::string(std::uint64_t)> piece;
        std::string message;
    };
    const std::vector<Case> cases{
        {"one endless line", [](std::uint64_t) { return std::string(4096, '1'); },
         "line 3: longer than 1024 bytes"},
        {"endless events in one millisecond", [](std::uint64_t) { return "5 pause\n"; },
         "line 1003: more than 1000 events in millisecond 5"},
    };
    for (const Case& c : cases) {
        EndlessFile endless(kHeader, c.piece);
        std::istream file(&endless);

        const Reading reading = readAll(file);

        EXPECT_EQ(messageOf(reading), c.message) << c.what;
        // 64 shifted left by 10 bits is 65,536 bytes. The 1001 events up to the fault take 8 bytes
        // each, 8008 in all, which leaves room for buffering but not for reading on.
        EXPECT_LT(endless.bytesServed(), 64U << 10U) << c.what;
    }
}

TEST(ReplayFile, aFileThatCannotBeReadSaysSoAtItsLine)
{
    // A directory yields no bytes, yet it must be reported as unreadable and not as an empty file.
    std::ifstream directory(std::filesystem::temp_directory_path());
    EXPECT_EQ(messageOf(readAll(directory)), "line 1: the file cannot be read");

    // Its parent folder does not exist either, so the stream has already failed when the reader
    // gets it.
    std::ifstream missing(std::filesystem::temp_directory_path() / "no such replay" / "file");
    EXPECT_EQ(messageOf(readAll(missing)), "line 1: the file cannot be read");

    EndlessFile failing(kHeader + "5 pause\n", [](std::uint64_t) -> std::string {
        throw std::runtime_error("input/output error");
    });
    std::istream file(&failing);
    const Reading reading = readAll(file);
    EXPECT_EQ(reading.events.size(), 1U);
    EXPECT_EQ(messageOf(reading), "line 4: the file cannot be read");
}

}  // namespace
