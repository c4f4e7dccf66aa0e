// The sound manager in loaded scenes, heard through the null back end: effect lookup by exact name, the
// looping tune, and the one manager that survives scene loads.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

#include "audio/GameSounds.h"
#include "audio/SoundManager.h"
#include "game/levels/LevelTestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/Prefs.h"
#include "settings/AudioSettings.h"

namespace fl::test {
namespace {

using namespace game_sounds;

// A scene holding one manager. The doubled "Merge" and the clipless first "Silent" are there to
// show that the first entry with a name decides. The music name is pasted between quotes
// unescaped, so it must be a plain clip name; an empty one gives a manager without a tune.
std::string Manager(const std::string& music) {
    return R"([{"name": "Sound", "components": [{"type": "SoundManager",
        "soundClips": [{"name": "Merge", "clip": "MergePop"}, {"name": "Merge", "clip": "CoinTick"},
                       {"name": "Silent"}, {"name": "Silent", "clip": "ButtonClick"}],
        "backgroundMusicClip": ")" +
           music + R"("}]}])";
}

// Tells the music from the effects by its loop flag and gives null when nothing loops. The pointer
// leads into the back end's voices, so the tests fetch it again after calls that may start or stop
// one.
const NullAudio::Voice* MusicVoice(NullAudio& audio) {
    for (const NullAudio::Voice& v : audio.voices())
        if (v.settings.loop) return &v;
    return nullptr;
}

// The synthesised clips are in the library from the first frame, as every run after the first moment sees
// them; the wait for them is tested on its own.
class SoundManagerTest : public LevelTestWorld {
  protected:
    SoundManagerTest() { AudioService::Of(engine)->WaitForClips(); }
};

TEST_F(SoundManagerTest, EffectsAreLookedUpByExactNameFirstEntryWinningAndOverlap) {
    ASSERT_TRUE(Load("Level", Manager(kBackgroundTune)));
    ASSERT_TRUE(SoundManager::Instance);
    SoundManager& sound = *SoundManager::Instance;
    // Drops what loading logged, so that the comparison of the whole log below sees only the
    // lookups.
    log.Clear();

    sound.PlaySound("Merge");
    sound.PlaySound("Merge");
    EXPECT_EQ(audio().CountOf(kMergePop), 2);  // two quick merges: two copies, neither cut off
    EXPECT_EQ(audio().CountOf(kCoinTick), 0);
    EXPECT_EQ(audio().CountOf(kBackgroundTune), 1);

    uint64_t started = audio().startedCount();
    sound.PlaySound("merge");
    sound.PlaySound("Silent");  // the first "Silent" has no clip: nothing, and no fall-through
    EXPECT_EQ(audio().startedCount(), started);
    // Comparing the whole list also shows that the clipless "Silent" was passed over without a
    // message.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"SoundManager: Sound 'merge' not found!"});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SoundManager: Sound 'merge' not found!"));
}

TEST_F(SoundManagerTest, MusicLoopsAndIsRestartedOnlyAfterAStopOrForAnotherClip) {
    ASSERT_TRUE(Load("Level", Manager(kBackgroundTune)));
    Seconds(1.0f);
    ASSERT_TRUE(SoundManager::Instance);
    SoundManager& sound = *SoundManager::Instance;
    const NullAudio::Voice* music = MusicVoice(audio());
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->clip->name, kBackgroundTune);
    VoiceId first = music->id;
    // Copied out as a value, to compare with the voice found after the next call.
    double position = music->position;
    EXPECT_GT(position, 0.9);

    sound.PlayMusic(kBackgroundTune);
    music = MusicVoice(audio());
    ASSERT_NE(music, nullptr);
    // Asking for the tune that is already playing must leave its voice alone. No frame runs in
    // between, so the position has to match exactly.
    EXPECT_EQ(music->id, first);
    EXPECT_DOUBLE_EQ(music->position, position);

    sound.StopMusic();
    EXPECT_EQ(MusicVoice(audio()), nullptr);
    sound.PlayMusic(kBackgroundTune);
    music = MusicVoice(audio());
    ASSERT_NE(music, nullptr);
    // After a stop the same clip gets a new voice, which starts from the beginning.
    EXPECT_NE(music->id, first);
    EXPECT_EQ(music->position, 0.0);

    sound.PlayMusic(kWinFanfare);
    EXPECT_EQ(audio().CountOf(kBackgroundTune), 0);
    EXPECT_EQ(audio().CountOf(kWinFanfare), 1);
    ASSERT_TRUE(sound.musicSource);
    // The source loops whatever clip it is given as music, even a fanfare that is otherwise a
    // one-shot effect.
    EXPECT_TRUE(sound.musicSource->loop());
}

TEST_F(SoundManagerTest, TheFirstManagerSurvivesLoadsAndALaterOneRemovesItself) {
    ASSERT_TRUE(Load("First", Manager(kBackgroundTune)));
    Seconds(0.5f);
    // Held across the load below, to show that this very object lives on and not just some
    // manager.
    Ref<SoundManager> first = SoundManager::Instance;
    ASSERT_TRUE(first);
    VoiceId tune = MusicVoice(audio())->id;
    log.Clear();

    ASSERT_TRUE(Load("Second", Manager(kWinFanfare)));
    Seconds(0.5f);
    EXPECT_TRUE(first);
    EXPECT_TRUE(SoundManager::Instance == first);
    EXPECT_EQ(FindObjectsOfType<SoundManager>().size(), 1u);
    // The active scene holds neither manager: the survivor lives outside it and the newcomer has
    // removed itself.
    EXPECT_EQ(engine.activeScene().Find("Sound"), nullptr);
    const NullAudio::Voice* music = MusicVoice(audio());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->id, tune);
    // Half a second before the load and half after add up to about one, so the tune ran on through
    // it without restarting.
    EXPECT_GT(music->position, 0.9);
    EXPECT_EQ(audio().CountOf(kWinFanfare), 0);
    EXPECT_TRUE(log.Texts().empty());

    // A load back to the first scene's own manager changes nothing either.
    ASSERT_TRUE(Load("First", Manager(kBackgroundTune)));
    Frame();
    EXPECT_TRUE(SoundManager::Instance == first);
    EXPECT_EQ(MusicVoice(audio())->id, tune);
}

TEST_F(SoundManagerTest, MissingMusicIsReportedAndEffectsStillPlay) {
    ASSERT_TRUE(Load("Level", Manager("")));
    const std::string missing = "SoundManager: Background music clip or source is missing!";
    EXPECT_EQ(log.Count(missing), 1u);
    ASSERT_TRUE(SoundManager::Instance);
    SoundManager::Instance->PlayMusic("NoSuchTune");
    // An unknown clip name is reported with the same message as the empty one at load, which
    // brings the count to two.
    EXPECT_EQ(log.Count(missing), 2u);
    EXPECT_EQ(MusicVoice(audio()), nullptr);
    SoundManager::Instance->PlaySound("Merge");
    EXPECT_EQ(audio().CountOf(kMergePop), 1);
}

TEST_F(SoundManagerTest, MusicOffStopsTheTuneAndOnStartsItAgainSoundOffSilencesEveryEffect) {
    ASSERT_TRUE(Load("Level", Manager(kBackgroundTune)));
    ASSERT_TRUE(SoundManager::Instance);
    SoundManager& sound = *SoundManager::Instance;
    sound.PlaySound("Merge");
    Seconds(0.1f);

    sound.SetSoundOn(false);
    // Turning sound off mutes the pop but does not end it, so its voice is still counted.
    ASSERT_EQ(audio().CountOf(kMergePop), 1);
    EXPECT_EQ(audio().voices().front().clip->name, kBackgroundTune);
    // The loop flag picks the expected volume: the tune stays at 1 while the pop drops to 0.
    for (const NullAudio::Voice& v : audio().voices())
        EXPECT_EQ(v.settings.volume, v.settings.loop ? 1.0f : 0.0f) << v.clip->name;  // the sounding pop too
    const uint64_t started = audio().startedCount();
    sound.PlaySound("Merge");
    // With sound off a new effect is not started at all, rather than started at volume 0.
    EXPECT_EQ(audio().startedCount(), started);

    sound.SetMusicOn(false);
    EXPECT_EQ(MusicVoice(audio()), nullptr);
    sound.PlayMusic(kBackgroundTune);  // a binding asking for music does not override the player
    EXPECT_EQ(MusicVoice(audio()), nullptr);
    sound.SetMusicOn(true);
    const NullAudio::Voice* music = MusicVoice(audio());
    ASSERT_NE(music, nullptr);
    // Turning music back on plays the tune from its start; it does not resume where it stopped.
    EXPECT_EQ(music->position, 0.0);
    sound.SetSoundOn(true);
    sound.PlaySound("Merge");
    // No frame has run since the switch went off, so the first pop is still there and the new one
    // makes two.
    EXPECT_EQ(audio().CountOf(kMergePop), 2);
}

TEST_F(SoundManagerTest, ButtonsStaySilentWithoutAWordWhenTheListHasNoClick) {
    std::string scene = Manager(kBackgroundTune);
    scene.pop_back();  // the closing bracket: a canvas with a button joins the manager
    scene += R"(, {"name": "Canvas", "rect": {"sizeDelta": [1080, 1920]}, "components": [{"type": "Canvas"}],
        "children": [{"name": "Button", "rect": {"sizeDelta": [400, 200]},
                      "components": [{"type": "Image"}, {"type": "Button"}]}]}])";
    ASSERT_TRUE(Load("Level", scene));
    log.Clear();
    const uint64_t started = audio().startedCount();
    ASSERT_TRUE(Click("Canvas/Button"));
    EXPECT_EQ(audio().startedCount(), started);
    // Unlike PlaySound with an unknown name, which logs a warning, a press with no click in the
    // list must leave the log empty.
    EXPECT_TRUE(log.Texts().empty());
}

TEST(SoundManagerSwitches, AreReadFromStoredSettingsAndABadValueReadsAsOn) {
    struct Case {
        std::optional<int> stored;  // the same for both keys; none: never set
        bool on;
        bool warned;
    };
    for (const Case& c : {Case{std::nullopt, true, false}, Case{0, false, false}, Case{1, true, false},
                          Case{7, true, true}, Case{-1, true, true}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        LevelWorld world;
        AudioService::Of(world.engine)->WaitForClips();
        // The settings go in before the scene is loaded, so that the manager finds them when it
        // starts. The absent case skips this and must come out as on.
        if (c.stored) {
            Prefs::SetInt(AudioSettings::MusicOnKey, *c.stored);
            Prefs::SetInt(AudioSettings::SoundOnKey, *c.stored);
        }
        ASSERT_TRUE(world.Load("Level", Manager(kBackgroundTune)));
        ASSERT_TRUE(SoundManager::Instance);
        EXPECT_EQ(SoundManager::Instance->musicOn(), c.on);
        EXPECT_EQ(SoundManager::Instance->soundOn(), c.on);
        EXPECT_EQ(MusicVoice(world.audio()) != nullptr, c.on);
        SoundManager::Instance->PlaySound("Merge");
        EXPECT_EQ(world.audio().CountOf(kMergePop), c.on ? 1 : 0);
        // The fallback 0 only completes the text for the absent case, where no warning is
        // expected. For 7 it reads "Stored setting MusicOn is 7, not 1 or 0; ...".
        const std::string warning = "Stored setting MusicOn is " + std::to_string(c.stored.value_or(0)) +
                                    ", not 1 or 0; it is read as 1 (on).";
        EXPECT_EQ(world.log.Contains(LogLevel::Warning, warning), c.warned);
    }
}

TEST(SoundFieldTest, ReadsNameAndClipAndNamesWhatIsWrong) {
    struct NoRefs : FieldReadContext {
        // A Sound is made of two strings and refers to no object, so there is nothing to defer.
        void DeferReference(const std::string&, std::function<std::string(GameObject*)>) override {}
    } ctx;
    struct Case {
        const char* json;
        std::string error;  // "" when it reads
        Sound expected;
    };
    const Case cases[] = {
        {R"({"name": "Merge", "clip": "MergePop"})", "", {"Merge", "MergePop"}},
        {R"({"name": "Merge", "clip": null})", "", {"Merge", ""}},
        {R"({})", "", {"", ""}},
        {R"("Merge")", "expected a sound ({\"name\": ..., \"clip\": ...}), got", {}},
        {R"({"name": "Merge", "sound": "x"})", "unknown member \"sound\"", {}},
        {R"({"name": 3})", "name: ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Filled in beforehand to show that a missing or null member is reset: {} must leave both
        // strings empty, not "old".
        Sound s{"old", "old"};
        std::string err = FieldTraits<Sound>::Read(nlohmann::json::parse(c.json), s, ctx);
        if (c.error.empty()) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(s.name, c.expected.name);
            EXPECT_EQ(s.clip, c.expected.clip);
        } else {
            // Only a part of the message is matched, since the rest can depend on the offending
            // value.
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        }
    }
}

}  // namespace
}  // namespace fl::test
