// The game's mix as the device hears it, mastered as the shipped data says (the sound manager's
// MixMastering, the music's volume), recorded through SDL's disk audio driver run as fast as it can, so
// nothing here waits on the clock but a bound. At the loudest moment the game makes (the win fanfare, the
// top merge pop a whole chain higher, a coin, a star chime and a click, all at once over the music) the true
// peak stays at or under -1 dBTP; the music alone sits near -23 LUFS, under the effects, which is what
// brings a Level 1 win to about -18 LUFS (docs/performance.md has the whole recording's figures).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/GameSounds.h"
#include "audio/MixMastering.h"
#include "audio/SoundManager.h"
#include "game/support/GameWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Loudness.h"
#include "platform/audio/SdlAudio.h"

namespace fl::test {
namespace {

ClipHandle Clip(const char* name) {
    for (const ClipHandle& c : GameSounds())
        if (c->name == name) return c;
    ADD_FAILURE() << "no sound " << name;
    return nullptr;
}

std::vector<float> ReadRecording(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(bytes.size() / 2);
    const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(s[i]) / 32768.0f;
    return samples;
}

class MasteredMixTest : public ::testing::Test {
  protected:
    MasteredMixTest() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~MasteredMixTest() override {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
            unsetenv(name);
        std::filesystem::remove(file_);
    }

    // The shipped sound manager's mastering and music volume.
    void ReadShippedMix() {
        GameWorld world;
        Ref<GameObject> sound;
        ASSERT_TRUE(world.engine.GetService<DataLoader>()->GetTemplate("services/sound", sound).ok() &&
                    sound);
        auto* mastering = sound->GetComponent<MixMastering>();
        ASSERT_TRUE(mastering) << "the sound manager's template has no MixMastering";
        mix_ = {.gainDb = mastering->gainDb,
                .ceilingDb = mastering->ceilingDb,
                .releaseSeconds = mastering->releaseSeconds};
        Transform* music = sound->transform().Find("Music");
        ASSERT_TRUE(music && music->gameObject().GetComponent<AudioSource>());
        musicVolume_ = music->gameObject().GetComponent<AudioSource>()->volume();
    }

    // Plays `shots` at once over the music, on a device mastered as shipped, until they end (or, with none,
    // for `musicSeconds` of the recording); the recording.
    std::vector<float> Record(const std::vector<std::pair<const char*, float>>& shots, double musicSeconds) {
        {
            std::unique_ptr<AudioBackend> device = OpenSdlAudio();
            if (device->name() != "sdl") {
                ADD_FAILURE() << "SDL's disk audio driver did not open";
                return {};
            }
            device->SetMastering(mix_);
            device->Play(Clip(game_sounds::kBackgroundTune), {.volume = musicVolume_, .loop = true});
            std::vector<VoiceId> voices;
            for (auto [name, pitch] : shots)
                voices.push_back(device->Play(Clip(name), {.pitch = pitch}));
            auto playing = [&] {
                for (VoiceId v : voices)
                    if (device->State(v) != VoiceState::Stopped) return true;
                return voices.empty() && std::filesystem::file_size(file_) < musicSeconds * 44100 * 4;
            };
            for (int waitedMs = 0; playing(); waitedMs += 5) {
                if (waitedMs > 20000) {
                    ADD_FAILURE() << "the recording never ended";
                    break;
                }
                SDL_Delay(5);
            }
        }
        return ReadRecording(file_);
    }

    const std::string file_ = std::string(FL_BINARY_DIR) + "/mastered-mix-test.raw";
    Mastering mix_;
    float musicVolume_ = 1.0f;
};

TEST_F(MasteredMixTest, TheLoudestMomentPeaksUnderOneDbAndTheMusicSitsUnderTheEffects) {
    ReadShippedMix();
    ASSERT_GT(mix_.gainDb, 0.0f) << "the mix is mastered louder than it is made";

    const float topMerge = SoundManager::MergePitch(0) * std::pow(2.0f, 6.0f / 12.0f);  // a chain of six
    std::vector<float> loudest = Record({{game_sounds::kWinFanfare, 1.0f},
                                         {game_sounds::kMergePop, topMerge},
                                         {game_sounds::kCoinTick, 1.0f},
                                         {game_sounds::kStarChime, 1.0f},
                                         {game_sounds::kButtonClick, 1.0f}},
                                        0.0);
    ASSERT_GT(loudest.size(), 2u * 44100u);
    LoudnessFigures peak = MeasureLoudness(loudest, 2, 44100);
    EXPECT_LE(peak.truePeakDbtp, -1.0);
    EXPECT_GT(peak.truePeakDbtp, -4.0) << "so loud a moment reaches the limiter";

    LoudnessFigures music = MeasureLoudness(Record({}, 20.0), 2, 44100);
    EXPECT_NEAR(music.integratedLufs, -23.0, 1.5);
}

}  // namespace
}  // namespace fl::test
