// The SDL2_mixer back end. With no usable device it must fall back to the null back end with one info line;
// SDL's dummy driver stands in for a sound card so that the channel bookkeeping can be checked anywhere.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/NullAudio.h"
#include "platform/audio/SdlAudio.h"
#include "platform/core/Log.h"

namespace fl::test {
namespace {

ClipHandle Tone(std::string name, double seconds, int channels = 1) {
    AudioClip c;
    c.name = std::move(name);
    c.sampleRate = 22050;
    c.channels = channels;
    c.samples.assign(static_cast<size_t>(seconds * c.sampleRate) * static_cast<size_t>(channels), 0.1f);
    return std::make_shared<const AudioClip>(std::move(c));
}

class SdlAudioTest : public ::testing::Test {
  protected:
    SdlAudioTest() { Log::SetConsoleEnabled(false); }
    ~SdlAudioTest() override {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
            unsetenv(name);
        Log::SetConsoleEnabled(true);
    }
    std::unique_ptr<AudioBackend> OpenDummy(SdlAudioSettings settings = {}) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return OpenSdlAudio(settings);
    }
};

size_t InfoLines(const LogCapture& log) {
    size_t n = 0;
    for (const LogLine& l : log.Lines())
        n += l.level == LogLevel::Info;
    return n;
}

TEST_F(SdlAudioTest, WithoutADeviceFallsBackToTheNullBackEndWithOneInfoLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    std::unique_ptr<AudioBackend> backend = OpenSdlAudio();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->name(), "null");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(InfoLines(log), 1u);
    EXPECT_TRUE(log.Lines().at(0).text.starts_with("Audio: no audio device")) << log.Lines().at(0).text;
    EXPECT_NE(backend->Play(Tone("t", 0.1), {}), 0u);  // and it is a working back end
}

TEST_F(SdlAudioTest, VoicesPlayPauseAndStopOnTheDevice) {
    std::unique_ptr<AudioBackend> backend = OpenDummy();
    ASSERT_EQ(backend->name(), "sdl") << "SDL's dummy audio driver did not open";

    const VoiceId music = backend->Play(Tone("music", 5.0, 2), {.volume = 0.5f, .loop = true});
    const VoiceId high = backend->Play(Tone("pop", 5.0), {.pitch = 2.0f});
    ASSERT_NE(music, 0u);
    ASSERT_NE(high, 0u);
    EXPECT_EQ(backend->State(music), VoiceState::Playing);
    EXPECT_EQ(backend->State(high), VoiceState::Playing);
    backend->SetPaused(music, true);
    EXPECT_EQ(backend->State(music), VoiceState::Paused);
    backend->SetPaused(music, false);
    EXPECT_EQ(backend->State(music), VoiceState::Playing);
    // Suspending holds every channel (0 is the music's, 1 the first of the pool); coming back lets go only
    // of those that their voice has not paused, whatever happened meanwhile.
    backend->SetSuspended(true);
    EXPECT_TRUE(Mix_Paused(0) && Mix_Paused(1));
    EXPECT_EQ(backend->State(music), VoiceState::Playing);
    backend->SetPaused(high, true);
    backend->SetPaused(music, true);
    backend->SetPaused(music, false);
    EXPECT_TRUE(Mix_Paused(0)) << "an unpause while suspended waits for the return";
    backend->SetSuspended(false);
    EXPECT_FALSE(Mix_Paused(0));
    EXPECT_TRUE(Mix_Paused(1));
    EXPECT_EQ(backend->State(high), VoiceState::Paused);
    backend->SetVolume(music, 0.2f);
    backend->SetMasterVolume(0.5f);
    backend->Stop(high);
    EXPECT_EQ(backend->State(high), VoiceState::Stopped);
    EXPECT_EQ(backend->State(12345678u), VoiceState::Stopped);
    EXPECT_EQ(backend->Play(Tone("empty", 0.0), {}), 0u);

    LogCapture log;  // one device at a time: a second open gets the null back end
    EXPECT_EQ(OpenSdlAudio()->name(), "null");
    EXPECT_EQ(InfoLines(log), 1u);
}

TEST_F(SdlAudioTest, AFullPoolGivesUpItsOldestOneShotAndKeepsTheMusic) {
    std::unique_ptr<AudioBackend> backend = OpenDummy({.mixChannels = 4});  // the music channel and 3
    ASSERT_EQ(backend->name(), "sdl") << "SDL's dummy audio driver did not open";

    const ClipHandle longShot = Tone("long", 5.0);
    const VoiceId music = backend->Play(Tone("music", 5.0), {.loop = true});
    std::vector<VoiceId> shots;
    for (int i = 0; i < 5; ++i)
        shots.push_back(backend->Play(longShot, {}));
    EXPECT_EQ(backend->State(music), VoiceState::Playing);
    EXPECT_EQ(backend->State(shots[0]), VoiceState::Stopped);
    EXPECT_EQ(backend->State(shots[1]), VoiceState::Stopped);
    for (size_t i = 2; i < shots.size(); ++i)
        EXPECT_EQ(backend->State(shots[i]), VoiceState::Playing) << i;
}

// SDL's disk driver writes what the device would hear to a file, as fast as it can: the clip must arrive
// converted to the device's stereo, at its volume, and as long as its length over its pitch.
TEST_F(SdlAudioTest, TheDeviceHearsTheClipAtItsVolumeAndPitch) {
    const std::string file = std::string(FL_BINARY_DIR) + "/audio-disk-test.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    for (float pitch : {1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        {
            std::unique_ptr<AudioBackend> backend = OpenSdlAudio();
            ASSERT_EQ(backend->name(), "sdl") << "SDL's disk audio driver did not open";
            const VoiceId v = backend->Play(Tone("tone", 0.2), {.volume = 0.5f, .pitch = pitch});
            // The disk driver runs as fast as it can: a 0.2 s clip is done long before this bound.
            for (int waitedMs = 0; backend->State(v) == VoiceState::Playing; waitedMs += 5) {
                ASSERT_LT(waitedMs, 10000) << "the voice never ended";
                SDL_Delay(5);
            }
        }
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
        const size_t frames = bytes.size() / 4;  // 16-bit stereo
        size_t first = frames, last = 0;
        for (size_t i = 0; i < frames; ++i) {
            EXPECT_EQ(s[2 * i], s[2 * i + 1]) << "mono goes to both sides alike";
            if (s[2 * i] == 0) continue;
            first = std::min(first, i);
            last = i;
        }
        ASSERT_LT(first, frames) << "nothing reached the device";
        EXPECT_NEAR(static_cast<double>(last + 1 - first) / 44100.0, 0.2 / pitch, 0.005);
        // Resampling rings at the clip's sharp edges, so the level is read in the middle.
        EXPECT_NEAR(s[2 * ((first + last) / 2)], 0.1 * 0.5 * 32767, 40);
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace fl::test
