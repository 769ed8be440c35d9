#include "app/live_record.h"

#include "app/replay_vocabulary.h"
#include "replay/reader.h"
#include "replay/words.h"
#include "replay/writer.h"

#include <zlib.h>

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace app {

namespace {

// Lines are compressed once they fill this much text: some two thousand events, small enough
// to compress in well under a millisecond of the game's thread.
constexpr std::size_t kBlockLength = std::size_t{64} * 1024;

std::string pack(const std::string& text)
{
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::string packed(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_SPEED)
        != Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(length);
    packed.shrink_to_fit();
    return packed;
}

std::string unpack(const std::string& packed, std::size_t length)
{
    std::string text(length, '\0');
    auto unpackedLength = static_cast<uLongf>(length);
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &unpackedLength,
                   reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()))
            != Z_OK
        || unpackedLength != length) {
        throw std::logic_error("the live record's compressed lines do not unpack");
    }
    return text;
}

// The time a line starts with.
replay::Milliseconds timeOf(std::string_view line)
{
    long long milliseconds = 0;
    std::from_chars(line.data(), line.data() + line.size(), milliseconds);
    return replay::Milliseconds(milliseconds);
}

replay::Milliseconds timeOfLastLine(const std::string& text)
{
    const std::size_t endOfLineBefore = text.rfind(replay::word::LineEnd, text.size() - 2);
    return timeOf(std::string_view(text).substr(
        endOfLineBefore == std::string::npos ? 0 : endOfLineBefore + 1));
}

// `text` up to its first line later than `to`.
void cutAfter(std::string& text, replay::Milliseconds to)
{
    std::size_t start = 0;
    while (start < text.size() && timeOf(std::string_view(text).substr(start)) <= to) {
        start = text.find(replay::word::LineEnd, start) + 1;
    }
    text.resize(start);
}

// The events of whole lines of text, each read by the file's own grammar. The record holds only
// lines the game wrote, in the order of their times: a line it cannot read is a fault of the
// game's, not of a file.
void readLines(const std::string& lines, std::vector<replay::Event>& events)
{
    std::size_t start = 0;
    while (start < lines.size()) {
        const std::size_t end = lines.find(replay::word::LineEnd, start);
        const std::string_view line = std::string_view(lines).substr(start, end - start);
        replay::LineReading reading = replay::parseLine(line, replayVocabulary());
        if (!reading.event) {
            throw std::logic_error("the live record holds a line the game cannot read: "
                                   + reading.problem);
        }
        events.push_back(std::move(*reading.event));
        start = end + 1;
    }
}

}  // namespace

void LiveRecord::append(const replay::Event& event)
{
    latest_ += replay::lineOf(event);
    latest_ += replay::word::LineEnd;
    latestLast_ = event.time;
    if (latest_.size() >= kBlockLength) {
        sealLatest();
    }
}

void LiveRecord::sealLatest()
{
    sealed_.push_back({pack(latest_), latest_.size(), latestLast_});
    latest_.clear();
    latest_.shrink_to_fit();
}

// Times only grow along the record, so every line after `to` is in the newest lines and the
// newest blocks that end after it; the earliest of those blocks may hold lines to keep.
void LiveRecord::dropAfter(replay::Milliseconds to)
{
    if (latestLast_ <= to) {
        return;
    }
    while (!sealed_.empty() && sealed_.back().last > to) {
        latest_ = unpack(sealed_.back().packed, sealed_.back().length);
        sealed_.pop_back();
    }
    cutAfter(latest_, to);
    if (!latest_.empty()) {
        latestLast_ = timeOfLastLine(latest_);
    } else {
        latestLast_ = sealed_.empty() ? replay::Milliseconds(0) : sealed_.back().last;
    }
}

std::vector<replay::Event> LiveRecord::events() const
{
    std::vector<replay::Event> events;
    Reading reading(*this);
    while (std::optional<replay::Event> event = reading.next()) {
        events.push_back(std::move(*event));
    }
    return events;
}

std::optional<replay::Event> LiveRecord::Reading::next()
{
    while (nextDecoded_ == decoded_.size()) {
        const std::vector<Block>& sealed = record_.sealed_;
        if (nextBlock_ > sealed.size()) {
            return std::nullopt;
        }
        decoded_.clear();
        nextDecoded_ = 0;
        if (nextBlock_ < sealed.size()) {
            readLines(unpack(sealed[nextBlock_].packed, sealed[nextBlock_].length), decoded_);
        } else {
            readLines(record_.latest_, decoded_);
        }
        ++nextBlock_;
    }
    return std::move(decoded_[nextDecoded_++]);
}

}  // namespace app
