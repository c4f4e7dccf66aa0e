// AudioSource through the service and the null back end: what would be heard, frame by frame, on the fixed
// frame step.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fl::test {
namespace {

// The step passed to every frame. Times in the tests are turned into whole numbers of these steps.
constexpr float kStep = 1.0f / 60.0f;

// Samples of zero are enough, since the tests look at the voices the back end keeps and not at
// what they sound like. Half a second makes 0.5 * 8000 = 4000 samples.
AudioClip Silent(std::string name, double seconds) {
    AudioClip c;
    c.name = std::move(name);
    c.sampleRate = 8000;
    c.samples.assign(static_cast<size_t>(seconds * c.sampleRate), 0.0f);
    return c;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() : audio(engine.AddService<AudioService>(engine)) {
        EXPECT_TRUE(audio.clips().Add(Silent("blip", 0.5)).ok());
        EXPECT_TRUE(audio.clips().Add(Silent("tune", 1.0)).ok());
        // The console switch is static and so shared with other tests; the destructor turns it
        // back on.
        Log::SetConsoleEnabled(false);
    }
    ~AudioSourceTest() override { Log::SetConsoleEnabled(true); }

    // Fetched anew on each call because SetBackend replaces the object; a reference kept across
    // that call would dangle. The cast holds as long as the service runs on a NullAudio, which is
    // also what SetBackend(nullptr) gives it.
    NullAudio& null() { return static_cast<NullAudio&>(audio.backend()); }
    // Every source sits on an object of the same name, the one quoted in the expected warnings.
    AudioSource* NewSource(std::string clip = "", bool loop = false) {
        auto* s = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        return s;
    }
    void Run(double seconds) {
        // Rounding matters: as a float the step is slightly more than 1/60, so 0.2 / kStep falls
        // just short of 12 and plain truncation would run 11 frames.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            engine.Frame(kStep);
    }

    // Must stay above the reference below, because members are initialized in this order and the
    // service is created inside the engine.
    Engine engine;
    AudioService& audio;
};

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheLoopAndEndWithTheirClip) {
    AudioSource* music = NewSource("tune", true);
    music->Play();
    AudioSource* sfx = NewSource();
    sfx->PlayOneShot("blip");
    Run(0.2);
    sfx->PlayOneShot("blip");
    sfx->PlayOneShot("blip", 0.5f);
    EXPECT_EQ(null().CountOf("blip"), 3);
    EXPECT_EQ(sfx->oneShotCount(), 3);
    EXPECT_FALSE(sfx->isPlaying());  // one-shots are not the main voice
    Run(0.35);                       // the first one (0.55 s old) is over, the others are 0.35 s in
    EXPECT_EQ(null().CountOf("blip"), 2);
    // The two later one-shots reach 0.35 + 0.2 = 0.55 s, past the 0.5 s of the clip.
    Run(0.2);
    EXPECT_EQ(null().CountOf("blip"), 0);
    EXPECT_TRUE(music->isPlaying());
    Run(2.0);
    ASSERT_EQ(null().CountOf("tune"), 1);
    EXPECT_TRUE(music->isPlaying());
    // The loop has run for 0.2 + 0.35 + 0.2 + 2.0 = 2.75 s, two full rounds of a 1 s clip. Index 0
    // is the music because every one-shot has ended.
    EXPECT_EQ(null().voices()[0].loopsDone, 2);
}

TEST_F(AudioSourceTest, NonLoopingClipEndsAfterItsLengthOverPitch) {
    struct Case {
        float pitch;
        double length;
    };
    for (Case c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = NewSource("blip");
        s->SetPitch(c.pitch);
        s->Play();
        // Stops two frames short of the end and then runs three more, so the end lies inside the
        // second stretch. At pitch 1 that is frame 28, still playing, and frame 31, over. The
        // margin absorbs rounding in the position.
        Run(c.length - 2 * kStep);
        EXPECT_TRUE(s->isPlaying());
        Run(3 * kStep);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(AudioSourceTest, SoundRunsInRealTimeWhileTheGameIsPaused) {
    AudioSource* s = NewSource("blip");
    s->Play();
    Time::SetTimeScale(0.0f);
    // 0.6 s is longer than the clip, so the voice can only end if it follows the real frame step
    // and not the stopped game time.
    Run(0.6);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, StopAndPauseActOnTheMainVoiceOnly) {
    AudioSource* s = NewSource("tune", true);
    s->Play();
    s->PlayOneShot("blip");
    // Takes away the looping main voice and leaves the one-shot running.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(null().CountOf("tune"), 0);
    EXPECT_EQ(s->oneShotCount(), 1);

    s->SetLoop(false);
    s->SetClip("blip");
    s->Play();
    Run(0.2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Run(1.0);  // a paused voice keeps its place
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // 0.2 + 0.25 = 0.45 s have been heard, still under 0.5; the next 0.1 s goes past the end. Had
    // the paused second counted, the clip would have been over long before.
    Run(0.25);
    EXPECT_TRUE(s->isPlaying());
    Run(0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SuspendingHoldsEverySoundWhereItIs) {
    AudioSource* a = NewSource("blip");
    AudioSource* b = NewSource("blip");
    a->Play();
    b->Play();
    b->Pause();
    audio.SetSuspended(true);
    Run(1.0);  // the app is in the background
    // Both voices were started and held before any frame ran, so the position is exactly 0.
    EXPECT_EQ(null().voices().at(0).position, 0.0);
    audio.SetSuspended(false);
    Run(0.4);
    EXPECT_TRUE(a->isPlaying());
    Run(0.2);
    EXPECT_FALSE(a->isPlaying());
    // The voice of a has ended and left the list, so index 0 is now b. Resuming the service does
    // not undo a pause made on the source itself.
    EXPECT_EQ(null().State(null().voices().at(0).id), VoiceState::Paused);  // b: its own pause stands

    audio.SetSuspended(true);
    audio.SetBackend(nullptr);
    EXPECT_TRUE(null().suspended());  // a back end that comes in while suspended is held too
}

TEST_F(AudioSourceTest, PlayRestartsAndAClipChangeStops) {
    AudioSource* s = NewSource("blip");
    s->Play();
    Run(0.4);
    s->Play();  // from the beginning again
    // Without the restart the voice would be at 0.8 s and over.
    Run(0.4);
    EXPECT_TRUE(s->isPlaying());
    // A second Play replaces the main voice; it does not add one beside it as PlayOneShot does.
    EXPECT_EQ(null().CountOf("blip"), 1);
    s->SetClip("tune");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(null().CountOf("blip"), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndDisablingStopsEverything) {
    GameObject* go = engine.CreateObject("Speaker");
    // Made inactive before the component is added, so that clip and loop are set by the time the
    // source is first enabled.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip("tune");
    s->SetLoop(true);
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot("blip");
    s->SetEnabled(false);
    // Disabling ends the one-shot as well as the main voice.
    EXPECT_TRUE(null().voices().empty());
    s->SetPlayOnAwake(false);
    s->SetEnabled(true);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    engine.DestroyImmediate(go);
    EXPECT_TRUE(null().voices().empty());
}

TEST_F(AudioSourceTest, VolumeAndMuteActAtOnceOnEveryVoice) {
    AudioSource* s = NewSource("tune", true);
    s->Play();
    s->PlayOneShot("blip", 0.5f);
    // Reads the voices again on each call, main voice first because it was started first.
    auto volumes = [&] {
        std::vector<float> v;
        for (const auto& voice : null().voices())
            v.push_back(voice.settings.volume);
        return v;
    };
    s->SetVolume(0.8f);
    // A one-shot's own volume is multiplied by that of its source: 0.5 * 0.8 = 0.4. Halving a
    // float is exact, so the values can be compared directly.
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.4f}));
    s->SetMute(true);
    EXPECT_EQ(volumes(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(s->isPlaying());  // muted is still playing
    s->SetMute(false);
    // Muting did not overwrite the volumes, so both come back as they were.
    EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.4f}));
    // Values above 1 are cut to 1.
    s->SetVolume(3.0f);
    EXPECT_EQ(s->volume(), 1.0f);
    audio.SetMasterVolume(0.25f);
    EXPECT_EQ(null().masterVolume(), 0.25f);
}

TEST_F(AudioSourceTest, MissingClipOrServiceIsReportedAndPlaysNothing) {
    LogCapture log;
    AudioSource* s = NewSource("Tune");  // names are exact
    s->Play();
    s->PlayOneShot("nothing");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(null().startedCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource on \"Speaker\": no audio clip named \"Tune\""));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "AudioSource on \"Speaker\": no audio clip named \"nothing\""));

    Engine bare;  // no audio service at all
    auto* lonely = bare.CreateObject("Lonely")->AddComponent<AudioSource>();
    lonely->SetClip("blip");
    lonely->Play();
    lonely->PlayOneShot("blip");
    EXPECT_FALSE(lonely->isPlaying());
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "AudioSource on \"Lonely\": no audio service; nothing plays"));
    // A second engine has been in use, so the fixture's own is made current again before the test
    // ends.
    engine.MakeCurrent();
}

TEST_F(AudioSourceTest, ReplacingTheBackEndLeavesSourcesUsable) {
    AudioSource* s = NewSource("tune", true);
    s->Play();
    // Voices belong to the back end and go with it. The source notices that it is no longer
    // playing and does not start again by itself; it takes a new Play.
    audio.SetBackend(nullptr);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(null().CountOf("tune"), 1);
}

// The loader fills designer fields through the registry; this is the path scene files take.
class NoReferences : public FieldReadContext {
    // The reader asks for a context, but the field read here is a plain string, so there is no
    // reference to resolve later.
    void DeferReference(const std::string&, std::function<std::string(GameObject*)>) override {}
};

TEST_F(AudioSourceTest, DesignerFieldsAreRegisteredWithTheirDefaults) {
    // A registry of its own keeps the test independent of what is registered globally.
    TypeRegistry registry;
    RegisterAudioTypes(registry);
    const ComponentType* type = registry.Find("AudioSource");
    ASSERT_NE(type, nullptr);
    auto component = type->create();
    const std::pair<const char*, const char*> defaults[] = {
        {"clip", ""},      {"volume", "1"},         {"pitch", "1"},
        {"loop", "false"}, {"playOnAwake", "true"}, {"mute", "false"}};
    for (auto [field, shown] : defaults) {
        const FieldInfo* f = type->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        EXPECT_TRUE(f->designer);
        // Defaults are compared in the text form that the registry shows, so 1.0 reads as 1.
        EXPECT_EQ(f->show(*component), shown) << field;
    }
    NoReferences ctx;
    // No clip of this name exists here. The field holds only a name, which is looked up when the
    // source plays and not when it is read.
    EXPECT_EQ(type->FindField("clip")->read(*component, nlohmann::json("MergePop"), ctx), "");
    EXPECT_EQ(static_cast<AudioSource&>(*component).clip(), "MergePop");
}

TEST(AudioClipLibrary, FindsByExactNameAndRefusesUnplayableClips) {
    AudioClipLibrary lib;
    EXPECT_TRUE(lib.Add(Silent("Merge", 0.1)).ok());
    EXPECT_NE(lib.Find("Merge"), nullptr);
    EXPECT_EQ(lib.Find("merge"), nullptr);
    EXPECT_EQ(lib.Find(""), nullptr);

    // The handle shares ownership: the old clip stays alive and keeps its 0.1 s after the library
    // has put another under its name.
    ClipHandle old = lib.Find("Merge");
    EXPECT_TRUE(lib.Add(Silent("Merge", 0.3)).ok());  // replaced; holders of the old one keep it
    EXPECT_NEAR(lib.Find("Merge")->length(), 0.3, 1e-9);
    EXPECT_NEAR(old->length(), 0.1, 1e-9);
    EXPECT_EQ(lib.size(), 1u);

    AudioClip noName = Silent("", 0.1);
    AudioClip surround = Silent("Surround", 0.1);
    surround.channels = 6;
    AudioClip partial = Silent("Partial", 0.1);
    partial.channels = 2;
    partial.samples.push_back(0.0f);  // 801 samples: half a frame over
    AudioClip noRate = Silent("NoRate", 0.1);
    // The samples were already made at 8000 per second, so this clip has data but no rate to work
    // out its length from.
    noRate.sampleRate = 0;
    for (const AudioClip& bad : {noName, surround, partial, noRate}) {
        Status s = lib.Add(bad);
        EXPECT_FALSE(s.ok()) << bad.name;
        // A clip without a name has nothing the message could quote.
        if (!bad.name.empty()) {
            EXPECT_NE(s.message().find(bad.name), std::string::npos) << s.message();
        }
    }
    // A refused clip leaves the library as it was.
    EXPECT_EQ(lib.Names(), std::vector<std::string>{"Merge"});
}

}  // namespace
}  // namespace fl::test
