// Merge feedback on the real Level 1 with real physics: pairs of pieces dropped side by side merge, and the
// new tier's name floats up and goes, merges close together count as a chain ("Combo x2"...) with the pop
// a semitone higher each step, the picture shakes within its bounds and comes back exactly to rest without
// moving the aim, a vibration pulse goes out, and the two switches ("ShakeOn", "VibrationOn") turn those off.
// The labels leave when they have nothing more to say: the combo soon after its chain can no longer go on
// and at once when the level ends, away from the pile at the back wall; names shown at once never overlap.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "audio/GameSounds.h"
#include "flow/GameManager.h"
#include "game/PlayEvents.h"
#include "game/support/GameWorld.h"
#include "hud/MergeFeedback.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "merge/MergeCombo.h"
#include "merge/MergeOnContact.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/NullAudio.h"
#include "platform/core/Time.h"
#include "platform/data/DataLoader.h"
#include "platform/input/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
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

    // Screen rectangles: bottom-left and top-right corners, in pixels.
    struct Box {
        glm::vec2 min{1e9f}, max{-1e9f};
        void Add(glm::vec2 p) { min = glm::min(min, p), max = glm::max(max, p); }
        bool Overlaps(const Box& o) const {
            return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
        }
    };
    Box BoxOf(std::string_view path) {
        Box b;
        if (GameObject* go = world.Find(path))
            for (const glm::vec3& c : static_cast<RectTransform&>(go->transform()).GetWorldCorners())
                b.Add(glm::vec2(c));
        return b;
    }
    // Where pieces come to rest against the back wall: the back third of the floor, a piece's height deep.
    Box BackThirdOnScreen() {
        Box b;
        GameObject* floor = world.Find("Board/Floor");
        GameObject* back = world.Find("Board/BackWall");
        EXPECT_TRUE(floor && back);
        if (!floor || !back) return b;
        glm::vec3 f = floor->transform().position();
        float zBack = back->transform().position().z;
        float zThird = zBack + (f.z - zBack) / std::abs(f.z - zBack) * 20.5f / 3.0f;
        for (float x : {f.x - 5.0f, f.x + 5.0f})
            for (float y : {f.y + 0.5f, f.y + 2.0f})
                for (float z : {zBack, zThird})
                    if (auto at = world.ScreenOf({x, y, z})) b.Add(*at);
        return b;
    }
    bool ComboGone() { return !world.Shown(kCombo) || world.Get<Label>(kCombo)->alpha() <= 0.0f; }
    // Two merges close together: the combo is up.
    void Chain() {
        MergePair("stone", -2, 1);
        MergePair("stone", 2, 1);
        ASSERT_TRUE(world.Shown(kCombo));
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
    bool hutMade = false;
    for (MergeOnContact* piece : world.FindComponents<MergeOnContact>())
        hutMade = hutMade || piece->gameObject().name().find("Hut") != std::string::npos;
    EXPECT_TRUE(hutMade) << "the name comes with the new piece";
    auto mergeAt = world.ScreenOf({0.0f, 0.0f, 2.0f});
    ASSERT_TRUE(mergeAt);
    EXPECT_GT(static_cast<RectTransform&>(label->transform()).GetWorldCorners()[0].y, mergeAt->y)
        << "the name starts above the new piece";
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
        EXPECT_LE(glm::length(cam->drawOffset), feedback->maxShake * 3.0f / 5.0f + 1e-5f);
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

TEST_F(MergeFeedbackTest, TheWinPiecesShakeMovesThePictureAtLeastSixPixelsAndSmallerTiersLess) {
    world.engine.SetScreenSize(540, 960);
    world.Frame();
    // The most the picture moves at the merge point over the merge's shake, in pixels: the drawn pose is the
    // rest pose moved by the offset, so a point is drawn where the rest pose sees it moved back by it.
    auto largestShake = [&](const std::string& tier, float x, float z) {
        MergePair(tier, x, z);
        glm::vec3 at(x, 0.5f, z);
        float largest = 0.0f;
        for (int frame = 0; frame < 60 && (frame < 2 || feedback->isShaking()); ++frame, world.Frame())
            largest = std::max(largest, glm::length(glm::vec2(cam->WorldToScreenPoint(at - cam->drawOffset)) -
                                                    glm::vec2(cam->WorldToScreenPoint(at))));
        world.Seconds(0.5f);
        return largest;
    };
    float hut = largestShake("stone", -2, 1);
    float tower = largestShake("house", 2, 1);
    float castle = largestShake("keep", 0, 4);
    EXPECT_GE(castle, 6.0f);
    EXPECT_LT(tower, castle);
    EXPECT_LT(hut, tower);
    EXPECT_GT(hut, 0.0f);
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

TEST_F(MergeFeedbackTest, TheComboStaysWhileTheChainCanGoOnAndFadesOutSoonAfter) {
    Chain();
    float lastMerge = Time::time();
    world.Seconds(1.9f);
    ASSERT_TRUE(world.Shown(kCombo)) << "the chain can still go on";
    EXPECT_FLOAT_EQ(world.Get<Label>(kCombo)->alpha(), 1.0f);
    ASSERT_TRUE(world.RunUntil([&] { return ComboGone(); }, 1.0f));
    EXPECT_LE(Time::time() - lastMerge, 2.5f);
    EXPECT_GE(Time::time() - lastMerge, 2.0f);
    world.Seconds(10.0f);
    EXPECT_TRUE(ComboGone()) << "and stays gone";
}

TEST_F(MergeFeedbackTest, TheComboLeavesWhenTheLevelIsLost) {
    Chain();
    world.FindComponent<GameManager>()->ShowGameOverPanel(false);
    world.Frame();
    ASSERT_TRUE(world.Shown("Canvas/GameOverPanel"));
    EXPECT_TRUE(ComboGone());
}

TEST_F(MergeFeedbackTest, TheComboLeavesWhenTheLevelIsWon) {
    Chain();
    MergePair("keep", 0, 4);  // the Castle, third step of the chain
    ASSERT_EQ(feedback->chainStep(), 3);
    ASSERT_TRUE(world.RunUntil([&] { return world.Shown("Canvas/WinPanel"); }, 20.0f));
    EXPECT_TRUE(ComboGone());
}

TEST_F(MergeFeedbackTest, TheComboLeavesWhenAWinPieceIsBuiltThoughTheLevelGoesOn) {
    Chain();
    Events::Publish(WinPieceBuilt{{0.0f, 0.85f, 4.0f}});  // one of several the level asks for
    world.Frame();
    EXPECT_TRUE(ComboGone());
    MergePair("stone", -2, 1);  // a chain after it shows again
    EXPECT_TRUE(world.Shown(kCombo));
}

TEST_F(MergeFeedbackTest, TheComboCoversNoPieceAtTheBackWallAtAnyWindowShape) {
    for (glm::ivec2 screen : {glm::ivec2(360, 640), glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        world.engine.SetScreenSize(screen.x, screen.y);
        world.Frame();
        if (!world.Shown(kCombo)) Chain();
        Box combo = BoxOf(kCombo), back = BackThirdOnScreen();
        EXPECT_FALSE(combo.Overlaps(back)) << "combo y " << combo.min.y << ".." << combo.max.y
                                           << ", back third y " << back.min.y << ".." << back.max.y;
        EXPECT_GE(combo.min.y, 0.0f);
        EXPECT_LE(combo.max.y, static_cast<float>(screen.y));
    }
}

TEST_F(MergeFeedbackTest, NamesOfMergesAtOnceNeverOverlapAt360x640) {
    world.engine.SetScreenSize(360, 640);
    world.Frame();
    int before = mergesStarted();
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        Drop("stone", {x - 0.3f, 1.2f, 2.0f});
        Drop("stone", {x + 0.3f, 1.2f, 2.0f});
    }
    ASSERT_TRUE(world.RunUntil([&] { return mergesStarted() >= before + 3; }, 3.0f));
    const char* names[] = {"Canvas/HUD/MergeFeedback/TierLabel1", "Canvas/HUD/MergeFeedback/TierLabel2",
                           "Canvas/HUD/MergeFeedback/TierLabel3"};
    int together = 0;
    for (int frame = 0; frame < 60; ++frame, world.Frame()) {
        std::vector<std::pair<const char*, Box>> shown;
        for (const char* path : names)
            if (world.Shown(path) && world.Get<Label>(path)->alpha() > 0.0f)
                shown.emplace_back(path, BoxOf(path));
        if (world.Shown(kCombo)) shown.emplace_back(kCombo, BoxOf(kCombo));
        together = std::max(together, static_cast<int>(shown.size()));
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.Overlaps(shown[j].second))
                    << shown[i].first << " and " << shown[j].first << " at frame " << frame;
    }
    EXPECT_GE(together, 3) << "the three names were up at once";
}

}  // namespace
}  // namespace fl::test
