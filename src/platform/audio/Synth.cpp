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
    size_t count = ToSamples(note.length);
    if (!wrap) count = std::min(count, buffer.size() > first ? buffer.size() - first : 0);
    const double dt = 1.0 / kSampleRate;
    const size_t attackEnd = std::min(count, ToSamples(note.attack));
    const double releaseStart = std::max(0.0, note.length - note.release);
    const bool glides = note.glideTime > 0;

    // Each partial is a unit phasor turned by a fixed rotation a sample, under a level multiplied by a fixed
    // decay factor: no sin or exp per sample, since the sounds are made at every start-up. The partials
    // advance side by side, so their chains of arithmetic overlap. A gliding note changes its frequency
    // every sample and integrates its phase instead.
    struct Osc {
        double re = 1.0, im = 0.0;  // the output is the imaginary part
        double cosStep = 1.0, sinStep = 0.0;
        double level = 1.0, decayStep = 1.0;
        double phase = 0.0;  // gliding notes only
    };
    std::vector<Osc> osc(note.partials.size());
    for (size_t p = 0; p < osc.size(); ++p) {
        const Partial& part = note.partials[p];
        const double w = kTwoPi * note.frequency * part.ratio * dt;
        osc[p].cosStep = std::cos(w);
        osc[p].sinStep = std::sin(w);
        osc[p].level = part.amplitude;
        osc[p].decayStep = std::exp(-dt / std::max(note.decay * part.decayScale, dt));
    }
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        const double glide = glides ? 1.0 + (note.glideFrom - 1.0) * std::exp(-t / note.glideTime) : 1.0;
        double sample = 0.0;
        for (size_t p = 0; p < osc.size(); ++p) {
            Osc& o = osc[p];
            if (glides) {
                sample += o.level * std::sin(o.phase);
                o.phase = std::fmod(o.phase + kTwoPi * note.frequency * glide * note.partials[p].ratio * dt,
                                    kTwoPi);
            } else {
                sample += o.level * o.im;
                const double re = o.re * o.cosStep - o.im * o.sinStep;
                o.im = o.re * o.sinStep + o.im * o.cosStep;
                o.re = re;
            }
            if (i >= attackEnd) o.level *= o.decayStep;
        }
        // Rounding slowly changes a phasor's length; put it back on the unit circle now and then.
        if ((i & 1023) == 1023)
            for (Osc& o : osc) {
                const double len = std::hypot(o.re, o.im);
                o.re /= len;
                o.im /= len;
            }
        double env = 1.0;
        if (i < attackEnd) env = SmoothStep(t / note.attack);
        if (t > releaseStart) env *= 1.0 - SmoothStep((t - releaseStart) / std::max(note.release, dt));
        buffer[(first + i) % buffer.size()] += static_cast<float>(note.amplitude * env * sample);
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
