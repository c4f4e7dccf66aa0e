// Clips made on the worker thread while frames run: a frame never waits for one, the main voice asked for
// meanwhile starts when its clip joins the library, a one-shot asked for meanwhile is skipped, and a service
// that goes away while a clip is still being made stops its worker instead of waiting for it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Holds a recipe until the test opens it, or until its maker asks it to stop.
class Gate {
  public:
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // True when opened, false when stopped first.
    bool Pass(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        return changed_.wait(lock, stop, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
};

AudioClip Tone(double seconds, int channels = 1) {
    AudioClip c;
    c.sampleRate = 8000;
    c.channels = channels;
    c.samples.assign(static_cast<size_t>(seconds * c.sampleRate) * static_cast<size_t>(channels), 0.1f);
    return c;
}

class MadeClipsTest : public ::testing::Test {
  protected:
    MadeClipsTest() {
        Log::SetConsoleEnabled(false);
        AudioServiceSettings settings;
        settings.madeClips = {
            {"tune", [this](std::stop_token stop) { return gate.Pass(stop) ? Tone(2.0) : AudioClip{}; }},
            {"broken", [](std::stop_token) { return Tone(0.1, 3); }},
        };
        engine.AddService<AudioService>(engine, std::move(settings));
    }
    ~MadeClipsTest() override { Log::SetConsoleEnabled(true); }

    AudioService& audio() { return *AudioService::Of(engine); }
    NullAudio& null() { return static_cast<NullAudio&>(audio().backend()); }
    AudioSource* NewSource(const char* clip, bool loop) {
        auto* s = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetLoop(loop);
        s->SetPlayOnAwake(false);
        return s;
    }

    Gate gate;  // outlives the engine, whose service's worker may still be waiting on it
    LogCapture log;
    Engine engine;
};

TEST_F(MadeClipsTest, MusicAskedForWhileItsClipIsMadeStartsWhenItJoinsAndEffectsMeanwhileAreSkipped) {
    AudioSource* music = NewSource("tune", true);
    AudioSource* sfx = NewSource("", false);
    music->Play();
    sfx->PlayOneShot("tune");
    for (int i = 0; i < 30; ++i)
        engine.Frame(kStep);  // frames go on while the worker waits at the gate
    EXPECT_TRUE(audio().Pending("tune"));
    EXPECT_TRUE(audio().Knows("tune"));
    EXPECT_FALSE(audio().clips().Contains("tune"));
    EXPECT_TRUE(music->waitingForClip());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(null().startedCount(), 0u);
    EXPECT_TRUE(log.Texts().empty());  // a clip on its way is not a missing one

    gate.Open();
    audio().WaitForClips();
    EXPECT_FALSE(audio().Pending("tune"));
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(music->waitingForClip());
    ASSERT_EQ(null().voices().size(), 1u);  // the skipped one-shot does not come late
    EXPECT_TRUE(null().voices()[0].settings.loop);
    engine.Frame(kStep);
    EXPECT_NEAR(null().voices()[0].position, kStep, 1e-6);
}

TEST_F(MadeClipsTest, AStoppedOrDisabledWaitStartsNothingAndABrokenClipIsReportedWhenItWouldHaveJoined) {
    AudioSource* stopped = NewSource("tune", true);
    AudioSource* disabled = NewSource("tune", true);
    AudioSource* waitsForBroken = NewSource("broken", false);
    stopped->Play();
    stopped->Stop();
    disabled->Play();
    disabled->SetEnabled(false);
    waitsForBroken->Play();
    gate.Open();
    audio().WaitForClips();
    EXPECT_EQ(null().startedCount(), 0u);
    EXPECT_FALSE(audio().Knows("broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "audio clip \"broken\": has 3 channels; 1 or 2 are supported"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "AudioSource on \"Speaker\": no audio clip named \"broken\""));
}

TEST(MadeClips, AMakerGoingAwayMidClipStopsItsWorkerRatherThanWaitingForIt) {
    Gate neverOpened;
    {
        ClipMaker maker({{"endless", [&](std::stop_token stop) {
                              neverOpened.Pass(stop);
                              return AudioClip{};
                          }}});
        EXPECT_FALSE(maker.Finished(0));
    }  // would hang here if the worker were joined without being asked to stop
    SUCCEED();
}

}  // namespace
}  // namespace fl::test
