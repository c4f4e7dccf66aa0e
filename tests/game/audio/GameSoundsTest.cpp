// The synthesised sounds: no clicks at their edges, modest levels, a pitch that moves the pop, and a tune
// that loops without a seam. The clips are also written as WAV files into the build tree for listening.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

#include "audio/GameSounds.h"
#include "platform/audio/WavFile.h"

namespace fl::test {
namespace {

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s)
        p = std::max(p, std::abs(v));
    return p;
}

// Compares neighbours whose indices both lie in [from, to), so the step into `from` is not counted
// and a range of fewer than two samples gives 0.
float LargestStep(const std::vector<float>& s, size_t from, size_t to) {
    float step = 0.0f;
    for (size_t i = from + 1; i < to; ++i)
        step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// Zero counts as positive, so -0.1, 0, 0.2 is one crossing and 0.1, 0, 0.2 is none.
int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
}

TEST(GameSounds, OneShotsStartAndEndInSilenceAtModestLevels) {
    for (const char* name : {game_sounds::kMergePop, game_sounds::kButtonClick, game_sounds::kCoinTick,
                             game_sounds::kWinFanfare, game_sounds::kStarChime}) {
        SCOPED_TRACE(name);
        auto it =
            std::find_if(GameSounds().begin(), GameSounds().end(), [&](auto& c) { return c->name == name; });
        ASSERT_NE(it, GameSounds().end());
        const AudioClip& clip = **it;
        ASSERT_TRUE(clip.Validate().ok());
        EXPECT_GT(clip.length(), 0.03);
        EXPECT_LT(clip.length(), 2.5);
        const std::vector<float>& s = clip.samples;
        EXPECT_GT(Peak(s), 0.2f);
        EXPECT_LT(Peak(s), 0.7f);
        // The end samples are checked on their own because LargestStep compares samples within the
        // clip only and cannot see a jump against the silence around it.
        EXPECT_LT(std::abs(s.front()), 1e-3f);
        EXPECT_LT(std::abs(s.back()), 1e-3f);
        // The first and last millisecond move gently: a fade, not a cut.
        const size_t ms = static_cast<size_t>(clip.sampleRate / 1000);
        EXPECT_LT(LargestStep(s, 0, ms), 0.02f);
        EXPECT_LT(LargestStep(s, s.size() - ms, s.size()), 0.02f);
    }
}

TEST(GameSounds, MergePopPitchRaisesItsFrequencyAtTheSameLength) {
    AudioClip low = MakeMergePop(1.0f);
    AudioClip high = MakeMergePop(2.0f, "MergePopHigh");
    EXPECT_EQ(high.name, "MergePopHigh");
    EXPECT_EQ(low.samples.size(), high.samples.size());
    // Both clips have the same number of samples, so the ratio of crossings is the ratio of their
    // average frequencies: 300 against 150 would give 2.0. The cast keeps the division from
    // truncating.
    const double ratio = static_cast<double>(ZeroCrossings(high.samples)) / ZeroCrossings(low.samples);
    EXPECT_NEAR(ratio, 2.0, 0.2);
}

TEST(GameSounds, BackgroundTuneLoopsWithoutASeam) {
    auto it = std::find_if(GameSounds().begin(), GameSounds().end(),
                           [](auto& c) { return c->name == game_sounds::kBackgroundTune; });
    ASSERT_NE(it, GameSounds().end());
    const std::vector<float>& s = (*it)->samples;
    const size_t n = s.size();
    ASSERT_GT((*it)->length(), 8.0);
    EXPECT_LT(Peak(s), 0.5f);

    // Across the seam the wave moves no more, and bends no more, than anywhere inside.
    const float insideStep = LargestStep(s, 0, n);
    // On a loop the last sample is followed by the first, so this pair is the step at the seam.
    EXPECT_LE(std::abs(s[0] - s[n - 1]), insideStep);
    float insideBend = 0.0f;
    // The second difference is zero along a straight line and grows with a kink: 0.1, 0.2, 0.3
    // gives 0, while 0.1, 0.2, 0.1 gives -0.2. It catches a seam where the levels meet but the
    // slope changes.
    for (size_t i = 2; i < n; ++i)
        insideBend = std::max(insideBend, std::abs(s[i] - 2 * s[i - 1] + s[i - 2]));
    // Two triples straddle the seam: this one is centred on the first sample, the next one on the
    // last.
    EXPECT_LE(std::abs(s[1] - 2 * s[0] + s[n - 1]), insideBend);
    EXPECT_LE(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), insideBend);

    // And the music does not drop out there: the level around the seam is like the level elsewhere.
    const size_t window = static_cast<size_t>((*it)->sampleRate / 10);
    auto rms = [&](size_t from) {  // from may run past the end: the loop wraps
        double sum = 0.0;
        for (size_t i = 0; i < window; ++i)
            sum += static_cast<double>(s[(from + i) % n]) * s[(from + i) % n];
        return std::sqrt(sum / static_cast<double>(window));
    };
    std::vector<double> levels;
    for (size_t from = 0; from + window <= n; from += window)
        levels.push_back(rms(from));
    // Puts just the middle value in its place, which is all the median needs. The clip is over 8 s
    // long and a window is a tenth of a second, so the list is not empty.
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
    const double median = levels[levels.size() / 2];
    // Starting half a window before the end puts half of the window on each side of the seam.
    EXPECT_GT(rms(n - window / 2), 0.3 * median);
}

TEST(GameSounds, WrittenAsWavFilesThatReadBack) {
    const std::filesystem::path dir = std::filesystem::path(FL_BINARY_DIR) / "sounds";
    std::filesystem::create_directories(dir);
    for (const ClipHandle& clip : GameSounds()) {
        SCOPED_TRACE(clip->name);
        const std::string path = (dir / (clip->name + ".wav")).string();
        ASSERT_TRUE(WriteWav(*clip, path).ok());
        SDL_AudioSpec spec;
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &data, &bytes), nullptr) << SDL_GetError();
        EXPECT_EQ(spec.freq, clip->sampleRate);
        EXPECT_EQ(spec.channels, clip->channels);
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        // Samples are written as 16-bit integers, two bytes for each float in the clip.
        EXPECT_EQ(bytes, clip->samples.size() * 2);
        SDL_FreeWAV(data);
    }
    // A missing folder must come back as a failed status; WriteWav is not expected to create it.
    EXPECT_FALSE(WriteWav(*GameSounds().front(), (dir / "no-such-dir" / "x.wav").string()).ok());
}

TEST(GameSounds, TheGameSoundsAreMadeInTheirOrderEffectsFirst) {
    const ClipMaker& maker = GameSoundMaker();
    ASSERT_EQ(maker.size(), 6u);
    EXPECT_EQ(maker.name(5), game_sounds::kBackgroundTune);
    // Clips are looked at only after this wait, when each must exist; the names above are read
    // without it.
    maker.WaitAll();
    for (size_t i = 0; i < maker.size(); ++i) {
        SCOPED_TRACE(maker.name(i));
        ASSERT_NE(maker.Clip(i), nullptr);
        EXPECT_EQ(maker.Clip(i)->name, maker.name(i));
    }
}

}  // namespace
}  // namespace fl::test
