#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace fl::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// 0 at 0, 1 at 1, with zero slope at both ends.
double SmoothStep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

size_t ToSamples(double seconds) {
    return static_cast<size_t>(std::max(0.0, std::round(seconds * kSampleRate)));
}

}  // namespace

double MidiToFrequency(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

std::vector<float> Silence(double seconds) {
    return std::vector<float>(ToSamples(seconds), 0.0f);
}

void AddNote(std::vector<float>& buffer, const Note& note, bool wrap) {
    if (buffer.empty()) return;
    const size_t first = ToSamples(note.start);
    const size_t count = ToSamples(note.length);
    const double dt = 1.0 / kSampleRate;
    const double releaseStart = std::max(0.0, note.length - note.release);
    // Each partial keeps its own phase; frequency may glide, so phase is integrated, not computed from t.
    std::vector<double> phase(note.partials.size(), 0.0);
    for (size_t i = 0; i < count; ++i) {
        size_t at = first + i;
        if (at >= buffer.size()) {
            if (!wrap) break;
            at %= buffer.size();
        }
        const double t = static_cast<double>(i) * dt;
        double env = SmoothStep(t / std::max(note.attack, dt));
        if (t > releaseStart) env *= 1.0 - SmoothStep((t - releaseStart) / std::max(note.release, dt));
        const double afterAttack = std::max(0.0, t - note.attack);
        double freq = note.frequency;
        if (note.glideTime > 0) freq *= 1.0 + (note.glideFrom - 1.0) * std::exp(-t / note.glideTime);
        double sample = 0.0;
        for (size_t p = 0; p < note.partials.size(); ++p) {
            const Partial& part = note.partials[p];
            const double decay = std::max(note.decay * part.decayScale, dt);
            sample += part.amplitude * std::exp(-afterAttack / decay) * std::sin(phase[p]);
            phase[p] = std::fmod(phase[p] + kTwoPi * freq * part.ratio * dt, kTwoPi);
        }
        buffer[at] += static_cast<float>(note.amplitude * env * sample);
    }
}

void AddNoise(std::vector<float>& buffer, double start, double seconds, double amplitude, double decay,
              double cutoffHz, unsigned seed) {
    const size_t first = ToSamples(start);
    const size_t count = ToSamples(seconds);
    const double dt = 1.0 / kSampleRate;
    const double alpha = 1.0 - std::exp(-kTwoPi * cutoffHz * dt);
    uint32_t state = seed * 747796405u + 2891336453u;
    double filtered = 0.0;
    for (size_t i = 0; i < count && first + i < buffer.size(); ++i) {
        state = state * 1664525u + 1013904223u;  // a plain LCG: the same noise on every machine
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        filtered += alpha * (white - filtered);
        const double t = static_cast<double>(i) * dt;
        const double env =
            SmoothStep(t / 0.001) * std::exp(-t / decay) * (1.0 - SmoothStep((t - seconds + 0.003) / 0.003));
        buffer[first + i] += static_cast<float>(amplitude * env * filtered);
    }
}

void Normalise(std::vector<float>& buffer, float peak) {
    float largest = 0.0f;
    for (float s : buffer)
        largest = std::max(largest, std::abs(s));
    if (largest <= 0.0f) return;
    const float gain = peak / largest;
    for (float& s : buffer)
        s *= gain;
}

void FadeEdges(std::vector<float>& buffer, double seconds) {
    const size_t n = std::min(ToSamples(seconds), buffer.size() / 2);
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        const float gain = static_cast<float>(SmoothStep(static_cast<double>(i) / static_cast<double>(n)));
        buffer[i] *= gain;
        buffer[buffer.size() - 1 - i] *= gain;
    }
}

}  // namespace fl::synth
