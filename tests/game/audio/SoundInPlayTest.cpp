// The game's sounds as a player hears them in Level 1, headless with real physics: merge pops that rise
// with the tier, the win sting, a tick for every coin that lands, and a click for every button press.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../support/GameWorld.h"
#include "audio/GameSounds.h"
#include "audio/SoundManager.h"
#include "economy/CoinWinEffect.h"
#include "merge/MergeOnContact.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"
#include "platform/physics/Rigidbody.h"

namespace fl::test {
namespace {

using namespace game_sounds;

// Every voice started while frames run, by clip, with its pitch.
struct Heard {
    std::map<VoiceId, std::pair<std::string, float>> voices;
    void Listen(const NullAudio& audio) {
        for (const NullAudio::Voice& v : audio.voices())
            voices.try_emplace(v.id, v.clip->name, v.settings.pitch);
    }
    std::vector<float> Pitches(std::string_view clip) const {
        std::vector<float> out;
        for (const auto& [id, voice] : voices)
            if (voice.first == clip) out.push_back(voice.second);
        return out;
    }
};

class SoundInPlayTest : public GameWorldTest {
  protected:
    void SetUp() override {
        AudioService::Of(world.engine)->WaitForClips();
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
    }
    NullAudio& audio() { return static_cast<NullAudio&>(AudioService::Of(world.engine)->backend()); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / GameWorld::kStep); ++i) {
            world.Frame();
            heard.Listen(audio());
        }
    }
    // Two floating pieces of a tier overlapping in the air: they merge in the first physics step.
    void Pair(const std::string& tier, float x) {
        Ref<GameObject> prototype;
        ASSERT_TRUE(world.engine.GetService<DataLoader>()->GetTemplate("pieces/" + tier, prototype).ok());
        for (float dx : {-0.3f, 0.3f}) {
            GameObject* piece = Instantiate(*prototype, {x + dx, 3.0f, 2.0f}, glm::quat(1, 0, 0, 0));
            piece->GetComponent<Rigidbody>()->SetUseGravity(false);
        }
    }

    Heard heard;
};

TEST_F(SoundInPlayTest, PopsRiseWithTheTierAndTheWinStingsThenTicksOncePerLandedCoin) {
    Pair("stone", -2.5f);
    Run(0.5f);
    Pair("tower", 0.0f);
    Run(0.5f);
    ASSERT_EQ(heard.Pitches(kMergePop).size(), 2u);
    Pair("keep", 2.5f);  // into the Castle: Level 1 is won
    Run(12.0f);

    const std::vector<float> pops = heard.Pitches(kMergePop);
    ASSERT_EQ(pops.size(), 3u);  // in the order made: stone, tower, keep
    EXPECT_LT(pops[0], pops[1]);
    EXPECT_LT(pops[1], pops[2]);
    EXPECT_EQ(heard.Pitches(kWinFanfare).size(), 1u);
    const int coins = static_cast<int>(world.Find("Canvas/CoinsContainer")->transform().childCount());
    ASSERT_GT(coins, 1);
    const std::vector<float> ticks = heard.Pitches(kCoinTick);
    EXPECT_EQ(static_cast<int>(ticks.size()), coins);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    EXPECT_TRUE(world.Shown("Canvas/WinPanel"));
}

TEST_F(SoundInPlayTest, EveryButtonPressClicksWithoutABindingOfItsOwn) {
    heard.Listen(audio());
    const size_t closeClick = heard.Pitches(kButtonClick).size();
    EXPECT_EQ(closeClick, 1u);
    world.Back();  // pauses: a key, not a press
    ASSERT_TRUE(world.Shown("Canvas/PausePanel"));
    for (const char* button : {"Canvas/PausePanel/Box/Settings/GearButton", "Canvas/PausePanel/Box/Resume"}) {
        ASSERT_TRUE(world.Click(button));
        heard.Listen(audio());
    }
    EXPECT_EQ(heard.Pitches(kButtonClick).size(), closeClick + 2);
}

TEST(MergePitch, RisesATierAtATimeToTheTopAndSpansAnOctaveAtMost) {
    float below = 0.0f;
    for (int above = 6; above >= 0; --above) {
        SCOPED_TRACE(above);
        const float pitch = SoundManager::MergePitch(above);
        EXPECT_GT(pitch, below);
        below = pitch;
    }
    EXPECT_GT(SoundManager::MergePitch(0), 1.0f);
    EXPECT_LT(SoundManager::MergePitch(4), 1.0f);
    EXPECT_LE(SoundManager::MergePitch(0) / SoundManager::MergePitch(99), 2.0f + 1e-5f);
    EXPECT_EQ(SoundManager::MergePitch(-3), SoundManager::MergePitch(0));
}

}  // namespace
}  // namespace fl::test
