// Merge feedback on the real Level 1 with real physics: pairs of pieces dropped side by side merge, and the
// new tier's name floats up and goes, merges close together count as a chain ("Combo x2"...) with the pop
// a semitone higher each step, the picture shakes within its bounds and comes back exactly to rest without
// moving the aim, a vibration pulse goes out, and the two switches ("ShakeOn", "VibrationOn") turn those off.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "audio/GameSounds.h"
#include "game/support/GameWorld.h"
#include "hud/MergeFeedback.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "merge/MergeCombo.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"
#include "platform/data/DataLoader.h"
#include "platform/input/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Label.h"
#include "settings/FeelSettings.h"

namespace fl::test {
namespace {

constexpr const char* kCombo = "Canvas/HUD/MergeFeedback/ComboText";

class MergeFeedbackTest : public GameWorldTest {
  protected:
    void SetUp() override {
        AudioService::Of(world.engine)->WaitForClips();
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        feedback = world.FindComponent<MergeFeedback>();
        ASSERT_TRUE(feedback);
        cam = Camera::main();
        ASSERT_TRUE(cam);
    }
    // Two pieces of one tier dropped touching at (x, z) on open floor; runs until they have merged.
    void MergePair(const std::string& tier, float x, float z) {
        int before = mergesStarted();
        Drop(tier, {x - 0.3f, 1.2f, z});
        Drop(tier, {x + 0.3f, 1.2f, z});
        ASSERT_TRUE(world.RunUntil([&] { return mergesStarted() > before; }, 3.0f)) << tier;
    }
    void Drop(const std::string& tier, const glm::vec3& at) {
        Ref<GameObject> prototype;
        ASSERT_TRUE(world.engine.GetService<DataLoader>()->GetTemplate("pieces/" + tier, prototype).ok());
        world.engine.Instantiate(*prototype, at, glm::quat(1, 0, 0, 0));
    }
    NullAudio& audio() { return static_cast<NullAudio&>(AudioService::Of(world.engine)->backend()); }
    NullHaptics& haptics() {
        return static_cast<NullHaptics&>(world.engine.GetService<Haptics>()->backend());
    }
    // Merges started so far: each pops once. Finished pops leave the voice list, so the starts seen are kept.
    int mergesStarted() {
        for (const NullAudio::Voice& v : audio().voices())
            if (v.clip->name == game_sounds::kMergePop &&
                std::find(seen.begin(), seen.end(), v.id) == seen.end()) {
                seen.push_back(v.id);
                pitches.push_back(v.settings.pitch);
            }
        return static_cast<int>(seen.size());
    }

    MergeFeedback* feedback = nullptr;
    Camera* cam = nullptr;
    std::vector<VoiceId> seen;
    std::vector<float> pitches;
};

TEST_F(MergeFeedbackTest, TheNewTiersNameFloatsUpAndFadesInAboutASecondOfRealTime) {
    MergePair("stone", 0, 2);
    std::vector<Label*> shown;
    for (const char* path : {"Canvas/HUD/MergeFeedback/TierLabel1", "Canvas/HUD/MergeFeedback/TierLabel2",
                             "Canvas/HUD/MergeFeedback/TierLabel3"})
        if (world.Shown(path)) shown.push_back(world.Get<Label>(path));
    ASSERT_EQ(shown.size(), 1u);
    Label* label = shown.front();
    EXPECT_EQ(label->text(), "Hut");
    float startY = label->transform().position().y;
    world.Seconds(0.4f);
    EXPECT_GT(label->transform().position().y, startY) << "it rises";
    world.Seconds(0.5f);
    EXPECT_FALSE(label->gameObject().activeSelf()) << "gone after 0.8 s";
}

TEST_F(MergeFeedbackTest, MergesWithinTwoSecondsCountAsAChainAndRaiseThePopASemitoneAStep) {
    EXPECT_EQ(MergeCombo::ChainSemitones(1), 0);
    EXPECT_EQ(MergeCombo::ChainSemitones(2), 1);
    EXPECT_EQ(MergeCombo::ChainSemitones(7), 6);
    EXPECT_EQ(MergeCombo::ChainSemitones(12), 6) << "at most +6";

    MergePair("stone", -2, 1);
    EXPECT_EQ(feedback->chainStep(), 1);
    EXPECT_FALSE(world.Shown(kCombo)) << "one merge is no chain";
    MergePair("stone", 2, 1);
    EXPECT_EQ(feedback->chainStep(), 2);
    ASSERT_TRUE(world.Shown(kCombo));
    EXPECT_EQ(world.Text(kCombo), "Combo x2");
    MergePair("stone", 0, 5);
    EXPECT_EQ(world.Text(kCombo), "Combo x3");
    ASSERT_EQ(pitches.size(), 3u);
    // Stones make Huts, one pitch for the tier; each step adds a semitone.
    EXPECT_NEAR(pitches[1] / pitches[0], std::exp2(1.0f / 12.0f), 1e-4f);
    EXPECT_NEAR(pitches[2] / pitches[0], std::exp2(2.0f / 12.0f), 1e-4f);

    world.Seconds(2.5f);  // longer than the chain's window
    MergePair("stone", 2, 5);
    EXPECT_EQ(feedback->chainStep(), 1) << "a new chain";
    EXPECT_FALSE(world.Shown(kCombo));
    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_NEAR(pitches[3], pitches[0], 1e-5f);
}

TEST_F(MergeFeedbackTest, TheShakeStaysWithinItsBoundsEndsExactlyAtRestAndNeverMovesTheAim) {
    // A drag held through the merge: the held piece and the pointer's ray see the rest pose throughout.
    auto* spawner = world.FindComponent<BallSpawner>();
    ASSERT_TRUE(spawner && spawner->currentBallInstance);
    GameObject* held = spawner->currentBallInstance.get();
    ASSERT_TRUE(world.PressWorld(held->transform().position()));
    ASSERT_TRUE(world.MoveToWorld({0.3f, 4.0f, -9.2f}));
    ASSERT_TRUE(world.FindComponent<SlingshotNoRigidbody>()->isDragging);
    glm::vec3 heldAt = held->transform().position();
    glm::vec3 restPosition = cam->transform().position();
    glm::mat4 restView = cam->worldToCameraMatrix();
    int pulses = haptics().pulses;

    MergePair("house", 0, 3);  // a Tower: rank 3 of 5
    EXPECT_EQ(haptics().pulses, pulses + 1);
    EXPECT_TRUE(feedback->isShaking());
    float largest = 0.0f;
    int frames = 0;
    while (feedback->isShaking() && frames < 60) {
        largest = std::max(largest, glm::length(cam->drawOffset));
        EXPECT_LE(glm::length(cam->drawOffset), 0.08f * 3.0f / 5.0f + 1e-5f);
        EXPECT_EQ(cam->transform().position(), restPosition);
        EXPECT_EQ(cam->worldToCameraMatrix(), restView);
        EXPECT_EQ(held->transform().position(), heldAt) << "the drag plane and the aim keep the rest pose";
        world.Frame();
        ++frames;
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_LT(frames * GameWorld::kStep, 0.25f) << "under a quarter of a second";
    EXPECT_EQ(cam->drawOffset, glm::vec3(0.0f)) << "exactly at rest";
    EXPECT_EQ(cam->drawnWorldToCameraMatrix(), restView);
    world.Release();
}

TEST_F(MergeFeedbackTest, TheSwitchesTurnTheShakeAndTheVibrationOff) {
    FeelSettings::SetShakeOn(false);
    FeelSettings::SetVibrationOn(false);
    EXPECT_EQ(Prefs::GetInt(FeelSettings::ShakeOnKey, -1), 0);
    EXPECT_EQ(Prefs::GetInt(FeelSettings::VibrationOnKey, -1), 0);
    int pulses = haptics().pulses;
    MergePair("stone", 0, 2);
    EXPECT_FALSE(feedback->isShaking());
    EXPECT_EQ(cam->drawOffset, glm::vec3(0.0f));
    EXPECT_EQ(haptics().pulses, pulses);
    EXPECT_EQ(world.Text("Canvas/HUD/MergeFeedback/TierLabel1"), "Hut") << "the rest of the feedback stays";
}

}  // namespace
}  // namespace fl::test
