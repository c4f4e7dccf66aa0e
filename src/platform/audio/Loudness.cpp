/*
 * Measures a recording in one pass over its frames, then gates the result. Each sample goes two
 * ways: through the weighting filters into a power sum per step, and unfiltered into a short
 * history from which the interpolator finds peaks between samples. The steps are then joined into
 * overlapping blocks, whose powers are averaged twice, the second time with a gate derived from
 * the first average.
 */
#include "platform/audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace fl {
namespace {

// One second-order section, direct form I.
struct Biquad {
    // Coefficients are already divided by a0; these defaults pass the input through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs, which is why each channel needs a filter of its own.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages of BS.1770 for `rate`, from the analogue prototypes behind the standard's
// 48 kHz coefficients (which these reproduce at 48 kHz).
Biquad HeadShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the frequency warping of the bilinear transform, so the corner
    // stays at f0 whatever the rate.
    const double k = std::tan(std::numbers::pi * f0 / rate);
    // vh is the shelf's gain at the top, about 1.585 for 4 dB; a constant input passes with gain
    // 1.
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}
Biquad LowCut(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    // The numerator sums to zero, so a constant offset in the recording adds no loudness once the
    // filter has settled.
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

double ToDb(double magnitude) {
    return magnitude > 0.0 ? 20.0 * std::log10(magnitude) : -std::numeric_limits<double>::infinity();
}

// The four-times upsampling interpolator: a Blackman-windowed sinc, 12 taps per phase.
constexpr int kOversample = 4;
// Also the length of each channel's sample history in MeasureLoudness.
constexpr int kTapsPerPhase = 12;

std::vector<double> Interpolator() {
    const int taps = kOversample * kTapsPerPhase;
    std::vector<double> h(static_cast<size_t>(taps));
    // With 48 taps the centre is 23.5, between two taps, so the nearest values of t are -0.125 and
    // 0.125.
    const double centre = (taps - 1) / 2.0;
    for (int n = 0; n < taps; ++n) {
        double t = (n - centre) / kOversample;
        double sinc = std::abs(t) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
        double w = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * (n + 0.5) / taps) +
                   0.08 * std::cos(4.0 * std::numbers::pi * (n + 0.5) / taps);
        h[static_cast<size_t>(n)] = sinc * w;
    }
    // Each phase passes a constant unchanged.
    for (int p = 0; p < kOversample; ++p) {
        // Phase p owns taps p, p + 4, p + 8 and so on. Windowing can leave their sum off 1, which
        // would make a steady signal ripple between phases and shift the peak.
        double sum = 0;
        for (int k = p; k < taps; k += kOversample)
            sum += h[static_cast<size_t>(k)];
        for (int k = p; k < taps; k += kOversample)
            h[static_cast<size_t>(k)] /= sum;
    }
    return h;
}

}  // namespace

LoudnessFigures MeasureLoudness(const std::vector<float>& samples, int channels, int sampleRate) {
    LoudnessFigures out;
    if (channels < 1 || sampleRate < 1) return out;
    const size_t ch = static_cast<size_t>(channels);
    const size_t frames = samples.size() / ch;
    out.seconds = static_cast<double>(frames) / sampleRate;

    // Mean squares of the K-weighted signal per 100 ms step, summed over channels.
    const size_t step = static_cast<size_t>(std::lround(0.1 * sampleRate));
    // Only whole steps get a slot: 1.25 s gives 12. Frames after the last one still count for the
    // peaks.
    std::vector<double> stepPower(frames / std::max<size_t>(step, 1), 0.0);
    std::vector<Biquad> shelf(ch, HeadShelf(sampleRate)), cut(ch, LowCut(sampleRate));
    const std::vector<double> h = Interpolator();
    std::vector<std::vector<double>> history(ch, std::vector<double>(kTapsPerPhase, 0.0));
    double samplePeak = 0, truePeak = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < ch; ++c) {
            double x = samples[i * ch + c];
            samplePeak = std::max(samplePeak, std::abs(x));
            double k = cut[c](shelf[c](x));
            if (size_t s = i / step; s < stepPower.size()) stepPower[s] += k * k;

            std::vector<double>& hist = history[c];
            // Moves every entry one place back and brings the oldest to the front, where the new
            // sample overwrites it.
            std::rotate(hist.rbegin(), hist.rbegin() + 1, hist.rend());
            hist[0] = x;
            for (int p = 0; p < kOversample; ++p) {
                double y = 0;
                for (size_t t = 0; t < static_cast<size_t>(kTapsPerPhase); ++t)
                    y += h[t * kOversample + static_cast<size_t>(p)] * hist[t];
                truePeak = std::max(truePeak, std::abs(y));
            }
        }
    }
    out.samplePeakDbfs = ToDb(samplePeak);
    // The interpolated points lie between the samples, so the sample peak is included to keep the
    // true peak from falling below it.
    out.truePeakDbtp = ToDb(std::max(truePeak, samplePeak));

    // 400 ms blocks, a new one every 100 ms.
    std::vector<double> blocks;
    // Seven steps give four blocks; under four steps there are none, and the loudness is -inf.
    for (size_t s = 0; s + 4 <= stepPower.size(); ++s)
        blocks.push_back((stepPower[s] + stepPower[s + 1] + stepPower[s + 2] + stepPower[s + 3]) /
                         static_cast<double>(4 * step));
    auto loudness = [](double power) {
        return power > 0.0 ? -0.691 + 10.0 * std::log10(power) : -std::numeric_limits<double>::infinity();
    };
    // The gate compares decibels, but the mean is taken over power, since averaging decibels would
    // understate loud blocks.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double b : blocks)
            if (loudness(b) > gate) {
                sum += b;
                ++n;
            }
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    // If the first mean is at -20 LUFS, the second gate is -30. The loudest block is at least as
    // loud as the mean, so the second pass cannot come out empty.
    const double absolute = gatedMean(-70.0);
    out.integratedLufs = absolute > 0.0 ? loudness(gatedMean(loudness(absolute) - 10.0))
                                        : -std::numeric_limits<double>::infinity();
    return out;
}

}  // namespace fl
