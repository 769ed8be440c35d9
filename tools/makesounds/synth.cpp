/*
 * Builds sounds as lists of samples that pass from one function to the next. Sources make tones or
 * noise, filters and envelopes shape them, and mixing lays them over each other. Curves are
 * functions of seconds from the start of their own list, so pitch, cutoff and loudness can change
 * from sample to sample. The finishing step comes last, because it sets the final peak and the
 * faded ends that later processing could undo.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
// The fade at each end of a finished effect.
constexpr double kEdgeFadeSeconds = 0.001;
// The odd harmonics of a softened square wave.
constexpr int kSquareHarmonics = 4;
}  // namespace

int sampleCount(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double secondsAt(std::size_t sample) { return static_cast<double>(sample) / kRate; }

Curve glide(double from, double to, double seconds)
{
    // Moves by equal ratios, as pitch is heard: from 220 to 660 Hz the midpoint is about 381, not
    // 440. Both ends must be above zero.
    return [=](double t) { return t >= seconds ? to : from * std::pow(to / from, t / seconds); };
}

Curve strike(double attack, double decay)
{
    // Climbs to 1 over the attack, then falls to about 37 percent after each further decay time.
    return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); };
}

Curve note(double attack, double length, double release)
{
    return [=](double t) {
        if (t < attack) {
            return t / attack;
        }
        if (t > length) {
            return 0.0;
        }
        // Holds 1 until the release begins: a length of 0.22 with a release of 0.12 starts falling
        // at 0.10 and is at one half by 0.16.
        return std::min(1.0, (length - t) / release);
    };
}

Samples sine(double seconds, const Curve& frequency)
{
    Samples out(static_cast<std::size_t>(sampleCount(seconds)));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = std::sin(phase);
        // The phase is accumulated step by step so that a gliding pitch stays continuous; sin(2 pi
        // f t) with a changing f would give the wrong pitch.
        phase += kTwoPi * frequency(secondsAt(i)) / kRate;
    }
    return out;
}

Samples softSquare(double seconds, const Curve& frequency)
{
    Samples out(static_cast<std::size_t>(sampleCount(seconds)));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double value = 0;
        for (int harmonic = 1; harmonic <= 2 * kSquareHarmonics - 1; harmonic += 2) {
            value += std::sin(harmonic * phase) / harmonic;
        }
        out[i] = value;
        phase += kTwoPi * frequency(secondsAt(i)) / kRate;
    }
    return out;
}

Samples noise(double seconds, std::uint32_t seed)
{
    Samples out(static_cast<std::size_t>(sampleCount(seconds)));
    // Xorshift never leaves zero, so a zero seed is replaced.
    std::uint32_t state = seed == 0 ? 1 : seed;
    for (double& sample : out) {
        // xorshift32: the same numbers on every machine
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        sample = static_cast<double>(state) / 2147483648.0 - 1.0;
    }
    return out;
}

Samples bandPass(const Samples& in, const Curve& centre, double q)
{
    // A state-variable filter, stable while the centre stays below a sixth of the rate.
    Samples out(in.size());
    double low = 0;
    double band = 0;
    const double damping = 1 / q;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double f = 2 * std::sin(std::numbers::pi * centre(secondsAt(i)) / kRate);
        // Uses the band value of the previous sample, so low has to be updated before high and
        // band.
        low += f * band;
        const double high = in[i] - low - damping * band;
        band += f * high;
        out[i] = band;
    }
    return out;
}

Samples lowPass(const Samples& in, const Curve& cutoff)
{
    Samples out(in.size());
    double state = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Share of the gap to the input closed in one sample; a higher cutoff brings it nearer to
        // 1.
        const double a = 1 - std::exp(-kTwoPi * cutoff(secondsAt(i)) / kRate);
        state += a * (in[i] - state);
        out[i] = state;
    }
    return out;
}

Samples shaped(Samples in, const Curve& envelope)
{
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] *= envelope(secondsAt(i));
    }
    return in;
}

Samples saturated(Samples in, double drive)
{
    for (double& sample : in) {
        // The division keeps 1 at 1 while quiet samples gain: with a drive of 2, 0.1 becomes about
        // 0.2.
        sample = std::tanh(drive * sample) / std::tanh(drive);
    }
    return in;
}

Samples mixed(const std::vector<std::pair<Samples, double>>& parts)
{
    Samples out;
    for (const auto& [part, weight] : parts) {
        addAt(out, part, 0, weight);
    }
    return out;
}

void addAt(Samples& into, const Samples& part, double atSeconds, double weight)
{
    const auto start = static_cast<std::size_t>(sampleCount(atSeconds));
    // Only ever grows, so a short part added early does not cut off what is already there.
    // Overlapping samples add up.
    into.resize(std::max(into.size(), start + part.size()), 0.0);
    for (std::size_t i = 0; i < part.size(); ++i) {
        into[start + i] += weight * part[i];
    }
}

Samples finished(Samples in, double peak)
{
    const auto fade = static_cast<std::size_t>(sampleCount(kEdgeFadeSeconds));
    // Fades before measuring the peak, so the gain fits what remains. The first and last samples
    // become exactly zero, which avoids a click.
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::size_t fromEnd = in.size() - 1 - i;
        in[i] *=
            std::min(1.0, static_cast<double>(std::min(i, fromEnd)) / static_cast<double>(fade));
    }
    double loudest = 0;
    for (const double sample : in) {
        loudest = std::max(loudest, std::abs(sample));
    }
    // Silence has no peak to scale by, so it stays silent instead of dividing by zero.
    const double gain = loudest > 0 ? peak / loudest : 0;
    for (double& sample : in) {
        sample *= gain;
    }
    return in;
}

}  // namespace synth
