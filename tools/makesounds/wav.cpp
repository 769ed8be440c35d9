/*
 * Builds a complete WAV image in memory, then puts it on disk with one write. The header's sizes
 * come from the sample count, so nothing is patched afterwards. Bytes only appends, so the order
 * of calls in write is the file's layout.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace wav {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kFormatChunkSize = 16;
// "WAVE", the format chunk with its header, the data chunk's header.
constexpr std::uint32_t kHeaderBytesAfterRiffSize = 4 + (8 + kFormatChunkSize) + 8;
// A factor of 32768 would push a sample of 1.0 past the int16_t maximum.
constexpr double kFullScale = 32767;

class Bytes {
public:
    void text(const char* fourCharacters)
    {
        bytes_.insert(bytes_.end(), fourCharacters, fourCharacters + 4);
    }
    // Low byte first whatever the host's byte order, as RIFF requires.
    void u16(std::uint16_t value)
    {
        bytes_.push_back(static_cast<char>(value & 0xff));
        bytes_.push_back(static_cast<char>(value >> 8));
    }
    void u32(std::uint32_t value)
    {
        u16(static_cast<std::uint16_t>(value & 0xffff));
        u16(static_cast<std::uint16_t>(value >> 16));
    }
    [[nodiscard]] const std::vector<char>& data() const { return bytes_; }

private:
    std::vector<char> bytes_;
};

}  // namespace

bool write(const std::string& path, const synth::Samples& samples)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerFrame);
    Bytes out;
    out.text("RIFF");
    // Counts what follows this field: 100 samples give 36 + 200 = 236.
    out.u32(kHeaderBytesAfterRiffSize + dataBytes);
    out.text("WAVE");
    out.text("fmt ");
    out.u32(kFormatChunkSize);
    out.u16(kPcm);
    out.u16(kChannels);
    out.u32(synth::kRate);
    out.u32(synth::kRate * kBytesPerFrame);
    out.u16(kBytesPerFrame);
    out.u16(kBitsPerSample);
    out.text("data");
    out.u32(dataBytes);
    for (const double sample : samples) {
        const double scaled = std::clamp(sample, -1.0, 1.0) * kFullScale;
        // The int16_t step keeps the sign in two's complement: -1.0 becomes -32767, stored as 01
        // 80.
        out.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(scaled))));
    }
    // Text mode on Windows would expand each 0x0a byte and corrupt the samples.
    std::ofstream file(path, std::ios::binary);
    file.write(out.data().data(), static_cast<std::streamsize>(out.data().size()));
    return static_cast<bool>(file);
}

}  // namespace wav
