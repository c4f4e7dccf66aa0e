// The loudness meter against figures the standard fixes: a 997 Hz sine at 0 dBFS in one channel reads
// -3.01 LUFS, so the same sine at amplitude A in both channels reads 20 log10 A; the gates drop silence and
// what is far quieter than the rest; a sine whose samples straddle its crests has a true peak above its
// sample peak.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/Loudness.h"

namespace fl::test {
namespace {

constexpr int kRate = 44100;

// `seconds` of a sine, the same in both channels, appended to `out`.
void Sine(std::vector<float>& out, double hz, double amplitude, double seconds, double phase = 0.0) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < frames; ++i) {
        float v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate + phase));
        out.push_back(v);
        out.push_back(v);
    }
}

TEST(Loudness, ASineReadsAsTheStandardSaysAndTheGatesDropSilenceAndTheQuietTail) {
    struct Case {
        double amplitude, expectedLufs;
    };
    for (Case c : {Case{1.0, 0.0}, Case{0.1, -20.0}, Case{0.0316, -30.0}}) {
        SCOPED_TRACE(c.amplitude);
        std::vector<float> s;
        Sine(s, 997.0, c.amplitude, 5.0);
        LoudnessFigures f = MeasureLoudness(s, 2, kRate);
        EXPECT_NEAR(f.integratedLufs, c.expectedLufs, 0.1);
        EXPECT_NEAR(f.samplePeakDbfs, 20.0 * std::log10(c.amplitude), 0.05);
        EXPECT_NEAR(f.seconds, 5.0, 1e-3);
    }

    // Silence around a tone does not lower its loudness, nor does a tail 30 dB down (the relative gate; were
    // it counted, the two would read -23). Only the few blocks that straddle the tone's ends pass the gates
    // half full.
    std::vector<float> s(static_cast<size_t>(2 * 3 * kRate), 0.0f);
    Sine(s, 997.0, 0.1, 4.0);
    Sine(s, 997.0, 0.00316, 4.0);
    s.resize(s.size() + static_cast<size_t>(2 * 3 * kRate), 0.0f);
    EXPECT_NEAR(MeasureLoudness(s, 2, kRate).integratedLufs, -20.0, 0.5);

    std::vector<float> quiet;
    Sine(quiet, 997.0, 0.0001, 2.0);  // -80 LUFS: under the absolute gate
    EXPECT_TRUE(std::isinf(MeasureLoudness(quiet, 2, kRate).integratedLufs));
}

TEST(Loudness, TruePeakCatchesTheCrestBetweenSamples) {
    // A quarter of the sample rate, shifted by 45 degrees: every sample sits at 0.707 of the crest.
    std::vector<float> s;
    Sine(s, kRate / 4.0, 0.5, 1.0, std::numbers::pi / 4.0);
    LoudnessFigures f = MeasureLoudness(s, 2, kRate);
    EXPECT_NEAR(f.samplePeakDbfs, 20.0 * std::log10(0.5 * std::sqrt(0.5)), 0.05);
    EXPECT_NEAR(f.truePeakDbtp, 20.0 * std::log10(0.5), 0.5);
    // A low tone's samples already find its crest.
    std::vector<float> low;
    Sine(low, 100.0, 0.5, 1.0);
    EXPECT_NEAR(MeasureLoudness(low, 2, kRate).truePeakDbtp, 20.0 * std::log10(0.5), 0.05);
}

}  // namespace
}  // namespace fl::test
