/*
 * Draws one row per effect into a single image: a label, the waveform and a spectrogram, both
 * plots on the same time scale. Each pixel column stands for kHop samples, which keeps the two
 * plots aligned. The spectrum is summed directly for each pitch rather than with an FFT, so the
 * pitches can be spaced evenly by octave. The finished image is saved as a PNG, and the result of
 * saving is what the caller gets.
 */
#include "sheet.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace sheet {

namespace {

constexpr int kPixelsPerSecond = 500;
constexpr int kRowHeight = 120;
constexpr int kLabelWidth = 130;
constexpr int kGap = 10;
// At 500 pixels per second this makes each plot 600 pixels wide; anything later than 1.2 s is not
// drawn.
constexpr double kLongestSeconds = 1.2;
constexpr int kWindow = 1024;  // samples per spectrum column
constexpr double kLowestHz = 30;
constexpr double kHighestHz = synth::kRate / 2.0;
constexpr int kHop = synth::kRate / kPixelsPerSecond;
// One band per pixel row. drawSpectrogram relies on this, since a plot lower than kBands would put
// pixels outside its image.
constexpr int kBands = kRowHeight;
constexpr double kQuietestDecibels = -70;

void drawWaveform(QPainter& painter, const synth::Samples& samples, QRect area)
{
    painter.fillRect(area, QColor(20, 24, 32));
    painter.setPen(QColor(60, 70, 90));
    painter.drawLine(area.left(), area.center().y(), area.right(), area.center().y());
    painter.setPen(QColor(120, 220, 140));
    const double half = area.height() / 2.0;
    for (int x = 0; x < area.width(); ++x) {
        const auto from = static_cast<std::size_t>(x * kHop);
        const auto to = std::min(samples.size(), from + kHop);
        // Must come before the search below: past the end the range would be invalid and there
        // would be no extremes to dereference.
        if (from >= samples.size()) {
            break;
        }
        const auto [low, high] = std::minmax_element(samples.begin() + static_cast<long>(from),
                                                     samples.begin() + static_cast<long>(to));
        // Subtracted because y grows downwards. With a half height of 60, a sample of 0.5 lands 30
        // pixels above the centre line.
        painter.drawLine(area.left() + x, area.center().y() - static_cast<int>(*high * half),
                         area.left() + x, area.center().y() - static_cast<int>(*low * half));
    }
}

// Loudness of `kBands` pitches spread evenly over the octaves we hear, around one point in time.
std::vector<double> spectrum(const synth::Samples& samples, std::size_t centre)
{
    std::vector<double> decibels(kBands);
    for (int band = 0; band < kBands; ++band) {
        const double hz = kLowestHz * std::pow(kHighestHz / kLowestHz, (band + 0.5) / kBands);
        // May be fractional, as the sum below works for any frequency and not just whole bins.
        const double bin = hz * kWindow / synth::kRate;
        std::complex<double> sum;
        for (int i = 0; i < kWindow; ++i) {
            // The window is centred on the point; positions before the start or after the end
            // count as silence.
            const long at = static_cast<long>(centre) - kWindow / 2 + i;
            if (at < 0 || at >= static_cast<long>(samples.size())) {
                continue;
            }
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kWindow);
            sum += samples[static_cast<std::size_t>(at)] * hann
                   * std::polar(1.0, -2 * std::numbers::pi * bin * i / kWindow);
        }
        // A full-scale sine under a Hann window sums to about a quarter of the window length, so
        // it reads as roughly 0 dB. The tiny addend keeps silence at -180 dB instead of the
        // logarithm of zero.
        decibels[static_cast<std::size_t>(band)] =
            20 * std::log10(std::abs(sum) / (kWindow / 4.0) + 1e-9);
    }
    return decibels;
}

void drawSpectrogram(QPainter& painter, const synth::Samples& samples, QRect area)
{
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int x = 0; x < area.width() && static_cast<std::size_t>(x * kHop) < samples.size(); ++x) {
        const std::vector<double> decibels = spectrum(samples, static_cast<std::size_t>(x * kHop));
        for (int band = 0; band < kBands; ++band) {
            // Maps -70 dB and below to 0 and 0 dB and above to 1; -35 dB gives 0.5, hence v = 127.
            const double level = std::clamp(
                1 - decibels[static_cast<std::size_t>(band)] / kQuietestDecibels, 0.0, 1.0);
            const int v = static_cast<int>(255 * level);
            // Band 0 is the lowest pitch and goes on the bottom row.
            picture.setPixel(x, area.height() - 1 - band, qRgb(v, v * 3 / 4, v / 3));
        }
    }
    painter.drawImage(area.topLeft(), picture);
}

}  // namespace

bool write(const QString& path, const std::vector<effects::Effect>& effects)
{
    const int plotWidth = static_cast<int>(kLongestSeconds * kPixelsPerSecond);
    const int width = kLabelWidth + 2 * plotWidth + 3 * kGap;
    const int height = static_cast<int>(effects.size()) * (kRowHeight + kGap) + kGap;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(50, 55, 65));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    int y = kGap;
    for (const auto& effect : effects) {
        const double seconds = static_cast<double>(effect.samples.size()) / synth::kRate;
        painter.setPen(Qt::white);
        painter.drawText(
            QRect(kGap, y, kLabelWidth, kRowHeight), Qt::AlignVCenter,
            QString::fromStdString(effect.name) + QStringLiteral("\n%1 s").arg(seconds, 0, 'f', 3));
        drawWaveform(painter, effect.samples, QRect(kLabelWidth + kGap, y, plotWidth, kRowHeight));
        drawSpectrogram(painter, effect.samples,
                        QRect(kLabelWidth + plotWidth + 2 * kGap, y, plotWidth, kRowHeight));
        y += kRowHeight + kGap;
    }
    // Ends painting before the image is saved.
    painter.end();
    return sheet.save(path, "PNG");
}

}  // namespace sheet
