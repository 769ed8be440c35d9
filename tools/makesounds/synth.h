// The building blocks of the game's sound effects: oscillators, noise, filters and envelopes
// over plain sample buffers. Everything is computed from fixed seeds, so every run writes the
// same samples.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

// Samples per second of every effect.
inline constexpr int kRate = 22050;

// Mono samples in -1..1.
using Samples = std::vector<double>;

[[nodiscard]] int sampleCount(double seconds);
[[nodiscard]] double secondsAt(std::size_t sample);

// A value that changes over an effect's time, in seconds from its start.
using Curve = std::function<double(double seconds)>;

// Glides from `from` to `to` over `seconds` along an exponential path, then holds `to`.
[[nodiscard]] Curve glide(double from, double to, double seconds);
// Rises in `attack` seconds and then falls by e every `decay` seconds.
[[nodiscard]] Curve strike(double attack, double decay);
// A note's shape: rises in `attack`, holds, and fades out over the last `release` seconds of
// `length`.
[[nodiscard]] Curve note(double attack, double length, double release);

// A sine whose frequency (Hz) follows a curve.
[[nodiscard]] Samples sine(double seconds, const Curve& frequency);
// A square wave softened to its first few odd harmonics, so it buzzes without hissing.
[[nodiscard]] Samples softSquare(double seconds, const Curve& frequency);
// White noise from a fixed seed.
[[nodiscard]] Samples noise(double seconds, std::uint32_t seed);

// A resonant filter whose centre frequency (Hz) follows a curve; `q` sharpens it.
[[nodiscard]] Samples bandPass(const Samples& in, const Curve& centre, double q);
[[nodiscard]] Samples lowPass(const Samples& in, const Curve& cutoff);

// Each sample multiplied by the curve at its time.
[[nodiscard]] Samples shaped(Samples in, const Curve& envelope);
// Rounds the loudest parts off, as an overdriven speaker does: punchier, never clipped.
[[nodiscard]] Samples saturated(Samples in, double drive);
// The sum of the parts, each scaled by its weight; the result is as long as the longest.
[[nodiscard]] Samples mixed(const std::vector<std::pair<Samples, double>>& parts);
// `part` added into `into` from `atSeconds` on, growing `into` as needed.
void addAt(Samples& into, const Samples& part, double atSeconds, double weight = 1);
// Scaled so that the loudest sample reaches `peak`, with a short fade at each end so that the
// effect neither starts nor stops with a click.
[[nodiscard]] Samples finished(Samples in, double peak);

}  // namespace synth
